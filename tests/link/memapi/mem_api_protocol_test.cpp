// The memory API's reader of the console's messages: what it applies to the mirror, what it hands on,
// and what it drops without touching anything.
#include "support/protocol_fixture.h"

#include "link/memapi/editor_settings.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/scenes/scene_memory.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

namespace mem_api_protocol_test {

namespace {

using namespace ProtocolTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kInputFader = 27;   // scene area, local 27; 2 parameters, 96 channels
constexpr int kInputEQ = 31;      // scene area, local 31; 16 parameters, 96 channels
constexpr int kBusPair = 38;      // 8 channels
// Element 128 is sent as area 3, local 0. The preference test below uses parameterChange(0, 3, 0,
// …) for it, just as 127 in area 3 reaches 255.
constexpr int kSetupPreference = 128;
constexpr int kSetupLast = 255;   // setup area, local 127: the first element with the three-byte field
// Area 4 starts at element 256, which is why the tests send kSetupWide - 256 and kBackupKeySelect
// - 256.
constexpr int kSetupWide = 258;   // backup area, local 2; 512 channels
constexpr int kBackupKeySelect = 264;
constexpr int kOstrlWindow = 414;

using Result = TMemAPI::EReceiveResult;

// Adds step to the stored value and wraps within the range. For example, low 0, high 3, stored 2
// and step 4 give (2 + 4) % 4 = 2, the stored value, which is then moved to 3. When low equals
// high the stored value comes back.
class ProtocolReaderTest : public ProtocolFixture {
protected:
    // A value inside the range of the address, different from the one stored.
    int freshValue(int element, int parameter, int channel, int step = 1)
    {
        const int low = api->minimumValue(element, parameter, channel);
        const int high = api->maximumValue(element, parameter, channel);
        const int stored = api->getValue(element, parameter, channel);
        int value = low + (stored - low + step) % (high - low + 1);
        return value == stored ? (value == high ? low : value + 1) : value;
    }
};

// ---- Parameter changes ---------------------------------------------------------------------------------

TEST_F(ProtocolReaderTest, ParameterChangeIsStoredForEveryConsumerButTheConsole)
{
    // Device 0, area 1, local element 27, parameter 0, channel 5, value 823. In area 1 the local
    // number is also the element number, so the value lands at kInputFader/0/5.
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 27, 0, 5, 823)), TMemAPI::kReceiveApplied);

    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 823);
    // A received value is marked for notification but not for sending, and it answers the waiting
    // request for that address without putting anything on the output.
    EXPECT_TRUE(api->hasMarks(kInputFader, MemApiTest::kNotify));
    EXPECT_FALSE(api->hasMarks(kInputFader, MemApiTest::kTransmit)) << "a received value is never sent back";
    EXPECT_THAT(api->received(), ElementsAre(Address{kInputFader, 0, 5}));
    EXPECT_TRUE(api->isDocumentModified());
    EXPECT_THAT(api->answers, ElementsAre(Answer{0, kInputFader, 0, 5})) << "a waiting request is answered";
    EXPECT_THAT(output->take(), IsEmpty());
}

TEST_F(ProtocolReaderTest, ElementFieldsOfBothFormsAndTheWindowRequestArea)
{
    // setup area, local 127: e = 128 travels as 00 00 01; value 271 = 00 00 02 0F
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02,
                            0x0F, 0xF7}),
              TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kSetupLast, 0, 0), 271);

    // the window-request element arrives as area 5, local element 0
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 0xF7}),
              TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kOstrlWindow, 3, 0), 4);
    EXPECT_THAT(api->received(), ElementsAre(Address{kSetupLast, 0, 0}, Address{kOstrlWindow, 3, 0}));
}

TEST_F(ProtocolReaderTest, ParameterRunSetsTheParametersOfOneChannelInOrder)
{
    std::vector<int32_t> values;
    for (int parameter = 0; parameter < 16; ++parameter) {
        // The step differs for each parameter, and each value differs from the one stored, so a
        // wrong order or a skipped parameter shows up.
        values.push_back(freshValue(kInputEQ, parameter, 3, parameter));
    }
    std::vector<int32_t> longer = values;
    longer.insert(longer.end(), {1, 1, 1, 1}); // beyond the element's 16 parameters: not read
    // 0x7F in the parameter field makes a run over the parameters of channel 3. The four extra
    // values lie past parameter 15 and are ignored.
    EXPECT_EQ(receive(Sysex::parameterRun(0, 1, kInputEQ, 0x7F, 3, longer)), TMemAPI::kReceiveApplied);

    std::vector<Address> expected;
    for (int parameter = 0; parameter < 16; ++parameter) {
        EXPECT_EQ(api->getValue(kInputEQ, parameter, 3), values[size_t(parameter)]) << parameter;
        expected.push_back({kInputEQ, parameter, 3});
    }
    EXPECT_EQ(api->received(), expected);
}

