// Groups and group masters: relative fader moves, mute toggling and masters, solo masters, EQ and
// dynamics groups, memberships and enables, and the re-evaluation that scene recall calls.
#include "memory/rules/group_rules.h"
#include "memory/tables/group_fader_law.h"

#include "rule_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace group_rules_test {

using namespace RuleElements;
using namespace RuleTest;
using namespace GroupRules;

namespace {

// Parameters the rules only copy.
constexpr int kCompAttack = 4;
constexpr int kCompGain = 7;
constexpr int kCompThreshold = 9;
constexpr int kEQLowF = 2;
constexpr int kEQOn = 15;

// Takes a by value, so the shared case data it extends is never changed; with(kInputGroup1, {...})
// returns a new list with the extra values appended after the base ones.
std::vector<Value> with(std::vector<Value> a, const std::vector<Value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Fader laws and relative positions --------------------------------------------------------

TEST(GroupFaderLaw, LawsRiseStrictlyThroughTheirSegments)
{
    using namespace GroupFaderLaw;
    // The input law and the output law share position 0 at kOffLevel and position 1 at -13800.
    for (const LevelTable* levels : {&inputLevels(), &outputLevels()}) {
        EXPECT_EQ((*levels)[0], kOffLevel);
        EXPECT_EQ((*levels)[1], -13800);
        for (int p = 1; p < kPositions; ++p) {
            // ASSERT stops the test at the first position that does not rise above the one before.
            ASSERT_LT((*levels)[p - 1], (*levels)[p]) << p;
        }
    }
    // Levels are in hundredths of a dB, as the -25.10 dB message below shows: the input law
    // reaches 0 at 823 and +10.00 dB at 1023, while the output law tops out at 0 at 1023.
    EXPECT_EQ(inputLevels()[823], 0);
    EXPECT_EQ(inputLevels()[900], 385);
    EXPECT_EQ(inputLevels()[1023], 1000);
    EXPECT_EQ(inputLevels()[16], -9500);
    EXPECT_EQ(outputLevels()[2], -13600);
    EXPECT_EQ(outputLevels()[84], -7780);
    EXPECT_EQ(outputLevels()[1023], 0);
}

TEST(GroupFaderLaw, NearestPosition)
{
    using namespace GroupFaderLaw;
    struct Case {
        int target;
        int position;
    };
    // Targets above the top of the law go to 1023, and very low targets go to 0 or 1: -20000 and
    // -16000 still map to position 1, while -25000 and the minimum -32768 map to position 0.
    for (const Case c : {Case{0, 823}, Case{-230, 777}, Case{2, 823}, Case{3, 824}, Case{5000, 1023},
                         Case{-32768, 0}, Case{-25000, 0}, Case{-20000, 1}, Case{-13800, 1}, Case{-16000, 1}}) {
        EXPECT_EQ(nearestFaderPosition(c.target, inputLevels()), c.position) << c.target;
    }
    // A target halfway between two positions goes to the higher.
    EXPECT_EQ(nearestFaderPosition(-2505, inputLevels()), 373) << "-25.10 dB at 372, -25.00 dB at 373";
    // -2506 is 4 away from -2510 and 6 away from -2500, so it rounds down to 372.
    EXPECT_EQ(nearestFaderPosition(-2506, inputLevels()), 372);
}

TEST(GroupFaderLaw, GroupFaderPosition)
{
    using namespace GroupFaderLaw;
    struct Case {
        int moved, movedLevel, memberLevel, position;
    };
    // Each case gives the moved position, the moved fader's group level, the member's group level
    // and the expected member position. A move from 823 to 900 puts a member with group level 700
    // at 777 and one with 900 at 977. A moved fader at 0 sends the member to 0, and a moved fader
    // back at its own group level returns the member to its group level. A member level of 0 stays
    // at 0, a moved level of 0 sends the member to 1023, and results above the top are held at
    // 1023.
    for (const Case c : {Case{900, 823, 700, 777}, Case{900, 823, 900, 977}, Case{0, 823, 700, 0},
                         Case{823, 823, 700, 700}, Case{500, 600, 600, 500}, Case{500, 0, 700, 1023},
                         Case{500, 823, 0, 0}, Case{1023, 823, 1000, 1023}, Case{1, 823, 1000, 4}}) {
        EXPECT_EQ(groupFaderPosition(c.moved, c.movedLevel, c.memberLevel, inputLevels()), c.position)
            << c.moved << " " << c.movedLevel << " " << c.memberLevel;
    }
}

// ---- Fader groups -----------------------------------------------------------------------------

// Inputs 1, 2 and 3 in input fader group 1 (enabled by default) with group levels 823, 700, 900.
const std::vector<Value> kInputGroup1 = {
    {kInputGroup, 1, kInGroupFader1, 1}, {kInputGroup, 2, kInGroupFader1, 1}, {kInputGroup, 3, kInGroupFader1, 1},
    {kInputGroup, 1, kInGroupLevel, 823}, {kInputGroup, 2, kInGroupLevel, 700}, {kInputGroup, 3, kInGroupLevel, 900},
    {kInputFader, 1, kFader, 100},        {kInputFader, 2, kFader, 200},        {kInputFader, 3, kFader, 300},
};

TEST(GroupRules, InputFaderGroups)
{
    // Each case gives a name, the values stored before the write, the single write under test, the
    // result it must return, the values expected afterwards and optional flags such as
    // linksDisabled or recalling. The first case repeats the law example: input 1 moves from its
    // group level 823 to 900, so inputs 2 and 3 go from 700 and 900 to 777 and 977.
    runCases({
        {"members keep their level difference", kInputGroup1, {kInputFader, 1, kFader, 900}, kMemOk,
         {{kInputFader, 1, kFader, 900}, {kInputFader, 2, kFader, 777}, {kInputFader, 3, kFader, 977}}},
        {"a fader moved off takes the members off", kInputGroup1, {kInputFader, 1, kFader, 0}, kMemOk,
         {{kInputFader, 2, kFader, 0}, {kInputFader, 3, kFader, 0}}},
        {"back at its group level, the members are back at theirs", with(kInputGroup1, {{kInputFader, 1, kFader, 0}}),
         {kInputFader, 1, kFader, 823}, kMemOk, {{kInputFader, 2, kFader, 700}, {kInputFader, 3, kFader, 900}}},
        {"a member whose group level is 0 stays at 0", with(kInputGroup1, {{kInputGroup, 2, kInGroupLevel, 0}}),
         {kInputFader, 1, kFader, 900}, kMemOk, {{kInputFader, 2, kFader, 0}, {kInputFader, 3, kFader, 977}}},
        {"a moved fader whose group level is 0 sends the members to the top",
         with(kInputGroup1, {{kInputGroup, 1, kInGroupLevel, 0}}), {kInputFader, 1, kFader, 500}, kMemOk,
         {{kInputFader, 2, kFader, 1023}, {kInputFader, 3, kFader, 1023}}},
        {"a disabled group does not follow", with(kInputGroup1, {{kSceneInputGroup, 0, kInFaderGroup1, 0}}),
         {kInputFader, 1, kFader, 900}, kMemOk, {{kInputFader, 2, kFader, 200}, {kInputFader, 3, kFader, 300}}},
        {"links disabled: the group does not follow", kInputGroup1, {kInputFader, 1, kFader, 900}, kMemOk,
         {{kInputFader, 2, kFader, 200}}, {.linksDisabled = true}},
        {"a recall stores the fader alone", kInputGroup1, {kInputFader, 1, kFader, 900}, kMemOk,
         {{kInputFader, 2, kFader, 200}}, {.recalling = true}},
        {"with the fader master enabled, only the pair partner follows",
         with(kInputGroup1, {{kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}, {kInputPair, 2, kPair, 1},
                             {kInputPair, 3, kPair, 1}}),
         {kInputFader, 2, kFader, 600}, kMemOk,
         {{kInputFader, 3, kFader, 600}, {kInputFader, 1, kFader, 100}}},
        {"a mid/side pair keeps its faders apart",
         {{kInputPair, 2, kPair, 1}, {kInputPair, 3, kPair, 1}, {kInputPair, 2, kPairMS, 1}, {kInputPair, 3, kPairMS, 1}},
         {kInputFader, 2, kFader, 600}, kMemOk, {{kInputFader, 3, kFader, 0}}},
        {"fade time follows the partner", {{kInputPair, 8, kPair, 1}, {kInputPair, 9, kPair, 1}},
         {kInputFader, 9, kFadeTime, 120}, kMemOk, {{kInputFader, 8, kFadeTime, 120}}},
        {"fader release: raising grouped faders releases their solos",
         with(kInputGroup1, {{kSetupSolo, 0, kSoloFaderRelease, 1}, {kSetupSoloChOn, 1, kSoloChOn, 1},
                             {kSetupSoloChOn, 2, kSoloChOn, 1}, {kSetupSoloChOn, 4, kSoloChOn, 1}}),
         {kInputFader, 1, kFader, 900}, kMemOk,
         {{kSetupSoloChOn, 1, kSoloChOn, 0}, {kSetupSoloChOn, 2, kSoloChOn, 0}, {kSetupSoloChOn, 4, kSoloChOn, 1}}},
        {"no fader release while the console reports a solo",
         with(kInputGroup1, {{kSetupSolo, 0, kSoloFaderRelease, 1}, {kSetupSolo, 0, kSoloStatus, 1},
                             {kSetupSoloChOn, 1, kSoloChOn, 1}}),
         {kInputFader, 1, kFader, 900}, kMemOk, {{kSetupSoloChOn, 1, kSoloChOn, 1}}},
    });
}

TEST(GroupRules, OutputFaderGroupsSpanEveryOutputKind)
{
    // Group 2 spans four output kinds on different channels; the matrix member has group level 0,
    // so it must stay at 0 whatever the moved fader does.
    const std::vector<Value> group2 = {
        {kBusOutGroup, 0, kBusGroupFader1 + 1, 1},  {kAUXOutGroup, 4, kBusGroupFader1 + 1, 1},
        {kStereoOutGroup, 1, kBusGroupFader1 + 1, 1}, {kMatrixOutGroup, 7, kBusGroupFader1 + 1, 1},
        {kBusOutGroup, 0, kBusGroupLevel, 823},      {kAUXOutGroup, 4, kBusGroupLevel, 700},
        {kStereoOutGroup, 1, kBusGroupLevel, 900},   {kMatrixOutGroup, 7, kBusGroupLevel, 0},
    };
    // Bus 1 is not a member and is expected at 1023, the same value the master-enabled case
    // expects for AUX 4 when no group follows.
    runCases({
        {"members of every output kind follow on the output law", group2, {kBusFader, 0, kFader, 900}, kMemOk,
         {{kAUXFader, 4, kFader, 777}, {kStereoFader, 1, kFader, 977}, {kMatrixFader, 7, kFader, 0},
          {kBusFader, 1, kFader, 1023}}},
        {"a stereo member moves the buses", group2, {kStereoFader, 1, kFader, 900}, kMemOk,
         {{kBusFader, 0, kFader, 823}, {kAUXFader, 4, kFader, 700}}},
        {"an ungrouped output follows its partner", {{kAUXPair, 6, kPair, 1}, {kAUXPair, 7, kPair, 1}},
         {kAUXFader, 7, kFader, 300}, kMemOk, {{kAUXFader, 6, kFader, 300}}},
        {"with the output fader master enabled, no group follows",
         with(group2, {{kSceneOutputGroup, 0, kOutFaderGrpMasterEnable, 1}}), {kBusFader, 0, kFader, 900}, kMemOk,
         {{kAUXFader, 4, kFader, 1023}}},
    });
}

// ---- Mute groups and masters ------------------------------------------------------------------

TEST(GroupRules, MuteGroupsToggleTheirMembers)
{
    // Channel 7 starts off while channels 5 and 6 are on, so a toggle can be told apart from a
    // plain copy: muting 5 turns 6 off but turns 7 on. Channel 8 is outside the group and stays
    // on.
    const std::vector<Value> group2 = {
        {kInputGroup, 5, kInGroupMute1 + 1, 1}, {kInputGroup, 6, kInGroupMute1 + 1, 1},
        {kInputGroup, 7, kInGroupMute1 + 1, 1}, {kInputChannelOn, 7, kChannelOn, 0},
        {kInputChannelDSPOn, 7, kChannelOn, 0},
    };
    // Master assignments count from 1, with 0 for none: assignment 4 ties channel 9 to mute master
    // 3. A channel's own switch keeps its value, while the DSP switch shows the result, which is
    // off while its master is muted.
    runCases({
        {"muting one member toggles the others", group2, {kInputChannelOn, 5, kChannelOn, 0}, kMemOk,
         {{kInputChannelOn, 5, kChannelOn, 0}, {kInputChannelOn, 6, kChannelOn, 0}, {kInputChannelOn, 7, kChannelOn, 1},
          {kInputChannelDSPOn, 5, kChannelOn, 0}, {kInputChannelDSPOn, 6, kChannelOn, 0},
          {kInputChannelDSPOn, 7, kChannelOn, 1}, {kInputChannelOn, 8, kChannelOn, 1}}},
        {"with the mute master enabled the group does not toggle",
         with(group2, {{kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1}}), {kInputChannelOn, 5, kChannelOn, 0}, kMemOk,
         {{kInputChannelDSPOn, 5, kChannelOn, 0}, {kInputChannelOn, 6, kChannelOn, 1}}},
        {"an ungrouped paired channel mutes its partner",
         {{kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1}}, {kInputChannelOn, 10, kChannelOn, 0}, kMemOk,
         {{kInputChannelOn, 11, kChannelOn, 0}, {kInputChannelDSPOn, 11, kChannelOn, 0}}},
        {"output mute groups toggle across kinds",
         {{kBusOutGroup, 3, kBusGroupMute1, 1}, {kMatrixOutGroup, 2, kBusGroupMute1, 1},
          {kStereoOutGroup, 0, kBusGroupMute1, 1}, {kStereoChannelOn, 0, kChannelOn, 0}},
         {kBusChannelOn, 3, kChannelOn, 0}, kMemOk,
         {{kMatrixChannelOn, 2, kChannelOn, 0}, {kStereoChannelOn, 0, kChannelOn, 1},
          {kMatrixChannelDSPOn, 2, kChannelOn, 0}, {kBusChannelDSPOn, 3, kChannelOn, 0}}},
        {"a channel under a muted master stays off in effect",
         {{kInputGroup, 9, kInMasterMuteAsgn, 4}, {kInMuteGrpMaster, 3, kMasterMute, 1},
          {kInputChannelOn, 9, kChannelOn, 0}, {kInputChannelDSPOn, 9, kChannelOn, 0}},
         {kInputChannelOn, 9, kChannelOn, 1}, kMemOk,
         {{kInputChannelOn, 9, kChannelOn, 1}, {kInputChannelDSPOn, 9, kChannelOn, 0}}},
        {"unmuting the master gives its channels their own switch",
         {{kInputGroup, 9, kInMasterMuteAsgn, 4}, {kInputGroup, 12, kInMasterMuteAsgn, 4},
          {kInputGroup, 13, kInMasterMuteAsgn, 3}, {kInMuteGrpMaster, 3, kMasterMute, 1},
          {kInputChannelDSPOn, 9, kChannelOn, 0}, {kInputChannelOn, 12, kChannelOn, 0},
          {kInputChannelDSPOn, 12, kChannelOn, 0}, {kInputChannelDSPOn, 13, kChannelOn, 0}},
         {kInMuteGrpMaster, 3, kMasterMute, 0}, kMemOk,
         {{kInputChannelDSPOn, 9, kChannelOn, 1}, {kInputChannelDSPOn, 12, kChannelOn, 0},
          {kInputChannelDSPOn, 13, kChannelOn, 0}}},
        {"muting an output master mutes its channels of every kind",
         {{kBusOutGroup, 3, kOutMasterMuteAsgn, 3}, {kAUXOutGroup, 7, kOutMasterMuteAsgn, 3},
          {kStereoOutGroup, 1, kOutMasterMuteAsgn, 2}},
         {kOutMuteGrpMaster, 2, kMasterMute, 1}, kMemOk,
         {{kBusChannelDSPOn, 3, kChannelOn, 0}, {kAUXChannelDSPOn, 7, kChannelOn, 0},
          {kStereoChannelDSPOn, 1, kChannelOn, 1}, {kBusChannelOn, 3, kChannelOn, 1}}},
    });
}

// Channel-on values that arrive from the console: even with rules off, setValueLinked still passes
// them through the mute master check.
TEST(GroupRules, LinkedChannelOnGoesThroughTheMuteSwitch)
{
    const auto memory = makeRuleMemory();
    // AUX 5 is on output mute master 0, which is muted; bus 2 has no master.
    storeWithoutRules(*memory, {{kAUXOutGroup, 5, kOutMasterMuteAsgn, 1}, {kOutMuteGrpMaster, 0, kMasterMute, 1},
                                {kAUXChannelOn, 5, kChannelOn, 0}, {kAUXChannelDSPOn, 5, kChannelOn, 0},
                                {kBusChannelOn, 2, kChannelOn, 0}, {kBusChannelDSPOn, 2, kChannelOn, 0}});
    memory->setRulesEnabled(false); // values arriving from the console
    EXPECT_EQ(memory->element(kAUXChannelOn)->setValueLinked(5, kChannelOn, 1), kMemOk);
    EXPECT_EQ(memory->element(kBusChannelOn)->setValueLinked(2, kChannelOn, 1), kMemOk);
    EXPECT_EQ(valueOf(*memory, kAUXChannelOn, 5, kChannelOn), 1);
    EXPECT_EQ(valueOf(*memory, kAUXChannelDSPOn, 5, kChannelOn), 0) << "held off by its muted master";
    EXPECT_EQ(valueOf(*memory, kBusChannelDSPOn, 2, kChannelOn), 1);
    // The bus DSP switch that did change also carries the observer mark, so the new value is
    // shown.
    EXPECT_TRUE(memory->element(kBusChannelDSPOn)->testMark(2, kChannelOn, MarkMasks::kObserver, false));
}

// A direct write to a master assignment returns kMemNoChange and leaves the stored 0; a group
// level has no such guard and is written.
TEST(GroupRules, AssignmentsAreWrittenOnlyByTheAssignFunctions)
{
    runCases({
        {"input mute assignment", {}, {kInputGroup, 3, kInMasterMuteAsgn, 2}, kMemNoChange, {{kInputGroup, 3, kInMasterMuteAsgn, 0}}},
        {"input fader assignment", {}, {kInputGroup, 3, kInMasterFaderAsgn, 2}, kMemNoChange, {{kInputGroup, 3, kInMasterFaderAsgn, 0}}},
        {"output mute assignment", {}, {kMatrixOutGroup, 1, kOutMasterMuteAsgn, 1}, kMemNoChange, {{kMatrixOutGroup, 1, kOutMasterMuteAsgn, 0}}},
        {"output fader assignment", {}, {kStereoOutGroup, 1, kOutMasterFaderAsgn, 1}, kMemNoChange, {{kStereoOutGroup, 1, kOutMasterFaderAsgn, 0}}},
        {"a group level is written directly", {}, {kInputGroup, 3, kInGroupLevel, 500}, kMemOk, {{kInputGroup, 3, kInGroupLevel, 500}}},
    });
}

// ---- Memberships ------------------------------------------------------------------------------

TEST(GroupRules, Memberships)
{
    // Joining a group clears the channel's switch for the group it was in. Joining an enabled
    // fader group retakes each member's group level from its fader, so channel 31 goes from 100 to
    // its fader's 400 and channel 30 takes 650. Assignments again count from 1: fader group index
    // 3 gives assignment 4. A bus joining EQ group 2 copies the EQ of AUX 4 rather than AUX 6,
    // with low frequency 50, not 90.
    runCases({
        {"joining an enabled fader group takes the group levels and leaves the other group",
         {{kInputGroup, 31, kInGroupFader1 + 2, 1}, {kInputFader, 31, kFader, 400}, {kInputGroup, 31, kInGroupLevel, 100},
          {kInputGroup, 30, kInGroupFader1, 1}, {kInputFader, 30, kFader, 650}},
         {kInputGroup, 30, kInGroupFader1 + 2, 1}, kMemOk,
         {{kInputGroup, 31, kInGroupLevel, 400}, {kInputGroup, 30, kInGroupLevel, 650},
          {kInputGroup, 30, kInGroupFader1, 0}, {kInputGroup, 30, kInGroupFader1 + 2, 1}}},
        {"a paired channel joins with its partner",
         {{kInputPair, 30, kPair, 1}, {kInputPair, 31, kPair, 1}, {kInputGroup, 31, kInGroupFader1, 1},
          {kInputFader, 31, kFader, 300}},
         {kInputGroup, 30, kInGroupFader1 + 5, 1}, kMemOk,
         {{kInputGroup, 31, kInGroupFader1 + 5, 1}, {kInputGroup, 31, kInGroupFader1, 0},
          {kInputGroup, 31, kInGroupLevel, 300}}},
        {"joining a fader group assigns its master while the master is enabled",
         {{kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}, {kSetupGroupSoloChOn, 3, kSoloChOn, 1}},
         {kInputGroup, 20, kInGroupFader1 + 3, 1}, kMemOk,
         {{kInputGroup, 20, kInMasterFaderAsgn, 4}, {kSetupSoloChOn, 20, kSoloChTotalOn, 1}}},
        {"leaving the group releases the master",
         {{kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}, {kSetupGroupSoloChOn, 3, kSoloChOn, 1},
          {kInputGroup, 20, kInGroupFader1 + 3, 1}, {kInputGroup, 20, kInMasterFaderAsgn, 4},
          {kSetupSoloChOn, 20, kSoloChTotalOn, 1}},
         {kInputGroup, 20, kInGroupFader1 + 3, 0}, kMemOk,
         {{kInputGroup, 20, kInMasterFaderAsgn, 0}, {kSetupSoloChOn, 20, kSoloChTotalOn, 0}}},
        {"stereo has no solo: the assignment is still kept",
         {{kSceneOutputGroup, 0, kOutFaderGrpMasterEnable, 1}},
         {kStereoOutGroup, 1, kBusGroupFader1 + 2, 1}, kMemOk,
         {{kStereoOutGroup, 1, kOutMasterFaderAsgn, 3}, {kSetupSoloMasterOn, 27, kSoloMasterTotalOn, 0}}},
        {"joining a mute group leaves the other and obeys a muted master",
         {{kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1}, {kInMuteGrpMaster, 1, kMasterMute, 1},
          {kInputGroup, 40, kInGroupMute1 + 4, 1}},
         {kInputGroup, 40, kInGroupMute1 + 1, 1}, kMemOk,
         {{kInputGroup, 40, kInGroupMute1 + 4, 0}, {kInputGroup, 40, kInMasterMuteAsgn, 2},
          {kInputChannelDSPOn, 40, kChannelOn, 0}, {kInputChannelOn, 40, kChannelOn, 1}}},
        {"an AUX joining a mute group assigns its output master",
         {{kSceneOutputGroup, 0, kOutMuteGrpMasterEnable, 1}},
         {kAUXOutGroup, 3, kBusGroupMute1 + 3, 1}, kMemOk,
         {{kAUXOutGroup, 3, kOutMasterMuteAsgn, 4}, {kAUXChannelDSPOn, 3, kChannelOn, 1}}},
        {"a bus joining an EQ group takes the first member's EQ, found among AUX",
         {{kAUXOutGroup, 4, kBusGroupEQ1 + 1, 1}, {kAUXOutGroup, 6, kBusGroupEQ1 + 1, 1}, {kAUXEQ, 4, kEQLowF, 50},
          {kAUXEQ, 4, kEQHiG, -120}, {kAUXEQ, 4, kEQOn, 0}, {kAUXEQ, 6, kEQLowF, 90}, {kBusOutGroup, 1, kBusGroupEQ1, 1}},
         {kBusOutGroup, 1, kBusGroupEQ1 + 1, 1}, kMemOk,
         {{kBusEQ, 1, kEQLowF, 50}, {kBusEQ, 1, kEQHiG, -120}, {kBusEQ, 1, kEQOn, 0}, {kBusOutGroup, 1, kBusGroupEQ1, 0}}},
        {"a paired input joining an EQ group gives its partner the group's EQ",
         {{kInputPair, 60, kPair, 1}, {kInputPair, 61, kPair, 1}, {kInputGroup, 3, kInGroupEQ1, 1},
          {kInputEQ, 3, kEQLowMidG, 60}},
         {kInputGroup, 60, kInGroupEQ1, 1}, kMemOk,
         {{kInputEQ, 60, kEQLowMidG, 60}, {kInputEQ, 61, kEQLowMidG, 60}, {kInputGroup, 61, kInGroupEQ1, 1}}},
        {"joining a dynamics group takes the settings but not the link",
         {{kInputGroup, 2, kInGroupDynamics1 + 1, 1}, {kInputComp, 2, kCompThreshold, -300}, {kInputComp, 2, kCompLink, 1},
          {kInputComp, 2, kCompLocComp, 2}},
         {kInputGroup, 50, kInGroupDynamics1 + 1, 1}, kMemOk,
         {{kInputComp, 50, kCompThreshold, -300}, {kInputComp, 50, kCompLocComp, 2}, {kInputComp, 50, kCompLink, 0},
          {kInputGroup, 51, kInGroupDynamics1 + 1, 0}}},
        {"a compressor-linked channel's partner joins the dynamics group too",
         {{kInputComp, 50, kCompLink, 1}, {kInputComp, 50, kCompAttack, 30}},
         {kInputGroup, 50, kInGroupDynamics1 + 2, 1}, kMemOk,
         {{kInputGroup, 51, kInGroupDynamics1 + 2, 1}, {kInputComp, 51, kCompAttack, 30}}},
    });
}

// ---- Dynamics and EQ --------------------------------------------------------------------------

TEST(GroupRules, Dynamics)
{
    // Channels 10 and 12 share dynamics group 1, and channel 10 holds a threshold and location
    // that member 12 lacks; channel 11 stays outside the group, which shows that neighbours are
    // untouched.
    const std::vector<Value> group1 = {{kInputGroup, 10, kInGroupDynamics1, 1}, {kInputGroup, 12, kInGroupDynamics1, 1},
                                       {kInputComp, 10, kCompThreshold, -100}, {kInputComp, 10, kCompLocComp, 2}};
    // Unchanged values show the defaults the cases expect: attack 60 on a channel outside the
    // group, and threshold -80 on a member reached by a library recall, which carries only the
    // written value. A scene recall reaches no member. A paired channel cannot drop its compressor
    // link (kMemNoChange), while unlinking unpaired bus 7 also unlinks bus 6.
    runCases({
        {"a ratio above 14 is cut to 14 for types 2 and 3", {{kInputComp, 5, kCompType, 3}},
         {kInputComp, 5, kCompRatio, 15}, kMemOk, {{kInputComp, 5, kCompRatio, 14}}},
        {"the full ratio range for types 0 and 1", {}, {kInputComp, 5, kCompRatio, 15}, kMemOk, {{kInputComp, 5, kCompRatio, 15}}},
        {"a knee above 5 is cut to 5 for types 0 and 1", {}, {kInputComp, 5, kCompKnee, 10}, kMemOk, {{kInputComp, 5, kCompKnee, 5}}},
        {"type 0 cuts the knee", {{kInputComp, 5, kCompType, 2}, {kInputComp, 5, kCompKnee, 20}},
         {kInputComp, 5, kCompType, 0}, kMemOk, {{kInputComp, 5, kCompKnee, 5}}},
        {"type 3 cuts the ratio", {{kInputComp, 5, kCompRatio, 15}}, {kInputComp, 5, kCompType, 3}, kMemOk,
         {{kInputComp, 5, kCompRatio, 14}}},
        {"group members take the change and the other settings but not the location", group1,
         {kInputComp, 10, kCompAttack, 30}, kMemOk,
         {{kInputComp, 12, kCompAttack, 30}, {kInputComp, 12, kCompThreshold, -100}, {kInputComp, 12, kCompLocComp, 1},
          {kInputComp, 11, kCompAttack, 60}}},
        {"the location does not reach the group", group1, {kInputComp, 10, kCompLocComp, 0}, kMemOk,
         {{kInputComp, 12, kCompLocComp, 1}}},
        {"a scene recall does not reach the group", group1, {kInputComp, 10, kCompAttack, 30}, kMemOk,
         {{kInputComp, 12, kCompAttack, 60}}, {.recalling = true, .sceneRecalling = true}},
        {"a library recall reaches the group with the value only", group1, {kInputComp, 10, kCompAttack, 30}, kMemOk,
         {{kInputComp, 12, kCompAttack, 30}, {kInputComp, 12, kCompThreshold, -80}}, {.recalling = true}},
        {"a paired channel's partner takes every setting but the link",
         {{kInputPair, 40, kPair, 1}, {kInputPair, 41, kPair, 1}, {kInputComp, 40, kCompLocComp, 2},
          {kInputComp, 40, kCompThreshold, -200}},
         {kInputComp, 40, kCompGain, 50}, kMemOk,
         {{kInputComp, 41, kCompGain, 50}, {kInputComp, 41, kCompLocComp, 2}, {kInputComp, 41, kCompThreshold, -200},
          {kInputComp, 41, kCompLink, 0}}},
        {"linking compressors gives the partner the settings and group switches",
         {{kInputComp, 20, kCompThreshold, -250}, {kInputGroup, 20, kInGroupDynamics1 + 3, 1},
          {kInputGroup, 21, kInGroupDynamics1, 1}},
         {kInputComp, 20, kCompLink, 1}, kMemOk,
         {{kInputComp, 21, kCompThreshold, -250}, {kInputComp, 21, kCompLink, 1},
          {kInputGroup, 21, kInGroupDynamics1 + 3, 1}, {kInputGroup, 21, kInGroupDynamics1, 0}}},
        {"a pair keeps its compressor link",
         {{kInputPair, 20, kPair, 1}, {kInputPair, 21, kPair, 1}, {kInputComp, 20, kCompLink, 1}, {kInputComp, 21, kCompLink, 1}},
         {kInputComp, 21, kCompLink, 0}, kMemNoChange, {{kInputComp, 21, kCompLink, 1}}},
        {"unlinking an unpaired channel unlinks its neighbour",
         {{kBusComp, 6, kCompLink, 1}, {kBusComp, 7, kCompLink, 1}},
         {kBusComp, 7, kCompLink, 0}, kMemOk, {{kBusComp, 6, kCompLink, 0}}},
    });
}

TEST(GroupRules, EQ)
{
    // Low frequency 36, the value left on channel 1 outside the group, marks each EQ that must not
    // change: one reached by a scene recall and one in a disabled group. Output EQ groups span
    // kinds, here a matrix following the stereo out.
    runCases({
        {"EQ group members take every EQ change",
         {{kInputGroup, 0, kInGroupEQ1, 1}, {kInputGroup, 3, kInGroupEQ1, 1}}, {kInputEQ, 0, kEQLowF, 50}, kMemOk,
         {{kInputEQ, 3, kEQLowF, 50}, {kInputEQ, 1, kEQLowF, 36}}},
        {"output EQ groups span kinds",
         {{kMatrixOutGroup, 5, kBusGroupEQ1 + 3, 1}, {kStereoOutGroup, 0, kBusGroupEQ1 + 3, 1}},
         {kStereoEQ, 0, kEQOn, 0}, kMemOk, {{kMatrixEQ, 5, kEQOn, 0}}},
        {"a scene recall does not reach the group",
         {{kInputGroup, 0, kInGroupEQ1, 1}, {kInputGroup, 3, kInGroupEQ1, 1}}, {kInputEQ, 0, kEQLowF, 50}, kMemOk,
         {{kInputEQ, 3, kEQLowF, 36}}, {.recalling = true, .sceneRecalling = true}},
        {"the pair partner takes the change", {{kInputPair, 14, kPair, 1}, {kInputPair, 15, kPair, 1}},
         {kInputEQ, 15, kEQHiG, 40}, kMemOk, {{kInputEQ, 14, kEQHiG, 40}}},
        {"a disabled EQ group does not follow",
         {{kInputGroup, 0, kInGroupEQ1, 1}, {kInputGroup, 3, kInGroupEQ1, 1}, {kSceneInputGroup, 0, kInEQGroup1, 0}},
         {kInputEQ, 0, kEQLowF, 50}, kMemOk, {{kInputEQ, 3, kEQLowF, 36}}},
    });
}

TEST(GroupRules, EQDisplayFollowsModeAndExtremeQ)
{
    // Each case gives the parameter written, its value before the write, the value written and the
    // other parameters that must then be marked for display.
    struct Case {
        const char* name;
        int param;
        int before;
        int value;
        std::vector<int> shown;
    };
    const std::vector<Case> cases = {
        {"mode shows every gain", kEQMode, 0, 1, {kEQLowG, kEQLowMidG, kEQHiMidG, kEQHiG}},
        {"low Q 44 is the high-pass filter", kEQLowQ, 23, 44, {kEQHPFOn}},
        {"low Q 43 shows the low-pass switch", kEQLowQ, 23, 43, {kEQLPFOn}},
        {"low Q leaving 44 shows the low gain again", kEQLowQ, 44, 20, {kEQLowG}},
        {"high Q 43 is the low-pass filter", kEQHiQ, 23, 43, {kEQLPFOn}},
        {"high Q leaving 43 shows the high gain again", kEQHiQ, 43, 30, {kEQHiG}},
        {"other Q values show nothing else", kEQHiQ, 23, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh memory for each case, so the marks and values of one case cannot leak into the
        // next.
        const auto memory = makeRuleMemory();
        // Channels 0 and 1 are paired and start equal, so the partner must get the same display
        // marks as channel 0.
        storeWithoutRules(*memory, {{kInputPair, 0, kPair, 1}, {kInputPair, 1, kPair, 1}, {kInputEQ, 0, c.param, c.before},
                                    {kInputEQ, 1, c.param, c.before}});
        CElement& eq = *memory->element(kInputEQ);
        // Every mark is cleared first, so any mark found afterwards was set by this one write.
        eq.clearMarks(MarkMasks::kAll);
        // For example, a low Q written from 23 to 44 must mark only the high-pass switch for
        // display, on both channels.
        ASSERT_EQ(eq.setValue(0, c.param, c.value, MarkMasks::kTransmit), kMemOk);
        // The written parameter itself is skipped; on every other parameter the observer mark must
        // be set exactly when the parameter is in the shown list, and the transmit mark must never
        // be set.
        for (int param = 0; param < kEQParams; ++param) {
            if (param == c.param) {
                continue;
            }
            const bool expected = std::find(c.shown.begin(), c.shown.end(), param) != c.shown.end();
            EXPECT_EQ(eq.testMark(0, param, MarkMasks::kObserver, false), expected) << "channel 0 param " << param;
            EXPECT_EQ(eq.testMark(1, param, MarkMasks::kObserver, false), expected) << "partner param " << param;
            EXPECT_FALSE(eq.testMark(0, param, MarkMasks::kTransmit, false)) << "shown, not sent: " << param;
        }
    }
}

// ---- Enables and master re-evaluation ---------------------------------------------------------

TEST(GroupRules, Enables)
{
    // Enabling the fader master assigns only members of enabled groups: channel 50 in group index
    // 1 gets assignment 2, and channel 52 in disabled group index 2 gets 0. A total solo is on
    // when the group master's solo or the channel's own solo is on, as channels 50 and 53 show.
    // Disabling the master releases the assignments and sets each group level from its fader,
    // channel 70 included.
    runCases({
        {"fader master enable assigns members of enabled groups and shares the master's solo",
         {{kInputGroup, 50, kInGroupFader1 + 1, 1}, {kSetupGroupSoloChOn, 1, kSoloChOn, 1},
          {kInputGroup, 52, kInGroupFader1 + 2, 1}, {kSceneInputGroup, 0, kInFaderGroup1 + 2, 0},
          {kSetupSoloChOn, 53, kSoloChOn, 1}},
         {kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}, kMemOk,
         {{kInputGroup, 50, kInMasterFaderAsgn, 2}, {kSetupSoloChOn, 50, kSoloChTotalOn, 1},
          {kInputGroup, 52, kInMasterFaderAsgn, 0}, {kInputGroup, 51, kInMasterFaderAsgn, 0},
          {kSetupSoloChOn, 53, kSoloChTotalOn, 1}, {kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}}},
        {"fader master disable releases and retakes every group level",
         {{kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1}, {kInputGroup, 50, kInGroupFader1 + 1, 1},
          {kInputGroup, 50, kInMasterFaderAsgn, 2}, {kInputFader, 50, kFader, 300}, {kInputFader, 70, kFader, 555}},
         {kSceneInputGroup, 0, kInFaderGrpMasterEnable, 0}, kMemOk,
         {{kInputGroup, 50, kInMasterFaderAsgn, 0}, {kInputGroup, 50, kInGroupLevel, 300}, {kInputGroup, 70, kInGroupLevel, 555}}},
        {"mute master enable mutes members of a muted master",
         {{kInputGroup, 60, kInGroupMute1, 1}, {kInMuteGrpMaster, 0, kMasterMute, 1}},
         {kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1}, kMemOk,
         {{kInputGroup, 60, kInMasterMuteAsgn, 1}, {kInputChannelDSPOn, 60, kChannelOn, 0}, {kInputChannelOn, 60, kChannelOn, 1},
          {kInputChannelDSPOn, 61, kChannelOn, 1}}},
        {"output mute master enable spans every output kind",
         {{kAUXOutGroup, 11, kBusGroupMute1 + 2, 1}, {kMatrixOutGroup, 0, kBusGroupMute1 + 2, 1},
          {kOutMuteGrpMaster, 2, kMasterMute, 1}},
         {kSceneOutputGroup, 0, kOutMuteGrpMasterEnable, 1}, kMemOk,
         {{kAUXOutGroup, 11, kOutMasterMuteAsgn, 3}, {kAUXChannelDSPOn, 11, kChannelOn, 0},
          {kMatrixChannelDSPOn, 0, kChannelOn, 0}, {kBusChannelDSPOn, 0, kChannelOn, 1}}},
        {"disabling a mute group releases its members from the master",
         {{kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1}, {kInputGroup, 60, kInGroupMute1, 1},
          {kInputGroup, 60, kInMasterMuteAsgn, 1}, {kInMuteGrpMaster, 0, kMasterMute, 1},
          {kInputChannelDSPOn, 60, kChannelOn, 0}},
         {kSceneInputGroup, 0, kInMuteGroup1, 0}, kMemOk,
         {{kInputGroup, 60, kInMasterMuteAsgn, 0}, {kInputChannelDSPOn, 60, kChannelOn, 1}}},
        {"enabling a fader group retakes its members' levels",
         {{kSceneOutputGroup, 0, kOutFaderGroup1 + 1, 0}, {kBusOutGroup, 2, kBusGroupFader1 + 1, 1},
          {kStereoOutGroup, 0, kBusGroupFader1 + 1, 1}, {kBusFader, 2, kFader, 321}, {kStereoFader, 0, kFader, 123}},
         {kSceneOutputGroup, 0, kOutFaderGroup1 + 1, 1}, kMemOk,
         {{kBusOutGroup, 2, kBusGroupLevel, 321}, {kStereoOutGroup, 0, kBusGroupLevel, 123}}},
    });
}

// A fixture that only holds one rule memory per test and hands out its element array.
class GroupMasterTest : public ::testing::Test {
protected:
    std::unique_ptr<CMixerMemory> memory = makeRuleMemory();
    ElementArray elements() const { return memory->elements(); }
};

// Scene recall stores enables, memberships and masters without cascades and then re-evaluates.
TEST_F(GroupMasterTest, ReassignBringsAssignmentsInLineWithRecalledEnables)
{
    // Stored with rules off, as a scene recall stores them, so no assignment follows until the
    // reassign calls run.
    storeWithoutRules(*memory, {{kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1},
                                {kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1},
                                {kSceneOutputGroup, 0, kOutMuteGrpMasterEnable, 1},
                                {kInputGroup, 7, kInGroupFader1 + 4, 1},
                                {kInputGroup, 8, kInGroupMute1 + 6, 1},
                                {kInMuteGrpMaster, 6, kMasterMute, 1},
                                {kMatrixOutGroup, 4, kBusGroupMute1, 1},
                                {kMatrixOutGroup, 4, kBusGroupFader1 + 3, 1},
                                {kInputGroup, 9, kInMasterMuteAsgn, 2}});
    // The reassign calls bring assignments into line with the stored enables: channel 7 in fader
    // group index 4 gets 5, and channel 8 in mute group index 6 gets 7 and, with master 6 muted,
    // has its DSP switch turned off. Channel 9 is in no group, so its stored 2 is cleared.
    reassignInputFaderMasters(elements(), MarkMasks::kAll);
    reassignInputMuteMasters(elements(), MarkMasks::kAll);
    reassignOutputMuteMasters(elements(), MarkMasks::kAll);
    reassignOutputFaderMasters(elements(), MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kInputGroup, 7, kInMasterFaderAsgn), 5);
    EXPECT_EQ(valueOf(*memory, kInputGroup, 8, kInMasterMuteAsgn), 7);
    EXPECT_EQ(valueOf(*memory, kInputChannelDSPOn, 8, kChannelOn), 0);
    EXPECT_EQ(valueOf(*memory, kInputGroup, 9, kInMasterMuteAsgn), 0) << "in no group: released";
    EXPECT_EQ(valueOf(*memory, kMatrixOutGroup, 4, kOutMasterMuteAsgn), 1);
    EXPECT_EQ(valueOf(*memory, kMatrixOutGroup, 4, kOutMasterFaderAsgn), 0) << "output fader master not enabled";
    // With the output fader master not enabled, the matrix group level is retaken from its fader.
    EXPECT_EQ(valueOf(*memory, kMatrixOutGroup, 4, kBusGroupLevel), valueOf(*memory, kMatrixFader, 4, kFader));
}

TEST_F(GroupMasterTest, SnapshotTakesTheMembersFaders)
{
    storeWithoutRules(*memory, {{kInputGroup, 4, kInGroupFader1 + 7, 1}, {kInputFader, 4, kFader, 412},
                                {kInputFader, 5, kFader, 413}, {kAUXOutGroup, 9, kBusGroupFader1 + 3, 1},
                                {kAUXFader, 9, kFader, 99}, {kBusOutGroup, 1, kBusGroupFader1 + 3, 1},
                                {kBusFader, 1, kFader, 98}});
    // Group indices count from 0, so kInGroupFader1 + 7 is group 7. Each member takes its current
    // fader as its group level, and the write carries the mark passed in.
    snapshotInputFaderGroup(elements(), 7, MarkMasks::kObserver);
    snapshotOutputFaderGroup(elements(), 3, MarkMasks::kObserver);
    EXPECT_EQ(valueOf(*memory, kInputGroup, 4, kInGroupLevel), 412);
    EXPECT_EQ(valueOf(*memory, kInputGroup, 5, kInGroupLevel), 0) << "not a member";
    EXPECT_EQ(valueOf(*memory, kAUXOutGroup, 9, kBusGroupLevel), 99);
    EXPECT_EQ(valueOf(*memory, kBusOutGroup, 1, kBusGroupLevel), 98);
    EXPECT_TRUE(memory->element(kInputGroup)->testMark(4, kInGroupLevel, MarkMasks::kObserver, false));
}

TEST_F(GroupMasterTest, SoloMasterReachesAssignedOutputsAtTheirOffsets)
{
    // AUX 2 and matrix 5, both assigned 2, follow master 1; bus 2, assigned 1, follows master 0;
    // stereo 1 is assigned 2 but has no solo entry.
    storeWithoutRules(*memory, {{kAUXOutGroup, 2, kOutMasterFaderAsgn, 2}, {kBusOutGroup, 2, kOutMasterFaderAsgn, 1},
                                {kMatrixOutGroup, 5, kOutMasterFaderAsgn, 2}, {kStereoOutGroup, 1, kOutMasterFaderAsgn, 2}});
    // Turns output solo master 1 on. That sets the master's own group solo entry and the total
    // solo of each assigned output at its kind's offset.
    soloMasterChanged(elements(), outputSoloMaster(), 1, 1, MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kSetupGroupSoloMasterOn, 1, kSoloMasterOn), 1);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, kSoloAUXOffset + 2, kSoloMasterTotalOn), 1);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, kSoloMatrixOffset + 5, kSoloMasterTotalOn), 1);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 2, kSoloMasterTotalOn), 0) << "bus 2 is on master 0";
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 27, kSoloMasterTotalOn), 0) << "stereo has no solo";
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 2 + 20, kSoloMasterTotalOn), 0);

    // The same value again stores nothing and changes no channel.
    storeWithoutRules(*memory, {{kSetupSoloMasterOn, kSoloAUXOffset + 2, kSoloMasterTotalOn, 0}});
    // Writing the master's current value again must store nothing, so the hand-cleared 0 survives,
    // which shows that no channel was re-evaluated.
    soloMasterChanged(elements(), outputSoloMaster(), 1, 1, MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, kSoloAUXOffset + 2, kSoloMasterTotalOn), 0);
}

