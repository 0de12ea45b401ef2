// Recall safe and global paste: the category table, the filters and the mode rules.
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/rules/recall_safe_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace recall_safe_test {

using namespace RecallSafe;

namespace {

// Tests the recall-safe and global-paste filters against a fully reset CMixerMemory. A fixture
// writes setup values with rules off, sets the enable, mode and individual bits of one control
// element, and asks recallSafeFilter whether a value would be recalled; false means the value is
// protected. The category table is checked for size, per-kind counts, parameter bounds, overlaps
// and category channel coverage. The filter is then exercised per mode, for pairs, gate links,
// matrix and stereo pairs, effect units, the global set and a real scene store and recall. The
// last tests cover the rules that keep some mode in force and clamp the paste destination range.
constexpr int kSceneRecallSafeIn = 7;
constexpr int kSceneRecallSafeMatrix = 10;
constexpr int kSceneRecallSafeStereo = 11;
constexpr int kSceneRecallSafeEffect = 12;
constexpr int kSceneRecallSafeEnable = 14;
constexpr int kInputPhase = 22;
constexpr int kInputPair = 23;
constexpr int kInputFader = 27;
constexpr int kInputGate = 29;
constexpr int kInputComp = 30;
constexpr int kInputEQ = 31;
constexpr int kInputGroup = 37;
constexpr int kMatrixFader = 68;
constexpr int kStereoFader = 78;
constexpr int kEffect = 87;
constexpr int kSetupPreference = 128;
constexpr int kGlobalRecallSafeIn = 227;
constexpr int kGlobalRecallSafeEnable = 234;
constexpr int kGlobalPasteIn = 350;
constexpr int kGlobalPasteEffect = 355;
constexpr int kGlobalPasteEnable = 364;

class RecallSafeTest : public ::testing::Test {
protected:
    // Each test gets a new memory, initialized and then factory reset, so no marks or modes carry
    // over between tests.
    RecallSafeTest()
    {
        memory->initialize();
        memory->factoryReset();
    }

    ElementArray elements() const { return memory->elements(); }
    // Written without rules, so that a test sets up exactly the state it names.
    void put(int element, int channel, int param, int value)
    {
        // The previous rules setting is saved and restored, so put behaves the same in tests that
        // toggle rules.
        const bool rules = memory->rulesEnabled();
        memory->setRulesEnabled(false);
        memory->element(element)->setValue(channel, param, value, 0);
        memory->setRulesEnabled(rules);
    }
    int value(int element, int channel, int param) const { return memory->element(element)->value(channel, param); }
    // Writes enable, mode and individual bits on channel 0 of the control element. The scene set's
    // enable element is the default, and the global set's can be passed instead.
    void recallSafe(bool on, int mode, int indBits, int control = kSceneRecallSafeEnable)
    {
        put(control, 0, kRecallSafeEnable, on ? 1 : 0);
        put(control, 0, kRecallSafeMode, mode);
        put(control, 0, kRecallSafeIndMode, indBits);
    }
    // True means a recall would write the value; false means recall safe protects it.
    bool recalled(int element, int param, int channel) const
    {
        return recallSafeFilter(elements(), element, param, channel, 0, MarkMasks::kAll);
    }

    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>();
};

// ---- The table ----------------------------------------------------------------------------------

TEST_F(RecallSafeTest, TableHasThePerKindCountsAndNoOverlappingRows)
{
    // Each row names an element, an inclusive parameter range, and a category byte whose low
    // nibble is the kind and whose high nibble is the channel mapping; it also carries mode bits.
    const auto table = safeCategoryTable();
    ASSERT_EQ(table.size(), 163u);
    std::map<int, int> perKind; // category index 0-4 the channel kinds, 5 every unit and master
    for (const SafeCategoryRow& row : table) {
        // Kinds above 5 fold into key 5, so six keys remain, and their counts 44+31+32+13+30+13
        // sum to 163.
        ++perKind[std::min(row.category & 0x0F, 5)];
    }
    EXPECT_EQ(perKind, (std::map<int, int>{{0, 44}, {1, 31}, {2, 32}, {3, 13}, {4, 30}, {5, 13}}));

    for (size_t i = 0; i < table.size(); ++i) {
        const SafeCategoryRow& a = table[i];
        const CElement* element = memory->element(a.element);
        ASSERT_NE(element, nullptr) << i;
        // Every row must stay inside its element's parameters and belong to an element stored in
        // scenes.
        EXPECT_LT(a.lastParam, element->paramCount()) << "row " << i << " of element " << a.element;
        EXPECT_TRUE(element->isSceneElement()) << "row " << i;
        for (size_t j = i + 1; j < table.size(); ++j) {
            const SafeCategoryRow& b = table[j];
            // Two ranges on one element overlap when each starts no later than the other ends:
            // 3..5 and 5..8 overlap, while 3..4 and 5..8 do not.
            EXPECT_FALSE(a.element == b.element && a.firstParam <= b.lastParam && b.firstParam <= a.lastParam)
                << "rows " << i << " and " << j;
        }
        // The channel a row reads must exist in the category element of every set.
        for (const CategorySet* set : {&sceneRecallSafeSet, &globalRecallSafeSet, &globalPasteSet}) {
            const CElement* category = memory->element(set->categoryElements[a.category & 0x0F]);
            ASSERT_NE(category, nullptr);
            const int channels = element->channelCount();
            // High nibble 0 needs one category channel per element channel, 1 needs a single
            // channel, and any other value needs one per pair, so 7 channels need (7+1)/2 = 4.
            const int needed = (a.category >> 4) == 0 ? channels : (a.category >> 4) == 1 ? 1 : (channels + 1) / 2;
            EXPECT_GE(category->channelCount(), needed) << "row " << i << " category element " << category->elementNumber();
        }
    }
}

TEST_F(RecallSafeTest, FindSafeRow)
{
    const SafeCategoryRow* row = nullptr;
    // On a hit, findSafeRow returns true and points row at the match. On a miss it returns false
    // and resets row to null, as checked after the first miss.
    ASSERT_TRUE(findSafeRow(kInputGroup, 18, row));
    EXPECT_EQ(row->modeBits, kModeAll | 5) << "dynamics-group membership goes with the compressor";
    ASSERT_TRUE(findSafeRow(34, 33, row)) << "kAUX12On";
    EXPECT_EQ(row->modeBits, kModeAll | 8);
    EXPECT_FALSE(findSafeRow(kInputPair, 0, row));
    EXPECT_EQ(row, nullptr);
    EXPECT_FALSE(findSafeRow(kInputComp, 2, row)) << "kCompLink has no row";
    EXPECT_FALSE(findSafeRow(kInputGroup, 24, row)) << "kInGroupLevel has no row";
    // Element numbers outside the table's range are misses as well.
    EXPECT_FALSE(findSafeRow(-1, 0, row));
    EXPECT_FALSE(findSafeRow(5000, 0, row));
}

// ---- Recall-safe filter -------------------------------------------------------------------------

TEST_F(RecallSafeTest, EverythingIsRecalledWhileRecallSafeIsOff)
{
    // The input is marked but recall safe is off, so the enable alone decides the result.
    put(kSceneRecallSafeIn, 7, 0, 1);
    recallSafe(false, 1, 0);
    EXPECT_TRUE(recalled(kInputFader, 0, 7));
    EXPECT_TRUE(recalled(kInputEQ, 3, 7));
}

TEST_F(RecallSafeTest, AllModeProtectsEveryRowOfAMarkedChannel)
{
    // Mode 1 with no individual bits protects every parameter of every kind-0 row on marked input
    // 7, while unmarked input 6 is still recalled.
    recallSafe(true, 1, 0);
    put(kSceneRecallSafeIn, 7, 0, 1);
    for (const SafeCategoryRow& row : safeCategoryTable()) {
        if ((row.category & 0x0F) != 0) {
            continue;
        }
        for (int param = row.firstParam; param <= row.lastParam; ++param) {
            EXPECT_FALSE(recalled(row.element, param, 7)) << row.element << "/" << param;
            EXPECT_TRUE(recalled(row.element, param, 6)) << "input 6 is not marked: " << row.element << "/" << param;
        }
    }
    EXPECT_TRUE(recalled(kInputPair, 0, 7)) << "the pair switch has no row";
    EXPECT_TRUE(recalled(kInputComp, 2, 7)) << "kCompLink has no row";
}

TEST_F(RecallSafeTest, IndividualModeProtectsOnlyTheSelectedGroups)
{
    recallSafe(true, 0, 0x001); // faders only
    put(kSceneRecallSafeIn, 7, 0, 1);
    // The fader bit covers fader, fade time and fader-group membership, but not mute-group
    // membership, EQ, or rows that only the all-parameters mode covers.
    EXPECT_FALSE(recalled(kInputFader, 0, 7)) << "kFader";
    EXPECT_FALSE(recalled(kInputFader, 1, 7)) << "kFadeTime";
    EXPECT_FALSE(recalled(kInputGroup, 3, 7)) << "fader-group membership";
    EXPECT_TRUE(recalled(kInputGroup, 8, 7)) << "mute-group membership";
    EXPECT_TRUE(recalled(kInputEQ, 3, 7)) << "EQ";
    EXPECT_TRUE(recalled(kInputPhase, 0, 7)) << "a row of the all-parameters mode only";

    // New bits take effect at once: element 33 parameter 10 falls under bit 9, and the fader is
    // recalled again.
    recallSafe(true, 0, 0x200); // input routing (bit 9)
    EXPECT_FALSE(recalled(33, 10, 7));
    EXPECT_TRUE(recalled(kInputFader, 0, 7));
}

TEST_F(RecallSafeTest, LinkedPairIsProtectedAsAWhole)
{
    recallSafe(true, 1, 0);
    // Inputs 4 and 5 are a pair and only input 4 is marked; the partner is protected as if it were
    // marked too.
    put(kInputPair, 4, 0, 1);
    put(kInputPair, 5, 0, 1);
    put(kSceneRecallSafeIn, 4, 0, 1);
    EXPECT_FALSE(recalled(kInputFader, 0, 5)) << "the partner of a marked channel";
    EXPECT_FALSE(recalled(kInputEQ, 7, 5));

    // The group memberships of the pair are made equal, the marked channel's winning.
    put(kInputGroup, 4, 2, 1);
    put(kInputGroup, 5, 2, 0);
    // The filter call itself writes the marked channel's membership into the partner, so the read
    // afterwards gives 1.
    EXPECT_FALSE(recalled(kInputGroup, 2, 5));
    EXPECT_EQ(value(kInputGroup, 5, 2), 1);
    put(kInputGroup, 4, 3, 0);
    put(kInputGroup, 5, 3, 1);
    // Asking about marked input 4 copies its 0 onto input 5. The copy runs from the marked channel
    // whichever one is asked about.
    EXPECT_FALSE(recalled(kInputGroup, 3, 4));
    EXPECT_EQ(value(kInputGroup, 5, 3), 0) << "asked for the marked channel, its partner follows it";
}

TEST_F(RecallSafeTest, GateLinkProtectsOnlyTheGateOfAnUnpairedPartner)
{
    recallSafe(true, 1, 0);
    put(kInputGate, 5, 1, 1); // kGateLink
    // Input 4 is marked, and input 5 has its gate linked but no pair; only input 5's gate
    // parameters become protected.
    put(kSceneRecallSafeIn, 4, 0, 1);
    EXPECT_FALSE(recalled(kInputGate, 5, 5)) << "gate values follow the linked, marked partner";
    EXPECT_FALSE(recalled(kInputGate, 0, 5));
    EXPECT_TRUE(recalled(kInputFader, 0, 5)) << "the fader is not linked";
}

TEST_F(RecallSafeTest, MatricesAndStereoShareTheirMarkByPair)
{
    recallSafe(true, 1, 0);
    // Matrix mark channel 1 covers matrices 2 and 3, the pair mapping taking channel / 2. Matrices
    // 1 and 4 fall under channels 0 and 2, which are not marked.
    put(kSceneRecallSafeMatrix, 1, 0, 1);
    EXPECT_FALSE(recalled(kMatrixFader, 0, 2));
    EXPECT_FALSE(recalled(kMatrixFader, 0, 3));
    EXPECT_TRUE(recalled(kMatrixFader, 0, 1));
    EXPECT_TRUE(recalled(kMatrixFader, 0, 4));
    // One stereo mark on channel 0 protects both stereo channels.
    put(kSceneRecallSafeStereo, 0, 0, 1);
    EXPECT_FALSE(recalled(kStereoFader, 0, 0));
    EXPECT_FALSE(recalled(kStereoFader, 0, 1));
}

TEST_F(RecallSafeTest, UnitRowsCountInEveryMode)
{
    // Mode 0 with no individual bits; the single effect mark on channel 0 protects values on units
    // 0 and 5 alike.
    recallSafe(true, 0, 0);
    put(kSceneRecallSafeEffect, 0, 0, 1);
    EXPECT_FALSE(recalled(kEffect, 49, 5)) << "every unit's values";
    EXPECT_FALSE(recalled(kEffect, 0, 0));
    EXPECT_TRUE(recalled(kInputFader, 0, 0));
}

TEST_F(RecallSafeTest, GlobalSetReplacesTheSceneSetWhilePreference51IsOn)
{
    recallSafe(true, 1, 0);
    put(kSceneRecallSafeIn, 7, 0, 1);
    // Preference 51 switches the filter to the global set. With that set disabled nothing is
    // protected, even though the scene set still marks input 7.
    put(kSetupPreference, 51, 0, 1);
    EXPECT_TRUE(recalled(kInputFader, 0, 7)) << "the global set is off";
    recallSafe(true, 1, 0, kGlobalRecallSafeEnable);
    put(kGlobalRecallSafeIn, 9, 0, 1);
    EXPECT_FALSE(recalled(kInputFader, 0, 9));
    EXPECT_TRUE(recalled(kInputFader, 0, 7)) << "the scene set's marks do not count";
}

// ---- Scene recall -------------------------------------------------------------------------------

// The scene memory applies the filter to every value a recall would change.
TEST_F(RecallSafeTest, SceneRecallLeavesSafeChannelsAlone)
{
    CLibraryBase* scenes = memory->libraries()[0];
    ASSERT_NE(scenes, nullptr);
    recallSafe(true, 0, 0x001); // faders of marked channels
    put(kSceneRecallSafeIn, 7, 0, 1);
    put(kInputFader, 7, 0, 300);
    put(kInputFader, 8, 0, 300);
    put(kInputEQ, 7, 3, 30);
    // Scene index 2 captures faders of 300, EQ 30 and the recall-safe setup with its fader bit.
    ASSERT_EQ(scenes->store(0, 0, 2, MarkMasks::kAll), kMemOk);

    put(kInputFader, 7, 0, 900);
    put(kInputFader, 8, 0, 900);
    put(kInputEQ, 7, 3, -30);
    // The recall filters each value: marked input 7's fader keeps 900, input 8 returns to 300, and
    // input 7's EQ returns to 30.
    ASSERT_EQ(scenes->recall(0, 0, 2, MarkMasks::kLocal), kMemOk);
    EXPECT_EQ(value(kInputFader, 7, 0), 900) << "the fader of a safe channel stays";
    EXPECT_EQ(value(kInputFader, 8, 0), 300);
    EXPECT_EQ(value(kInputEQ, 7, 3), 30) << "its EQ is not in the selected groups";

    // The setting is part of the scene: a scene stored with recall safe off writes everything.
    put(kSceneRecallSafeEnable, 0, kRecallSafeEnable, 0);
    put(kInputFader, 7, 0, 111);
    // Scene 3 holds recall safe off, so recalling it writes the fader even though recall safe is
    // on at the time of the recall.
    ASSERT_EQ(scenes->store(0, 0, 3, MarkMasks::kAll), kMemOk);
    put(kSceneRecallSafeEnable, 0, kRecallSafeEnable, 1);
    put(kInputFader, 7, 0, 555);
    ASSERT_EQ(scenes->recall(0, 0, 3, MarkMasks::kLocal), kMemOk);
    EXPECT_EQ(value(kInputFader, 7, 0), 111);
}

// ---- Global paste filter ------------------------------------------------------------------------

TEST_F(RecallSafeTest, GlobalPasteFilter)
{
    // Paste mode 1 with no individual bits pastes every row of a marked channel; true means the
    // value is pasted.
    put(kGlobalPasteEnable, 0, kGlobalPasteMode, 1);
    put(kGlobalPasteEnable, 0, kGlobalPasteIndMode, 0);
    put(kGlobalPasteIn, 3, 0, 1);
    EXPECT_TRUE(globalPasteFilter(elements(), kInputFader, 0, 3));
    EXPECT_TRUE(globalPasteFilter(elements(), kInputPhase, 0, 3));
    EXPECT_FALSE(globalPasteFilter(elements(), kInputFader, 0, 4)) << "not marked";
    EXPECT_FALSE(globalPasteFilter(elements(), kInputPair, 0, 3)) << "no row: never pasted";

    put(kGlobalPasteEnable, 0, kGlobalPasteMode, 0);
    put(kGlobalPasteEnable, 0, kGlobalPasteIndMode, 0x008); // EQ
    // With only the EQ bit, input 3's EQ parameter 5 is pasted, while its fader and phase are not.
    EXPECT_TRUE(globalPasteFilter(elements(), kInputEQ, 5, 3));
    EXPECT_FALSE(globalPasteFilter(elements(), kInputFader, 0, 3));
    EXPECT_FALSE(globalPasteFilter(elements(), kInputPhase, 0, 3));

    // Effects are pasted exactly when their mark is on, whatever the mode.
    EXPECT_FALSE(globalPasteFilter(elements(), kEffect, 49, 2));
    // The effect paste mark on channel 0 governs unit 2 as well, in mode 0 and in mode 1.
    put(kGlobalPasteEffect, 0, 0, 1);
    EXPECT_TRUE(globalPasteFilter(elements(), kEffect, 49, 2));
    put(kGlobalPasteEnable, 0, kGlobalPasteMode, 1);
    EXPECT_TRUE(globalPasteFilter(elements(), kEffect, 49, 2));
}

// ---- Mode rules ---------------------------------------------------------------------------------

TEST_F(RecallSafeTest, RecallSafeModeRule)
{
    CElement& enable = *memory->element(kSceneRecallSafeEnable);
    // Mode 1 with no individual bits: clearing the mode would leave nothing selected, so the write
    // is refused and the mode stays 1.
    put(kSceneRecallSafeEnable, 0, kRecallSafeMode, 1);
    put(kSceneRecallSafeEnable, 0, kRecallSafeIndMode, 0);
    EXPECT_EQ(enable.setValue(0, kRecallSafeMode, 0, MarkMasks::kAll), kMemNoChange) << "no mode would be in force";
    EXPECT_EQ(enable.value(0, kRecallSafeMode), 1);

    // Setting individual bits switches the mode to 0, setting mode 1 clears the bits, and clearing
    // the bits to 0 turns mode 1 back on.
    ASSERT_EQ(enable.setValue(0, kRecallSafeIndMode, 5, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(enable.value(0, kRecallSafeMode), 0);
    ASSERT_EQ(enable.setValue(0, kRecallSafeMode, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(enable.value(0, kRecallSafeIndMode), 0);
    ASSERT_EQ(enable.setValue(0, kRecallSafeIndMode, 3, MarkMasks::kAll), kMemOk);
    ASSERT_EQ(enable.setValue(0, kRecallSafeIndMode, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(enable.value(0, kRecallSafeMode), 1);
    ASSERT_EQ(enable.setValue(0, kRecallSafeEnable, 1, MarkMasks::kAll), kMemOk);

    // A recall stores whatever the scene holds.
    memory->setRecalling(true);
    // While recalling, the same write is stored as given, leaving mode 0 with no bits.
    EXPECT_EQ(enable.setValue(0, kRecallSafeMode, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(enable.value(0, kRecallSafeIndMode), 0);
    memory->setRecalling(false);

    CElement& global = *memory->element(kGlobalRecallSafeEnable);
    ASSERT_EQ(global.setValue(0, kRecallSafeIndMode, 2, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(global.value(0, kRecallSafeMode), 0) << "the global set has the same rule";
}

TEST_F(RecallSafeTest, GlobalPasteModeRuleAndDestinationRange)
{
    CElement& paste = *memory->element(kGlobalPasteEnable);
    put(kGlobalPasteEnable, 0, kGlobalPasteMode, 1);
    put(kGlobalPasteEnable, 0, kGlobalPasteIndMode, 0);
    memory->setRecalling(true);
    // The paste set refuses this write even during a recall, whereas the recall-safe set accepted
    // it.
    EXPECT_EQ(paste.setValue(0, kGlobalPasteMode, 0, MarkMasks::kAll), kMemNoChange) << "also while a recall runs";
    memory->setRecalling(false);
    ASSERT_EQ(paste.setValue(0, kGlobalPasteIndMode, 8, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(paste.value(0, kGlobalPasteMode), 0);

    // The destination range starts at 2..2; each step writes one end and checks both ends.
    put(kGlobalPasteEnable, 0, kGlobalPasteDstMin, 2);
    put(kGlobalPasteEnable, 0, kGlobalPasteDstMax, 2);
    struct Step {
        int param;
        int value;
        int min;
        int max;
    };
    // The range keeps min <= max and max - min <= 9. Max 20 with min 2 spans 18, so min rises to
    // 11. Min 30 lifts max to 30. Max 5 pulls min down to 5. Max 14 keeps min at 5. Min 3 lowers
    // max to 12.
    const Step steps[] = {
        {kGlobalPasteDstMax, 20, 11, 20},
        {kGlobalPasteDstMin, 30, 30, 30},
        {kGlobalPasteDstMax, 5, 5, 5},
        {kGlobalPasteDstMax, 14, 5, 14},
        {kGlobalPasteDstMin, 3, 3, 12},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(paste.setValue(0, step.param, step.value, MarkMasks::kAll), kMemOk) << step.value;
        EXPECT_EQ(paste.value(0, kGlobalPasteDstMin), step.min) << step.param << " := " << step.value;
        EXPECT_EQ(paste.value(0, kGlobalPasteDstMax), step.max) << step.param << " := " << step.value;
    }
}

} // namespace

} // namespace recall_safe_test