TEST_F(ProtocolReaderTest, ShortRunStopsAtTheEnd)
{
    const std::vector<int32_t> before = {api->getValue(kInputEQ, 5, 4), api->getValue(kInputEQ, 15, 4)};
    // A run of five values sets parameters 0 to 4 only. Parameters 5 and 15 keep their values from
    // before.
    const std::vector<int32_t> five = {freshValue(kInputEQ, 0, 4), freshValue(kInputEQ, 1, 4), freshValue(kInputEQ, 2, 4),
                                       freshValue(kInputEQ, 3, 4), freshValue(kInputEQ, 4, 4)};
    EXPECT_EQ(receive(Sysex::parameterRun(0, 1, kInputEQ, 0x7F, 4, five)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kInputEQ, 4, 4), five[4]);
    EXPECT_EQ(api->getValue(kInputEQ, 5, 4), before[0]);
    EXPECT_EQ(api->getValue(kInputEQ, 15, 4), before[1]);
    EXPECT_EQ(api->received().size(), 5u);
}

TEST_F(ProtocolReaderTest, ChannelRunSetsOneParameterOfEveryChannel)
{
    std::vector<int32_t> levels(96);
    std::iota(levels.begin(), levels.end(), 100);
    // 0x7F in the channel field makes a run over the channels of parameter 0. iota from 100 gives
    // channel c the value 100 + c.
    EXPECT_EQ(receive(Sysex::parameterRun(0, 1, kInputFader, 0, 0x7F, levels)), TMemAPI::kReceiveApplied);
    for (int channel = 0; channel < 96; ++channel) {
        ASSERT_EQ(api->getValue(kInputFader, 0, channel), 100 + channel) << channel;
    }
}

TEST_F(ProtocolReaderTest, ByteSevenFOnAWideElementIsAnOrdinaryIndex)
{
    const int32_t value = 5;
    // kSetupWide has 512 channels, so 0x7F in its channel field means channel 127 and not every
    // channel.
    EXPECT_EQ(receive(Sysex::parameterRun(0, 4, kSetupWide - 256, 0, 0x7F, {&value, 1})), TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kSetupWide, 0, 127), 5);
    EXPECT_THAT(api->received(), ElementsAre(Address{kSetupWide, 0, 127}));
}

TEST_F(ProtocolReaderTest, NegativeAndLargestValuesArriveUnchanged)
{
    // kSetupLast holds 0-65535 and rejects -1 by its range; the whole 28-bit range is the codec's
    // (see SysexFields); here the mirror takes what its range allows.
    EXPECT_EQ(receive(Sysex::parameterChange(0, 3, 127, 0, 0, 65535)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kSetupLast, 0, 0), 65535);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 26, 0, 2, -1)), TMemAPI::kReceiveApplied); // a pan, -63..63
    EXPECT_EQ(api->getValue(26, 0, 2), -1);
}

TEST_F(ProtocolReaderTest, DeviceNumberComesFromTheSettings)
{
    api->settings().setValue(TEditorSettings::DeviceId, 3);
    // With device number 3 in the settings, a message for device 0 is someone else's and changes
    // nothing.
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 27, 0, 5, 823)), TMemAPI::kReceiveOtherDevice);
    EXPECT_EQ(receive(Sysex::parameterChange(3, 1, 27, 0, 5, 823)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 823);
}

// ---- Bad input -------------------------------------------------------------------------------------

