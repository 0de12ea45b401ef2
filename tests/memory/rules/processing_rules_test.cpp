// The processing and patching rules: gate links, stereo routing, graphic-EQ links, flat and limit,
// effect placement, plug-in knob bounds, direct outs, graphic-EQ insertion, the values shared by all
// effect units, the output trim reset; and the effect placement questions.
#include "memory/elements/effect_placement.h"
#include "memory/rules/processing_rules.h"

#include "rule_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace RuleElements;
using namespace RuleTest;

namespace {

// Checks the processing and patching rules through runCases tables. As used here, each case gives
// a name, the values stored first, one write, the result that write must return, the values read
// back afterwards, and optional recall flags. A few checks call an element directly to test marks
// and linked writes. The last two tests ask the effect placement functions directly, without
// building a memory: which result each type gets on a unit, and what loading a type displaces.
constexpr int kGateOn = 0;
// Gate parameter numbers as used below; the pair cases check that these three, together with
// kGateLink, are copied to the partner input.
constexpr int kGateThreshold = 10;
constexpr int kGateAttack = 6;
// The seventh gain band, six parameters after the first, because the bands run consecutively from
// kGEQGain1; kGEQGain1 + 30 below is another band of the same run.
constexpr int kGEQGain7 = kGEQGain1 + 6;

// Concatenates value lists in argument order, so a case can reuse a shared fragment and add its
// own values after it.
std::vector<Value> join(std::initializer_list<std::vector<Value>> parts)
{
    std::vector<Value> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(ProcessingRules, GateLink)
{
    // Inputs 10 and 11 form the pair; gate10 gives input 10 gate values that differ from input
    // 11's, so any copying shows in the read-backs.
    const std::vector<Value> paired = {{kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1}};
    const std::vector<Value> gate10 = {{kInputGate, 10, kGateOn, 1}, {kInputGate, 10, kGateThreshold, -300},
                                       {kInputGate, 10, kGateAttack, 50}};
    // Linking an unpaired gate copies on, threshold and attack to input 11 and sets the link on
    // both inputs. On a paired gate, unlinking returns kMemNoChange and the link stays 1. A paired
    // gate copies every gate value to its partner even though the link reads 0. During a recall
    // only the written threshold is copied, so the partner's attack stays 0. With no pair and no
    // link, input 11 keeps -260 instead of taking -400.
    runCases({
        {"linking an unpaired gate copies it to the neighbour", gate10, {kInputGate, 10, kGateLink, 1}, kMemOk,
         {{kInputGate, 11, kGateOn, 1}, {kInputGate, 11, kGateThreshold, -300}, {kInputGate, 11, kGateAttack, 50},
          {kInputGate, 10, kGateLink, 1}, {kInputGate, 11, kGateLink, 1}}},
        {"a paired gate cannot be unlinked", join({paired, {{kInputGate, 10, kGateLink, 1}}}),
         {kInputGate, 10, kGateLink, 0}, kMemNoChange, {{kInputGate, 10, kGateLink, 1}}},
        {"an unpaired gate unlinks both", {{kInputGate, 10, kGateLink, 1}, {kInputGate, 11, kGateLink, 1}},
         {kInputGate, 10, kGateLink, 0}, kMemOk, {{kInputGate, 11, kGateLink, 0}}},
        {"a paired gate keeps both channels identical", join({paired, gate10}), {kInputGate, 10, kGateThreshold, -400},
         kMemOk,
         {{kInputGate, 11, kGateThreshold, -400}, {kInputGate, 11, kGateOn, 1}, {kInputGate, 11, kGateAttack, 50},
          {kInputGate, 11, kGateLink, 0}}},
        {"a recalled value reaches the partner alone", join({paired, gate10}), {kInputGate, 10, kGateThreshold, -400},
         kMemOk, {{kInputGate, 11, kGateThreshold, -400}, {kInputGate, 11, kGateAttack, 0}}, {.recalling = true}},
        {"an unlinked unpaired gate is its own", gate10, {kInputGate, 10, kGateThreshold, -400}, kMemOk,
         {{kInputGate, 11, kGateThreshold, -260}}},
    });
}

TEST(ProcessingRules, StereoRoutingFollowsThePairByPreference)
{
    // Input 4 is paired with input 5, and kPairCopiesRouting is on. The partner's stereo switch
    // follows only when both hold and no scene recall is running. The direct routing switch never
    // follows.
    const std::vector<Value> paired = {{kInputPair, 4, kPair, 1}, {kSetupPreference, kPairCopiesRouting, kPreference, 1}};
    runCases({
        {"follows", paired, {kInputRouting, 4, kRoutingStereo, 0}, kMemOk, {{kInputRouting, 5, kRoutingStereo, 0}}},
        {"not without the preference", {{kInputPair, 4, kPair, 1}}, {kInputRouting, 4, kRoutingStereo, 0}, kMemOk,
         {{kInputRouting, 5, kRoutingStereo, 1}}},
        {"not during a scene recall", paired, {kInputRouting, 4, kRoutingStereo, 0}, kMemOk,
         {{kInputRouting, 5, kRoutingStereo, 1}}, {.sceneRecalling = true}},
        {"the direct routing never follows", paired, {kInputRouting, 4, kRoutingDirect, 1}, kMemOk,
         {{kInputRouting, 5, kRoutingDirect, 0}}},
    });
}

TEST(ProcessingRules, GraphicEQLinks)
{
    // Link types are bit sets of unit indices, as the cases show: 5 is units 0 and 2, and 7 adds
    // unit 1. Turning unit 4's link on ORs 16 into its type, so 2 becomes 18.
    const std::vector<Value> linked02 = {{kGEQ, 0, kGEQLinkType, 5}, {kGEQ, 0, kGEQLinkOn, 1},
                                         {kGEQ, 2, kGEQLinkType, 5}, {kGEQ, 2, kGEQLinkOn, 1}};
    // Flat acts as a trigger: it zeroes every gain of both linked units and is stored back as 0.
    // Limit type 2 clamps -100 and 90 to -60 and 60, and a limit set on a linked unit reaches its
    // partner. A type holding only the unit's own bit dissolves the link. Dropping unit 1 from
    // type 7 rewrites the others to 5. Type 34 (units 1 and 5) copies unit 1's on, gain and limit
    // onto unit 5. Type 3 unlinks unit 2 and links unit 1.
    runCases({
        {"a linked unit's gain reaches the other", linked02, {kGEQ, 0, kGEQGain7, 40}, kMemOk,
         {{kGEQ, 2, kGEQGain7, 40}, {kGEQ, 1, kGEQGain7, 0}}},
        {"flat zeroes every gain of the link and is stored off",
         join({linked02, {{kGEQ, 0, kGEQGain1, 60}, {kGEQ, 2, kGEQGain7, -90}, {kGEQ, 2, kGEQGain1 + 30, 10}}}),
         {kGEQ, 2, kGEQFlat, 1}, kMemOk,
         {{kGEQ, 0, kGEQGain1, 0}, {kGEQ, 2, kGEQGain7, 0}, {kGEQ, 2, kGEQGain1 + 30, 0}, {kGEQ, 0, kGEQFlat, 0},
          {kGEQ, 2, kGEQFlat, 0}}},
        {"a limit brings the gains inside its range", {{kGEQ, 3, kGEQGain1, -100}, {kGEQ, 3, kGEQGain7, 90}},
         {kGEQ, 3, kGEQLimitType, 2}, kMemOk, {{kGEQ, 3, kGEQGain1, -60}, {kGEQ, 3, kGEQGain7, 60}}},
        {"and the linked unit's too", join({linked02, {{kGEQ, 2, kGEQGain7, 90}, {kGEQ, 2, kGEQGain1, -140}}}),
         {kGEQ, 0, kGEQLimitType, 3}, kMemOk,
         {{kGEQ, 2, kGEQGain7, 0}, {kGEQ, 2, kGEQGain1, -140}, {kGEQ, 2, kGEQLimitType, 3}}},
        {"a link of the unit's own bit alone is no link", linked02, {kGEQ, 0, kGEQLinkType, 1}, kMemOk,
         {{kGEQ, 0, kGEQLinkType, 0}, {kGEQ, 0, kGEQLinkOn, 0}, {kGEQ, 2, kGEQLinkType, 0}, {kGEQ, 2, kGEQLinkOn, 0}}},
        {"unlinking one of two units unlinks the other", linked02, {kGEQ, 0, kGEQLinkOn, 0}, kMemOk,
         {{kGEQ, 0, kGEQLinkType, 0}, {kGEQ, 2, kGEQLinkType, 0}, {kGEQ, 2, kGEQLinkOn, 0}}},
        {"unlinking one of three leaves two",
         join({linked02, {{kGEQ, 0, kGEQLinkType, 7}, {kGEQ, 1, kGEQLinkType, 7}, {kGEQ, 1, kGEQLinkOn, 1},
                          {kGEQ, 2, kGEQLinkType, 7}}}),
         {kGEQ, 1, kGEQLinkOn, 0}, kMemOk,
         {{kGEQ, 1, kGEQLinkType, 0}, {kGEQ, 0, kGEQLinkType, 5}, {kGEQ, 2, kGEQLinkType, 5}, {kGEQ, 2, kGEQLinkOn, 1}}},
        {"linking on adds the unit's own bit", {{kGEQ, 4, kGEQLinkType, 2}}, {kGEQ, 4, kGEQLinkOn, 1}, kMemOk,
         {{kGEQ, 4, kGEQLinkType, 18}}},
        {"a new link takes the forming unit's settings",
         {{kGEQ, 1, kGEQOn, 1}, {kGEQ, 1, kGEQGain7, 33}, {kGEQ, 1, kGEQLimitType, 1}, {kGEQ, 5, kGEQGain7, -5}},
         {kGEQ, 1, kGEQLinkType, 34}, kMemOk,
         {{kGEQ, 5, kGEQLinkType, 34}, {kGEQ, 5, kGEQLinkOn, 1}, {kGEQ, 5, kGEQOn, 1}, {kGEQ, 5, kGEQGain7, 33},
          {kGEQ, 5, kGEQLimitType, 1}, {kGEQ, 1, kGEQLinkType, 34}, {kGEQ, 1, kGEQLinkOn, 1}}},
        {"a unit left out of the new set is unlinked", linked02, {kGEQ, 0, kGEQLinkType, 3}, kMemOk,
         {{kGEQ, 2, kGEQLinkType, 0}, {kGEQ, 2, kGEQLinkOn, 0}, {kGEQ, 1, kGEQLinkType, 3}, {kGEQ, 1, kGEQLinkOn, 1}}},
    });
}

TEST(ProcessingRules, EffectPlacementOnTheMirror)
{
    // These are the raw type numbers used in the placement table of EffectPlacementQuestions. Type
    // 43 is refused on index 2 outside recalls but accepted on index 0.
    constexpr int kReverb51 = 43;
    constexpr int kChorus = 1;
    // In the recall case the placement check is bypassed, so type 43 is stored on index 2 with
    // kMemOk.
    runCases({
        {"a type the unit may not run is refused", {}, {kEffect, 2, kEffectType, kReverb51}, kMemNoChange,
         {{kEffect, 2, kEffectType, 0}}},
        {"a type on a unit that does not work now is accepted", {{kEffect, 0, kEffectType, kReverb51}},
         {kEffect, 6, kEffectType, kChorus}, kMemOk, {{kEffect, 6, kEffectType, kChorus}}},
        {"REVERB 5.1 on unit 1 is accepted", {}, {kEffect, 0, kEffectType, kReverb51}, kMemOk,
         {{kEffect, 0, kEffectType, kReverb51}}},
        {"a recall places any type", {}, {kEffect, 2, kEffectType, kReverb51}, kMemOk,
         {{kEffect, 2, kEffectType, kReverb51}}, {.recalling = true}},
    });

    // A fresh memory with every mark cleared, so the mark checks below see only what these two
    // writes set.
    const auto memory = makeRuleMemory();
    CElement& effect = *memory->element(kEffect);
    effect.clearMarks(MarkMasks::kAll);
    // The write asks for every mark kind except 0x002, yet the type change still sets 0x002. A
    // utility write with only the observer mask sets it too.
    ASSERT_EQ(effect.setValue(3, kEffectType, kChorus, MarkMasks::kAll & ~0x002u), kMemOk);
    EXPECT_TRUE(effect.testMark(3, kEffectType, 0x002, false)) << "a type change always carries mark kind 1";
    ASSERT_EQ(effect.setValue(3, kEffectUtility, 0, MarkMasks::kObserver), kMemOk);
    EXPECT_TRUE(effect.testMark(3, kEffectUtility, 0x002, false));
}

TEST(ProcessingRules, PluginTargetsAndKnobs)
{
    // Bank 1, knob 2 (kPluginKnobData3) is bounded by kSetupPluginUDFKnob channel 6.
    const std::vector<Value> bank1 = {{kPlugin, 2, kPluginBank, 1}, {kPlugin, 5, kPluginBank, 1}};
    // UDF knob bounds sit at channel bank*4 + knob for the first four knobs. Bank 1 knob 2 reads
    // channel 6, and bank 3 knobs 0 and 1 read channels 12 and 13. Bounds given reversed still
    // clamp 250 to 100. Lowering the max to 50 clamps unit 2 from 150 to 50, while unit 0, which
    // the setup leaves off bank 1, keeps 150. Target 1 is refused until kBackupDIOSlot channel 3
    // holds card id 9; after that any target is stored as 1. Unit 7 refuses target 1.
    runCases({
        {"target 1 needs the plug-in card", {}, {kPlugin, 3, kPluginTarget, 1}, kMemNoChange, {{kPlugin, 3, kPluginTarget, 0}}},
        {"other targets are free", {}, {kPlugin, 3, kPluginTarget, 2}, kMemOk, {{kPlugin, 3, kPluginTarget, 2}}},
        {"with the card every target becomes 1", {{kBackupDIOSlot, 3, kSlotCardID, 9}}, {kPlugin, 3, kPluginTarget, 2},
         kMemOk, {{kPlugin, 3, kPluginTarget, 1}}},
        {"units 6 and 7 have no slot", {}, {kPlugin, 7, kPluginTarget, 1}, kMemNoChange, {{kPlugin, 7, kPluginTarget, 0}}},
        {"a knob is clamped into bounds given either way round",
         join({bank1, {{kSetupPluginUDFKnob, 6, kPluginKnobMin, 100}, {kSetupPluginUDFKnob, 6, kPluginKnobMax, -100}}}),
         {kPlugin, 2, kPluginKnobData1 + 2, 250}, kMemOk, {{kPlugin, 2, kPluginKnobData1 + 2, 100}}},
        {"knobs beyond the fourth are free", bank1, {kPlugin, 2, kPluginKnobData1 + 4, 250}, kMemOk,
         {{kPlugin, 2, kPluginKnobData1 + 4, 250}}},
        {"new bounds bring every unit on the bank inside",
         join({bank1,
               {{kSetupPluginUDFKnob, 6, kPluginKnobMax, 200}, {kPlugin, 2, kPluginKnobData1 + 2, 150},
                {kPlugin, 5, kPluginKnobData1 + 2, 40}, {kPlugin, 0, kPluginKnobData1 + 2, 150}}}),
         {kSetupPluginUDFKnob, 6, kPluginKnobMax, 50}, kMemOk,
         {{kPlugin, 2, kPluginKnobData1 + 2, 50}, {kPlugin, 5, kPluginKnobData1 + 2, 40},
          {kPlugin, 0, kPluginKnobData1 + 2, 150}}},
        {"a new bank brings the knobs inside its bounds",
         {{kSetupPluginUDFKnob, 12, kPluginKnobMax, 10}, {kSetupPluginUDFKnob, 13, kPluginKnobMin, -5},
          {kSetupPluginUDFKnob, 13, kPluginKnobMax, 5}, {kPlugin, 1, kPluginKnobData1, 30}, {kPlugin, 1, kPluginKnobData1 + 1, -30}},
         {kPlugin, 1, kPluginBank, 3}, kMemOk, {{kPlugin, 1, kPluginKnobData1, 10}, {kPlugin, 1, kPluginKnobData1 + 1, -5}}},
    });

    // A knob value arriving linked to another is clamped the same way, without marks.
    const auto memory = makeRuleMemory();
    // Stored without rules, so the max of 200 is in place before the linked write with no rule
    // having run.
    storeWithoutRules(*memory, join({bank1, {{kSetupPluginUDFKnob, 6, kPluginKnobMax, 200}}}));
    // The linked write of 900 returns kMemOk and is clamped to 200 rather than refused.
    EXPECT_EQ(memory->element(kPlugin)->setValueLinked(2, kPluginKnobData1 + 2, 900), kMemOk);
    EXPECT_EQ(valueOf(*memory, kPlugin, 2, kPluginKnobData1 + 2), 200);
}

TEST(ProcessingRules, DirectOutsAndInsertionPoints)
{
    // Input 5 owns direct out index 20 and has its direct routing on. The follow fragment turns on
    // the preference that moves the routing together with the direct out.
    const std::vector<Value> input5 = {{kDirectOut, 5, kDirectOutIndex, 20}, {kInputRouting, 5, kRoutingDirect, 1}};
    const std::vector<Value> follow = {{kSetupPreference, kDirectOutSwitchesRouting, kPreference, 1}};
    // Writing index 20 to input 8 takes it from input 5, which drops to 0. With the preference,
    // the direct routing moves too, but input 8 keeps its routing off when it already had direct
    // out 3. Setting an index to 0 switches that input's direct routing off. During a recall the
    // old holder is still cleared, but no routing moves. Insertion point 7 is held by one unit at
    // a time, and freeing unit 1's point leaves unit 3's alone.
    runCases({
        {"a direct out moves, and the direct routing with it", join({input5, follow}), {kDirectOut, 8, kDirectOutIndex, 20},
         kMemOk,
         {{kDirectOut, 5, kDirectOutIndex, 0}, {kInputRouting, 5, kRoutingDirect, 0}, {kDirectOut, 8, kDirectOutIndex, 20},
          {kInputRouting, 8, kRoutingDirect, 1}}},
        {"without the preference only the direct out moves", input5, {kDirectOut, 8, kDirectOutIndex, 20}, kMemOk,
         {{kDirectOut, 5, kDirectOutIndex, 0}, {kInputRouting, 5, kRoutingDirect, 1}, {kInputRouting, 8, kRoutingDirect, 0}}},
        {"an input that had a direct out keeps its routing", join({input5, follow, {{kDirectOut, 8, kDirectOutIndex, 3}}}),
         {kDirectOut, 8, kDirectOutIndex, 20}, kMemOk, {{kInputRouting, 8, kRoutingDirect, 0}}},
        {"no direct out: no direct routing", join({input5, follow}), {kDirectOut, 5, kDirectOutIndex, 0}, kMemOk,
         {{kInputRouting, 5, kRoutingDirect, 0}}},
        {"a recall moves nothing else", join({input5, follow}), {kDirectOut, 8, kDirectOutIndex, 20}, kMemOk,
         {{kDirectOut, 5, kDirectOutIndex, 0}, {kInputRouting, 5, kRoutingDirect, 1}, {kInputRouting, 8, kRoutingDirect, 0}},
         {.recalling = true}},
        {"an insertion point moves to the new unit", {{kGEQInsertion, 3, kGEQInsert, 7}}, {kGEQInsertion, 1, kGEQInsert, 7},
         kMemOk, {{kGEQInsertion, 3, kGEQInsert, 0}, {kGEQInsertion, 1, kGEQInsert, 7}}},
        {"taking a unit out frees only its point", {{kGEQInsertion, 3, kGEQInsert, 7}, {kGEQInsertion, 1, kGEQInsert, 4}},
         {kGEQInsertion, 1, kGEQInsert, 0}, kMemOk, {{kGEQInsertion, 3, kGEQInsert, 7}, {kGEQInsertion, 1, kGEQInsert, 0}}},
    });
}

TEST(ProcessingRules, SharedUnitValuesAndTriggers)
{
    // A setup A/D port write is mirrored into kTavor on the same channel. The library undo number
    // and the meter position, written on one unit, read back on units 0 and 7, while library
    // parameter 0 stays per unit. The trim reset zeroes output trims 0 and 117 and itself reads
    // back 0. A cascade input write returns kMemErrRange, and no values are checked.
    runCases({
        {"the A/D unit port reaches the unit", {}, {kSetupTavor, 4, kSetupTavorPort, 17}, kMemOk, {{kTavor, 4, kTavorPort, 17}}},
        {"the effect library's undo state is one for all units", {}, {kBackupMemoryEfLibrary, 2, kMemEfLibUndoNum, 9}, kMemOk,
         {{kBackupMemoryEfLibrary, 0, kMemEfLibUndoNum, 9}, {kBackupMemoryEfLibrary, 7, kMemEfLibUndoNum, 9}}},
        {"the effect library's present entry is per unit", {}, {kBackupMemoryEfLibrary, 2, 0, 9}, kMemOk,
         {{kBackupMemoryEfLibrary, 0, 0, 0}, {kBackupMemoryEfLibrary, 2, 0, 9}}},
        {"the meter position is one for all units", {}, {kBackupEffect, 5, kEffectMeterPos, 1}, kMemOk,
         {{kBackupEffect, 0, kEffectMeterPos, 1}, {kBackupEffect, 7, kEffectMeterPos, 1}}},
        {"the trim reset zeroes every output trim and reads back 0",
         {{kOutPortTrimLevel, 0, kOutPortLevel, -20}, {kOutPortTrimLevel, 117, kOutPortLevel, -5}},
         {kOutPortTrimParam, 0, kOutPortTrimInit, 1}, kMemOk,
         {{kOutPortTrimLevel, 0, kOutPortLevel, 0}, {kOutPortTrimLevel, 117, kOutPortLevel, 0}, {kOutPortTrimParam, 0, kOutPortTrimInit, 0}}},
        {"patch inputs are accepted", {}, {kChannelInput, 9, 0, 40}, kMemOk, {{kChannelInput, 9, 0, 40}}},
        {"a cascade input has no channels to write", {}, {kBusCascadeInput, 0, 0, 4}, kMemErrRange, {}},
        {"the digital I/O setup is accepted", {}, {kSetupDIOParam, 0, 1, 1}, kMemOk, {{kSetupDIOParam, 0, 1, 1}}},
    });
}

// ---- Placement questions --------------------------------------------------------------------------

TEST(EffectPlacementQuestions, PlacementOfEachTypeClass)
{
    using EffectPlacement::effectTypePlacement;
    // The expected results for unit indices 0 and 1, which must agree, and for index 2.
    struct Case {
        int type;
        int onUnit1, onUnit3;
    };
    // Results are compared as the raw numbers effectTypePlacement returns. Types 42 and 49 sit
    // beside 43 yet return 0 on every unit.
    const Case cases[] = {
        {0, 0, 0},  {42, 0, 0}, {49, 0, 0}, {43, 2, 1}, {44, 2, 1}, {50, 2, 1}, {51, 2, 1}, {45, 0, 1},
        {48, 0, 1}, {61, 1, 1}, {52, 0, 0}, {60, 0, 0}, {62, 0, 1}, {64, 0, 1}, {65, 0, 0}, {67, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectTypePlacement(0, c.type), c.onUnit1) << "type " << c.type;
        EXPECT_EQ(effectTypePlacement(1, c.type), c.onUnit1) << "type " << c.type;
        EXPECT_EQ(effectTypePlacement(2, c.type), c.onUnit3) << "type " << c.type;
    }
    // Type 68 and unit indices 8 and -1 come back as kPlacementRefused instead of a table value.
    EXPECT_EQ(effectTypePlacement(0, 68), EffectPlacement::kPlacementRefused);
    EXPECT_EQ(effectTypePlacement(8, 0), EffectPlacement::kPlacementRefused);
    EXPECT_EQ(effectTypePlacement(-1, 0), EffectPlacement::kPlacementRefused);
}

TEST(EffectPlacementQuestions, WhatLoadingATypeSacrifices)
{
    using EffectPlacement::effectToSacrifice;
    constexpr int kReverb51 = 43;
    constexpr int kChorus = 1;
    // Reused across the calls; each kSacrificeUnits result is compared with the text written by
    // that same call.
    EffectPlacement::SacrificeText text{};
    // Index 0 loading type 43, with chorus in both other arguments, lists units 6, 7 and 8 as
    // displaced.
    EXPECT_EQ(effectToSacrifice(0, kReverb51, kChorus, kChorus, text), EffectPlacement::kSacrificeUnits);
    EXPECT_EQ(std::string(text.data(), text.size()), "Effect 6,7,8.");
    EXPECT_EQ(effectToSacrifice(1, kReverb51, kReverb51, kChorus, text), EffectPlacement::kSacrificeUnits);
    EXPECT_EQ(std::string(text.data(), text.size()), "Effect 3,4,5.") << "unit 2's other unit is unit 1";
    EXPECT_EQ(effectToSacrifice(0, kReverb51, kReverb51, kChorus, text), EffectPlacement::kSacrificeNothing)
        << "the unit's present type already takes the resources";
    EXPECT_EQ(effectToSacrifice(0, kChorus, kChorus, kChorus, text), EffectPlacement::kSacrificeNothing);
    // Index 2 gets kSacrificeUnknown rather than a list or kSacrificeNothing.
    EXPECT_EQ(effectToSacrifice(2, kReverb51, kChorus, kChorus, text), EffectPlacement::kSacrificeUnknown);
}

} // namespace
