// The change-rule table and its dispatch, and the rules of pairs and pair links.
#include "memory/rules/change_rules.h"
#include "memory/rules/group_rules.h"
#include "memory/rules/pair_rules.h"
#include "memory/tables/element_keys.h"
#include "memory/tables/element_tables.h"

#include "allocation_counter.h"
#include "rule_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace RuleElements;
using namespace RuleTest;

namespace {

// ---- The table --------------------------------------------------------------------------------

// Every element that carries a rule, by key, as the console's rule list names them.
const char* const kRuleElementKeys[] = {
    // pairs, links, accepted and refused writes
    "kScenePairMode", "kSceneRecallSafeIn", "kSceneRecallSafeBus", "kSceneRecallSafeAUX", "kInputPair",
    "kInputInsert", "kInputAttenuator", "kInputDelay", "kInputAUX", "kBusPair", "kBusInsert", "kBusAttenuator",
    "kBusDelay", "kBusToMatrix", "kBusToStereo", "kAUXPair", "kAUXInsert", "kAUXType", "kAUXAttenuator",
    "kAUXDelay", "kAUXToMatrix", "kMatrixPair", "kMatrixInsert", "kMatrixBalance", "kMatrixAttenuator",
    "kMatrixDelay", "kStereoPair", "kStereoInsert", "kStereoBalance", "kStereoAttenuator", "kStereoDelay",
    "kStereoToMatrix", "kAuxSendPrePoint", "kEffectInput", "kSlotOutput", "kOmniOutput", "kDigital2trOut",
    "kSetupMIDICasLink", "kGlobalRecallSafeIn", "kGlobalRecallSafeBus", "kGlobalRecallSafeAUX",
    "kGlobalInputFadeTime", "kGlobalBusFadeTime", "kGlobalAUXFadeTime", "kGlobalMatrixFadeTime",
    "kGlobalStereoFadeTime", "kAutomixInfo", "kInputChannelDSPOn", "kBusChannelDSPOn", "kAUXChannelDSPOn",
    "kMatrixChannelDSPOn", "kStereoChannelDSPOn", "kGlobalPasteIn", "kGlobalPasteBus", "kGlobalPasteAUX",
    // groups and masters
    "kSceneInputGroup", "kSceneOutputGroup", "kInputChannelOn", "kInputFader", "kInputComp", "kInputEQ",
    "kInputGroup", "kBusChannelOn", "kBusFader", "kBusComp", "kBusEQ", "kBusOutGroup", "kAUXChannelOn",
    "kAUXFader", "kAUXComp", "kAUXEQ", "kAUXOutGroup", "kMatrixChannelOn", "kMatrixFader", "kMatrixComp",
    "kMatrixEQ", "kMatrixOutGroup", "kStereoChannelOn", "kStereoFader", "kStereoComp", "kStereoEQ",
    "kStereoOutGroup", "kInMuteGrpMaster", "kOutMuteGrpMaster",
    // solo
    "kInFaderGrpMaster", "kSetupSolo", "kSetupSoloChOn", "kSetupSoloMasterOn", "kUserAssignableLayer",
    "kSetupGroupSoloChOn", "kSetupGroupSoloMasterOn", "kBackupSolo",
    // pan, surround and monitoring
    "kScenePanMode", "kScenePanLink", "kSceneSurroundMode", "kInputChannelPan", "kInputAUXPan",
    "kInputSurround", "kSetupSurrMonitor", "kSetupSurrMoniBus", "kSetupSurrMonitorPatch", "kSetupSurrBusAssign",
    "kBackupMonitor", "kBackupOscSetting",
    // processing and patching
    "kInputGate", "kInputRouting", "kGEQ", "kEffect", "kPlugin", "kChannelInput", "kChannelInsertInput",
    "kBusInsertInput", "kAUXInsertInput", "kStereoInsertInput", "kDirectOut", "kGEQInsertion",
    "kBusCascadeInput", "kAUXCascadeInput", "kStereoCascadeInput", "kSoloCascadeInput", "kSetupTavor",
    "kSetupPluginUDFKnob", "kSetupDIOParam", "kBackupMemoryEfLibrary", "kBackupEffect", "kOutPortTrimParam",
    // console setup, names and panel state
    "kInputChannelName", "kBusModuleName", "kAUXModuleName", "kMatrixModuleName", "kStereoOutModuleName",
    "kStereoInChannelName", "kSetupPreference", "kSetupRemoteFunc", "kSetupMachineControl",
    "kSetupMachineConfig", "kSetupPluginUDTPort", "kSetupRemote", "kSetupRemoteFreeChAss", "kSetupPortNameAD",
    "kSetupPortNameSlotIn", "kSetupPortNameD2TrIn", "kSetupPortNameA2Tr", "kSetupPortNameSlotOut",
    "kSetupPortNameOmniOut", "kSetupPortNameD2TrOut", "kSetupToHostSerial", "kSetupMIDIRx", "kSetupMIDITx",
    "kSetupMIDIThruPort", "kSetupProToolsPort", "kSetupOstrelPort", "kSetupTimeReference", "kBackupLCD",
    "kBackupLCDPage", "kBackupLCDCursorPos", "kBackupKeySelect",
    // recall-safe and global-paste modes
    "kSceneRecallSafeEnable", "kGlobalRecallSafeEnable", "kGlobalPasteEnable",
};

// Turns element indices into their key names so a failed comparison reads as names. An index with
// no key becomes "element N", so an unexpected rule on an unnamed element still shows up in the
// difference instead of vanishing.
std::set<std::string> keysOf(const std::set<int>& elements)
{
    std::set<std::string> keys;
    for (const int element : elements) {
        const char* key = ElementKeys::elementKey(element);
        keys.insert(key != nullptr ? key : "element " + std::to_string(element));
    }
    return keys;
}

TEST(ChangeRuleTable, InstalledRulesAreExactlyTheListedElements)
{
    const std::set<std::string> listed(std::begin(kRuleElementKeys), std::end(kRuleElementKeys));
    // Building a set drops repeated keys, so a size of 160 proves the list has no duplicates. The
    // same count is checked against the table below.
    ASSERT_EQ(listed.size(), 160u) << "the list names 160 distinct elements";

    const auto memory = makeRuleMemory();
    std::set<int> withRule;
    // Walks every element of the rule-built memory and keeps those that carry a rule, so the
    // comparison catches both missing rules and rules on elements that are not in the list.
    for (int element = 0; element < memory->elementCount(); ++element) {
        if (memory->element(element)->changeRule() != nullptr) {
            withRule.insert(element);
        }
    }
    EXPECT_EQ(keysOf(withRule), listed);
    // The table holds one row per listed element, so its size must match the list.
    EXPECT_EQ(ChangeRules::changeRuleTable().size(), 160u);
    EXPECT_NE(memory->channelOnRoutine(), nullptr) << "linked channel-on switches reach the mute routine";
}

TEST(ChangeRuleTable, EachRowIsInstalledOnItsElement)
{
    const auto memory = makeRuleMemory();
    for (const ChangeRules::ChangeRuleRow& row : ChangeRules::changeRuleTable()) {
        // Compares the installed rule pointer with the row's own, so a row installed on the wrong
        // element, or with another row's rule, fails here. The element number is streamed to name
        // the failing row.
        EXPECT_EQ(memory->element(static_cast<int>(row.element))->changeRule(), row.rule) << row.element;
    }
}

// Every family is built: no row of the table passes writes through unexamined.
TEST(ChangeRuleTable, NoRowPassesThrough)
{
    for (const ChangeRules::ChangeRuleRow& row : ChangeRules::changeRuleTable()) {
        // passThroughRule is still a real rule pointer, so the presence checks above would pass
        // with it; this check makes sure no row uses it.
        EXPECT_NE(row.rule, ChangeRules::passThroughRule) << ElementKeys::elementKey(static_cast<int>(row.element));
    }
}

TEST(ChangeRuleTable, MemoryOfOtherTablesGetsNoRules)
{
    std::vector<uint32_t> descriptors = {1, 0, 0, 0}; // one element without channels or parameters
    // A memory described by a one-element descriptor list rather than the rule tables; the checks
    // below show that it ends up with no rule and no channel-on routine.
    const MemoryTables tables{descriptors, ElementTables::paramTypeTable(), {}};
    CMixerMemory small(tables);
    small.initialize();
    // The descriptor yields exactly one element, and that element carries no rule.
    EXPECT_EQ(small.elementCount(), 1);
    EXPECT_EQ(small.element(0)->changeRule(), nullptr);
    EXPECT_EQ(small.channelOnRoutine(), nullptr);
}

// ---- Dispatch ---------------------------------------------------------------------------------

TEST(ChangeRuleDispatch, RulesAreOffWhileReceivedValuesAreStored)
{
    // With rules disabled, pairing input 7 leaves input 6 unpaired. With rules on, the same write
    // pairs 6 as well, as the pairing-hook test below shows.
    runCase({"rules disabled: only the written value", {}, {kInputPair, 7, kPair, 1}, kMemOk,
             {{kInputPair, 7, kPair, 1}, {kInputPair, 6, kPair, 0}}, {.rulesDisabled = true}});
}

TEST(ChangeRuleDispatch, FactoryResetRunsNoRule)
{
    // A factory reset writes every default with rules off: the DSP-on switches, which refuse direct
    // writes, still receive their defaults.
    const auto memory = makeRuleMemory();
    // The DSP-on rule refuses direct writes (see the refused-writes cases), yet each input holds
    // its default 1 after makeRuleMemory, so the defaults were written past the rule.
    for (int channel = 0; channel < kInputCount; ++channel) {
        ASSERT_EQ(valueOf(*memory, kInputChannelDSPOn, channel, kChannelOn), 1) << channel;
    }
    // makeRuleMemory leaves rules switched back on once the defaults are in.
    EXPECT_TRUE(memory->rulesEnabled()) << "rules are on again afterwards";
}

TEST(ChangeRuleDispatch, ApplyChangeRuleAsksWithoutStoring)
{
    const auto memory = makeRuleMemory();
    CElement& dspOn = *memory->element(kInputChannelDSPOn);
    // applyChangeRule returns the rule's verdict: the DSP-on rule refuses turning channel 3 off.
    EXPECT_FALSE(dspOn.applyChangeRule(3, kChannelOn, 0, MarkMasks::kAll));
    CElement& phase = *memory->element(22); // kInputPhase: no rule
    EXPECT_EQ(phase.changeRule(), nullptr);
    // An element with no rule accepts any change, and asking stores nothing: the value stays 0.
    EXPECT_TRUE(phase.applyChangeRule(0, 0, 1, MarkMasks::kAll));
    EXPECT_EQ(phase.value(0, 0), 0) << "nothing stored";
    memory->setRulesEnabled(false);
    // Turning rules off for the memory does not change applyChangeRule, which still asks the rule.
    EXPECT_FALSE(dspOn.applyChangeRule(3, kChannelOn, 0, MarkMasks::kAll)) << "not gated by the enabled flag";
}

TEST(ChangeRuleDispatch, RulesGuardChannelsTheyAreAskedAboutDirectly)
{
    const auto memory = makeRuleMemory();
    // Channel 96 lies one past input 95, the last input these tests use, and the pair rule refuses
    // it.
    EXPECT_FALSE(memory->element(kInputPair)->applyChangeRule(96, kPair, 1, MarkMasks::kAll));
    // Scene pair mode accepts a write on channel 1 but refuses the same write on channel 2.
    EXPECT_TRUE(memory->element(kScenePairMode)->applyChangeRule(1, 0, 1, MarkMasks::kAll));
    EXPECT_FALSE(memory->element(kScenePairMode)->applyChangeRule(2, 0, 1, MarkMasks::kAll));
    // A matrix-send rule reached by another element refuses.
    uint32_t element = kInputAUX;
    uint32_t channel = 0;
    uint32_t param = 0;
    int32_t value = 1;
    ParamChange change{element, channel, param, value};
    // matrixSendRule, called directly with a change that names kInputAUX, refuses it, because that
    // element is not one the rule serves.
    EXPECT_FALSE(ChangeRules::matrixSendRule(memory->elements(), change, MarkMasks::kAll));
}

// What a rule writes elsewhere carries the write's marks; the stored value itself is marked only
// when the memory marks on write.
TEST(ChangeRuleDispatch, FollowersCarryTheWritesMarks)
{
    const auto memory = makeRuleMemory();
    // Pairs inputs 10 and 11 directly, so the insert write below has a partner to reach.
    storeWithoutRules(*memory, {{kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1}});
    CElement& insert = *memory->element(kInputInsert);
    // A plain setValue with local marks leaves partner 11 marked for observers but not for
    // transmit. The written channel 10 itself gets no mark at all.
    EXPECT_EQ(insert.setValue(10, 0, 1, MarkMasks::kLocal), kMemOk);
    EXPECT_TRUE(insert.testMark(11, 0, MarkMasks::kObserver, false));
    EXPECT_FALSE(insert.testMark(11, 0, MarkMasks::kTransmit, false)) << "local marks stay local";
    EXPECT_FALSE(insert.testMark(10, 0, MarkMasks::kObserver, false)) << "setValue without mark-on-write";
    // setValueMarked puts the transmit mark on the written channel as well as on the partner.
    EXPECT_EQ(insert.setValueMarked(10, 0, 0, MarkMasks::kTransmit), kMemOk);
    EXPECT_TRUE(insert.testMark(10, 0, MarkMasks::kTransmit, false));
    EXPECT_TRUE(insert.testMark(11, 0, MarkMasks::kTransmit, false));
}

// ---- Shared primitives ------------------------------------------------------------------------

TEST(ChangeRulePrimitives, LimitPartnerDeltaKeepsThePartnerInRange)
{
    const auto memory = makeRuleMemory();
    storeWithoutRules(*memory, {{kInputAttenuator, 1, kAtt, 115}, {kInputAttenuator, 3, kAtt, -950}});
    // One case per call: the partner channel, the move asked for, and the move that
    // limitPartnerDelta should leave in delta.
    struct Case {
        int partner;
        int delta;
        int cut;
    };
    // Partner 1 starts at 115 and partner 3 at -950, and the cuts show a range of -960 to 120. For
    // partner 1, +10 is cut to 5 to stop at 120, and -2000 is cut to -1075 to stop at -960. For
    // partner 3, -20 is cut to -10, while +30 fits whole.
    for (const Case c : {Case{1, 10, 5}, Case{1, 5, 5}, Case{1, -2000, -1075}, Case{3, -20, -10}, Case{3, 30, 30}}) {
        int delta = c.delta;
        const int partnerValue =
            ChangeRules::limitPartnerDelta(memory->elements(), kInputAttenuator, kAtt, c.partner, delta);
        EXPECT_EQ(delta, c.cut) << "partner " << c.partner << " delta " << c.delta;
        // The return value is the partner's value as it is stored.
        EXPECT_EQ(partnerValue, valueOf(*memory, kInputAttenuator, c.partner, kAtt));
    }
}

TEST(ChangeRulePrimitives, WriteAndMarkStoresWithTheWritesMarks)
{
    const auto memory = makeRuleMemory();
    uint32_t element = kInputInsert;
    uint32_t channel = 4;
    uint32_t param = 0;
    int32_t value = 1;
    ParamChange change{element, channel, param, value};
    // writeAndMark stores the change, marks it with the marks passed, and reports success as true.
    EXPECT_TRUE(ChangeRules::writeAndMark(memory->elements(), change, MarkMasks::kTransmit));
    EXPECT_EQ(valueOf(*memory, kInputInsert, 4, 0), 1);
    EXPECT_TRUE(memory->element(kInputInsert)->testMark(4, 0, MarkMasks::kTransmit, false));
}

// A rule that makes a nested full write: the nested rule runs; its own side effects are not sent
// (the console derives them from the value it receives), the nested value itself is; and the marks of
// the outer write are pending again afterwards.
struct NestedLog {
    // Marks the nested rule on solo was called with.
    uint32_t nestedMarks = 0;
    // Pending marks of element 0 while the nested rule runs.
    uint32_t pendingInside = 0;
    // Pending marks of element 0 once the nested write has returned to the outer rule.
    uint32_t pendingAfter = 0;
    // Status returned by the outer rule's nested setAndMark.
    int result = 0;
};
// The rules are plain functions with no state of their own, so they record into this global; the
// test resets it before writing.
NestedLog g_nested;

// Installed on kSetupSoloChOn: copies each written value to kSoloChTotalOn on the same channel and
// records the marks it was given.
bool nestedSideEffectRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    g_nested.nestedMarks = marks;
    g_nested.pendingInside = elements[0]->pendingMarks();
    ChangeRules::setOther(elements, kSetupSoloChOn, ChangeRules::channelOf(change), kSoloChTotalOn, change.value, marks);
    return true;
}