TEST_F(ProtocolReaderTest, DamagedOrForeignMessagesLeaveTheMirrorUntouched)
{
    const Bytes good = Sysex::parameterChange(0, 1, 27, 0, 5, 823);
    Bytes truncatedRun = Sysex::parameterRun(0, 1, kInputEQ, 0x7F, 3, std::vector<int32_t>{1, 0, 1});
    // Removing the byte before F7 leaves the last value of the run incomplete.
    truncatedRun.erase(truncatedRun.end() - 2);
    Bytes noEnd = good;
    noEnd.pop_back();
    Bytes highByte = good;
    // MIDI data bytes must stay below 0x80, so 0x86 in the body makes the message malformed.
    highByte[11] = 0x86;
    Bytes badSum = Sysex::bulkDump(0, 'Q', 40, 0, 0, Bytes{1, 2, 3});
    // Flipping the low bit of the byte before F7 spoils the dump's checksum.
    badSum[badSum.size() - 2] ^= 0x01;

    struct Case {
        const char* name;
        Bytes bytes;
        Result result;
    };
    const std::vector<Case> cases = {
        {"another device", Sysex::parameterChange(1, 1, 27, 0, 5, 823), TMemAPI::kReceiveOtherDevice},
        {"another manufacturer", {0xF0, 0x44, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         TMemAPI::kReceiveOtherDevice},
        {"another model group", {0xF0, 0x43, 0x10, 0x3F, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         TMemAPI::kReceiveOtherDevice},
        {"run with a value cut short", truncatedRun, TMemAPI::kReceiveMalformed},
        {"three-byte element field cut short", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x03, 0x00, 0x00, 0xF7},
         TMemAPI::kReceiveMalformed},
        {"no F7", noEnd, TMemAPI::kReceiveMalformed},
        {"a byte above 7F", highByte, TMemAPI::kReceiveMalformed},
        {"four bytes", {0xF0, 0x43, 0x10, 0xF7}, TMemAPI::kReceiveMalformed},
        {"header only", {0xF0, 0x43, 0x10, 0x3E, 0xF7}, TMemAPI::kReceiveMalformed},
        {"function byte missing", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0xF7}, TMemAPI::kReceiveMalformed},
        {"change without a value", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7},
         TMemAPI::kReceiveMalformed},
        {"element outside its area", Sysex::parameterChange(0, 1, 105, 0, 0, 1), TMemAPI::kReceiveBadAddress},
        {"parameter outside the element", Sysex::parameterChange(0, 1, 27, 2, 5, 1), TMemAPI::kReceiveBadAddress},
        {"channel outside the element", Sysex::parameterChange(0, 1, kBusPair, 0, 9, 1), TMemAPI::kReceiveBadAddress},
        {"area 6", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7},
         TMemAPI::kReceiveUnknown},
        {"unknown function", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x30, 0x01, 0x00, 0x00, 0xF7}, TMemAPI::kReceiveUnknown},
        {"pair request from the console", Sysex::pairRequest(0, true, 3, 2), TMemAPI::kReceiveUnknown},
        {"byte 4 neither 06 nor 7F", {0xF0, 0x43, 0x10, 0x3E, 0x05, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         TMemAPI::kReceiveUnknown},
        {"a request", Sysex::parameterRequest(0, 1, 27, 0, 5), TMemAPI::kReceiveUnknown},
        {"a bulk request", {0xF0, 0x43, 0x20, 0x7E, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'Q', 0x00, 0x01, 0xF7},
         TMemAPI::kReceiveUnknown},
        {"a dump with a wrong checksum", badSum, TMemAPI::kReceiveBadChecksum},
        {"a heartbeat of 8 bytes", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0x00, 0xF7}, TMemAPI::kReceiveMalformed},
        {"time data of 4 bytes", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x22, 0x00, 0x01, 0x02, 0x03, 0xF7},
         TMemAPI::kReceiveMalformed},
        {"meter data without a channel", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x00, 0x00, 0xF7},
         TMemAPI::kReceiveMalformed},
    };
    // Each case must leave this address, the received list and the modified flag exactly as they
    // were.
    const int before = api->getValue(kInputFader, 0, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receive(c.bytes), c.result);
        EXPECT_THAT(api->received(), IsEmpty());
        EXPECT_EQ(api->getValue(kInputFader, 0, 5), before);
        EXPECT_FALSE(api->isDocumentModified());
    }
    // Only a whole message naming an existing element answers a request for that address, even when
    // its parameter or channel lies outside the element.
    EXPECT_THAT(api->answers, ElementsAre(Answer{0, kInputFader, 2, 5}, Answer{0, kBusPair, 0, 9}));
    // The bad cases never produced a dump block, a hub message or a counted heartbeat.
    EXPECT_THAT(api->blocks, IsEmpty());
    EXPECT_THAT(api->hubMessages, IsEmpty());
    EXPECT_EQ(api->heartbeats, 0);
    // A message taken after all the bad ones is still applied, so the reader kept no broken state.
    EXPECT_EQ(receive(good), TMemAPI::kReceiveApplied) << "the reader goes on after bad input";
}

TEST_F(ProtocolReaderTest, ReceiveMidiTakesEveryMessageAndRefusesNoData)
{
    const Bytes message = Sysex::parameterChange(0, 1, 27, 0, 5, 823);
    EXPECT_EQ(api->receiveMIDI(int(message.size()), message.data()), int(message.size()));
    // receiveMIDI reports every positive length as taken, even when the message is dropped. A zero
    // or negative length, or null data, gives 0.
    EXPECT_EQ(api->receiveMIDI(3, message.data()), 3) << "dropped, but taken";
    EXPECT_EQ(api->receiveMIDI(0, message.data()), 0);
    EXPECT_EQ(api->receiveMIDI(-5, message.data()), 0);
    EXPECT_EQ(api->receiveMIDI(14, nullptr), 0);
    EXPECT_EQ(api->receiveMessage(14, nullptr), TMemAPI::kReceiveMalformed);
    // Only the one whole message reached the mirror.
    EXPECT_THAT(api->received(), ElementsAre(Address{kInputFader, 0, 5}));
}

// ---- Online state and heartbeats -------------------------------------------------------------------

