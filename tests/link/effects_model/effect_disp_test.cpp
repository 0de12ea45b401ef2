// CEffectDisp on a console memory: regular parameters described, written, stepped, switched and
// marked; the failures; and the rules that tie parameters of particular types together.
#include "effect_test_support.h"

#include "memory/base/mem_result.h"

#include <string>
#include <vector>

using namespace EffectElements;

namespace {

// Mark bit the tests pass as the caller's mask; the room-size rule below sets this same bit on its
// own, even when the caller passes a mask of 0.
constexpr uint32_t kObserver = 0x008;
constexpr int kUnit = 2;
constexpr int kSurroundUnit = 0; // the surround positional effects run on the first unit

// The fixture adds nothing of its own: load, word, setWord, setTwoWords, value, effect, element
// and the disp object all come from EffectMemoryTest.
class EffectDispTest : public EffectMemoryTest {};

TEST_F(EffectDispTest, DescribesARegularParameterFieldByField)
{
    load(kUnit, 7); // MONO DELAY
    // A two-word value keeps value >> 14 in the first slot and value & 0x3FFF in the second, so
    // 5000 becomes the words 0 and 5000.
    setTwoWords(kUnit, 0, 5000);
    EffectParamInfo info;
    // Mask 0x1FFF asks for every field, including the stored result that only the 0x800 bit
    // writes.
    const int result = disp->parameterInfo(kUnit, 0, info, 0x1FFF);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(info.result, 1);
    EXPECT_EQ(info.value, 5000);
    EXPECT_EQ(info.maximum, 27300);
    EXPECT_EQ(info.minimum, 0);
    EXPECT_STREQ(info.name.data(), "DELAY   ");
    // The stored 5000 reads as 500.0 ms, so one step of DELAY is 0.1 ms.
    EXPECT_STREQ(info.text.data(), " 500.0ms");
    EXPECT_EQ(info.element, kEffect);
    EXPECT_EQ(info.channel, kUnit);
    // A regular parameter's address on the effect element is 16 plus its first slot; DELAY's two
    // words sit at 16 and 17.
    EXPECT_EQ(info.parameter, 16);
    EXPECT_EQ(info.present, 1);
    EXPECT_EQ(info.controlHint, 0);
    EXPECT_EQ(info.effectType, 7);
    EXPECT_EQ(info.defaultValue, 13650) << "the factory preset's value";

    EffectParamInfo note;
    // 0x21 is the success bit 1 together with bit 0x20, so callers that meet such rows must test
    // bit 0 rather than compare with 1.
    EXPECT_EQ(disp->parameterInfo(kUnit, 7, note, 0x1FFF), 0x21) << "the note picture flag reaches the caller";
    EXPECT_EQ(note.parameter, 23);
}

TEST_F(EffectDispTest, OnlyTheAskedFieldsAreWritten)
{
    load(kUnit, 0);
    EffectParamInfo info;
    // Sentinel values show whether the call wrote a field it was not asked for.
    info.value = -7;
    info.element = -7;
    EXPECT_EQ(disp->parameterInfo(kUnit, 0, info, EffectParamInfo::kName), 1);
    EXPECT_STREQ(info.name.data(), "REV TIME");
    EXPECT_EQ(info.value, -7);
    EXPECT_EQ(info.element, -7);
    EXPECT_EQ(info.result, 0) << "the result is stored only for mask 0x800";
}

TEST_F(EffectDispTest, MissingParametersAndIndices)
{
    load(kUnit, 7); // MONO DELAY has no index 3
    EffectParamInfo info;
    info.present = 7;
    // Asking for kPresent turns a missing index into a success that reports present 0, so a caller
    // can probe for a parameter without handling an error.
    EXPECT_EQ(disp->parameterInfo(kUnit, 3, info, EffectParamInfo::kPresent | EffectParamInfo::kValue), 1);
    EXPECT_EQ(info.present, 0);
    // Without kPresent the same missing index is refused with 4.
    EXPECT_EQ(disp->parameterInfo(kUnit, 3, info, EffectParamInfo::kValue), 4);
    // Indices 32-63 lie between the regular and the extra parameters, and -1 is below both; every
    // operation refuses them with 4.
    for (const int index : {32, 40, 63, -1}) {
        EXPECT_EQ(disp->parameterInfo(kUnit, index, info, EffectParamInfo::kPresent), 4) << index;
        EXPECT_EQ(disp->setParameter(kUnit, index, 1, 0xFFF), 4) << index;
        EXPECT_EQ(disp->stepParameter(kUnit, index, 1, 0xFFF), 4) << index;
        EXPECT_EQ(disp->switchParameter(kUnit, index, 1, 0xFFF), 4) << index;
        EXPECT_EQ(disp->testParameterMark(kUnit, index, kObserver, false), 4) << index;
    }
    // 132 is one past the last extra index, 131.
    EXPECT_EQ(disp->parameterInfo(kUnit, 132, info, EffectParamInfo::kValue), 4);
    // A bad unit gives 2, the same code as a unit whose type is not valid.
    EXPECT_EQ(disp->parameterInfo(8, 0, info, EffectParamInfo::kValue), 2) << "no unit 8";
}

TEST_F(EffectDispTest, AUnitWithoutAValidTypeRefusesEverything)
{
    load(kUnit, 0);
    // Type 70 is outside the known types, so the unit's type check fails before any index is
    // looked at.
    storeRawType(kUnit, 70);
    const int before = word(kUnit, 1);
    EffectParamInfo info;
    // Even indices that exist for every valid type, such as 64 and 65, give 2 here, so the type is
    // checked first.
    EXPECT_EQ(disp->parameterInfo(kUnit, 0, info, 0x1FFF), 2);
    EXPECT_EQ(disp->parameterInfo(kUnit, 64, info, 0x1FFF), 2);
    EXPECT_EQ(disp->setParameter(kUnit, 0, 10, 0xFFF), 2);
    EXPECT_EQ(disp->setParameter(kUnit, 64, 10, 0xFFF), 2);
    EXPECT_EQ(disp->stepParameter(kUnit, 0, 1, 0xFFF), 2);
    EXPECT_EQ(disp->switchParameter(kUnit, 65, 1, 0xFFF), 2);
    EXPECT_EQ(disp->testParameterMark(kUnit, 0, kObserver, false), 2);
    EXPECT_EQ(disp->markParameter(kUnit, 0, kObserver), 2);
    EXPECT_EQ(disp->clearParameterMark(kUnit, 70, kObserver), 2);
    // None of the refused calls reached memory: the second word is unchanged.
    EXPECT_EQ(word(kUnit, 1), before);
}

TEST_F(EffectDispTest, SetLimitsTheValueAndWritesTwoWords)
{
    load(kUnit, 7);
    // 20000 splits into the high word 1 (20000 >> 14) and the low word 3616 (20000 & 0x3FFF).
    EXPECT_EQ(disp->setParameter(kUnit, 0, 20000, kObserver), 1);
    EXPECT_EQ(word(kUnit, 0), 20000 >> 14);
    EXPECT_EQ(word(kUnit, 1), 20000 & 0x3FFF);
    EXPECT_EQ(value(kUnit, 0), 20000);
    // Values outside 0 to 27300 are limited rather than refused, so the call still returns 1.
    EXPECT_EQ(disp->setParameter(kUnit, 0, 99999, kObserver), 1);
    EXPECT_EQ(value(kUnit, 0), 27300) << "limited to the maximum";
    EXPECT_EQ(disp->setParameter(kUnit, 0, -5, kObserver), 1);
    EXPECT_EQ(value(kUnit, 0), 0) << "limited to 0";
}

TEST_F(EffectDispTest, OnlyChangedWordsAreMarkedAndBothWordsOfATwoWordValue)
{
    load(kUnit, 7);
    // 16384 + 10 gives the high word 1 and the low word 10.
    setTwoWords(kUnit, 0, 16384 + 10); // high word 1
    clearAllMarks();
    // 16384 + 11 keeps the high word 1 and changes only the low word from 10 to 11.
    ASSERT_EQ(disp->setParameter(kUnit, 0, 16384 + 11, kObserver), 1); // only the low word changes
    EXPECT_TRUE(effect().testMark(kUnit, 16, kObserver, false)) << "the unchanged high word is marked with it";
    EXPECT_TRUE(effect().testMark(kUnit, 17, kObserver, false));
    EXPECT_FALSE(effect().testMark(kUnit, 18, kObserver, false)) << "FB.GAIN did not change";
    clearAllMarks();
    // Writing the stored value again is no error, but it leaves every mark clear, so observers see
    // nothing to redraw.
    EXPECT_EQ(disp->setParameter(kUnit, 0, 16384 + 11, kObserver), 1) << "an equal value succeeds";
    EXPECT_FALSE(effect().testMark(kUnit, 16, kObserver, false)) << "and writes nothing";
}

TEST_F(EffectDispTest, StepAndSwitch)
{
    load(kUnit, 7);
    setWord(kUnit, 2, 100); // FB.GAIN (index 1)
    // A step adds the signed delta to the current word: 100 + 5 = 105.
    EXPECT_EQ(disp->stepParameter(kUnit, 1, 5, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 2), 105);
    // 105 - 500 would be -395 and is limited to the minimum 0.
    EXPECT_EQ(disp->stepParameter(kUnit, 1, -500, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 2), 0) << "the step is limited to the range";
    // 0 + 500 is limited to 198, the top of FB.GAIN.
    EXPECT_EQ(disp->stepParameter(kUnit, 1, 500, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 2), 198);

    // A switch sets the word to the given state rather than toggling it, so repeating it with 1
    // leaves 1.
    EXPECT_EQ(disp->switchParameter(kUnit, 6, 1, 0xFFF), 1); // SYNC
    EXPECT_EQ(word(kUnit, 6), 1);
    EXPECT_EQ(disp->switchParameter(kUnit, 6, 1, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 6), 1) << "on stays on";
    EXPECT_EQ(disp->switchParameter(kUnit, 6, 0, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 6), 0);

    setWord(kUnit, 4, 30); // HPF 30: a value other than 0 and 1 stays
    EXPECT_EQ(disp->switchParameter(kUnit, 4, 0, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 4), 30);
}

TEST_F(EffectDispTest, MarksOfRegularParametersCoverBothWords)
{
    load(kUnit, 7);
    // Marking a two-word parameter marks both of its addresses, 16 and 17.
    EXPECT_EQ(disp->markParameter(kUnit, 0, kObserver), 1);
    EXPECT_TRUE(effect().testMark(kUnit, 16, kObserver, false));
    EXPECT_TRUE(effect().testMark(kUnit, 17, kObserver, false));
    // Passing true tests and clears in one call: the first call returns 1 and clears both words,
    // so the next returns 0.
    EXPECT_EQ(disp->testParameterMark(kUnit, 0, kObserver, true), 1);
    EXPECT_EQ(disp->testParameterMark(kUnit, 0, kObserver, false), 0) << "both words were cleared";

    // A mark on either word counts as a mark of the whole parameter.
    effect().markValue(kUnit, 17, kObserver); // the low word alone
    EXPECT_EQ(disp->testParameterMark(kUnit, 0, kObserver, false), 1);
    EXPECT_EQ(disp->clearParameterMark(kUnit, 0, kObserver), 1);
    EXPECT_EQ(disp->testParameterMark(kUnit, 0, kObserver, false), 0);
    // The element's own refusal code 16 is passed through unchanged.
    EXPECT_EQ(disp->markParameter(kUnit, 0, 0), 16) << "the element refuses an empty mark mask";
}

TEST_F(EffectDispTest, FreezeStartLeavesItsMarkForTheSampleView)
{
    // Type 41 is FREEZE, where index 5 is START and index 9 is its [SAMPLE] view.
    load(kUnit, 41);
    ASSERT_EQ(disp->setParameter(kUnit, 5, 1000, kObserver), 1); // START
    // Clearing START's mark through index 5 leaves the mark that index 9 reports, so the view and
    // the parameter are tested apart.
    EXPECT_EQ(disp->testParameterMark(kUnit, 5, kObserver, true), 1);
    EXPECT_EQ(disp->testParameterMark(kUnit, 9, kObserver, true), 1) << "[SAMPLE] still sees the change";
    EXPECT_EQ(disp->testParameterMark(kUnit, 9, kObserver, false), 0) << "the view clears it";
}

// LOOP is held between START and END, whichever of the two is larger.
TEST_F(EffectDispTest, FreezeKeepsTheLoopBetweenStartAndEnd)
{
    load(kUnit, 41);
    ASSERT_EQ(disp->setParameter(kUnit, 5, 1000, 0xFFF), 1);  // START
    ASSERT_EQ(disp->setParameter(kUnit, 6, 5000, 0xFFF), 1);  // END
    // 9000 lies above END 5000, so LOOP goes to 5000, the end nearer to it.
    ASSERT_EQ(disp->setParameter(kUnit, 7, 9000, 0xFFF), 1);  // LOOP beyond END
    EXPECT_EQ(value(kUnit, 7), 5000) << "on the nearer end";
    // 10 lies below START 1000, so LOOP goes to 1000.
    ASSERT_EQ(disp->setParameter(kUnit, 7, 10, 0xFFF), 1);
    EXPECT_EQ(value(kUnit, 7), 1000);
    // With START 8000 and END 5000 the allowed range becomes 5000 to 8000, and LOOP's 1000 is
    // moved to the nearer end, 5000.
    ASSERT_EQ(disp->setParameter(kUnit, 5, 8000, 0xFFF), 1); // START above END: the range turns round
    EXPECT_EQ(value(kUnit, 5), 8000);
    EXPECT_EQ(value(kUnit, 7), 5000);
    ASSERT_EQ(disp->setParameter(kUnit, 7, 6000, 0xFFF), 1);
    EXPECT_EQ(value(kUnit, 7), 6000) << "between END and START";
    // Index 9 writes START's value, so START and its view both read 7000 afterwards.
    ASSERT_EQ(disp->setParameter(kUnit, 9, 7000, 0xFFF), 1) << "a write through the [SAMPLE] view";
    EXPECT_EQ(value(kUnit, 5), 7000);
    EXPECT_EQ(value(kUnit, 9), 7000);
}

TEST_F(EffectDispTest, MultiBandCrossoversStayInOrder)
{
    // Each multi-band type keeps the low-mid crossover in a different slot, with mid-high in the
    // slot after it, while the index of low-mid is 12 for all three.
    struct Case {
        int type;
        int lowMidIndex;
        int lowMidSlot;
    };
    for (const Case c : {Case{49, 12, 20}, Case{50, 12, 11}, Case{51, 12, 12}}) {
        SCOPED_TRACE(c.type);
        load(0, c.type); // the 5.1 dynamics run on units 1 and 2 only
        // Low-mid starts at 40, below mid-high at 60.
        setWord(0, c.lowMidSlot, 40);
        setWord(0, c.lowMidSlot + 1, 60);
        // 70 lies above mid-high's 60, so mid-high is pushed up to 70.
        ASSERT_EQ(disp->setParameter(0, c.lowMidIndex, 70, 0xFFF), 1);
        EXPECT_EQ(word(0, c.lowMidSlot), 70);
        EXPECT_EQ(word(0, c.lowMidSlot + 1), 70) << "M-H follows L-M up";
        // Mid-high 30 lies below low-mid's 70, so low-mid is pulled down to 30.
        ASSERT_EQ(disp->setParameter(0, c.lowMidIndex + 1, 30, 0xFFF), 1);
        EXPECT_EQ(word(0, c.lowMidSlot), 30) << "L-M follows M-H down";
        EXPECT_EQ(word(0, c.lowMidSlot + 1), 30);
    }
}

TEST_F(EffectDispTest, MultiBandCompressorStaysBelowTheLimiter)
{
    // Type 49 keeps CMP.THRE (index 4) in slot 8 and LIM.THRE (index 20) in slot 14.
    load(kUnit, 49);
    setWord(kUnit, 14, 60); // LIM.THRE
    setWord(kUnit, 8, 100);
    // The compressor word may lie at most 120 above the limiter word: CMP.THRE 200 pulls LIM.THRE
    // from 60 up to 80.
    ASSERT_EQ(disp->setParameter(kUnit, 4, 200, 0xFFF), 1); // CMP.THRE
    EXPECT_EQ(word(kUnit, 8), 200);
    EXPECT_EQ(word(kUnit, 14), 80);
    // Going the other way, LIM.THRE 40 pulls CMP.THRE down from 200 to 40 + 120 = 160.
    ASSERT_EQ(disp->setParameter(kUnit, 20, 40, 0xFFF), 1); // LIM.THRE lowered below
    EXPECT_EQ(word(kUnit, 8), 160);
    EXPECT_EQ(word(kUnit, 14), 40);
}

TEST_F(EffectDispTest, StereoLinkCopiesTheFirstChannelButNotTheOutputs)
{
    load(kUnit, 54); // TEZLA31
    // Slot 12 is ST LINK; while it is 1, a write to either channel's linked parameters copies to
    // the other channel, six slots away.
    setWord(kUnit, 12, 1);
    ASSERT_EQ(disp->setParameter(kUnit, 0, 120, 0xFFF), 1); // THRE. 1
    EXPECT_EQ(word(kUnit, 6), 120) << "THRE. 2";
    ASSERT_EQ(disp->setParameter(kUnit, 1, 77, 0xFFF), 1); // OUTPUT 1
    EXPECT_NE(word(kUnit, 11), 77) << "OUTPUT 2 stays apart";
    ASSERT_EQ(disp->setParameter(kUnit, 10, 33, 0xFFF), 1); // ATTACK 2 (slot 8)
    EXPECT_EQ(word(kUnit, 2), 33) << "ATTACK 1";

    // ST LINK is turned off first so that the two channels can be given different words (slot 3 =
    // 11, slot 9 = 99).
    setWord(kUnit, 12, 0);
    setWord(kUnit, 3, 11);
    setWord(kUnit, 9, 99);
    // Turning the link on copies the first channel's slots 0-4 onto slots 6-10, so slot 9 becomes
    // 11.
    ASSERT_EQ(disp->setParameter(kUnit, 15, 1, 0xFFF), 1); // ST LINK on
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(word(kUnit, slot + 6), word(kUnit, slot)) << slot;
    }
}

