// Pairing two channels: settings copied from one channel to its partner or both reset, and the
// links of the new pair set up.
#include "memory/rules/change_rules.h"

#include "rule_test_support.h"

#include <gtest/gtest.h>

namespace pairing_test {

using namespace RuleElements;
using namespace RuleTest;

namespace {

// Parameter index of the EQ low frequency; only the tests below use it, and a reset brings it to
// 36 whatever was stored.
constexpr int kEQLowF = 2;
constexpr int kCompThreshold = 9;

// Flattens an AUX number and a per-send parameter into one kInputAUX parameter index, with
// kAUXParamsPerSend slots per AUX, so send 3's level sits at 3 * kAUXParamsPerSend +
// kAUXSendLevel.
constexpr int auxParam(int aux, int which)
{
    return aux * kAUXParamsPerSend + which;
}

// Each test gets its own memory from makeRuleMemory, so values stored in one test never leak into
// another.
class PairingTest : public ::testing::Test {
protected:
    // Pairing is started through kInputPhase, an element that has nothing to do with the pair,
    // because the pair kind is passed as the first argument; channel is the source when copying.
    int pair(int element, int channel, int partner, bool reset, uint32_t marks = MarkMasks::kAll)
    {
        return memory->element(kInputPhase)->pairChannels(element, channel, partner, reset, marks);
    }
    int value(int element, int channel, int param) const { return valueOf(*memory, element, channel, param); }