TEST_F(ProtocolReaderTest, OfflineTakesOnlyHeartbeats)
{
    api->setOnline(false);
    // While the user is offline, heartbeats are still counted. Changes, meter data and dumps all
    // give kReceiveOffline.
    EXPECT_EQ(receive(Sysex::heartbeat(0)), TMemAPI::kReceiveHeartbeat);
    EXPECT_EQ(api->heartbeats, 1);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 27, 0, 5, 823)), TMemAPI::kReceiveOffline);
    EXPECT_EQ(receive(Sysex::meterData(0, 0, 0, 0, std::vector<uint16_t>{1, 2})), TMemAPI::kReceiveOffline);
    EXPECT_EQ(receive(Sysex::bulkDump(0, 'Q', 40, 0, 0, Bytes{1})), TMemAPI::kReceiveOffline);
    EXPECT_THAT(api->received(), IsEmpty());
    EXPECT_THAT(api->hubMessages, IsEmpty());
    EXPECT_THAT(api->blocks, IsEmpty());

    api->setOnline(true);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 27, 0, 5, 823)), TMemAPI::kReceiveApplied);
}

TEST_F(ProtocolReaderTest, HeartbeatIsExactlySevenBytesOfThisDevice)
{
    // A heartbeat must be exactly seven bytes. An eighth byte makes it malformed, a different
    // third byte makes it another device's, and 7F in place of 06 makes it unknown.
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}), TMemAPI::kReceiveHeartbeat);
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0x00, 0xF7}), TMemAPI::kReceiveMalformed);
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x11, 0x3E, 0x06, 0x7F, 0xF7}), TMemAPI::kReceiveOtherDevice);
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x7F, 0xF7}), TMemAPI::kReceiveUnknown);
    // Only the first of these messages counted as a heartbeat.
    EXPECT_EQ(api->heartbeats, 1);
}

// ---- Settings and rules ------------------------------------------------------------------------------

TEST_F(ProtocolReaderTest, SettingsHoldBackTheConsolesSelectionsAndWindowRequests)
{
    struct Case {
        const char* name;
        int key;         // the setting switched off, 0 for none
        bool blocked;    // window requests blocked
        int element;
        int parameter;
        bool stored;
        int selections;  // channel selections announced
    };
    const std::vector<Case> cases = {
        {"channel selection followed", 0, false, kBackupKeySelect, 24, true, 1},
        {"remote strip selection followed", 0, false, kBackupKeySelect, 27, true, 1},
        {"channel selection held by key 3", TEditorSettings::ChannelSelectConsoleToPc, false, kBackupKeySelect, 24,
         false, 0},
        {"remote selection held by key 3", TEditorSettings::ChannelSelectConsoleToPc, false, kBackupKeySelect, 28,
         false, 0},
        {"layer followed", 0, false, kBackupKeySelect, 23, true, 0},
        {"layer held by key 5", TEditorSettings::LayerSelectConsoleToPc, false, kBackupKeySelect, 23, false, 0},
        {"key 3 does not hold the layer", TEditorSettings::ChannelSelectConsoleToPc, false, kBackupKeySelect, 23,
         true, 0},
        {"window request taken", 0, false, kOstrlWindow, 0, true, 0},
        {"window request held by key 11", TEditorSettings::WindowControlFromConsole, false, kOstrlWindow, 0, false, 0},
        {"window request while requests are blocked", 0, true, kOstrlWindow, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new ProtocolMemAPI, so its settings do not carry over. All three keys
        // are switched on first and then at most one is switched off.
        ProtocolMemAPI fresh;
        fresh.settings().setValue(TEditorSettings::ChannelSelectConsoleToPc, true);
        fresh.settings().setValue(TEditorSettings::LayerSelectConsoleToPc, true);
        fresh.settings().setValue(TEditorSettings::WindowControlFromConsole, true);
        if (c.key != 0) {
            fresh.settings().setValue(c.key, false);
        }
        fresh.blockWindowRequests = c.blocked;
        const int before = fresh.getValue(c.element, c.parameter, 0);
        // Chooses 2 or 3, whichever differs from the stored value, so a refusal is visible.
        const int value = before == 2 ? 3 : 2;
        // Window requests travel as area 5, and the other elements as area 4 with element - 256.
        const Bytes message = c.element == kOstrlWindow
            ? Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, uint8_t(c.parameter), 0x00, 0x00, 0x00, 0x00,
                    uint8_t(value), 0xF7}
            : Sysex::parameterChange(0, 4, c.element - 256, c.parameter, 0, value);
        EXPECT_EQ(fresh.receiveMessage(int(message.size()), message.data()),
                  c.stored ? TMemAPI::kReceiveApplied : TMemAPI::kReceiveRefused);
        EXPECT_EQ(fresh.getValue(c.element, c.parameter, 0), c.stored ? value : before);
        EXPECT_EQ(fresh.received().size(), c.stored ? 1u : 0u);
        // Only the selections at parameters 24 and 27 are announced, and only when they are
        // stored.
        EXPECT_EQ(fresh.channelSelections, c.selections);
    }
}