TEST_F(GroupMasterTest, SoloSwitchOfALink)
{
    // The master link of the AUX fader-group entry; applySoloSwitch for AUX 3 sets both its own
    // solo and its total solo at solo entry 11.
    const MasterLink& aux = *groupLink(kAUXChannels, kFaderGroups).masterLink;
    applySoloSwitch(elements(), aux, 3, 1, MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 11, kSoloMasterOn), 1);
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 11, kSoloMasterTotalOn), 1);
    const MasterLink& stereo = *groupLink(kStereoChannels, kFaderGroups).masterLink;
    applySoloSwitch(elements(), stereo, 1, 1, MarkMasks::kAll); // beyond the solo element: nothing
    EXPECT_EQ(valueOf(*memory, kSetupSoloMasterOn, 27, kSoloMasterOn), 0);
}

TEST_F(GroupMasterTest, LookupsAnswerOnlyForEnabledGroupsAndTheirOwnKind)
{
    // Channel 3 is in mute groups 5 and 7 at once, written with rules off; EQ group 2 is disabled
    // while channel 4 is in it.
    storeWithoutRules(*memory, {{kInputGroup, 3, kInGroupMute1 + 5, 1}, {kInputGroup, 3, kInGroupMute1 + 7, 1},
                                {kSceneInputGroup, 0, kInEQGroup1 + 2, 0}, {kInputGroup, 4, kInGroupEQ1 + 2, 1},
                                {kMatrixOutGroup, 6, kBusGroupDynamics1 + 1, 1}, {kAUXOutGroup, 1, kBusGroupFader1, 1}});
    EXPECT_EQ(inputMuteGroupOf(elements(), 3), 5) << "the first switch that is on decides";
    EXPECT_EQ(inputEQGroupOf(elements(), 4), -1) << "group not enabled";
    EXPECT_EQ(inputFaderGroupOf(elements(), 3), -1);
    // Output lookups take the element the caller holds and answer only for an output element of
    // the matching kind; -1 means no enabled group.
    EXPECT_EQ(outputDynamicsGroupOf(elements(), kMatrixComp, 6), 1);
    EXPECT_EQ(outputDynamicsGroupOf(elements(), kMatrixEQ, 6), -1) << "not a comp element";
    EXPECT_EQ(outputDynamicsGroupOf(elements(), kInputComp, 6), -1) << "not an output element";
    EXPECT_EQ(outputFaderGroupOf(elements(), kAUXFader, 1), 0);
    EXPECT_EQ(outputMuteGroupOf(elements(), kAUXChannelOn, 1), -1);
    // There are 20 group links in all.
    EXPECT_EQ(groupLinks().size(), 20u);
    // Fader release counts as active only while it is on and the console reports no solo.
    storeWithoutRules(*memory, {{kSetupSolo, 0, kSoloFaderRelease, 1}});
    EXPECT_TRUE(faderReleaseActive(elements()));
    storeWithoutRules(*memory, {{kSetupSolo, 0, kSoloStatus, 1}});
    EXPECT_FALSE(faderReleaseActive(elements()));
}

} // namespace

} // namespace group_rules_test
