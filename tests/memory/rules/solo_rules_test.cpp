// The solo rules: solo kinds and their switching, saved output solos, exclusive solo, pairs, fader
// release, master solos, the solo settings and state, and the user layers' master strips.
#include "memory/rules/solo_rules.h"

#include "rule_test_support.h"

#include <gtest/gtest.h>

namespace solo_rules_test {

using namespace RuleElements;
using namespace RuleTest;

namespace {

// The solo state: kSoloLocal, kSoloInOutLocal.
std::vector<Value> soloState(int active, int kind)
{
    // In the cases below kind 0 goes with input solos, 1 with output solos, 3 with input-master
    // solos and 4 with output-master solos. Once a solo has ended or been cleared, the cases
    // expect active 0 with kind 2.
    return {{kBackupSolo, 0, kSoloLocal, active}, {kBackupSolo, 0, kSoloInOutLocal, kind}};
}

// Sets the input's own switch and its total to the same value, so an expected list built from it
// checks both. The master-solo rows check totals alone, because there the two differ.
std::vector<Value> inputSolo(int input, int on)
{
    return {{kSetupSoloChOn, input, kSoloChOn, on}, {kSetupSoloChOn, input, kSoloChTotalOn, on}};
}

// The output-side counterpart of inputSolo, addressed by output solo channel; in these cases AUX
// and matrix outputs also sit at such channel numbers.
std::vector<Value> outputSolo(int output, int on)
{
    return {{kSetupSoloMasterOn, output, kSoloMasterOn, on}, {kSetupSoloMasterOn, output, kSoloMasterTotalOn, on}};
}

// Concatenates the lists in the order given without merging entries that name the same address.
std::vector<Value> join(std::initializer_list<std::vector<Value>> parts)
{
    std::vector<Value> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Soloing switches the kind in use: a solo of the other kind clears the solos of the kind in use.
// When inputs take over, output solos are saved in kSoloMasterOnBK; an output solo discards any
// saved copies instead. The last solo of a kind going off ends the solo only when no saved output
// solo remains. With one saved, the state stays active with kind 2.
TEST(SoloRules, SwitchingWithinAndBetweenKinds)
{
    // Rows read: name, starting values, the write, the expected answer, the values expected after
    // it, and optionally the recall flag; values read element, index, parameter, value. In the
    // third row bus 2's solo moves into its saved copy and its switch and total drop to 0. The
    // kind then goes from 1 to 0 while the solo stays active.
    runCases({
        {"with the solo function off every solo switch is refused", {{kSetupSolo, 0, kSoloSolo, 0}},
         {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemNoChange, join({inputSolo(3, 0), soloState(0, 2)})},
        {"the first input solo makes inputs the kind in use", {}, {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemOk,
         join({inputSolo(3, 1), soloState(1, 0)})},
        {"an input solo while bus 2 is soloed saves and clears the output solos",
         join({outputSolo(2, 1), soloState(1, 1)}), {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemOk,
         join({outputSolo(2, 0), {{kSetupSoloMasterOn, 2, kSoloMasterOnBK, 1}}, inputSolo(3, 1), soloState(1, 0)})},
        {"an output solo while inputs are soloed clears them and keeps nothing saved",
         join({inputSolo(6, 1), soloState(1, 0), {{kSetupSoloMasterOn, 5, kSoloMasterOnBK, 1}}}),
         {kSetupSoloMasterOn, 9, kSoloMasterOn, 1}, kMemOk,
         join({inputSolo(6, 0), outputSolo(9, 1), {{kSetupSoloMasterOn, 5, kSoloMasterOnBK, 0}}, soloState(1, 1)})},
        {"unsoloing the last input while output solos are saved keeps the solo active",
         join({inputSolo(3, 1), soloState(1, 0), {{kSetupSoloMasterOn, 2, kSoloMasterOnBK, 1}}}),
         {kSetupSoloChOn, 3, kSoloChOn, 0}, kMemOk, join({inputSolo(3, 0), soloState(1, 2)})},
        {"unsoloing the last input without saved output solos ends the solo", join({inputSolo(3, 1), soloState(1, 0)}),
         {kSetupSoloChOn, 3, kSoloChOn, 0}, kMemOk, join({inputSolo(3, 0), soloState(0, 2)})},
        {"unsoloing one of two inputs leaves the kind in use", join({inputSolo(3, 1), inputSolo(8, 1), soloState(1, 0)}),
         {kSetupSoloChOn, 3, kSoloChOn, 0}, kMemOk, join({inputSolo(3, 0), inputSolo(8, 1), soloState(1, 0)})},
        {"unsoloing the last output forgets the saved output solos",
         join({outputSolo(4, 1), soloState(1, 1), {{kSetupSoloMasterOn, 7, kSoloMasterOnBK, 1}}}),
         {kSetupSoloMasterOn, 4, kSoloMasterOn, 0}, kMemOk,
         join({outputSolo(4, 0), {{kSetupSoloMasterOn, 7, kSoloMasterOnBK, 0}}, soloState(0, 2)})},
    });
}

// Exclusive mode (kSoloSel 1) unsolos every other input when an input solos, but keeps the new
// input's pair partner; without it solos add up. A pair flag carries a solo or unsolo to the
// partner. The solo-safe switch follows the pair too, except during a recall, when the partner
// keeps its own value.
TEST(SoloRules, ExclusiveSoloAndPairs)
{
    const std::vector<Value> exclusive = {{kSetupSolo, 0, kSoloSel, 1}};
    // The AUX and matrix rows put AUX k at output solo channel 8 + k and matrix k at 20 + k, while
    // bus k keeps channel k. So AUX pair flags 2 and 3 solo outputs 10 and 11, and a write to
    // output 21 also solos output 20. Unpaired bus 6 leaves output 7 off.
    runCases({
        {"exclusive: soloing input 5 unsolos input 2", join({exclusive, inputSolo(2, 1), soloState(1, 0)}),
         {kSetupSoloChOn, 5, kSoloChOn, 1}, kMemOk, join({inputSolo(2, 0), inputSolo(5, 1), soloState(1, 0)})},
        {"exclusive: a paired input solos with its partner only",
         join({exclusive, inputSolo(2, 1), soloState(1, 0), {{kInputPair, 4, kPair, 1}, {kInputPair, 5, kPair, 1}}}),
         {kSetupSoloChOn, 4, kSoloChOn, 1}, kMemOk, join({inputSolo(2, 0), inputSolo(4, 1), inputSolo(5, 1)})},
        {"not exclusive: solos add up", join({inputSolo(2, 1), soloState(1, 0)}), {kSetupSoloChOn, 5, kSoloChOn, 1},
         kMemOk, join({inputSolo(2, 1), inputSolo(5, 1)})},
        {"a paired input unsolos with its partner",
         join({inputSolo(4, 1), inputSolo(5, 1), soloState(1, 0), {{kInputPair, 4, kPair, 1}, {kInputPair, 5, kPair, 1}}}),
         {kSetupSoloChOn, 5, kSoloChOn, 0}, kMemOk, join({inputSolo(4, 0), inputSolo(5, 0), soloState(0, 2)})},
        {"an AUX pair solos together (output channels 10 and 11)",
         {{kAUXPair, 2, kPair, 1}, {kAUXPair, 3, kPair, 1}}, {kSetupSoloMasterOn, 10, kSoloMasterOn, 1}, kMemOk,
         join({outputSolo(10, 1), outputSolo(11, 1), outputSolo(12, 0)})},
        {"a matrix pair solos together (output channels 21 and 20)",
         {{kMatrixPair, 0, kPair, 1}, {kMatrixPair, 1, kPair, 1}}, {kSetupSoloMasterOn, 21, kSoloMasterOn, 1}, kMemOk,
         join({outputSolo(20, 1), outputSolo(21, 1)})},
        {"an unpaired bus solos alone", {{kBusPair, 6, kPair, 0}}, {kSetupSoloMasterOn, 6, kSoloMasterOn, 1}, kMemOk,
         join({outputSolo(6, 1), outputSolo(7, 0)})},
        {"the solo safe follows the pair", {{kInputPair, 8, kPair, 1}}, {kSetupSoloChOn, 8, kSoloChSafe, 1}, kMemOk,
         {{kSetupSoloChOn, 8, kSoloChSafe, 1}, {kSetupSoloChOn, 9, kSoloChSafe, 1}}},
        {"a recall of the setup brings the partner's own", {{kInputPair, 8, kPair, 1}}, {kSetupSoloChOn, 8, kSoloChSafe, 1},
         kMemOk, {{kSetupSoloChOn, 8, kSoloChSafe, 1}, {kSetupSoloChOn, 9, kSoloChSafe, 0}}, {.recalling = true}},
    });
}

// With fader release on (kSoloFaderRelease 1) a solo is refused while the channel's or its
// partner's fader is raised (500 here), unless kSoloStatus reports a solo. For an input master it
// also works the other way: raising its fader to 600 drops the master's solo and ends the solo
// state, while writing 0 leaves the solo on.
TEST(SoloRules, FaderRelease)
{
    const std::vector<Value> release = {{kSetupSolo, 0, kSoloFaderRelease, 1}};
    // In the partner row only input 3's fader is raised, yet input 2's solo is refused: the pair
    // flag on input 2 brings its partner's fader into the check.
    runCases({
        {"a raised fader refuses the solo", join({release, {{kInputFader, 3, kFader, 500}}}),
         {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemNoChange, inputSolo(3, 0)},
        {"a raised partner fader refuses the solo",
         join({release, {{kInputPair, 2, kPair, 1}, {kInputFader, 3, kFader, 500}}}), {kSetupSoloChOn, 2, kSoloChOn, 1},
         kMemNoChange, inputSolo(2, 0)},
        {"a closed fader solos", release, {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemOk, inputSolo(3, 1)},
        {"while the console reports a solo, release mode does not act",
         join({release, {{kSetupSolo, 0, kSoloStatus, 1}, {kInputFader, 3, kFader, 500}}}),
         {kSetupSoloChOn, 3, kSoloChOn, 1}, kMemOk, inputSolo(3, 1)},
        {"a raised master fader refuses the master's solo", release, {kSetupGroupSoloChOn, 4, kSoloChOn, 1},
         kMemNoChange, {{kSetupGroupSoloChOn, 4, kSoloChOn, 0}}},
        {"raising a master fader releases the master's solo",
         join({release, {{kSetupGroupSoloChOn, 4, kSoloChOn, 1}}, soloState(1, 3)}), {kInFaderGrpMaster, 4, kFader, 600},
         kMemOk, join({{{kSetupGroupSoloChOn, 4, kSoloChOn, 0}, {kInFaderGrpMaster, 4, kFader, 600}}, soloState(0, 2)})},
        {"closing a master fader releases nothing", join({release, {{kSetupGroupSoloChOn, 4, kSoloChOn, 1}}}),
         {kInFaderGrpMaster, 4, kFader, 0}, kMemOk, {{kSetupGroupSoloChOn, 4, kSoloChOn, 1}}},
    });
}

// A master solo sets kSoloChTotalOn or kSoloMasterTotalOn on each channel assigned to that master
// and leaves the channels' own switches at 0. Assignment values are one above the master index:
// assignment 3 belongs to input master index 2, and output assignment 2 to output master index 1.
TEST(SoloRules, MasterSolosReachTheirAssignedChannels)
{
    // Output master 1's members land at their solo channels: bus 3 at 3, AUX 5 at 13 and matrix 6
    // at 26. Output 5, AUX 5's number read as a bus, stays 0. The last row shows an input-master
    // solo copying both the plain output solo and output master 0's solo into kSoloMasterOnBK,
    // with kind 3.
    runCases({
        {"input master 3 solos the inputs assigned to it",
         {{kInputGroup, 7, kInMasterFaderAsgn, 3}, {kInputGroup, 9, kInMasterFaderAsgn, 3},
          {kInputGroup, 8, kInMasterFaderAsgn, 2}},
         {kSetupGroupSoloChOn, 2, kSoloChOn, 1}, kMemOk,
         join({{{kSetupGroupSoloChOn, 2, kSoloChOn, 1},
                {kSetupSoloChOn, 7, kSoloChTotalOn, 1},
                {kSetupSoloChOn, 9, kSoloChTotalOn, 1},
                {kSetupSoloChOn, 8, kSoloChTotalOn, 0},
                {kSetupSoloChOn, 7, kSoloChOn, 0}},
               soloState(1, 3)})},
        // Stereo channels have no solo: an assigned stereo channel is skipped, not written beyond.
        {"output master 2 solos its bus, AUX and matrix at their solo channels",
         {{kBusOutGroup, 3, kOutMasterFaderAsgn, 2}, {kAUXOutGroup, 5, kOutMasterFaderAsgn, 2},
          {kMatrixOutGroup, 6, kOutMasterFaderAsgn, 2}, {kStereoOutGroup, 1, kOutMasterFaderAsgn, 2}},
         {kSetupGroupSoloMasterOn, 1, kSoloMasterOn, 1}, kMemOk,
         join({{{kSetupSoloMasterOn, 3, kSoloMasterTotalOn, 1},
                {kSetupSoloMasterOn, 13, kSoloMasterTotalOn, 1},
                {kSetupSoloMasterOn, 26, kSoloMasterTotalOn, 1},
                {kSetupSoloMasterOn, 27, kSoloMasterTotalOn, 0},
                {kSetupSoloMasterOn, 5, kSoloMasterTotalOn, 0}},
               soloState(1, 4)})},
        {"an input-master solo saves the output solos in use",
         join({outputSolo(1, 1), soloState(1, 1), {{kSetupGroupSoloMasterOn, 0, kSoloMasterOn, 1}}}),
         {kSetupGroupSoloChOn, 0, kSoloChOn, 1}, kMemOk,
         join({outputSolo(1, 0),
               {{kSetupSoloMasterOn, 1, kSoloMasterOnBK, 1}, {kSetupGroupSoloMasterOn, 0, kSoloMasterOnBK, 1}},
               soloState(1, 3)})},
    });
}

// Writing kSoloSolo 0, or kSoloSel, kSoloAUXLink or kSoloFaderRelease 1, clears every solo in the
// soloed list: switches, totals, master solos, saved copies and the global solo. kSoloInOutGlobal
// and its saved copy go to 1 and the local state to soloState(0, 2).
TEST(SoloRules, SoloSettingsClearEverySolo)
{
    const std::vector<Value> soloed = join({inputSolo(3, 1), outputSolo(12, 1), soloState(1, 0),
                                            {{kSetupSoloMasterOn, 1, kSoloMasterOnBK, 1},
                                             {kSetupGroupSoloChOn, 2, kSoloChOn, 1},
                                             {kSetupGroupSoloMasterOn, 3, kSoloMasterOn, 1},
                                             {kSetupGroupSoloMasterOn, 3, kSoloMasterOnBK, 1},
                                             {kBackupSolo, 0, kSoloGlobal, 1},
                                             {kBackupSolo, 0, kSoloInOutGlobal, 4},
                                             {kBackupSolo, 0, kSoloInOutGlobalBK, 4}}});
    const std::vector<Value> cleared = join({inputSolo(3, 0), outputSolo(12, 0), soloState(0, 2),
                                             {{kSetupSoloMasterOn, 1, kSoloMasterOnBK, 0},
                                              {kSetupGroupSoloChOn, 2, kSoloChOn, 0},
                                              {kSetupGroupSoloMasterOn, 3, kSoloMasterOn, 0},
                                              {kSetupGroupSoloMasterOn, 3, kSoloMasterOnBK, 0},
                                              {kBackupSolo, 0, kSoloGlobal, 0},
                                              {kBackupSolo, 0, kSoloInOutGlobal, 1},
                                              {kBackupSolo, 0, kSoloInOutGlobalBK, 1}}});
    // Appends extra after base; both arrive by value, so the shared soloed and cleared lists stay
    // as built.
    auto with = [&](std::vector<Value> extra, std::vector<Value> base) {
        base.insert(base.end(), extra.begin(), extra.end());
        return base;
    };
    // Fader release and kSoloStatus exclude each other: switching release on is refused while the
    // console reports a solo (except in a recall), and a reported solo switches release off. A
    // refused write clears no solo, so input 3 stays soloed.
    runCases({
        {"solo function off", soloed, {kSetupSolo, 0, kSoloSolo, 0}, kMemOk, cleared},
        {"exclusive mode changed", soloed, {kSetupSolo, 0, kSoloSel, 1}, kMemOk, cleared},
        {"AUX link on", soloed, {kSetupSolo, 0, kSoloAUXLink, 1}, kMemOk, cleared},
        {"fader release on", soloed, {kSetupSolo, 0, kSoloFaderRelease, 1}, kMemOk,
         with({{kSetupSolo, 0, kSoloFaderRelease, 1}}, cleared)},
        {"AUX link off keeps the solos", with({{kSetupSolo, 0, kSoloAUXLink, 1}}, soloed),
         {kSetupSolo, 0, kSoloAUXLink, 0}, kMemOk, inputSolo(3, 1)},
        {"fader release refused while the console reports a solo", with({{kSetupSolo, 0, kSoloStatus, 1}}, soloed),
         {kSetupSolo, 0, kSoloFaderRelease, 1}, kMemNoChange, with({{kSetupSolo, 0, kSoloFaderRelease, 0}}, inputSolo(3, 1))},
        {"fader release recalled while the console reports a solo", {{kSetupSolo, 0, kSoloStatus, 1}},
         {kSetupSolo, 0, kSoloFaderRelease, 1}, kMemOk, {{kSetupSolo, 0, kSoloFaderRelease, 1}}, {.recalling = true}},
        {"a reported solo ends fader release", {{kSetupSolo, 0, kSoloFaderRelease, 1}}, {kSetupSolo, 0, kSoloStatus, 1},
         kMemOk, {{kSetupSolo, 0, kSoloFaderRelease, 0}, {kSetupSolo, 0, kSoloStatus, 1}}},
    });
}

// Every row expects kMemNoChange, even where values change: the rule writes kSoloInOutGlobal and
// its effects itself. Kind 2 and direct writes to kSoloInOutGlobalBK are refused. Output kind 4 is
// copied into kSoloInOutGlobalBK, while kind 3 leaves it at 1.
TEST(SoloRules, GlobalSoloKind)
{
    // Going to kind 1 from no solo copies each saved output solo back into its live switch, output
    // 2's and output master 1's, and clears output 2's saved copy. Going to kind 0 with outputs
    // soloed saves and clears them, and keeps the solo active with local kind 2. With no solo
    // active only kSoloInOutGlobal changes.
    runCases({
        {"kind 2 is refused", {{kBackupSolo, 0, kSoloInOutGlobal, 0}}, {kBackupSolo, 0, kSoloInOutGlobal, 2},
         kMemNoChange, {{kBackupSolo, 0, kSoloInOutGlobal, 0}}},
        {"the saved kind is refused", {}, {kBackupSolo, 0, kSoloInOutGlobalBK, 4}, kMemNoChange,
         {{kBackupSolo, 0, kSoloInOutGlobalBK, 1}}},
        {"the rule stores the kind itself and answers -4", {}, {kBackupSolo, 0, kSoloInOutGlobal, 3}, kMemNoChange,
         {{kBackupSolo, 0, kSoloInOutGlobal, 3}, {kBackupSolo, 0, kSoloInOutGlobalBK, 1}}},
        {"an output kind is remembered", {}, {kBackupSolo, 0, kSoloInOutGlobal, 4}, kMemNoChange,
         {{kBackupSolo, 0, kSoloInOutGlobal, 4}, {kBackupSolo, 0, kSoloInOutGlobalBK, 4}}},
        {"back to outputs from no solo restores the saved output solos",
         join({soloState(1, 2),
               {{kSetupSoloMasterOn, 2, kSoloMasterOnBK, 1}, {kSetupGroupSoloMasterOn, 1, kSoloMasterOnBK, 1},
                {kBackupSolo, 0, kSoloInOutGlobal, 0}}}),
         {kBackupSolo, 0, kSoloInOutGlobal, 1}, kMemNoChange,
         join({outputSolo(2, 1), soloState(1, 1),
               {{kSetupSoloMasterOn, 2, kSoloMasterOnBK, 0}, {kSetupGroupSoloMasterOn, 1, kSoloMasterOn, 1},
                {kBackupSolo, 0, kSoloInOutGlobal, 1}}})},
        {"to inputs while outputs are soloed: saved, cleared, solo kept by the saved ones",
         join({outputSolo(5, 1), soloState(1, 1), {{kBackupSolo, 0, kSoloInOutGlobal, 1}}}),
         {kBackupSolo, 0, kSoloInOutGlobal, 0}, kMemNoChange,
         join({outputSolo(5, 0), {{kSetupSoloMasterOn, 5, kSoloMasterOnBK, 1}}, soloState(1, 2)})},
        {"without an active solo only the kind changes", {{kBackupSolo, 0, kSoloInOutGlobal, 1}},
         {kBackupSolo, 0, kSoloInOutGlobal, 0}, kMemNoChange, join({soloState(0, 2), {{kBackupSolo, 0, kSoloInOutGlobal, 0}}})},
    });
}

TEST(SoloRules, UserLayerStrips)
{
    const std::vector<Value> masterSoloed = join({{{kSetupGroupSoloChOn, 1, kSoloChOn, 1}}, soloState(1, 3)});
    // Rows address layer, strip and the code the strip holds. Codes 121-124 are refused outside a
    // recall; in a recall they empty the strip. Writing 40 to strip 7 of layer 1 clears strip 3 of
    // layer 1 but not of layer 2. Leaving code 126 releases input master index 1's solo only when
    // no strip on layers 0-3 still holds 126. Leaving 134 clears output master index 1's solo and
    // its saved copy.
    runCases({
        {"codes 121-124 are refused", {}, {kUserAssignableLayer, 0, 3, 122}, kMemNoChange,
         {{kUserAssignableLayer, 0, 3, 0}}},
        {"in a recall they empty the strip", {{kUserAssignableLayer, 0, 3, 40}}, {kUserAssignableLayer, 0, 3, 122}, kMemOk,
         {{kUserAssignableLayer, 0, 3, 0}}, {.recalling = true}},
        {"a channel moves off the strip of the same layer that held it",
         {{kUserAssignableLayer, 1, 3, 40}, {kUserAssignableLayer, 2, 3, 40}}, {kUserAssignableLayer, 1, 7, 40}, kMemOk,
         {{kUserAssignableLayer, 1, 3, 0}, {kUserAssignableLayer, 1, 7, 40}, {kUserAssignableLayer, 2, 3, 40}}},
        {"a strip giving up input master 2 releases its solo",
         join({masterSoloed, {{kUserAssignableLayer, 0, 0, 126}}}), {kUserAssignableLayer, 0, 0, 5}, kMemOk,
         join({{{kSetupGroupSoloChOn, 1, kSoloChOn, 0}, {kUserAssignableLayer, 0, 0, 5}}, soloState(0, 2)})},
        {"not while another strip of the four layers still holds it",
         join({masterSoloed, {{kUserAssignableLayer, 0, 0, 126}, {kUserAssignableLayer, 3, 20, 126}}}),
         {kUserAssignableLayer, 0, 0, 5}, kMemOk, {{kSetupGroupSoloChOn, 1, kSoloChOn, 1}}},
        {"an output master's saved solo goes too",
         join({{{kSetupGroupSoloMasterOn, 1, kSoloMasterOn, 1}, {kSetupGroupSoloMasterOn, 1, kSoloMasterOnBK, 1},
                {kUserAssignableLayer, 2, 10, 134}},
               soloState(1, 4)}),
         {kUserAssignableLayer, 2, 10, 0}, kMemOk,
         join({{{kSetupGroupSoloMasterOn, 1, kSoloMasterOn, 0}, {kSetupGroupSoloMasterOn, 1, kSoloMasterOnBK, 0}},
               soloState(0, 2)})},
        {"a strip holding an ordinary channel releases nothing",
         join({masterSoloed, {{kUserAssignableLayer, 0, 0, 12}}}), {kUserAssignableLayer, 0, 0, 126}, kMemOk,
         {{kSetupGroupSoloChOn, 1, kSoloChOn, 1}, {kUserAssignableLayer, 0, 0, 126}}},
    });
}

// Numbers 0-4 each give the row of their own number; the numbers tried outside that range, 7 and
// -1, give the kInputSolo row. No row is on both sides; row 3 is on the input side and row 4 on
// the output side.
TEST(SoloRules, SoloKindTable)
{
    EXPECT_EQ(SoloRules::soloKindOf(7).kind, SoloRules::kInputSolo) << "numbers outside 0-4 select the inputs";
    EXPECT_EQ(SoloRules::soloKindOf(-1).kind, SoloRules::kInputSolo);
    for (int kind = 0; kind <= 4; ++kind) {
        const SoloRules::SoloKind& row = SoloRules::soloKindOf(kind);
        EXPECT_EQ(row.kind, kind);
        EXPECT_FALSE(row.inputSide && row.outputSide);
    }
    EXPECT_TRUE(SoloRules::soloKindOf(3).inputSide);
    EXPECT_TRUE(SoloRules::soloKindOf(4).outputSide);
}

} // namespace

} // namespace solo_rules_test