TEST_F(EffectDispTest, EqualiserFrequenciesFollowTheSamplingRate)
{
    load(kUnit, 56); // QUORVEL5
    // The current sampling rate is read from the backup element, so the equaliser rules depend on
    // it.
    element(kBackupCurrentFs).setValue(0, kCurrentFs, 3, 0);
    // At 96 kHz the requested LO F 140 is stored as 136.
    ASSERT_EQ(disp->setParameter(kUnit, 17, 140, 0xFFF), 1); // LO F at 96 kHz
    EXPECT_EQ(word(kUnit, 1), 136);
    element(kBackupCurrentFs).setValue(0, kCurrentFs, 1, 0);
    // At 48 kHz MID1 F 130 is stored as 124; only the frequency rows are adjusted, as MID1 G shows
    // below.
    ASSERT_EQ(disp->setParameter(kUnit, 1, 130, 0xFFF), 1); // MID1 F at 48 kHz
    EXPECT_EQ(word(kUnit, 5), 124);
    ASSERT_EQ(disp->setParameter(kUnit, 2, 100, 0xFFF), 1); // MID1 G is no frequency
    EXPECT_EQ(word(kUnit, 6), 100);

    setWord(kUnit, 21, 40);
    // Switching HI TYPE to shelving raises a lower HI F from 40 to 72.
    ASSERT_EQ(disp->setParameter(kUnit, 20, 2, 0xFFF), 1); // HI TYPE shelving
    EXPECT_EQ(word(kUnit, 21), 72) << "HI F raised to 1 kHz";
    // While shelving is selected, 72 is also the lowest HI F a write can set, so 50 is limited to
    // 72.
    ASSERT_EQ(disp->setParameter(kUnit, 21, 50, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 21), 72);
    ASSERT_EQ(disp->setParameter(kUnit, 20, 0, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 21, 50, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 21), 50) << "a pass filter may go lower";
}

