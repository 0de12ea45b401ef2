// The effect-unit rules: where a type may run, what it costs, which units work, and the derived words
// recomputed after a unit was loaded whole by a scene or effect library recall.
#include "effect_test_support.h"

#include "memory/base/mem_result.h"
#include "memory/tables/element_numbers.h"

#include <tuple>
#include <vector>

namespace effect_unit_rules_test {

using namespace EffectElements;
namespace Rules = EffectUnitRules;

namespace {

// These are the type codes the placement checks use. The last two arguments of
// checkEffectTypeForUnit are the types held by units 0 and 1, where type 0 and kChorus count as
// one-unit types.
constexpr int kChorus = 12;
constexpr int kReverb51 = 43;
constexpr int kComp51 = 50;

// kMemErrEffectUnavailable means units 0 and 1 leave the asked unit switched off.
// kMemErrEffectPlacement means the type may not run on that unit at all.
TEST(EffectPlacementRuleTest, ChecksByTypeAndConfiguration)
{
    // REVERB 5.1 on unit 1 and a one-unit type on unit 2: units 6, 7 and 8 (5-7) do not work.
    EXPECT_EQ(Rules::checkEffectTypeForUnit(6, kChorus, kReverb51, 0), kMemErrEffectUnavailable);
    // With only unit 0 taking four units, units 0 to 4 still work; this matches the utility test
    // below.
    EXPECT_EQ(Rules::checkEffectTypeForUnit(4, kChorus, kReverb51, 0), kMemOk);
    // Usage-4 types on both: only units 1 and 2 work.
    for (int unit = 2; unit < 8; ++unit) {
        EXPECT_EQ(Rules::checkEffectTypeForUnit(unit, 0, kReverb51, kComp51), kMemErrEffectUnavailable) << unit;
    }
    EXPECT_EQ(Rules::checkEffectTypeForUnit(1, 0, kReverb51, kComp51), kMemOk);
    // REVERB 5.1 is accepted on unit 0 but refused on unit 2 with the placement error, not the
    // unavailable one.
    EXPECT_EQ(Rules::checkEffectTypeForUnit(2, kReverb51, 0, 0), kMemErrEffectPlacement);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(0, kReverb51, 0, 0), kMemOk);
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(Rules::checkEffectTypeForUnit(unit, 61, 0, 0), kMemErrEffectPlacement) << "M.BAND COMP. " << unit;
    }
    // AUTO PAN 5.1 runs on units 1 and 2 whatever the configuration says.
    EXPECT_EQ(Rules::checkEffectTypeForUnit(1, 45, kReverb51, kComp51), kMemOk);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(2, 45, 0, 0), kMemErrEffectPlacement);
    // Type 62 runs on unit 1 and type 63 is refused on unit 3. Type 68 is past the highest type,
    // 67, and units 8 and -1 fall outside 0..7.
    EXPECT_EQ(Rules::checkEffectTypeForUnit(1, 62, 0, 0), kMemOk);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(3, 63, 0, 0), kMemErrEffectPlacement);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(0, 68, 0, 0), kMemErrEffectPlacement);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(8, 0, 0, 0), kMemErrEffectPlacement);
    EXPECT_EQ(Rules::checkEffectTypeForUnit(-1, 0, 0, 0), kMemErrEffectPlacement);
}