TEST_F(ProtocolReaderTest, WindowRequestsWaitWhileAModalDialogIsOpen)
{
    api->settings().setValue(TEditorSettings::WindowControlFromConsole, true);
    const auto request = [](uint8_t value) {
        return Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, value, 0xF7};
    };
    // trackModalDialog(false) makes window requests refused, and trackModalDialog(true) lets them
    // through again.
    api->trackModalDialog(false);
    EXPECT_EQ(receive(request(2)), TMemAPI::kReceiveRefused) << "a modal dialog is open";
    EXPECT_NE(api->getValue(kOstrlWindow, 0, 0), 2);

    api->trackModalDialog(true);
    EXPECT_EQ(receive(request(3)), TMemAPI::kReceiveApplied) << "the dialog has closed";
    EXPECT_EQ(api->getValue(kOstrlWindow, 0, 0), 3);
}

TEST_F(ProtocolReaderTest, ReceivedValuesRunNoChangeRulesButOnePreference)
{
    CMixerMemory* memory = api->mixerMemory();
    memory->setRulesEnabled(true);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 1, 27, 0, 5, 823)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 3, 0, 0, 21, freshValue(kSetupPreference, 0, 21))),
              TMemAPI::kReceiveApplied);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 3, 0, 0, 20, freshValue(kSetupPreference, 0, 20))),
              TMemAPI::kReceiveApplied);
    // rulesAtStore records whether the rules were on at each store. Only the preference at channel
    // 21 was stored with rules on. The fader and channel 20 were not.
    EXPECT_THAT(api->rulesAtStore, ElementsAre(false, true, false));
    EXPECT_TRUE(memory->rulesEnabled()) << "the switch is as it was after each value";

    memory->setRulesEnabled(false);
    EXPECT_EQ(receive(Sysex::parameterChange(0, 3, 0, 0, 21, freshValue(kSetupPreference, 0, 21))),
              TMemAPI::kReceiveApplied);
    EXPECT_FALSE(memory->rulesEnabled()) << "a preference write does not switch rules on";
}

// ---- Meter and time data -------------------------------------------------------------------------------

TEST_F(ProtocolReaderTest, MeterAndTimeDataGoToTheirHubsWithRoomBehind)
{
    const Bytes meter = Sysex::meterData(0, 1, 0, 0, std::vector<uint16_t>{0x1FFF, 0x0001, 0x2000});
    const Bytes time = Sysex::timeData(0, std::array<uint8_t, 5>{0, 1, 2, 3, 4});
    EXPECT_EQ(receive(meter), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(time), TMemAPI::kReceiveHandedOn);
    ASSERT_EQ(api->hubMessages.size(), 2u);
    Bytes padded = meter;
    // A hub receives the message with two F7 bytes of room behind it.
    padded.insert(padded.end(), {0xF7, 0xF7});
    EXPECT_EQ(api->hubMessages[0].key, 0xBEAFDEADu);
    EXPECT_EQ(api->hubMessages[0].bytes, padded);
    EXPECT_EQ(api->hubMessages[1].key, 0xDEADBEEFu);
    // 14 is the 12-byte time message plus the same two bytes of room.
    EXPECT_EQ(api->hubMessages[1].bytes.size(), 14u);

    api->hubsTakeData = false;
    // When the hub does not take the data, the message has no receiver and nothing enters the
    // mirror.
    EXPECT_EQ(receive(time), TMemAPI::kReceiveNoReceiver);
    EXPECT_THAT(api->received(), IsEmpty());
}

// A hub registered in the memory API's observer dictionary receives the message itself.
class RecordingHub : public TObserverProxy {
public:
    RecordingHub()
        : TObserverProxy(kDirectDelivery)
    {
    }
    // Copies 12 bytes, the length of a time message, so this hub suits only the time key.
    void notify(const UINT8* data) override { messages.emplace_back(data, data + 12); }
    std::vector<Bytes> messages;
};

TEST_F(ProtocolReaderTest, TimeDataReachTheHubInTheDictionary)
{
    // realHubs sends messages to the memory API's own observer dictionary.
    api->realHubs = true;
    const Bytes time = Sysex::timeData(0, std::array<uint8_t, 5>{0, 1, 2, 3, 4});
    EXPECT_EQ(receive(time), TMemAPI::kReceiveNoReceiver) << "no hub yet";

    auto* hub = new RecordingHub; // the dictionary owns hubs of keys other than the meter key
    api->registerObserver(nullptr, TMemAPIBasic::kTimeObserverKey, hub);
    EXPECT_EQ(receive(time), TMemAPI::kReceiveHandedOn);
    ASSERT_EQ(hub->messages.size(), 1u);
    EXPECT_EQ(hub->messages[0], time);
}

// ---- Library operations ----------------------------------------------------------------------------

class LibraryOperationTest : public ProtocolReaderTest {
protected:
    LibraryOperationTest()
    {
        // Only libraries 0, 4, 6 and 11 get stores. The array owns them for as long as the test
        // runs.
        for (int library : {0, 4, 6, 11}) {
            stores[size_t(library)] = std::make_unique<LibraryStore>();
            api->stores[library] = stores[size_t(library)].get();
        }
    }
    LibraryStore& store(int library) { return *stores[size_t(library)]; }