TEST_F(EffectDispTest, TapeDeckMakeUpKeepsTheLevelSum)
{
    load(kUnit, 57); // DRAVO: REC LVL index 4 (slot 1), REPR LVL index 5 (slot 5), MAKE UP index 6 (slot 10)
    // Slot 12 keeps REC + REPR and slot 11 keeps REC while MAKE UP is off.
    ASSERT_EQ(disp->setParameter(kUnit, 4, 900, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 5, 800, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 12), 1700) << "with MAKE UP off the sum follows";
    EXPECT_EQ(word(kUnit, 11), 900);
    // With MAKE UP on, the sum 1700 in slot 12 is held fixed.
    ASSERT_EQ(disp->setParameter(kUnit, 6, 1, 0xFFF), 1);
    // REC 1000 leaves 1700 - 1000 = 700 for the reproduce level.
    ASSERT_EQ(disp->setParameter(kUnit, 4, 1000, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 5), 700) << "the reproduce level keeps the sum";
    EXPECT_EQ(word(kUnit, 11), 1000);
    // REC 100 would need a reproduce level of 1600, which is limited to 1140.
    ASSERT_EQ(disp->setParameter(kUnit, 4, 100, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 5), 1140) << "limited to 1140";
    ASSERT_EQ(disp->setParameter(kUnit, 5, 500, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 10), 0) << "changing the reproduce level alone switches MAKE UP off";
}