TEST(EffectPlacementRuleTest, PlacementAndSacrifice)
{
    // effectTypePlacement gives 2 for REVERB 5.1 on unit 0, and 0 for AUTO PAN 5.1 on unit 1 and
    // for type 67 on unit 7. Every case the check above refuses gives 1.
    EXPECT_EQ(Rules::effectTypePlacement(2, kReverb51), 1);
    EXPECT_EQ(Rules::effectTypePlacement(0, kReverb51), 2);
    EXPECT_EQ(Rules::effectTypePlacement(1, 45), 0);
    EXPECT_EQ(Rules::effectTypePlacement(2, 45), 1);
    EXPECT_EQ(Rules::effectTypePlacement(5, 61), 1);
    EXPECT_EQ(Rules::effectTypePlacement(7, 67), 0);
    EXPECT_EQ(Rules::effectTypePlacement(0, 68), 1);
    EXPECT_EQ(Rules::effectTypePlacement(8, 0), 1);

    std::array<char, 13> text{};
    // A result of 2 comes with a text naming the units to give up. "Effect 6,7,8." takes all 13
    // bytes with no terminator, so it is compared by length.
    EXPECT_EQ(Rules::effectToSacrifice(0, kReverb51, 0, 0, text), 2);
    EXPECT_EQ(std::string(text.data(), 13), "Effect 6,7,8.");
    // A result of 1 means nothing has to be given up, as for a one-unit type like kChorus.
    EXPECT_EQ(Rules::effectToSacrifice(1, kReverb51, 0, kComp51, text), 1) << "unit 2 already takes four units";
    // COMP 5.1 on unit 1 while unit 0 holds REVERB 5.1 would also cost units 2 to 4, on top of 5
    // to 7.
    EXPECT_EQ(Rules::effectToSacrifice(1, kComp51, kReverb51, 0, text), 2);
    EXPECT_EQ(std::string(text.data(), 13), "Effect 3,4,5.");
    // REVERB 5.1 on unit 2, a unit the placement check refuses it, returns 8.
    EXPECT_EQ(Rules::effectToSacrifice(2, kReverb51, 0, 0, text), 8);
    EXPECT_EQ(Rules::effectToSacrifice(0, kChorus, 0, 0, text), 1);
}

class EffectUnitRulesTest : public EffectMemoryTest {
protected:
    int utility(int unit) { return effect().value(unit, kEffectUtility); }
    // The scene edit flag sits in unit 0 of the backup memory scene element.
    bool sceneEdited() { return element(Elements::kBackupMemoryScene).value(0, Elements::kMemSceneEditFlag) != 0; }
};

TEST_F(EffectUnitRulesTest, UtilityFollowsTheFirstTwoUnits)
{
    load(0, kReverb51);
    load(1, 0);
    // The flag is cleared first, so the check after the rule can tell whether the rule set it.
    element(Elements::kBackupMemoryScene).setValue(0, Elements::kMemSceneEditFlag, 0, 0);
    Rules::updateEffectUtility(memory->elements());
    const std::vector<int> expected = {1, 1, 1, 1, 1, 0, 0, 0};
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(utility(unit), expected[static_cast<size_t>(unit)]) << unit;
    }
    EXPECT_TRUE(effect().testMark(5, kEffectUtility, 0x020, false)) << "marked for the console";
    EXPECT_FALSE(sceneEdited()) << "bookkeeping does not edit the scene";
    EXPECT_FALSE(memory->editFlagSuppressed()) << "the suppression ends with the rule";

    // With four-unit types on both first units, only units 0 and 1 stay working.
    load(1, kComp51);
    Rules::updateEffectUtility(memory->elements());
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(utility(unit), unit < 2 ? 1 : 0) << unit;
    }
}

TEST_F(EffectUnitRulesTest, TempoBaseCopiesTheWordsWithoutTheTransmitMark)
{
    load(3, 7);
    setWord(3, 0, 1);
    setWord(3, 1, 99);
    effect().setValue(3, kEffectBPM, 140, 0);
    // Marks are cleared so that any mark read below comes from storeTempoBase alone.
    clearAllMarks();
    Rules::storeTempoBase(memory->elements(), 3);
    EXPECT_EQ(baseWord(3, 0), 1);
    EXPECT_EQ(baseWord(3, 1), 99);
    EXPECT_EQ(backup().value(3, kEffectTempoBaseBPM), 140);
    // The base word carries mark 0x008 but not 0x020, the kind the utility test reads as marked
    // for the console.
    EXPECT_TRUE(backup().testMark(3, kEffectTempoBasePrm1 + 1, 0x008, false));
    EXPECT_FALSE(backup().testMark(3, kEffectTempoBasePrm1 + 1, 0x020, false));
}

