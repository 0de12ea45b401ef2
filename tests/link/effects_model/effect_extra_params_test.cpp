// The extra effect parameters (indices 64-131): presence by type, descriptions, writes, marks and
// addresses.
#include "effect_test_support.h"

#include "link/effects_model/effect_extra_params.h"
#include "memory/base/mem_result.h"

#include <vector>

namespace effect_extra_params_test {

using namespace EffectElements;

namespace {

// Same observer bit as in the regular tests, used as the caller's mark mask.
constexpr uint32_t kObserver = 0x008;

class EffectExtraTest : public EffectMemoryTest {
protected:
    // The helper returns the filled struct by value, so it keeps the call's return code in
    // lastResult; each call overwrites it.
    EffectParamInfo info(int unit, int index, int mask = 0x1FFF)
    {
        EffectParamInfo out;
        lastResult = disp->parameterInfo(unit, index, out, mask);
        return out;
    }
    int lastResult = 0;
};

TEST_F(EffectExtraTest, MixBalanceOfEveryType)
{
    // Unit 3 with type 0; index 64 is present for every valid type.
    load(3, 0);
    const EffectParamInfo mix = info(3, 64);
    EXPECT_EQ(lastResult, 1);
    EXPECT_STREQ(mix.name.data(), "MIX BAL.");
    // After loading type 0 the mix balance is 100, which is also the value reported as its
    // default.
    EXPECT_EQ(mix.value, 100);
    EXPECT_STREQ(mix.text.data(), "100%");
    EXPECT_EQ(mix.maximum, 100);
    EXPECT_EQ(mix.minimum, 0);
    EXPECT_EQ(mix.element, kEffect);
    EXPECT_EQ(mix.channel, 3);
    // MIX BAL. is addressed by kEffectMix on the effect element rather than by a slot number.
    EXPECT_EQ(mix.parameter, kEffectMix);
    EXPECT_EQ(mix.present, 1);
    EXPECT_EQ(mix.controlHint, 0);
    EXPECT_EQ(mix.defaultValue, 100);
    ASSERT_EQ(disp->setParameter(3, 64, 5, 0xFFF), 1);
    // The text is right-aligned to the width of "100%".
    EXPECT_STREQ(info(3, 64).text.data(), "  5%");
    // The step adds to the stored mix: 5 + 7 = 12.
    EXPECT_EQ(disp->stepParameter(3, 64, 7, 0xFFF), 1);
    EXPECT_EQ(effect().value(3, kEffectMix), 12);
}

TEST_F(EffectExtraTest, TempoParametersExistOnlyForTypesWithATempoRow)
{
    load(3, 0); // REVERB HALL
    EffectParamInfo absent;
    absent.present = 9;
    // As with regular parameters, asking for kPresent turns the missing tempo row into a success
    // that reports present 0.
    EXPECT_EQ(disp->parameterInfo(3, 66, absent, EffectParamInfo::kPresent | EffectParamInfo::kValue), 1);
    EXPECT_EQ(absent.present, 0);
    // Without kPresent a missing extra row is refused with 2 in a description, while writes and
    // steps below give 4.
    EXPECT_EQ(disp->parameterInfo(3, 66, absent, EffectParamInfo::kValue), 2);
    EXPECT_EQ(disp->setParameter(3, 66, 100, 0xFFF), 4);
    EXPECT_EQ(disp->stepParameter(3, 67, 1, 0xFFF), 4);

    load(3, 7); // MONO DELAY
    const EffectParamInfo bpm = info(3, 66);
    EXPECT_STREQ(bpm.name.data(), "BPM");
    EXPECT_EQ(bpm.value, 120);
    EXPECT_STREQ(bpm.text.data(), "120");
    EXPECT_EQ(bpm.minimum, 25);
    EXPECT_EQ(bpm.maximum, 300);
    // Index 68 has no value of its own; its control hint tells the editor which control to show.
    EXPECT_EQ(info(3, 68).controlHint, 1) << "TAPTEMPO";
    EXPECT_STREQ(info(3, 67).text.data(), "OFF");
    // The MIDI clock switch is stored in the backup element, not in the effect element.
    EXPECT_EQ(disp->switchParameter(3, 67, 1, 0xFFF), 1);
    EXPECT_STREQ(info(3, 67).text.data(), "ON");
    EXPECT_EQ(backup().value(3, kEffectMidiClkFlag), 1);
}

TEST_F(EffectExtraTest, BypassSwitches)
{
    load(4, 12);
    EXPECT_STREQ(info(4, 65).text.data(), "OFF");
    EXPECT_EQ(disp->switchParameter(4, 65, 1, 0xFFF), 1);
    EXPECT_EQ(effect().value(4, kEffectBypass), 1);
    EXPECT_STREQ(info(4, 65).text.data(), "ON");
    EXPECT_EQ(disp->switchParameter(4, 65, 0, 0xFFF), 1);
    EXPECT_EQ(effect().value(4, kEffectBypass), 0);
    // Only rows that are switches accept switchParameter; the tempo is refused with 4.
    EXPECT_EQ(disp->switchParameter(4, 66, 1, 0xFFF), 4) << "the tempo is no switch";
}

TEST_F(EffectExtraTest, HintsOfThePureControls)
{
    struct Case {
        int unit;
        int type;
        int index;
        int hint;
    };
    // Each case names a unit, type, extra index and the control hint the editor expects; the last
    // row has hint 0.
    const Case cases[] = {{2, 7, 68, 1},  {2, 41, 69, 2},  {2, 41, 70, 3},  {0, 43, 73, 4}, {0, 43, 75, 5},
                          {0, 43, 78, 6}, {0, 45, 80, 7},  {0, 49, 84, 8},  {0, 53, 90, 9}, {0, 52, 91, 10},
                          {0, 56, 86, 11}, {0, 56, 89, 12}, {0, 62, 92, 0}};
    for (const Case& c : cases) {
        load(c.unit, c.type);
        const EffectParamInfo described = info(c.unit, c.index);
        // Only bit 0 is tested, because some rows return extra flag bits next to success.
        EXPECT_EQ(lastResult & 1, 1) << c.index;
        EXPECT_EQ(described.present, 1) << c.index;
        EXPECT_EQ(described.controlHint, c.hint) << c.index;
    }
    load(0, 56);
    EffectParamInfo untouched;
    // Sentinels show that rows without a value or a name leave those fields as they were.
    untouched.value = -3;
    untouched.name[0] = 'x';
    disp->parameterInfo(0, 89, untouched, 0x1FFF);
    EXPECT_EQ(untouched.value, -3) << "a row without a value leaves it alone";
    EXPECT_EQ(untouched.name[0], 'x') << "a row without a name leaves it alone";
}

TEST_F(EffectExtraTest, ReverbJoystickViewsShowRegularParameters)
{
    load(0, 43); // REVERB 5.1
    // Index 73 is a view of regular index 9 (POS L/R), so it reports that parameter's address, 16
    // + 9.
    const EffectParamInfo position = info(0, 73);
    EXPECT_EQ(lastResult, 1);
    EXPECT_STREQ(position.name.data(), "POS");
    // 63 is half of the maximum 126, which is shown as CENTER.
    EXPECT_EQ(position.value, 63) << "POS L/R (index 9)";
    EXPECT_STREQ(position.text.data(), "CENTER  ");
    EXPECT_EQ(position.maximum, 126);
    EXPECT_EQ(position.parameter, 16 + 9);
    // Slot 17 holds REV F/R; index 78 views it.
    setWord(0, 17, 0);
    EXPECT_STREQ(info(0, 78).text.data(), "   F63  ") << "REV F/R (index 17) at its first end";
    EXPECT_EQ(info(0, 78).parameter, 16 + 17);
}

TEST_F(EffectExtraTest, GainReductionMeterSelection)
{
    load(0, 50);
    // The gain reduction meter choice is kept in the backup element; 2 reads as C.
    backup().setValue(0, kEffectGRSelect, 2, 0);
    EXPECT_STREQ(info(0, 85).text.data(), "  C  ");
    // A step of 1 moves the choice from C to LFE.
    EXPECT_EQ(disp->stepParameter(0, 85, 1, 0xFFF), 1);
    EXPECT_STREQ(info(0, 85).text.data(), " LFE ");
    // writeValue stores 4, a choice above the highest one, 3.
    backup().writeValue(0, kEffectGRSelect, 4, false);
    // Raw access is on only for the description, then turned off before the next load.
    memory->setRawAccess(true);
    EffectParamInfo described;
    // A choice without a text refuses the text field with 4.
    EXPECT_EQ(disp->parameterInfo(0, 85, described, EffectParamInfo::kText), 4) << "no text above 3";
    memory->setRawAccess(false);
    load(0, 49);
    EXPECT_EQ(info(0, 85, EffectParamInfo::kPresent).present, 0) << "only the 5.1 dynamics choose";
}

TEST_F(EffectExtraTest, BandSolosAndEqualiserDriveAreSwitches)
{
    load(0, 49);
    // The MID solo switch of type 49 is slot 30; values above 1 are limited to 1.
    EXPECT_EQ(disp->setParameter(0, 82, 5, 0xFFF), 1);
    EXPECT_EQ(word(0, 30), 1) << "MID solo limited to 1";
    const EffectParamInfo mid = info(0, 82);
    EXPECT_STREQ(mid.name.data(), "MID");
    EXPECT_STREQ(mid.text.data(), "ON");
    EXPECT_EQ(mid.maximum, 1);
    EXPECT_EQ(mid.defaultValue, 0);
    // The next solo is slot 31.
    EXPECT_EQ(disp->switchParameter(0, 83, 1, 0xFFF), 1);
    EXPECT_EQ(word(0, 31), 1);

    load(0, 56);
    // On type 56, index 88 writes slot 26, limiting 3 to 1.
    EXPECT_EQ(disp->setParameter(0, 88, 3, 0xFFF), 1);
    EXPECT_EQ(word(0, 26), 1);
    EXPECT_EQ(info(0, 87).value, 1) << "CLEAN and DRIVE read the same word";
    EXPECT_EQ(info(0, 87).defaultValue, 0) << "the preset's word of slot 26";
}

TEST_F(EffectExtraTest, SurroundEffectChoicesAndFlags)
{
    // On ROOM ER, indices 94 and 95 are choices that each write their own value into parameter 32;
    // index 94 writes 2.
    load(0, 62); // ROOM ER: AUTO STA in parameter 32
    EXPECT_EQ(disp->setParameter(0, 94, 1, 0xFFF), 1);
    EXPECT_EQ(effect().value(0, 32), 2);
    EXPECT_EQ(info(0, 94).value, 1);
    // Only the choice whose value is stored reads 1; the others read 0.
    EXPECT_EQ(info(0, 95).value, 0);
    // A choice row accepts only 1, so writing 0 is refused and the stored value stays.
    EXPECT_EQ(disp->setParameter(0, 95, 0, 0xFFF), 4) << "a choice is made only with 1";
    EXPECT_EQ(effect().value(0, 32), 2);

    effect().setValue(0, 43, 0x1234, 0);
    // Index 97 is the flag bit 0x2000 of parameter 43 and leaves bits 0-12 as they are.
    EXPECT_EQ(disp->setParameter(0, 97, 1, 0xFFF), 1);
    EXPECT_EQ(effect().value(0, 43), 0x2000 | 0x1234);
    EXPECT_EQ(info(0, 97).value, 1);
    EXPECT_EQ(disp->setParameter(0, 97, 0, 0xFFF), 1);
    EXPECT_EQ(effect().value(0, 43), 0x1234) << "bits 0-12 are kept";

    // Index 103 splits its value over parameters 43 and 44: 300000 >> 14 = 18 and 300000 & 0x3FFF
    // = 5088.
    EXPECT_EQ(disp->setParameter(0, 103, 300000, 0xFFF), 1);
    EXPECT_EQ(effect().value(0, 43), 300000 >> 14);
    EXPECT_EQ(effect().value(0, 44), 300000 & 0x3FFF);
    EXPECT_EQ(info(0, 103).value, 300000);

    EXPECT_EQ(disp->setParameter(0, 114, 77, 0xFFF), 1);
    EXPECT_EQ(effect().value(0, 45), 77);

    load(1, 64); // FLD ROTATION
    // On FLD ROTATION, writing 0 to index 107 stores 1 in parameter 45.
    EXPECT_EQ(disp->setParameter(1, 107, 0, 0xFFF), 1);
    EXPECT_EQ(effect().value(1, 45), 1);
    // Index 108 also writes parameter 45 and limits 7 to 1.
    EXPECT_EQ(disp->setParameter(1, 108, 7, 0xFFF), 1);
    EXPECT_EQ(effect().value(1, 45), 1) << "limited to 1";
    EXPECT_EQ(info(1, 108).value, 1);
    EXPECT_EQ(disp->setParameter(1, 131, 0, 0xFFF), 1);
    EXPECT_EQ(info(1, 131).value, 0);
    EXPECT_EQ(info(1, 131).defaultValue, 0);
    // ROOM ER's rows are not present for type 64, so index 103 is refused with 4.
    EXPECT_EQ(disp->setParameter(1, 103, 1, 0xFFF), 4) << "index 103 belongs to ROOM ER";
}

TEST_F(EffectExtraTest, DopplerTimesThroughTheExtraIndices)
{
    load(0, 63);
    // The additional element keeps points A and B as offsets from the start: 6000 and 3000.
    element(kEffectAdditional).setValue(0, 0, 6000, 0); // A - start
    element(kEffectAdditional).setValue(0, 1, 3000, 0); // B - start
    // The start is stored on its own, and A and B are read back as start plus offset: 66000 and
    // 63000.
    ASSERT_EQ(disp->setParameter(0, 104, 60000, 0xFFF), 1);
    EXPECT_EQ(info(0, 104).value, 60000);
    EXPECT_EQ(info(0, 105).value, 66000) << "point A follows the start";
    EXPECT_EQ(info(0, 106).value, 63000) << "point B follows the start";
    // Writing B stores 160000 - 60000 = 100000 as an offset, and it is limited to 72000 - 20.
    ASSERT_EQ(disp->setParameter(0, 106, 60000 + 100000, 0xFFF), 1);
    // Two minutes being 72000 units means 600 units per second, and one frame at 30 frames is 20
    // units.
    EXPECT_EQ(info(0, 106).value, 60000 + 72000 - 20) << "two minutes less one frame at 30 frames";
    EXPECT_EQ(element(kEffectAdditional).value(0, 1), 72000 - 20);
}

TEST_F(EffectExtraTest, ExtraMarks)
{
    load(2, 7);
    // Marking an extra parameter marks the address it maps to, here kEffectMix.
    EXPECT_EQ(disp->markParameter(2, 64, kObserver), 1);
    EXPECT_TRUE(effect().testMark(2, kEffectMix, kObserver, false));
    EXPECT_EQ(disp->testParameterMark(2, 64, kObserver, true), 1);
    EXPECT_EQ(disp->testParameterMark(2, 64, kObserver, false), 0);
    EXPECT_EQ(disp->markParameter(2, 66, kObserver), 1);
    EXPECT_TRUE(effect().testMark(2, kEffectBPM, kObserver, false));
    EXPECT_EQ(disp->clearParameterMark(2, 66, kObserver), 1);
    EXPECT_FALSE(effect().testMark(2, kEffectBPM, kObserver, false));
    // Pure controls without an address cannot be marked and give 4.
    EXPECT_EQ(disp->markParameter(2, 68, kObserver), 4) << "TAPTEMPO has no address";

    load(2, 41);
    // The REC row of FREEZE is backed by the backup element's kEffectRecFlag.
    backup().markValue(2, kEffectRecFlag, kObserver);
    EXPECT_EQ(disp->testParameterMark(2, 70, kObserver, true), 1) << "the console's REC flag is tested";
    EXPECT_EQ(disp->markParameter(2, 70, kObserver), 4) << "but not marked";

    load(0, 56);
    // No equaliser marks are expected right after the load, so the marks below come only from the
    // test's own calls.
    EXPECT_EQ(disp->testEqualizerMarks(0, kObserver, false), 0);
    // Index 89 is tested as a group mark over parameters 16-39; one marked word sets it.
    effect().markValue(0, 16 + 23, kObserver);
    EXPECT_EQ(disp->testParameterMark(0, 89, kObserver, true), 1);
    EXPECT_EQ(disp->testParameterMark(0, 89, kObserver, false), 0) << "cleared";
    effect().markValue(0, 16 + 24, kObserver);
    EXPECT_EQ(disp->testParameterMark(0, 89, kObserver, false), 0) << "parameters 16-39 only";
    EXPECT_EQ(disp->markParameter(0, 89, kObserver), 4);

    load(0, 45);
    // The pan trigger's mark goes to the backup element's kEffectPanTrig.
    EXPECT_EQ(disp->markParameter(0, 79, kObserver), 1) << "TRIGGER is marked like its neighbours";
    EXPECT_TRUE(backup().testMark(0, kEffectPanTrig, kObserver, false));
}

TEST_F(EffectExtraTest, ARefusedWriteGives16AndKeepsTheValue)
{
    load(2, 7);
    // The copy is as large as the used scene region, so the redirected view covers every address
    // the write can reach.
    std::vector<uint8_t> image(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kScene)));
    std::copy_n(memory->sceneRegionStart(), image.size(), image.begin());
    // The write below only runs if the view was redirected, which is signalled by 0.
    ASSERT_EQ(memory->redirectView(image), 0);
    EXPECT_EQ(disp->setParameter(2, 67, 1, 0xFFF), 16) << "the backup element is write-blocked";
    // The view is restored before the check, so the value is read from the real memory.
    memory->restoreView();
    EXPECT_EQ(backup().value(2, kEffectMidiClkFlag), 0);
}