TEST_F(EffectDispTest, RoomSizeMarksTheReverbTime)
{
    load(kUnit, 58);
    // Mask 0 means the caller asks for no marks, so any mark found afterwards comes from the
    // room-size rule itself.
    ASSERT_EQ(disp->setParameter(kUnit, 5, 10, 0), 1); // ROOMSIZE, no marks of the caller
    EXPECT_TRUE(effect().testMark(kUnit, 16, kObserver, false)) << "REV TIME must be shown again";
    // The rule marks only bit 0x008; other observers' bits stay clear.
    EXPECT_FALSE(effect().testMark(kUnit, 16, 0x020, false));
}

TEST_F(EffectDispTest, WordsBeyondTheCountAreWritten)
{
    load(kUnit, 49);
    EffectUnitValues values;
    // Reading first makes the write carry the unit's current words, so only the changed entries
    // differ.
    disp->readUnitValues(kUnit, values);
    values.values[29] = 1;
    values.values[31] = 1;
    // For type 49 words 29 and 31 are written even though they lie past its regular count.
    EXPECT_EQ(disp->writeUnitValues(kUnit, values, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 29), 1);
    EXPECT_EQ(word(kUnit, 31), 1);
    // MONO DELAY's record has fewer words, so entry 20 is dropped from the write.
    load(kUnit, 7);
    disp->readUnitValues(kUnit, values);
    values.values[20] = 5;
    EXPECT_EQ(disp->writeUnitValues(kUnit, values, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 20), 0) << "a word beyond the count of MONO DELAY is not written";
}