// Installed on element 22: each write there makes a full write of 1 to kSoloChOn on the same
// channel, which runs the nested rule.
bool outerRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    g_nested.result = ChangeRules::setAndMark(elements, kSetupSoloChOn, ChangeRules::channelOf(change), kSoloChOn, 1,
                                              marks);
    g_nested.pendingAfter = elements[0]->pendingMarks();
    return true;
}

TEST(ChangeRulePrimitives, NestedWriteSendsTheValueButNotItsSideEffects)
{
    const auto memory = makeRuleMemory();
    g_nested = {};
    memory->element(kSetupSoloChOn)->setChangeRule(nestedSideEffectRule);
    memory->element(22)->setChangeRule(outerRule);
    // Every mark except bit 0x40, so the checks below can tell the write's marks apart from the
    // full set.
    const uint32_t marks = MarkMasks::kAll & ~0x40u;
    // Writing channel 5 of element 22 runs outerRule. outerRule writes kSoloChOn of channel 5,
    // which in turn runs nestedSideEffectRule.
    EXPECT_EQ(memory->element(22)->setValue(5, 0, 1, marks), kMemOk);
    EXPECT_EQ(g_nested.result, kMemOk);
    // Inside the nested write the transmit mark is removed, both from the marks passed to the rule
    // and from the pending marks.
    EXPECT_EQ(g_nested.nestedMarks, marks & ~MarkMasks::kTransmit);
    EXPECT_EQ(g_nested.pendingInside, marks & ~MarkMasks::kTransmit);
    EXPECT_EQ(g_nested.pendingAfter, marks) << "the outer write's marks are pending again";
    // The memory's own pending marks are the full set again once the outer write finishes.
    EXPECT_EQ(memory->pendingMarks(), MarkMasks::kAll);

    CElement& solo = *memory->element(kSetupSoloChOn);
    // Both the outer value and the nested copy on kSoloChTotalOn are stored.
    EXPECT_EQ(solo.value(5, kSoloChOn), 1);
    EXPECT_EQ(solo.value(5, kSoloChTotalOn), 1);
    // The nested value itself is marked for transmit with the outer write's marks only. Its side
    // effect on kSoloChTotalOn is marked for observers but not for transmit.
    EXPECT_TRUE(solo.testMark(5, kSoloChOn, MarkMasks::kTransmit, false));
    EXPECT_FALSE(solo.testMark(5, kSoloChOn, 0x40, false)) << "marked with the write's marks only";
    EXPECT_FALSE(solo.testMark(5, kSoloChTotalOn, MarkMasks::kTransmit, false));
    EXPECT_TRUE(solo.testMark(5, kSoloChTotalOn, MarkMasks::kObserver, false)) << "still shown";
}