    std::array<std::unique_ptr<LibraryStore>, 12> stores;
};

TEST_F(LibraryOperationTest, EntryOperationsReachTheLibrary)
{
    // Operations pass the local marks through, so they appear in the expected call text.
    const int marks = MemApiTest::kLocal;
    const std::string local = std::to_string(marks);
    struct Case {
        const char* name;
        Bytes body;       // from byte 4 on, without F7
        int library;
        std::string call; // what the library is asked to do
        bool refresh;
    };
    Bytes title = {0x7F, 0x10, 0x41, 0x00, 0x05};
    for (char c : std::string("Vocal EQ  bright")) {
        title.push_back(uint8_t(c));
    }
    const std::vector<Case> cases = {
        {"recall EQ 5 into bus 7", {0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06}, 4, "recall 1 6 5 " + local, false},
        {"store input 3 into EQ 41", {0x7F, 0x10, 0x21, 0x00, 0x29, 0x00, 0x02}, 4, "store 0 2 41 " + local, true},
        {"title of EQ 5", title, 4, "title 5 Vocal EQ  bright " + local, true},
        {"clear of the scene undo entry", {0x7F, 0x10, 0x60, 0x40, 0x00}, 0, "clear 0 " + local, true},
        {"scene 0 on the wire is scene 1", {0x7F, 0x14, 0x00, 0x00, 0x00, 0x00, 0x01}, 0, "protect 1 1 " + local, true},
        {"unprotect of automix slot 3", {0x7F, 0x14, 0x0B, 0x00, 0x03, 0x00, 0x00}, 11, "protect 3 0 " + local, true},
        {"effect recall into unit 2", {0x7F, 0x10, 0x04, 0x00, 0x44, 0x00, 0x02}, 6, "recall 0 2 68 " + local, false},
        {"move scene 3 to 7, positions as received", {0x7F, 0x14, 0x40, 0x00, 0x03, 0x00, 0x07}, 0, "move 3 7", true},
        {"exchange automix slots", {0x7F, 0x14, 0x4B, 0x00, 0x02, 0x00, 0x05}, 11, "exchange 2 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.library).calls.clear();
        api->refreshes = 0;
        api->clearDocumentModified();
        // Builds the message from the four-byte header, the case's body and F7.
        Bytes message = {0xF0, 0x43, 0x10, 0x3E};
        message.insert(message.end(), c.body.begin(), c.body.end());
        message.push_back(0xF7);
        EXPECT_EQ(receive(message), TMemAPI::kReceiveApplied);
        EXPECT_THAT(store(c.library).calls, ElementsAre(c.call));
        // Every operation except the two recalls reloads the windows once. Each case modifies the
        // document.
        EXPECT_EQ(api->refreshes, c.refresh ? 1 : 0);
        EXPECT_TRUE(api->isDocumentModified());
    }
    // Recalls are also handed on as library, kind and index. Library operations put nothing into
    // the received list.
    EXPECT_THAT(api->recalls, ElementsAre(Address{4, 1, 6}, Address{6, 0, 2}));
    EXPECT_THAT(api->received(), IsEmpty());
}

TEST_F(LibraryOperationTest, ScenePatchLinksSetInputThenOutput)
{
    const Bytes message = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x14, 0x20, 0x00, 0x04, 0x01, 0x05, 0x00, 0x21, 0xF7};
    EXPECT_EQ(receive(message), TMemAPI::kReceiveApplied);
    const std::string local = std::to_string(MemApiTest::kLocal);
    // A patch link sets the input link before the output link.
    EXPECT_THAT(store(0).calls, ElementsAre("link 5 0 133 " + local, "link 5 1 33 " + local));

    store(0).calls.clear();
    store(0).operationResult = -11; // protected: the output link is not tried
    api->clearDocumentModified();
    // When the input link fails, the output link is never tried, the message is refused and the
    // document stays unmodified.
    EXPECT_EQ(receive(message), TMemAPI::kReceiveRefused);
    EXPECT_THAT(store(0).calls, ElementsAre("link 5 0 133 " + local));
    EXPECT_FALSE(api->isDocumentModified()) << "a refused operation leaves the document alone";
}

TEST_F(LibraryOperationTest, StoresTheEditorCannotRebuildAreFetched)
{
    // EQ store with target 3FFF: noted for a later fetch
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x21, 0x00, 0x29, 0x7F, 0x7F, 0xF7}),
              TMemAPI::kReceiveApplied);
    // automix slot store: fetched at once
    EXPECT_EQ(receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x2B, 0x00, 0x04, 0x02, 0x00, 0xF7}),
              TMemAPI::kReceiveApplied);
    // The EQ store is noted for a later fetch and the automix store is fetched at once. Neither
    // reaches its store or reloads a window, but both modify the document.
    EXPECT_THAT(api->remoteStores, ElementsAre(RemoteStore{4, 41, false}, RemoteStore{11, 4, true}));
    EXPECT_THAT(store(4).calls, IsEmpty());
    EXPECT_THAT(store(11).calls, IsEmpty());
    EXPECT_EQ(api->refreshes, 0);
    EXPECT_TRUE(api->isDocumentModified());
}