TEST_F(EffectDispTest, ReadUnitValuesTakesTheUnitsRecord)
{
    load(kUnit, 7);
    effect().setValue(kUnit, kEffectBPM, 140, 0);
    effect().setValue(kUnit, kEffectMix, 50, 0);
    effect().setValue(kUnit, kEffectBypass, 1, 0);
    setWord(kUnit, 31, 123);
    EffectUnitValues values;
    // The record holds the type, tempo, mix and bypass next to all 32 words, up to index 31.
    EXPECT_EQ(disp->readUnitValues(kUnit, values), 1);
    EXPECT_EQ(values.type, 7);
    EXPECT_EQ(values.tempo, 140);
    EXPECT_EQ(values.mix, 50);
    EXPECT_EQ(values.bypass, 1);
    EXPECT_EQ(values.values[31], 123);
    // A unit below 0 is refused with 2 and the record is not read.
    EXPECT_EQ(disp->readUnitValues(-1, values), 2);
}

TEST_F(EffectDispTest, FactoryPresetsByType)
{
    // 99 is a sentinel that shows the index is always written, even on failure.
    uint8_t index = 99;
    EXPECT_EQ(disp->presetIndexOfType(0, index), 1);
    EXPECT_EQ(index, 0);
    // Type 61 has no preset, so the types after it map one lower: type 62 gets preset 61.
    EXPECT_EQ(disp->presetIndexOfType(62, index), 1);
    EXPECT_EQ(index, 61) << "type 61 has no preset";
    // For a type without a preset the call returns 2 and sets the index to 0.
    EXPECT_EQ(disp->presetIndexOfType(61, index), 2);
    EXPECT_EQ(index, 0);
}