// ---- Pairs ------------------------------------------------------------------------------------

struct HookLog {
    // Channels each pairing hook was called with, one list per hook.
    std::vector<int> input, bus, aux;
};

TEST(PairRules, PairingSwitchesTellTheirNotificationsTheEvenChannel)
{
    const auto memory = makeRuleMemory();
    HookLog log;
    // Each hook records its channel and returns true.
    memory->setInputPairingHook([&log](int channel) {
        log.input.push_back(channel);
        return true;
    });
    memory->setBusPairingHook([&log](int channel) {
        log.bus.push_back(channel);
        return true;
    });
    memory->setAuxPairingHook([&log](int channel) {
        log.aux.push_back(channel);
        return true;
    });
    // Pairing odd input 7 also pairs input 6, and the hook is told 6. Bus 3 and AUX 9 report 2 and
    // 8 in the same way.
    EXPECT_EQ(memory->element(kInputPair)->setValue(7, kPair, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(valueOf(*memory, kInputPair, 6, kPair), 1);
    EXPECT_EQ(valueOf(*memory, kInputPair, 7, kPair), 1);
    EXPECT_EQ(memory->element(kBusPair)->setValue(3, kPair, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(memory->element(kAUXPair)->setValue(9, kPair, 1, MarkMasks::kAll), kMemOk);
    // Unpairing calls no hook, so each log holds exactly the one even channel.
    EXPECT_EQ(memory->element(kInputPair)->setValue(6, kPair, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(memory->element(kBusPair)->setValue(2, kPair, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(memory->element(kAUXPair)->setValue(8, kPair, 0, MarkMasks::kAll), kMemOk);
    EXPECT_THAT(log.input, ::testing::ElementsAre(6)) << "told only when a pair is formed";
    EXPECT_THAT(log.bus, ::testing::ElementsAre(2));
    EXPECT_THAT(log.aux, ::testing::ElementsAre(8));
}

TEST(PairRules, PairSwitches)
{
    const std::vector<Value> pairInputs23 = {{kInputPair, 2, kPair, 1}, {kInputPair, 3, kPair, 1}};
    // Appends b to a copy of a, so a shared pairing preset can be extended case by case.
    auto with = [](std::vector<Value> a, const std::vector<Value>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each case gives a name, values stored without rules, the write, its expected status and the
    // values that must hold afterwards, plus optional flags such as recalling. Mid/side off copies
    // the even channel's fader and group level to the odd one: 700 and 600 become 500 and 400.
    // Breaking a matrix pair gives kMemNoChange. A pair on an AUX that follows surround is refused
    // unless recalling. Follow-surround is refused on AUX 4 in surround mode 1 but stored on AUX 4
    // and 5 in mode 2.
    runCases({
        {"unpairing inputs clears mid/side, gate and compressor links on both",
         {{kInputPair, 6, kPair, 1}, {kInputPair, 7, kPair, 1}, {kInputPair, 6, kPairMS, 1},
          {kInputPair, 7, kPairMS, 1}, {kInputGate, 6, kGateLink, 1}, {kInputGate, 7, kGateLink, 1},
          {kInputComp, 6, kCompLink, 1}, {kInputComp, 7, kCompLink, 1}},
         {kInputPair, 6, kPair, 0},
         kMemOk,
         {{kInputPair, 6, kPair, 0}, {kInputPair, 7, kPair, 0}, {kInputPair, 6, kPairMS, 0},
          {kInputPair, 7, kPairMS, 0}, {kInputGate, 6, kGateLink, 0}, {kInputGate, 7, kGateLink, 0},
          {kInputComp, 6, kCompLink, 0}, {kInputComp, 7, kCompLink, 0}}},
        {"mid/side on centres the pans and the linked AUX pans of both",
         with(pairInputs23, {{kInputChannelPan, 2, kChannelPan, 20}, {kInputChannelPan, 3, kChannelPan, -20},
                             {kScenePanLink, 0, 1, 1}, {kInputAUXPan, 2, 1, 30}, {kInputAUXPan, 3, 1, -30},
                             {kInputAUXPan, 2, 0, 30}}),
         {kInputPair, 2, kPairMS, 1},
         kMemOk,
         {{kInputPair, 3, kPairMS, 1}, {kInputChannelPan, 2, kChannelPan, 0}, {kInputChannelPan, 3, kChannelPan, 0},
          {kInputAUXPan, 2, 1, 0}, {kInputAUXPan, 3, 1, 0}, {kInputAUXPan, 2, 0, 30}}},
        {"mid/side off gives the odd channel the even channel's fader and group level",
         with(pairInputs23, {{kInputPair, 2, kPairMS, 1}, {kInputPair, 3, kPairMS, 1}, {kInputFader, 2, kFader, 500},
                             {kInputFader, 3, kFader, 700}, {kInputGroup, 2, kInGroupLevel, 400},
                             {kInputGroup, 3, kInGroupLevel, 600}}),
         {kInputPair, 3, kPairMS, 0},
         kMemOk,
         {{kInputPair, 2, kPairMS, 0}, {kInputFader, 3, kFader, 500}, {kInputGroup, 3, kInGroupLevel, 400},
          {kInputFader, 2, kFader, 500}}},
        {"bus pair on pairs the partner",
         {},
         {kBusPair, 5, kPair, 1},
         kMemOk,
         {{kBusPair, 4, kPair, 1}, {kBusPair, 5, kPair, 1}}},
        {"bus pair off clears both compressor links",
         {{kBusPair, 4, kPair, 1}, {kBusPair, 5, kPair, 1}, {kBusComp, 4, kCompLink, 1}, {kBusComp, 5, kCompLink, 1}},
         {kBusPair, 4, kPair, 0},
         kMemOk,
         {{kBusPair, 5, kPair, 0}, {kBusComp, 4, kCompLink, 0}, {kBusComp, 5, kCompLink, 0}}},
        {"matrix pairs cannot be broken", {}, {kMatrixPair, 2, kPair, 0}, kMemNoChange, {{kMatrixPair, 2, kPair, 1}}},
        {"matrix insert reaches the partner", {}, {kMatrixInsert, 4, 0, 1}, kMemOk, {{kMatrixInsert, 5, 0, 1}}},
        {"stereo insert location reaches the partner", {}, {kStereoInsert, 1, 2, 2}, kMemOk, {{kStereoInsert, 0, 2, 2}}},
        {"AUX pair refused while the AUX follows surround",
         {{kAUXPair, 4, kPairFS, 1}},
         {kAUXPair, 4, kPair, 1},
         kMemNoChange,
         {{kAUXPair, 4, kPair, 0}, {kAUXPair, 5, kPair, 0}}},
        {"AUX pair following surround is stored during a recall",
         {{kAUXPair, 4, kPairFS, 1}},
         {kAUXPair, 4, kPair, 1},
         kMemOk,
         {{kAUXPair, 4, kPair, 1}, {kAUXPair, 5, kPair, 1}},
         {.recalling = true}},
        {"AUX pair off clears the links and gives linked AUX pans the channel pans",
         {{kAUXPair, 2, kPair, 1}, {kAUXPair, 3, kPair, 1}, {kAUXComp, 2, kCompLink, 1}, {kAUXComp, 3, kCompLink, 1},
          {kScenePanLink, 0, 1, 1}, {kInputChannelPan, 0, kChannelPan, 20}, {kInputChannelPan, 95, kChannelPan, -30},
          {kInputAUXPan, 0, 1, 63}, {kInputAUXPan, 95, 0, 10}},
         {kAUXPair, 3, kPair, 0},
         kMemOk,
         {{kAUXPair, 2, kPair, 0}, {kAUXComp, 2, kCompLink, 0}, {kAUXComp, 3, kCompLink, 0}, {kInputAUXPan, 0, 1, 20},
          {kInputAUXPan, 95, 1, -30}, {kInputAUXPan, 95, 0, 10}}},
        {"follow-surround refused beyond the first 4 AUX in surround mode 1",
         {{kSceneSurroundMode, 0, kSurroundMode, 1}},
         {kAUXPair, 4, kPairFS, 1},
         kMemNoChange,
         {{kAUXPair, 4, kPairFS, 0}}},
        {"follow-surround stored on AUX 4 and its partner in surround mode 2",
         {{kSceneSurroundMode, 0, kSurroundMode, 2}},
         {kAUXPair, 4, kPairFS, 1},
         kMemOk,
         {{kAUXPair, 4, kPairFS, 1}, {kAUXPair, 5, kPairFS, 1}}},
        {"follow-surround refused without surround", {}, {kAUXPair, 0, kPairFS, 1}, kMemNoChange, {{kAUXPair, 0, kPairFS, 0}}},
    });
}

// ---- AUX sends and AUX type -------------------------------------------------------------------

constexpr int auxParam(int aux, int which)
{
    // kInputAUX holds kAUXParamsPerSend parameters for each AUX, one AUX after another, so this is
    // the index of parameter which for that AUX.
    return aux * kAUXParamsPerSend + which;
}

TEST(PairRules, AuxSendsAndType)
{
    // A fixed AUX (type index 1) refuses send level and pre writes but stores its send switch on
    // the written input only; paired input 11 keeps its 1. Setting fixed type makes every input's
    // send for that AUX off, post and at level 823, and leaves AUX 3 alone. Setting a paired AUX
    // back to variable resets level 0 and switch on for both AUX and gives the partner type 0.
    // With inputs and AUX both paired, one send level reaches all four sends.
    runCases({
        {"a fixed AUX keeps its send level",
         {{kAUXType, 2, kAUXTypeIndex, 1}},
         {kInputAUX, 10, auxParam(2, kAUXSendLevel), 500},
         kMemNoChange,
         {{kInputAUX, 10, auxParam(2, kAUXSendLevel), 0}}},
        {"a fixed AUX keeps its pre switch",
         {{kAUXType, 2, kAUXTypeIndex, 1}},
         {kInputAUX, 10, auxParam(2, kAUXSendPre), 1},
         kMemNoChange,
         {{kInputAUX, 10, auxParam(2, kAUXSendPre), 0}}},
        {"a fixed AUX's send switch is stored",
         {{kAUXType, 2, kAUXTypeIndex, 1}, {kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1}},
         {kInputAUX, 10, auxParam(2, kAUXSendOn), 0},
         kMemOk,
         {{kInputAUX, 10, auxParam(2, kAUXSendOn), 0}, {kInputAUX, 11, auxParam(2, kAUXSendOn), 1}}},
        {"paired inputs and paired AUX: the send reaches all four",
         {{kInputPair, 0, kPair, 1}, {kInputPair, 1, kPair, 1}, {kAUXPair, 0, kPair, 1}, {kAUXPair, 1, kPair, 1}},
         {kInputAUX, 0, auxParam(0, kAUXSendLevel), 600},
         kMemOk,
         {{kInputAUX, 1, auxParam(0, kAUXSendLevel), 600}, {kInputAUX, 0, auxParam(1, kAUXSendLevel), 600},
          {kInputAUX, 1, auxParam(1, kAUXSendLevel), 600}, {kInputAUX, 0, auxParam(2, kAUXSendLevel), 0}}},
        {"an odd AUX's pair is the AUX before it; an unpaired input keeps its neighbour",
         {{kAUXPair, 2, kPair, 1}, {kAUXPair, 3, kPair, 1}},
         {kInputAUX, 4, auxParam(3, kAUXSendPre), 1},
         kMemOk,
         {{kInputAUX, 4, auxParam(2, kAUXSendPre), 1}, {kInputAUX, 5, auxParam(3, kAUXSendPre), 0},
          {kInputAUX, 4, auxParam(4, kAUXSendPre), 0}}},
        {"fixed type: every input's send is off, post and at nominal level",
         {{kInputAUX, 0, auxParam(2, kAUXSendPre), 1}, {kInputAUX, 0, auxParam(2, kAUXSendLevel), 500},
          {kInputAUX, 95, auxParam(2, kAUXSendPre), 1}},
         {kAUXType, 2, kAUXTypeIndex, 1},
         kMemOk,
         {{kInputAUX, 0, auxParam(2, kAUXSendPre), 0}, {kInputAUX, 0, auxParam(2, kAUXSendOn), 0},
          {kInputAUX, 0, auxParam(2, kAUXSendLevel), 823}, {kInputAUX, 50, auxParam(2, kAUXSendLevel), 823},
          {kInputAUX, 95, auxParam(2, kAUXSendPre), 0}, {kInputAUX, 95, auxParam(3, kAUXSendLevel), 0},
          {kAUXType, 3, kAUXTypeIndex, 0}}},
        {"variable type on a paired AUX resets both AUX and the partner's type",
         {{kAUXType, 4, kAUXTypeIndex, 1}, {kAUXType, 5, kAUXTypeIndex, 1}, {kAUXPair, 4, kPair, 1},
          {kAUXPair, 5, kPair, 1}, {kInputAUX, 7, auxParam(4, kAUXSendLevel), 823},
          {kInputAUX, 7, auxParam(5, kAUXSendOn), 0}, {kInputAUX, 7, auxParam(5, kAUXSendLevel), 823}},
         {kAUXType, 4, kAUXTypeIndex, 0},
         kMemOk,
         {{kAUXType, 5, kAUXTypeIndex, 0}, {kInputAUX, 7, auxParam(4, kAUXSendLevel), 0},
          {kInputAUX, 7, auxParam(4, kAUXSendOn), 1}, {kInputAUX, 7, auxParam(5, kAUXSendLevel), 0},
          {kInputAUX, 7, auxParam(5, kAUXSendOn), 1}}},
    });
}

// ---- Pair follow ------------------------------------------------------------------------------

TEST(PairRules, PairFollow)
{
    // A paired channel's partner copies the write: an odd channel reaches the even one and an even
    // channel the odd one. Stereo and matrix channels follow without any pair being set. During a
    // recall, the global recall safe and the fade time are stored on the written channel only.
    // Bus-to-stereo parameter 2 never follows.
    runCases({
        {"paired inputs share the insert", {{kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1}},
         {kInputInsert, 11, 0, 1}, kMemOk, {{kInputInsert, 10, 0, 1}}},
        {"an unpaired input keeps its neighbour's insert", {}, {kInputInsert, 11, 0, 1}, kMemOk,
         {{kInputInsert, 11, 0, 1}, {kInputInsert, 10, 0, 0}}},
        {"recall-safe follows the pair", {{kInputPair, 40, kPair, 1}, {kInputPair, 41, kPair, 1}},
         {kSceneRecallSafeIn, 40, 0, 1}, kMemOk, {{kSceneRecallSafeIn, 41, 0, 1}}},
        {"global paste follows the AUX pair", {{kAUXPair, 6, kPair, 1}, {kAUXPair, 7, kPair, 1}},
         {kGlobalPasteAUX, 7, 0, 1}, kMemOk, {{kGlobalPasteAUX, 6, 0, 1}}},
        {"bus-to-stereo level follows the bus pair", {{kBusPair, 0, kPair, 1}, {kBusPair, 1, kPair, 1}},
         {kBusToStereo, 0, kBusToStereoLevel, 500}, kMemOk, {{kBusToStereo, 1, kBusToStereoLevel, 500}}},
        {"bus-to-stereo pan does not follow", {{kBusPair, 0, kPair, 1}, {kBusPair, 1, kPair, 1}},
         {kBusToStereo, 0, 2, 20}, kMemOk, {{kBusToStereo, 0, 2, 20}, {kBusToStereo, 1, 2, 0}}},
        {"stereo fade time follows: stereo is always paired", {}, {kGlobalStereoFadeTime, 0, 0, 100}, kMemOk,
         {{kGlobalStereoFadeTime, 1, 0, 100}}},
        {"a recall of the setup brings the partner's own global recall safe",
         {{kInputPair, 40, kPair, 1}, {kInputPair, 41, kPair, 1}}, {kGlobalRecallSafeIn, 40, 0, 1}, kMemOk,
         {{kGlobalRecallSafeIn, 40, 0, 1}, {kGlobalRecallSafeIn, 41, 0, 0}}, {.recalling = true}},
        {"and its own fade time", {}, {kGlobalStereoFadeTime, 0, 0, 100}, kMemOk,
         {{kGlobalStereoFadeTime, 0, 0, 100}, {kGlobalStereoFadeTime, 1, 0, 0}}, {.recalling = true}},
        {"matrix attenuators follow each other", {}, {kMatrixAttenuator, 3, kAtt, -100}, kMemOk,
         {{kMatrixAttenuator, 2, kAtt, -100}}},
        {"AUX pre point follows the AUX pair", {{kAUXPair, 0, kPair, 1}, {kAUXPair, 1, kPair, 1}},
         {kAuxSendPrePoint, 1, 0, 0}, kMemOk, {{kAuxSendPrePoint, 0, 0, 0}}},
    });
}

// ---- Attenuator and delay links ---------------------------------------------------------------

TEST(PairRules, AttenuatorAndDelayLinks)
{
    const std::vector<Value> pairInputs01 = {{kInputPair, 0, kPair, 1}, {kInputPair, 1, kPair, 1}};
    auto with = [](std::vector<Value> a, const std::vector<Value>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Input 0 at -10 and input 1 at 115: writing 0 asks a move of +10, but input 1 can rise only 5
    // before 120, so both move 5, to -5 and 120. With input 1 already at 120 no move remains, and
    // the write gives kMemNoChange. Bus 5 at -950 allows only -10 of a -100 move. Delays move
    // together only with the delay mode on: 100 to 1100 takes input 1 from 200 to 1200, and matrix
    // 3 at 28700 cuts a move of 500 to 100.
    runCases({
        {"both attenuators move by the move the partner can make",
         with(pairInputs01, {{kInputAttenuator, 0, kAtt, -10}, {kInputAttenuator, 1, kAtt, 115}}),
         {kInputAttenuator, 0, kAtt, 0},
         kMemOk,
         {{kInputAttenuator, 0, kAtt, -5}, {kInputAttenuator, 1, kAtt, 120}}},
        {"a move the partner cannot make at all is dropped",
         with(pairInputs01, {{kInputAttenuator, 0, kAtt, -10}, {kInputAttenuator, 1, kAtt, 120}}),
         {kInputAttenuator, 0, kAtt, 0},
         kMemNoChange,
         {{kInputAttenuator, 0, kAtt, -10}, {kInputAttenuator, 1, kAtt, 120}}},
        {"an unpaired attenuator moves alone",
         {{kInputAttenuator, 1, kAtt, 115}},
         {kInputAttenuator, 0, kAtt, 100},
         kMemOk,
         {{kInputAttenuator, 0, kAtt, 100}, {kInputAttenuator, 1, kAtt, 115}}},
        {"a recall stores the attenuator unlinked",
         with(pairInputs01, {{kInputAttenuator, 1, kAtt, 115}}),
         {kInputAttenuator, 0, kAtt, 100},
         kMemOk,
         {{kInputAttenuator, 0, kAtt, 100}, {kInputAttenuator, 1, kAtt, 115}},
         {.recalling = true}},
        {"the attenuator's bit shift is not linked",
         with(pairInputs01, {}),
         {kInputAttenuator, 0, 1, 2},
         kMemOk,
         {{kInputAttenuator, 0, 1, 2}, {kInputAttenuator, 1, 1, 0}}},
        {"bus attenuators moving down stop at the minimum",
         {{kBusPair, 4, kPair, 1}, {kBusPair, 5, kPair, 1}, {kBusAttenuator, 5, kAtt, -950}},
         {kBusAttenuator, 4, kAtt, -100},
         kMemOk,
         {{kBusAttenuator, 4, kAtt, -10}, {kBusAttenuator, 5, kAtt, -960}}},
        {"linked delays move together",
         with(pairInputs01, {{kSceneDelayMode, 0, kDelayMode, 1}, {kInputDelay, 0, kInDelayTime, 100},
                             {kInputDelay, 1, kInDelayTime, 200}}),
         {kInputDelay, 0, kInDelayTime, 1100},
         kMemOk,
         {{kInputDelay, 0, kInDelayTime, 1100}, {kInputDelay, 1, kInDelayTime, 1200}}},
        {"delays are not linked while the delay mode is off",
         with(pairInputs01, {{kInputDelay, 1, kInDelayTime, 200}}),
         {kInputDelay, 0, kInDelayTime, 1100},
         kMemOk,
         {{kInputDelay, 0, kInDelayTime, 1100}, {kInputDelay, 1, kInDelayTime, 200}}},
        {"matrix delays are always paired and stop at the maximum",
         {{kSceneDelayMode, 0, kDelayMode, 1}, {kMatrixDelay, 3, kOutDelayTime, 28700}},
         {kMatrixDelay, 2, kOutDelayTime, 500},
         kMemOk,
         {{kMatrixDelay, 2, kOutDelayTime, 100}, {kMatrixDelay, 3, kOutDelayTime, 28800}}},
        {"the delay switch is not linked",
         with(pairInputs01, {{kSceneDelayMode, 0, kDelayMode, 1}}),
         {kInputDelay, 0, 0, 1},
         kMemOk,
         {{kInputDelay, 1, 0, 0}}},
    });
}

// ---- Balance mirror and matrix sends ----------------------------------------------------------

TEST(PairRules, BalanceMirror)
{
    // The partner moves by the same amount the other way: from 60, a write of 10 leaves it at 50.
    // From -60 the partner can fall only 3 more before -63, so the write of 10 is cut to 3. The
    // stereo case mirrors this at the maximum of 63.
    runCases({
        {"balances move by the same amount in opposite directions", {{kMatrixBalance, 1, kBalance, 60}},
         {kMatrixBalance, 0, kBalance, 10}, kMemOk, {{kMatrixBalance, 0, kBalance, 10}, {kMatrixBalance, 1, kBalance, 50}}},
        {"the move is cut where the partner reaches its minimum", {{kMatrixBalance, 1, kBalance, -60}},
         {kMatrixBalance, 0, kBalance, 10}, kMemOk, {{kMatrixBalance, 0, kBalance, 3}, {kMatrixBalance, 1, kBalance, -63}}},
        {"the move is cut where the partner reaches its maximum", {{kStereoBalance, 1, kBalance, 60}},
         {kStereoBalance, 0, kBalance, -10}, kMemOk, {{kStereoBalance, 0, kBalance, -3}, {kStereoBalance, 1, kBalance, 63}}},
    });
}

TEST(PairRules, MatrixSends)
{
    // In these cases a send's matrix partner is two parameters away (5 and 7, 2 and 0, 13 and 15,
    // 1 and 3). A paired bus or AUX also copies the send to both parameters on its partner. Stereo
    // sends reach only the matrix partner on the same channel.
    runCases({
        {"a send reaches the matrix partner on the same bus", {}, {kBusToMatrix, 2, 5, 700}, kMemOk,
         {{kBusToMatrix, 2, 7, 700}, {kBusToMatrix, 3, 5, 0}, {kBusToMatrix, 3, 7, 0}}},
        {"a paired bus's send reaches both matrices on both buses", {{kBusPair, 2, kPair, 1}, {kBusPair, 3, kPair, 1}},
         {kBusToMatrix, 2, 2, 0}, kMemOk,
         {{kBusToMatrix, 2, 0, 0}, {kBusToMatrix, 3, 2, 0}, {kBusToMatrix, 3, 0, 0}, {kBusToMatrix, 3, 4, 1}}},
        {"a paired AUX's send reaches both matrices on both AUX", {{kAUXPair, 10, kPair, 1}, {kAUXPair, 11, kPair, 1}},
         {kAUXToMatrix, 11, 13, 300}, kMemOk, {{kAUXToMatrix, 11, 15, 300}, {kAUXToMatrix, 10, 13, 300}, {kAUXToMatrix, 10, 15, 300}}},
        {"stereo sends reach the matrix partner only", {}, {kStereoToMatrix, 1, 1, 300}, kMemOk,
         {{kStereoToMatrix, 1, 3, 300}, {kStereoToMatrix, 0, 1, 0}, {kStereoToMatrix, 0, 3, 0}}},
    });
}

// ---- Accepted and refused writes --------------------------------------------------------------

TEST(PairRules, AcceptedAndRefusedWrites)
{
    // The DSP-on switches refuse with kMemNoChange and keep their default 1. Effect input, automix
    // info and the scene recall-safe switch are stored as written.
    runCases({
        {"DSP-on refuses direct writes", {}, {kInputChannelDSPOn, 3, kChannelOn, 0}, kMemNoChange,
         {{kInputChannelDSPOn, 3, kChannelOn, 1}}},
        {"stereo DSP-on refuses direct writes", {}, {kStereoChannelDSPOn, 1, kChannelOn, 0}, kMemNoChange,
         {{kStereoChannelDSPOn, 1, kChannelOn, 1}}},
        {"effect inputs are accepted", {}, {kEffectInput, 2, 3, 40}, kMemOk, {{kEffectInput, 2, 3, 40}}},
        {"automix info is accepted", {}, {kAutomixInfo, 0, 1, 4096}, kMemOk, {{kAutomixInfo, 0, 1, 4096}}},
        {"the recall-safe on switch is accepted unchanged", {}, {kSceneRecallSafeEnable, 0, 0, 1}, kMemOk,
         {{kSceneRecallSafeEnable, 0, 0, 1}}},
    });
}

// ---- The write path ---------------------------------------------------------------------------

// Every input in one fader, mute, dynamics and EQ group, soloed in fader-release mode, with AUX
// pairs and pan links: the writes whose rules reach all 96 inputs.
void fillEveryGroup(CMixerMemory& memory)
{
    // Collects every value first and stores them in one call without rules, so this setup runs no
    // rule.
    std::vector<Value> values;
    for (int input = 0; input < kInputCount; ++input) {
        for (const int param : {kInGroupFader1, kInGroupMute1, kInGroupDynamics1, kInGroupEQ1}) {
            values.push_back({kInputGroup, input, param, 1});
        }
        // Gives each input its own group level, 100 + 9 × input: 100 for input 0 up to 955 for
        // input 95.
        values.push_back({kInputGroup, input, kInGroupLevel, 100 + input * 9});
        values.push_back({kSetupSoloChOn, input, kSoloChOn, 1});
    }
    values.push_back({kSetupSolo, 0, kSoloFaderRelease, 1});
    for (int aux = 0; aux < kAUXCount; ++aux) {
        values.push_back({kAUXPair, aux, kPair, 1});
    }
    // Turns on pan links 0 to 5 of the scene.
    for (int panPair = 0; panPair < 6; ++panPair) {
        values.push_back({kScenePanLink, 0, panPair, 1});
    }
    storeWithoutRules(memory, values);
}

TEST(ChangeRuleWritePath, WidestRuleWritesAllocateNothing)
{
    const auto memory = makeRuleMemory();
    fillEveryGroup(*memory);
    struct Write {
        int element, channel, param, first, second;
    };
    // Each row writes one value and then a second, different one, so both are real changes that
    // must each return kMemOk.
    const Write writes[] = {
        {kInputFader, 0, kFader, 900, 400},
        {kInputChannelOn, 0, kChannelOn, 0, 1},
        {kInputEQ, 0, 2, 50, 60},
        {kInputComp, 0, 4, 30, 40},
        {kAUXType, 2, kAUXTypeIndex, 1, 0},
        {kAUXPair, 4, kPair, 0, 1},
        {kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1, 0},
        {kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1, 0},
        {kSceneInputGroup, 0, kInFaderGroup1, 0, 1},
        {kInputGroup, 5, kInGroupFader1, 0, 1},
    };
    // The counting span covers only the rule writes, not the setup above or the checks after.
    AllocationCounter::start();
    int stored = 0;
    for (const Write& w : writes) {
        CElement& element = *memory->element(w.element);
        stored += element.setValue(w.channel, w.param, w.first, MarkMasks::kAll) == kMemOk;
        stored += element.setValue(w.channel, w.param, w.second, MarkMasks::kAll) == kMemOk;
    }
    // pairChannels on element 22 pairs AUX 6 and 7 and unpairs inputs 8 and 9, inside the same
    // counting span.
    stored += memory->element(22)->pairChannels(kAUXPair, 6, 7, true, MarkMasks::kAll) == kMemOk;
    stored += memory->element(22)->pairChannels(kInputPair, 8, 9, false, MarkMasks::kAll) == kMemOk;
    const size_t allocations = AllocationCounter::stop();
    EXPECT_EQ(allocations, 0u);

    AllocationCounter::start();
    // One make_unique inside a second span must count exactly one, which shows the replaced
    // operator new is in use and the zero above is real.
    auto probe = std::make_unique<int>(1);
    EXPECT_EQ(AllocationCounter::stop(), 1u) << "the counter sees allocations";
    // 10 writes done twice each, plus the 2 pairChannels calls, give 22 kMemOk results.
    EXPECT_EQ(stored, 2 * static_cast<int>(std::size(writes)) + 2) << "every write was stored";
    // Input 95, the last input, holds solo 0 afterwards, so the group writes reached the whole
    // group rather than stopping early.
    EXPECT_EQ(valueOf(*memory, kSetupSoloChOn, 95, kSoloChOn), 0) << "the fader move reached every input";
}

} // namespace