    static constexpr int kInputPhase = 22;
    std::unique_ptr<CMixerMemory> memory = makeRuleMemory();
};

// With reset, both inputs go back to their defaults, pans spread to -63 and 63, and gate and
// compressor links are switched on. AUX pans are spread only for a pan pair whose AUX are paired
// and whose pan link is set.
TEST_F(PairingTest, ResetInputsSpreadsPansAndLinksGateAndCompressor)
{
    // AUX 1 is made fixed, AUX 2 and 3 are paired and pan link 1 is set. The EQ and fader values
    // differ so that the reset is visible.
    storeWithoutRules(*memory, {{kInputEQ, 4, kEQLowF, 90}, {kInputEQ, 5, kEQLowF, 10}, {kInputFader, 5, kFader, 700},
                                {kAUXType, 1, kAUXTypeIndex, 1}, {kInputAUX, 4, auxParam(1, kAUXSendOn), 1},
                                {kInputAUX, 4, auxParam(0, kAUXSendOn), 0}, {kAUXPair, 2, kPair, 1},
                                {kAUXPair, 3, kPair, 1}, {kScenePanLink, 0, 1, 1}});
    EXPECT_EQ(pair(kInputPair, 4, 5, true), kMemOk);
    EXPECT_FALSE(memory->isPairing()) << "the flag is lowered afterwards";
    EXPECT_EQ(value(kInputChannelPan, 4, kChannelPan), -63);
    EXPECT_EQ(value(kInputChannelPan, 5, kChannelPan), 63);
    // AUX pan parameter 1 is the pan pair of AUX 2 and 3, since 2 / 2 = 1.
    EXPECT_EQ(value(kInputAUXPan, 4, 1), -63) << "AUX 2 is even and paired with pan link";
    EXPECT_EQ(value(kInputAUXPan, 5, 1), 63);
    EXPECT_EQ(value(kInputAUXPan, 4, 0), 0) << "AUX 0 and 1 are not paired";
    for (const int c : {4, 5}) {
        EXPECT_EQ(value(kInputEQ, c, kEQLowF), 36) << c;
        EXPECT_EQ(value(kInputFader, c, kFader), 0) << c;
        EXPECT_EQ(value(kInputGate, c, kGateLink), 1) << c;
        EXPECT_EQ(value(kInputComp, c, kCompLink), 1) << c;
        // Channel 4 stored 0 here, yet the reset turns it on, while the fixed AUX 1, which channel
        // 4 had on, turns off.
        EXPECT_EQ(value(kInputAUX, c, auxParam(0, kAUXSendOn)), 1) << "variable AUX: default";
        EXPECT_EQ(value(kInputAUX, c, auxParam(1, kAUXSendOn)), 0) << "fixed AUX: off";
    }
    EXPECT_EQ(value(kInputPair, 4, kPair), 0) << "the pair switches are the caller's";
}

// Copying takes channel 7's settings to channel 6. Group membership goes through its own rule, and
// routing is copied only because the kPairCopiesRouting preference is set.
TEST_F(PairingTest, CopyingInputsCarriesTheSharedSettings)
{
    // Channel 6 gets a pan of 12 so that it can be seen not to be overwritten.
    storeWithoutRules(*memory, {{kInputEQ, 7, kEQLowF, 90}, {kInputComp, 7, kCompThreshold, -300},
                                {kInputFader, 7, kFader, 650}, {kInputChannelOn, 7, kChannelOn, 0},
                                {kInputAUX, 7, auxParam(3, kAUXSendLevel), 400}, {kInputAUX, 7, auxParam(3, kAUXSendOn), 0},
                                {kAUXType, 5, kAUXTypeIndex, 1}, {kInputAUX, 7, auxParam(5, kAUXSendOn), 0},
                                {kInputGroup, 7, kInGroupFader1 + 2, 1}, {kInputGroup, 7, kInGroupLevel, 640},
                                {kSetupPreference, kPairCopiesRouting, 0, 1}, {kInputRouting, 7, kRoutingStereo, 0},
                                {kInputChannelPan, 6, kChannelPan, 12}, {kInputGroup, 6, kInMasterMuteAsgn, 0}});
    EXPECT_EQ(pair(kInputPair, 7, 6, false), kMemOk);
    EXPECT_EQ(value(kInputEQ, 6, kEQLowF), 90);
    EXPECT_EQ(value(kInputComp, 6, kCompThreshold), -300);
    EXPECT_EQ(value(kInputFader, 6, kFader), 650);
    EXPECT_EQ(value(kInputChannelOn, 6, kChannelOn), 0);
    EXPECT_EQ(value(kInputAUX, 6, auxParam(3, kAUXSendLevel)), 400);
    EXPECT_EQ(value(kInputAUX, 6, auxParam(3, kAUXSendOn)), 0);
    // Channel 7 switched AUX 5 off, but channel 6 keeps its own value of 1 because AUX 5 is fixed.
    EXPECT_EQ(value(kInputAUX, 6, auxParam(5, kAUXSendOn)), 1) << "a fixed AUX's switch is not copied";
    EXPECT_EQ(value(kInputGroup, 6, kInGroupFader1 + 2), 1) << "membership through its rule";
    // Joining the group retook the members' group levels from their faders before the level was copied.
    EXPECT_EQ(value(kInputGroup, 7, kInGroupLevel), 650);
    EXPECT_EQ(value(kInputGroup, 6, kInGroupLevel), 650);
    EXPECT_EQ(value(kInputRouting, 6, kRoutingStereo), 0) << "the preference copies the routing";
    EXPECT_EQ(value(kInputChannelPan, 6, kChannelPan), 12) << "pans are kept when copying";
    EXPECT_EQ(value(kInputEQ, 7, kEQLowF), 90) << "the source is untouched";
    // The value copied to the partner carries the transmit mark, since kAll marks were asked for.
    EXPECT_TRUE(memory->element(kInputEQ)->testMark(6, kEQLowF, MarkMasks::kTransmit, false));
}

// The memory's pairing flag is raised while the range list's rules run.
bool g_sawPairing = false;
// A change rule that only records whether the memory was in pairing mode when it ran. The global
// must be cleared before each use.
bool recordPairingRule(ElementArray elements, ParamChange&, uint32_t)
{
    g_sawPairing = elements[0]->isPairing();
    return true;
}

TEST_F(PairingTest, RulesRunDuringPairingSeeThePairingFlag)
{
    g_sawPairing = false;
    // The rule is attached to solo switches so that it runs when the copy reaches channel 3's
    // solo.
    memory->element(kSetupSoloChOn)->setChangeRule(recordPairingRule);
    storeWithoutRules(*memory, {{kSetupSoloChOn, 2, kSoloChOn, 1}});
    EXPECT_EQ(pair(kInputPair, 2, 3, false), kMemOk);
    EXPECT_TRUE(g_sawPairing);
    EXPECT_EQ(value(kSetupSoloChOn, 3, kSoloChOn), 1);
}

// Resetting an AUX pair sets the AUX pair switch itself, which the input pairing leaves to the
// caller. It also clears the pan link of the AUX's pan pair, zeroes every input's sends and
// spreads pans only on inputs that are themselves paired.
TEST_F(PairingTest, ResetAuxUsesItsPanPairAndSpreadsBalances)
{
    // Inputs 10 and 11 are paired and input 20 is not. Inputs 0 and 95 carry sends that the reset
    // must clear.
    storeWithoutRules(*memory, {{kScenePanLink, 0, 1, 1}, {kInputPair, 10, kPair, 1}, {kInputPair, 11, kPair, 1},
                                {kInputAUX, 0, auxParam(2, kAUXSendLevel), 500}, {kInputAUX, 95, auxParam(3, kAUXSendPre), 1},
                                {kInputAUXPan, 20, 1, 40}, {kSetupSoloMasterOn, kSoloAUXOffset + 3, kSoloMasterOn, 1},
                                {kAUXEQ, 3, kEQLowF, 99}});
    EXPECT_EQ(pair(kAUXPair, 2, 3, true), kMemOk);
    EXPECT_EQ(value(kAUXPair, 2, kPair), 1);
    // AUX 2 and 3 map to pan pair 1, so the link stored at index 1 is the one cleared.
    EXPECT_EQ(value(kScenePanLink, 0, 1), 0) << "AUX 3-4 are pan pair 1";
    EXPECT_EQ(value(kInputAUX, 0, auxParam(2, kAUXSendLevel)), 0);
    EXPECT_EQ(value(kInputAUX, 95, auxParam(3, kAUXSendPre)), 0);
    EXPECT_EQ(value(kInputAUXPan, 10, 1), -63) << "a paired even input";
    EXPECT_EQ(value(kInputAUXPan, 11, 1), 63);
    EXPECT_EQ(value(kInputAUXPan, 20, 1), 0) << "an unpaired input";
    EXPECT_EQ(value(kAUXBalance, 2, kBalance), -63);
    EXPECT_EQ(value(kAUXBalance, 3, kBalance), 63);
    EXPECT_EQ(value(kSetupSoloMasterOn, kSoloAUXOffset + 3, kSoloMasterOn), 0);
    EXPECT_EQ(value(kAUXEQ, 3, kEQLowF), 36);
    EXPECT_EQ(value(kAUXComp, 2, kCompLink), 1);
    EXPECT_EQ(value(kAUXComp, 3, kCompLink), 1);
}

// Copying AUX 4 to AUX 5 copies every input's send. Because pan pair 2 (4 / 2) has no link, input
// pans for that pair are set to centre rather than kept.
TEST_F(PairingTest, CopyingAuxCarriesTheSendsAndCentresUnlinkedPans)
{
    storeWithoutRules(*memory, {{kInputAUX, 0, auxParam(4, kAUXSendLevel), 500}, {kInputAUX, 0, auxParam(4, kAUXSendPre), 1},
                                {kInputAUX, 95, auxParam(4, kAUXSendOn), 0}, {kInputAUXPan, 20, 2, 40},
                                {kSetupSoloMasterOn, kSoloAUXOffset + 4, kSoloMasterOn, 1}, {kAUXFader, 4, kFader, 222}});
    EXPECT_EQ(pair(kAUXPair, 4, 5, false), kMemOk);
    EXPECT_EQ(value(kInputAUX, 0, auxParam(5, kAUXSendLevel)), 500);
    EXPECT_EQ(value(kInputAUX, 0, auxParam(5, kAUXSendPre)), 1);
    EXPECT_EQ(value(kInputAUX, 95, auxParam(5, kAUXSendOn)), 0);
    EXPECT_EQ(value(kInputAUXPan, 20, 2), 0) << "pan pair 2 is not linked";
    EXPECT_EQ(value(kSetupSoloMasterOn, kSoloAUXOffset + 5, kSoloMasterOn), 1);
    EXPECT_EQ(value(kAUXFader, 5, kFader), 222);
    EXPECT_EQ(value(kAUXPair, 4, kPair), 1);
}

// AUX 0 is variable and AUX 1 fixed. The mark mask is 0 and all marks were cleared, so any mark
// found was set by the pairing itself.
TEST_F(PairingTest, VariableAuxWithFixedPartnerMarksNominalSends)
{
    storeWithoutRules(*memory, {{kAUXType, 1, kAUXTypeIndex, 1}, {kInputAUX, 3, auxParam(1, kAUXSendLevel), 823},
                                {kInputAUX, 4, auxParam(1, kAUXSendLevel), 822}});
    memory->element(kInputAUX)->clearMarks(MarkMasks::kAll);
    EXPECT_EQ(pair(kAUXPair, 0, 1, false, 0), kMemOk);
    CElement& sends = *memory->element(kInputAUX);
    // Only the send holding 823 gets the transmit mark. The one holding 822 stays unmarked, so the
    // mark depends on the stored level and not on the mask.
    EXPECT_TRUE(sends.testMark(3, auxParam(1, kAUXSendLevel), MarkMasks::kTransmit, false));
    EXPECT_FALSE(sends.testMark(4, auxParam(1, kAUXSendLevel), MarkMasks::kTransmit, false));
}

// Bus, matrix and stereo pairs spread balances on reset, with the even channel always taking -63.
TEST_F(PairingTest, ResetOutputsSpreadTheirBalances)
{
    storeWithoutRules(*memory, {{kBusEQ, 6, kEQLowF, 99}});
    // The channels are given odd first, and the assertions show the order of the arguments does
    // not matter for the spread.
    EXPECT_EQ(pair(kBusPair, 7, 6, true), kMemOk);
    EXPECT_EQ(value(kBusBalance, 6, kBalance), -63) << "the even channel, whichever was given first";
    EXPECT_EQ(value(kBusBalance, 7, kBalance), 63);
    EXPECT_EQ(value(kBusEQ, 6, kEQLowF), 36);
    EXPECT_EQ(value(kBusComp, 6, kCompLink), 1);
    EXPECT_EQ(value(kBusComp, 7, kCompLink), 1);

    EXPECT_EQ(pair(kMatrixPair, 2, 3, true), kMemOk);
    EXPECT_EQ(value(kMatrixBalance, 2, kBalance), -63);
    EXPECT_EQ(value(kMatrixBalance, 3, kBalance), 63);
    EXPECT_EQ(pair(kStereoPair, 0, 1, true), kMemOk);
    EXPECT_EQ(value(kStereoBalance, 0, kBalance), -63);
    EXPECT_EQ(value(kStereoBalance, 1, kBalance), 63);
    // Channel 1 still holds the 63 from the reset just before, so this shows that a copy leaves it
    // alone.
    EXPECT_EQ(pair(kStereoPair, 0, 1, false), kMemOk);
    EXPECT_EQ(value(kStereoBalance, 1, kBalance), 63) << "copying keeps balances";
}

// Each malformed call returns kMemErrRange, leaves the pairing flag lowered and writes nothing.
TEST_F(PairingTest, BadArgumentsWriteNothing)
{
    struct Case {
        const char* name;
        int element;
        int channel;
        int partner;
    };
    for (const Case& c : {Case{"not a pair element", kInputFader, 0, 1}, Case{"channel beyond the kind", kAUXPair, 12, 13},
                          Case{"negative partner", kBusPair, 0, -1}, Case{"a channel with itself", kInputPair, 4, 4},
                          Case{"partner beyond the kind", kStereoPair, 1, 2}}) {
        SCOPED_TRACE(c.name);
        // A fresh memory for each case, so a stray write in one case cannot hide or fake one in
        // the next.
        const auto fresh = makeRuleMemory();
        // Solo marks are cleared first, so any write into solos during the failed call would show
        // up as a mark.
        fresh->element(kSetupSoloMasterOn)->clearMarks(MarkMasks::kAll);
        EXPECT_EQ(fresh->element(kInputPhase)->pairChannels(c.element, c.channel, c.partner, true, MarkMasks::kAll),
                  kMemErrRange);
        EXPECT_FALSE(fresh->isPairing());
        EXPECT_EQ(valueOf(*fresh, kInputAUXPan, 0, 0), 0);
        // AUX channel 12 plus kSoloAUXOffset lands on matrix solo entries, so a range check that
        // came too late would mark them.
        EXPECT_FALSE(fresh->element(kSetupSoloMasterOn)->hasMarks(MarkMasks::kAll)) << "AUX 12 would reach matrix solos";
    }
}

} // namespace

} // namespace pairing_test