TEST_F(LibraryOperationTest, UndefinedOrMissingLibrariesAreDropped)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Result result;
    };
    // An unknown group, console code 12 and a protect of an EQ entry are all unknown. A cut-short
    // title is malformed, and library 2 has no store here, so its message has no receiver.
    const std::vector<Case> cases = {
        {"group 1E", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x1E, 0x00, 0x00, 0x05, 0x00, 0x00, 0xF7}, TMemAPI::kReceiveUnknown},
        {"console code 12", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x0C, 0x00, 0x05, 0x00, 0x00, 0xF7},
         TMemAPI::kReceiveUnknown},
        {"protect of an EQ entry", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x14, 0x01, 0x00, 0x05, 0x00, 0x01, 0xF7},
         TMemAPI::kReceiveUnknown},
        {"title cut short", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x41, 0x00, 0x05, 0x41, 0xF7}, TMemAPI::kReceiveMalformed},
        {"gate library missing", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x02, 0x00, 0x05, 0x00, 0x01, 0xF7},
         TMemAPI::kReceiveNoReceiver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receive(c.bytes), c.result);
    }
    for (int library : {0, 4, 6, 11}) {
        EXPECT_THAT(store(library).calls, IsEmpty());
    }
    EXPECT_EQ(api->refreshes, 0);
    EXPECT_FALSE(api->isDocumentModified());
}

// ---- Library blocks ------------------------------------------------------------------------------------

TEST_F(LibraryOperationTest, LibraryBlockOfTheRightSizeReplacesTheTable)
{
    Bytes directory(202);
    for (size_t i = 0; i < directory.size(); ++i) {
        // A descending pattern, so a reordered or shifted table would not match.
        directory[i] = uint8_t(0xFF - i);
    }
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x00, directory)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(store(0).writtenOrder, directory);

    Bytes order(34, 0x81);
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x0B, order)), TMemAPI::kReceiveApplied);
    EXPECT_EQ(store(11).writtenOrder, order);
    // Each block is answered with the table number in its third field.
    EXPECT_THAT(api->answers, ElementsAre(Answer{2, 0x13, 0x00, 0}, Answer{2, 0x13, 0x0B, 0}));
    EXPECT_EQ(api->refreshes, 2);
}

TEST_F(LibraryOperationTest, LibraryBlockOfAnotherSizeIsNotWrittenButAnswers)
{
    api->clearDocumentModified();
    api->refreshes = 0;
    // 200 bytes instead of the 202 of table 0x00 and 6100 instead of the 34 of table 0x0B are
    // refused. Table 0x05 is not known at all.
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x00, Bytes(200, 1))), TMemAPI::kReceiveRefused);
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x0B, Bytes(6100, 1))), TMemAPI::kReceiveRefused);
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x05, Bytes(34, 1))), TMemAPI::kReceiveRefused);
    EXPECT_EQ(api->lastLibraryBlockResult(), kMemErrRange) << "an unknown table";
    EXPECT_EQ(receive(Sysex::libraryBlock(0, 0x00, Bytes(200, 1))), TMemAPI::kReceiveRefused);
    EXPECT_EQ(api->lastLibraryBlockResult(), kMemErrSize);
    EXPECT_THAT(store(0).calls, IsEmpty());
    EXPECT_THAT(store(11).calls, IsEmpty());
    // All four refused blocks were still answered.
    EXPECT_EQ(api->answers.size(), 4u);
    // A refused block changed nothing: the windows are not reloaded, the document stays as it was.
    EXPECT_EQ(api->refreshes, 0);
    EXPECT_FALSE(api->isDocumentModified());
}

// Collects what is logged while it lives, with the protocol's debug output switched on.
class ProtocolLog {
public:
    ProtocolLog()
    {
        // Switches on the protocol's debug category and sends every message to collect, keeping
        // the previous handler.
        QLoggingCategory::setFilterRules(QStringLiteral("calvan.link.protocol.debug=true"));
        m_previous = qInstallMessageHandler(&ProtocolLog::collect);
    }
    ~ProtocolLog()
    {
        qInstallMessageHandler(m_previous);
        // Puts back the previous handler and empties the filter rules.
        QLoggingCategory::setFilterRules(QString());
        QMutexLocker locker(&s_mutex);
        s_lines.clear();
    }
    std::vector<QString> lines() const
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& line)
    {
        QMutexLocker locker(&s_mutex);
        s_lines.push_back(line);
    }
    QtMessageHandler m_previous = nullptr;
    // The lines are static because qInstallMessageHandler takes a plain function, and the mutex
    // guards them against messages from other threads.
    static inline QMutex s_mutex;
    static inline std::vector<QString> s_lines;
};