TEST_F(EffectExtraTest, AddressesOfExtraIndices)
{
    struct Case {
        int type;
        int index;
        int result;
        int element;
        int parameter;
    };
    // Results: 1 for an address, 0 for a row missing for the type, 256 for a pure control, and 2
    // for an invalid type; the last three still fill the fallback kEffect parameter 54.
    const Case cases[] = {
        {0, 64, 1, kEffect, kEffectMix},          {0, 65, 1, kEffect, kEffectBypass},
        {0, 66, 0, kEffect, 54},                  {7, 66, 1, kEffect, kEffectBPM},
        {7, 67, 1, kBackupEffect, 0},             {7, 68, 256, kEffect, 54},
        {41, 69, 256, kEffect, 54},               {43, 72, 1, kBackupKeySelect, 10},
        {43, 74, 256, kEffect, 54},               {45, 79, 1, kBackupEffect, 5},
        {45, 80, 256, kEffect, 54},               {49, 81, 1, kEffect, 45},
        {51, 83, 1, kEffect, 47},                 {49, 84, 256, kEffect, 54},
        {50, 85, 1, kBackupEffect, 6},            {49, 85, 0, kEffect, 54},
        {56, 86, 256, kEffect, 54},               {56, 88, 1, kEffect, 42},
        {53, 90, 256, kEffect, 54},               {54, 91, 256, kEffect, 54},
        {62, 92, 0, kEffect, 54},                 {62, 112, 0, kEffect, 54},
        {68, 64, 2, kEffect, 54},
    };
    for (const Case& c : cases) {
        int element = -1;
        int parameter = -1;
        EXPECT_EQ(effectParamToAddress(c.type, c.index, element, parameter), c.result) << c.type << "/" << c.index;
        EXPECT_EQ(element, c.element) << c.type << "/" << c.index;
        EXPECT_EQ(parameter, c.parameter) << c.type << "/" << c.index;
    }

    struct Back {
        int type;
        int element;
        int parameter;
        int index;
    };
    // An index of -1 marks an address that must find no extra row for that type.
    const Back backs[] = {
        {0, kEffect, kEffectMix, 64},   {7, kEffect, kEffectBPM, 66}, {0, kEffect, kEffectBPM, -1},
        {7, kBackupEffect, 0, 67},      {45, kBackupEffect, 5, 79},   {50, kBackupEffect, 6, 85},
        {51, kBackupEffect, 6, 85},     {49, kBackupEffect, 6, -1},   {43, kBackupKeySelect, 10, 72},
        {62, kBackupKeySelect, 10, -1}, {0, kEffect, kEffectBypass, 65},
    };
    for (const Back& b : backs) {
        uint16_t out = 0;
        const int result = addressToEffectParam(b.type, b.element, b.parameter, out);
        // Without a row the call returns 0 and writes 0xFFFF.
        if (b.index < 0) {
            EXPECT_EQ(result, 0) << b.type << "/" << b.element << "/" << b.parameter;
            EXPECT_EQ(out, 0xFFFF);
        } else {
            EXPECT_EQ(result, 1) << b.type << "/" << b.element << "/" << b.parameter;
            // Extra rows have no second view, so the high byte is always 0xFF.
            EXPECT_EQ(out, b.index | 0xFF00);
        }
    }
}