TEST_F(EffectDispTest, AddressesOfRegularIndices)
{
    int element = 0;
    int parameter = 0;
    // A missing index returns 0 but still fills the fallback address, kEffect parameter 54.
    EXPECT_EQ(effectParamToAddress(7, 3, element, parameter), 0) << "MONO DELAY has no index 3";
    EXPECT_EQ(element, kEffect);
    EXPECT_EQ(parameter, 54);
    // Type 68 is not a valid type, which gives 2 rather than 0.
    EXPECT_EQ(effectParamToAddress(68, 0, element, parameter), 2);
    EXPECT_EQ(effectParamToAddress(7, 40, element, parameter), 0);
    // effectParamSlot gives 255 for a bad type or an index with no slot; for type 0 index 0 it
    // gives slot 1.
    EXPECT_EQ(effectParamSlot(0, 0), 1);
    EXPECT_EQ(effectParamSlot(68, 0), 255);
    EXPECT_EQ(effectParamSlot(0, 32), 255);

    uint16_t out = 0;
    // The result packs the parameter's index in the low byte and a second view's index in the high
    // byte, with 0xFF meaning no second view.
    EXPECT_EQ(addressToEffectParam(41, kEffect, 16 + 5, out), 1);
    EXPECT_EQ(out, 5 | (9 << 8)) << "FREEZE START also names its [SAMPLE] view";
    EXPECT_EQ(addressToEffectParam(41, kEffect, 16 + 6, out), 1);
    // Address 16 + 6 belongs only to the [SAMPLE] view, so index 9 sits in the low byte.
    EXPECT_EQ(out, 9 | 0xFF00);
    EXPECT_EQ(addressToEffectParam(7, kEffect, 16 + 1, out), 1);
    EXPECT_EQ(out, 0 | 0xFF00) << "the low word of DELAY";
    // An address that no parameter uses gives 0 and writes 0xFFFF.
    EXPECT_EQ(addressToEffectParam(7, kEffect, 16 + 20, out), 0);
    EXPECT_EQ(out, 0xFFFF);
    // An invalid type gives 2, like the other calls.
    EXPECT_EQ(addressToEffectParam(70, kEffect, 16, out), 2);
}