TEST_F(EffectUnitRulesTest, FixUpsOfOneUnit)
{
    load(2, 57); // DRAVO
    setWord(2, 1, 1000);
    setWord(2, 5, 900);
    // For DRAVO, word 12 becomes word 1 plus word 5 (1000 + 900 = 1900) and word 11 becomes a copy
    // of word 1.
    Rules::deriveTapeParams(memory->elements(), 2);
    EXPECT_EQ(word(2, 12), 1900);
    EXPECT_EQ(word(2, 11), 1000);
    load(3, 0);
    setWord(3, 12, 5);
    Rules::deriveTapeParams(memory->elements(), 3);
    EXPECT_EQ(word(3, 12), 5) << "other types are left alone";

    load(0, 62); // ROOM ER
    setWord(0, 22, 321);
    // Word 22 of ROOM ER is copied to the first additional parameter. After both calls the third
    // additional parameter reads 1.
    Rules::updateRoomErAdditional(memory->elements(), 0);
    Rules::markSurroundEffectAdditional(memory->elements(), 0);
    EXPECT_EQ(element(kEffectAdditional).value(0, kEffectAddParam1), 321);
    EXPECT_EQ(element(kEffectAdditional).value(0, kEffectAddParam3), 1);

    load(1, 63); // AUTO DOPPLER: start 1000, A 1000 + 40000, B 1000 + 3000
    // setTwoWords splits 41000 into 2 and 8232 (41000 - 2 × 16384), while 1000 and 4000 fit the
    // low word alone.
    setTwoWords(1, 16, 1000);
    setTwoWords(1, 18, 41000);
    setTwoWords(1, 20, 4000);
    setWord(1, 16, word(1, 16) | 0x2000); // the flag in bit 13 is not part of the start
    // The additional words hold A and B less the start: 41000 - 1000 = 40000 and 4000 - 1000 =
    // 3000. The start is read with bit 13 masked off.
    Rules::updateDopplerAdditional(memory->elements(), 1);
    EXPECT_EQ(element(kEffectAdditional).value(1, kEffectAddParam1), 40000);
    EXPECT_EQ(element(kEffectAdditional).value(1, kEffectAddParam2), 3000);
}

TEST_F(EffectUnitRulesTest, EqualiserFrequenciesAfterARecall)
{
    load(4, 56);
    // Every fourth word from slot 1 is a frequency; slot 2 between them is a gain and is never
    // clamped.
    for (const int slot : {1, 5, 9, 13, 17, 21}) {
        setWord(4, slot, 140);
    }
    setWord(4, 2, 140); // a gain, not a frequency
    element(kBackupCurrentFs).setValue(0, kCurrentFs, 3, 0);
    // With kCurrentFs at 3 the frequencies are capped at 136. With kCurrentFs at 1 the cap is 124.
    Rules::clampEqualizerFrequencies(memory->elements(), 4);
    EXPECT_EQ(word(4, 1), 136);
    EXPECT_EQ(word(4, 21), 136);
    EXPECT_EQ(word(4, 2), 140);
    element(kBackupCurrentFs).setValue(0, kCurrentFs, 1, 0);
    Rules::clampEqualizerFrequencies(memory->elements(), 4);
    EXPECT_EQ(word(4, 9), 124);
}