TEST(EffectExtraTableTest, EveryIndexHasARowAndTheDocumentedTypes)
{
    // Every extra index has a row, and each row stores its own index.
    for (int index = 64; index <= 131; ++index) {
        ASSERT_NE(EffectExtraParams::row(index), nullptr) << index;
        EXPECT_EQ(EffectExtraParams::row(index)->index, index);
    }
    EXPECT_EQ(EffectExtraParams::row(63), nullptr);
    EXPECT_EQ(EffectExtraParams::row(132), nullptr);
    // isPresent takes the index first, then the type.
    EXPECT_TRUE(EffectExtraParams::isPresent(64, 61));
    EXPECT_TRUE(EffectExtraParams::isPresent(66, 65)) << "ZARN40 has a tempo row without links";
    EXPECT_FALSE(EffectExtraParams::isPresent(66, 63));
    EXPECT_TRUE(EffectExtraParams::isPresent(93, 64));
    EXPECT_FALSE(EffectExtraParams::isPresent(92, 64));
    EXPECT_TRUE(EffectExtraParams::isPresent(110, 63));
    EXPECT_FALSE(EffectExtraParams::isPresent(110, 62));
    // Type 68 is not a valid type, so even the mix row, present for every valid type, is absent.
    EXPECT_FALSE(EffectExtraParams::isPresent(64, 68));
}

} // namespace

} // namespace effect_extra_params_test