// The room's scale and the air absorption of the room and doppler effects take their whole ranges
// from the editors and the console: the top of each range is stored as it is, beyond it is limited.
TEST_F(EffectDispTest, RoomAndDopplerParametersTakeTheirWholeRanges)
{
    // For these types the index passed to setParameter is the same number as the slot the word is
    // read from.
    struct Case {
        int type;
        int slot;
        const char* name;
        int top;
    };
    const Case cases[] = {
        {62, 8, "ROOM ER scale", 260},
        {62, 15, "ROOM ER air absorption", 100},
        {63, 2, "AUTO DOPPLER air absorption", 100},
    };
    for (const Case& c : cases) {
        // The room and doppler types are loaded on the first unit, kSurroundUnit.
        load(kSurroundUnit, c.type);
        // The middle, one below the top, and the top itself are all stored unchanged.
        for (const int wanted : {c.top / 2, c.top - 1, c.top}) {
            ASSERT_EQ(disp->setParameter(kSurroundUnit, c.slot, wanted, kObserver), 1) << c.name;
            EXPECT_EQ(word(kSurroundUnit, c.slot), wanted) << c.name;
        }
        // One past the top is limited to the top rather than refused.
        ASSERT_EQ(disp->setParameter(kSurroundUnit, c.slot, c.top + 1, kObserver), 1) << c.name;
        EXPECT_EQ(word(kSurroundUnit, c.slot), c.top) << c.name << ": limited to the top";
    }
}