TEST_F(EffectUnitRulesTest, SceneRecallHookRecomputesEveryUnit)
{
    load(0, 62);
    load(1, 0);
    load(5, 57);
    load(6, 56);
    setWord(0, 22, 77);
    setWord(5, 1, 10);
    setWord(5, 5, 20);
    setWord(6, 5, 140);
    setWord(1, 3, 9); // a word of unit 2 that the tempo base must take
    // kCurrentFs 0 gives the same cap of 124 that the recall below reaches on unit 6.
    element(kBackupCurrentFs).setValue(0, kCurrentFs, 0, 0);
    const int sumBefore = word(5, 12);
    ASSERT_NE(sumBefore, 30);

    // Of the events tried, only 1 runs the fix-ups. The others return 0 and leave the words, the
    // sum and the tempo base as they were.
    for (const int event : {0, 2, 3, 5, 8}) {
        EXPECT_EQ(Rules::sceneRecallEffectHook(event, memory->elements(), 0xFFF, 0, 0), 0);
    }
    EXPECT_EQ(word(5, 12), sumBefore) << "events other than a recall change nothing";
    EXPECT_EQ(word(6, 5), 140);
    EXPECT_NE(baseWord(1, 3), 9);

    // Event 1 recomputes each loaded unit: the tempo base of unit 1, the ROOM ER additional words
    // of unit 0, the DRAVO sum 10 + 20 on unit 5 and the frequency cap on unit 6.
    Rules::sceneRecallEffectHook(1, memory->elements(), 0xFFF, 0, 0);
    EXPECT_EQ(baseWord(1, 3), 9);
    EXPECT_EQ(element(kEffectAdditional).value(0, kEffectAddParam1), 77);
    EXPECT_EQ(element(kEffectAdditional).value(0, kEffectAddParam3), 1);
    EXPECT_EQ(word(5, 12), 30);
    EXPECT_EQ(word(5, 11), 10);
    EXPECT_EQ(word(6, 5), 124);
}

TEST_F(EffectUnitRulesTest, EffectLibraryRecallHookFixesTheRecalledUnit)
{
    load(3, 57);
    load(4, 57);
    setWord(3, 1, 100);
    setWord(3, 5, 200);
    setWord(4, 1, 100);
    setWord(4, 5, 200);
    EXPECT_EQ(Rules::effectLibraryRecallHook(0, memory->elements(), 0xFFF, 0, 3), 0) << "a store does nothing";
    EXPECT_NE(word(3, 12), 300);
    // Bit 16 of 0x10003 is set, yet only the low 16 bits, 3, choose the unit.
    Rules::effectLibraryRecallHook(1, memory->elements(), 0xFFF, 6 << 16 | 12, 0x10003);
    EXPECT_EQ(word(3, 12), 300) << "the channel is taken as 16 bits";
    EXPECT_NE(word(4, 12), 300) << "other units are left alone";
    // Unit 9 does not exist; nothing is checked after this call beyond its returning.
    Rules::effectLibraryRecallHook(1, memory->elements(), 0xFFF, 0, 9); // no unit 9
}

TEST_F(EffectUnitRulesTest, InstallRegistersBothHooksAfterTheFixUps)
{
    load(0, kReverb51);
    load(1, 0);
    load(2, 57);
    setWord(2, 1, 5);
    setWord(2, 5, 6);
    std::vector<std::tuple<int, uint32_t, Rules::LibraryEventHook>> registered;
    // The callback records each registration and reports success. Library 0 gets the scene hook
    // and library 6 the effect library hook, both with kind 0x2000000.
    Rules::installEffectUnitRules(memory->elements(), [&](int library, uint32_t kind, Rules::LibraryEventHook hook) {
        registered.emplace_back(library, kind, hook);
        return true;
    });
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0], std::make_tuple(0, 0x2000000u, &Rules::sceneRecallEffectHook));
    EXPECT_EQ(registered[1], std::make_tuple(6, 0x2000000u, &Rules::effectLibraryRecallHook));
    // The fix-ups already ran during install: REVERB 5.1 on unit 0 switches off unit 7, and DRAVO
    // on unit 2 sums 5 + 6 = 11.
    EXPECT_EQ(utility(7), 0);
    EXPECT_EQ(word(2, 12), 11);
    // A null registration callback runs the fix-ups and registers nothing.
    Rules::installEffectUnitRules(memory->elements(), nullptr); // no libraries: the fix-ups alone
}

TEST_F(EffectUnitRulesTest, RulesOnAMemoryWithoutElementsDoNothing)
{
    // Over an element array with no elements, each rule is expected to return without touching
    // anything.
    std::vector<CElement*> none;
    const ElementArray empty(none);
    Rules::updateEffectUtility(empty);
    Rules::storeTempoBase(empty, 0);
    Rules::clampEqualizerFrequencies(empty, 0);
    Rules::sceneRecallEffectHook(1, empty, 0xFFF, 0, 0);
    SUCCEED();
}

} // namespace

} // namespace effect_unit_rules_test