Bytes sceneDirectory(TMemAPI& api)
{
    Bytes directory(CSceneMemory::kDirectorySize);
    // Reads the directory under the memory API's lock. If library 0 is not a CSceneMemory, the
    // expectation fails with kMemErrNotReady.
    api.lock();
    auto* scenes = dynamic_cast<CSceneMemory*>(api.mixerMemory()->libraries()[0]);
    EXPECT_EQ(scenes != nullptr ? scenes->readDirectory(directory) : kMemErrNotReady, kMemOk);
    api.unlock();
    return directory;
}

// A scene directory from the console that the scene memory refuses (entries 0 and 1 exchanged) leaves
// the editor's directory as it was and is reported: the receive result, the library's result code and
// a debug trace. A directory that is taken reports kMemOk.
TEST(LibraryBlockResultTest, ARefusedSceneDirectoryIsReportedWithItsResultCode)
{
    TMemAPI api(nullptr);
    const Bytes before = sceneDirectory(api);
    Bytes exchanged = before;
    // Swaps bytes 0 to 1 with bytes 2 to 3, the first two entries, which the scene memory refuses.
    std::swap_ranges(exchanged.begin(), exchanged.begin() + 2, exchanged.begin() + 2);
    Bytes moved = before;
    // Swaps bytes 20 to 21 with bytes 22 to 23, an exchange of two later entries, which is taken.
    std::swap_ranges(moved.begin() + 20, moved.begin() + 22, moved.begin() + 22);
    {
        ProtocolLog log;
        const Bytes message = Sysex::libraryBlock(0, Sysex::kLibraryBlockSceneDirectory, exchanged);
        EXPECT_EQ(api.receiveMessage(int(message.size()), message.data()), TMemAPI::kReceiveRefused);
        EXPECT_EQ(api.lastLibraryBlockResult(), kMemErrBadData);
        EXPECT_EQ(sceneDirectory(api), before);
        const std::vector<QString> lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            // The trace must carry the code, here -2.
            return line.contains(QStringLiteral("refused with -2"));
        })) << "the refusal is traced with its code";
    }
    const Bytes message = Sysex::libraryBlock(0, Sysex::kLibraryBlockSceneDirectory, moved);
    EXPECT_EQ(api.receiveMessage(int(message.size()), message.data()), TMemAPI::kReceiveApplied);
    EXPECT_EQ(api.lastLibraryBlockResult(), kMemOk);
    EXPECT_EQ(sceneDirectory(api), moved);
}

// ---- Bulk dumps --------------------------------------------------------------------------------------

TEST_F(ProtocolReaderTest, DumpBlocksAreCheckedDecodedAndHandedOver)
{
    // Bytes at or above 0x80 survive the dump's encoding unchanged.
    EXPECT_EQ(receive(Sysex::bulkDump(0, 'Q', 40, 0, 0, Bytes{0x80, 0x01, 0xFF})), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(Sysex::bulkDump(0, 'a', 5, 1, 2, Bytes(3072, 0xA5))), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(Sysex::bulkDump(0, 'S', 256, 0, 0, Bytes{})), TMemAPI::kReceiveHandedOn);
    ASSERT_EQ(api->blocks.size(), 3u);
    EXPECT_EQ(api->blocks[0].letter, 'Q');
    // Letter numbers count from 0 on the console, so 40 becomes 41 and 5 becomes 6. The 'S' number
    // 256 is passed through as it is.
    EXPECT_EQ(api->blocks[0].number, 41) << "console numbers of library letters count from 0";
    EXPECT_EQ(api->blocks[0].data, (Bytes{0x80, 0x01, 0xFF}));
    EXPECT_EQ(api->blocks[1].number, 6);
    EXPECT_EQ(api->blocks[1].blockIndex, 1);
    EXPECT_EQ(api->blocks[1].lastBlockIndex, 2);
    EXPECT_EQ(api->blocks[1].data, Bytes(3072, 0xA5));
    EXPECT_EQ(api->blocks[2].number, 256);
    EXPECT_THAT(api->blocks[2].data, IsEmpty());

    api->bulkTakesBlocks = false;
    // With bulkTakesBlocks off the 'Z' dump has no receiver, and a dump for device 1 is another
    // device's. Only one more block reaches the list.
    EXPECT_EQ(receive(Sysex::bulkDump(0, 'Z', 1, 0, 0, Bytes{1})), TMemAPI::kReceiveNoReceiver);
    EXPECT_EQ(receive(Sysex::bulkDump(1, 'Q', 40, 0, 0, Bytes{1})), TMemAPI::kReceiveOtherDevice);
    EXPECT_EQ(api->blocks.size(), 4u);
}

} // namespace

} // namespace mem_api_protocol_test