// The four speeds of the field rotation run 0-127 with 64 as still: both extremes are stored.
TEST_F(EffectDispTest, FieldRotationSpeedsTakeTheirWholeRange)
{
    const struct {
        // Because index 9 is empty, each speed's slot is one below its index.
        int index; // the editor's parameter index; the type leaves index 9 empty
        int slot;
        const char* name;
    } speeds[] = {{10, 9, "degree"}, {14, 13, "radius"}, {18, 17, "ratio"}, {22, 21, "offset"}};
    load(kSurroundUnit, 64);
    for (const auto& speed : speeds) {
        // 0 and 127 are the extremes, 64 is still, and 101 is a value between.
        for (const int wanted : {0, 64, 101, 127}) {
            ASSERT_EQ(disp->setParameter(kSurroundUnit, speed.index, wanted, kObserver), 1) << speed.name;
            EXPECT_EQ(word(kSurroundUnit, speed.slot), wanted) << speed.name;
        }
        ASSERT_EQ(disp->setParameter(kSurroundUnit, speed.index, 128, kObserver), 1) << speed.name;
        EXPECT_EQ(word(kSurroundUnit, speed.slot), 127) << speed.name << ": limited to the top";
    }
}

// The field-rotation radii, the current one and those of both keys, run 0-62 and are shown one
// higher (1-63), as the field-rotation editor edits and shows them.
TEST_F(EffectDispTest, FieldRotationRadiiRunTo62AndAreShownOneHigher)
{
    const struct {
        int index;
        int slot;
        const char* name;
    } radii[] = {{4, 4, "current"}, {12, 11, "key 1"}, {13, 12, "key 2"}};
    load(kSurroundUnit, 64);
    // The helper also checks that every radius reports a maximum of 62, and it trims the padding
    // so the bare number can be compared.
    const auto shown = [this](int index) {
        EffectParamInfo info;
        EXPECT_EQ(disp->parameterInfo(kSurroundUnit, index, info, 0x1FFF), 1);
        EXPECT_EQ(info.maximum, 62);
        std::string text = info.text.data();
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    for (const auto& radius : radii) {
        SCOPED_TRACE(radius.name);
        ASSERT_EQ(disp->setParameter(kSurroundUnit, radius.index, 0, kObserver), 1);
        // The stored 0 is shown as 1.
        EXPECT_EQ(shown(radius.index), "1");
        ASSERT_EQ(disp->setParameter(kSurroundUnit, radius.index, 62, kObserver), 1);
        EXPECT_EQ(word(kSurroundUnit, radius.slot), 62);
        EXPECT_EQ(shown(radius.index), "63");
        // 100 lies above the top, 62, so it is limited to 62, which is shown as 63.
        ASSERT_EQ(disp->setParameter(kSurroundUnit, radius.index, 100, kObserver), 1);
        EXPECT_EQ(word(kSurroundUnit, radius.slot), 62) << "limited to the top";
    }
}

} // namespace
