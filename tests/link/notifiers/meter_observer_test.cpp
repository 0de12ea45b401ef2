// Meter observation: the slot layout and request codes, the windows of level and gain-reduction
// meters, subscriptions and the requests they cause, meter data kept inside the meters it names,
// the update cycle, suspending and switching metering off, and the whole path with the emulator.
#include "support/link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/observers/meter_observer_element.h"
#include "link/sysex/sysex_protocol.h"

#include <gtest/gtest.h>

#include <thread>

using namespace LinkTest;

namespace {

// Raw meter element indices of the proxy, used as the element argument of the slot and request
// functions.
constexpr int kInput = TMeterObserverProxy::kMeterInputRaw;
constexpr int kBus = TMeterObserverProxy::kMeterBusRaw;
constexpr int kAUX = TMeterObserverProxy::kMeterAUXRaw;
constexpr int kMatrix = TMeterObserverProxy::kMeterMatrixRaw;
constexpr int kStereo = TMeterObserverProxy::kMeterStereoRaw;
constexpr int kEffect = TMeterObserverProxy::kMeterEffectRaw;
// A setup element and its peak-hold parameter, written in SlotsFollowThePeakHoldSetting.
constexpr int kSetupMeterSetup = 139;
constexpr int kMeterSetupPeakHold = 6;

// Packs a value as a stored meter level: the bits above the lowest seven go to the high byte and
// the lowest seven stay in the low byte, so 0x100 becomes 0x0200 and 0x200 becomes 0x0400.
uint16_t sample(int value)
{
    return uint16_t((value >> 7) << 8 | (value & 0x7F));
}

TEST(MeterLayoutTest, SlotsOfEveryMeterElement)
{
    struct Case {
        int element;
        int parameter;
        int channel;
        int slot;
    };
    // The expected slots number every meter one after the other, each element taking parameter
    // times channels plus channel: inputs 6 by 96 fill 0 to 575, buses 4 by 8 start at 576, AUX 4
    // by 12 at 608, matrices 4 by 8 at 656, stereo 4 by 2 at 688, effects 32 by 8 at 696; for
    // example effect parameter 31, channel 7 is 696 + 31 * 8 + 7 = 951.
    const Case cases[] = {
        {kInput, 0, 0, 0},     {kInput, 5, 95, 575},  {kBus, 0, 0, 576},    {kBus, 3, 7, 607},
        {kAUX, 0, 0, 608},     {kAUX, 3, 11, 655},    {kMatrix, 0, 0, 656}, {kMatrix, 3, 7, 687},
        {kStereo, 0, 0, 688},  {kStereo, 3, 1, 695},  {kEffect, 0, 0, 696}, {kEffect, 31, 7, 951},
        // No meter there.
        {kInput, 6, 0, -1},    {kInput, 0, 96, -1},   {kBus, 4, 0, -1},     {kBus, 0, 8, -1},
        {kEffect, 32, 0, -1},  {kInput, -1, 0, -1},   {kInput, 0, -1, -1},  {27, 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMeterObserverProxy::meterSlot(c.element, c.parameter, c.channel), c.slot)
            << c.element << " " << c.parameter << " " << c.channel;
    }
}

TEST(MeterLayoutTest, RequestCodesAskForInputsInBlocksOf24)
{
    struct Case {
        int element;
        int parameter;
        int channel;
        quint32 code;
    };
    // In the expected codes the top byte is the kind, then the parameter, the first channel and
    // the count; inputs are rounded down to a block of 24, so parameter 2, channel 30 starts at 24
    // (0x18) and gives 0x00021818; a meter without a slot gives 0.
    const Case cases[] = {
        {kInput, 0, 5, 0x00000018},  {kInput, 0, 23, 0x00000018}, {kInput, 2, 30, 0x00021818},
        {kInput, 5, 95, 0x00054818}, {kBus, 1, 3, 0x01010008},    {kAUX, 0, 11, 0x0200000C},
        {kMatrix, 3, 0, 0x03030008}, {kStereo, 3, 1, 0x04030002}, {kEffect, 16, 2, 0x06100008},
        {kBus, 0, 8, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMeterObserverProxy::meterRequestCode(c.element, c.parameter, c.channel), c.code)
            << c.element << " " << c.parameter << " " << c.channel;
    }
}

// ---- One slot ----------------------------------------------------------------------------------------

class MeterSlotTest : public ::testing::Test {
protected:
    // Both slots trigger straight into the recording widget, so each value a slot passes on
    // becomes one recorded call.
    MeterSlotTest()
    {
        for (CMeterObserverElement* slot : {&level, &reduction}) {
            QObject::connect(slot, &TObserverProxy::trigger, &widget,
                             [this](const UINT8* data, int operation, UInt32 extra) {
                                 widget.process(data, operation, extra);
                             });
        }
    }

    // The last trigger: level, peak.
    std::pair<uint16_t, uint16_t> lastSent() const
    {
        // The first four bytes of the last call, read as two big-endian 16-bit values: the level,
        // then the peak.
        const Bytes data = widget.calls().back().data;
        return {uint16_t(data[0] << 8 | data[1]), uint16_t(data[2] << 8 | data[3])};
    }

    CMeterObserverElement level{CMeterObserverElement::kLevelMeter};
    CMeterObserverElement reduction{CMeterObserverElement::kReductionMeter};
    RecordingReceiver widget{4};
};

TEST_F(MeterSlotTest, LevelMeterPassesTheHighestSampleOfTheWindowOnce)
{
    level.updateMeter(); // the first update passes the empty level on
    widget.clear();
    // Samples are compared high byte first: 0x30,0x05 beats 0x30,0x01 and 0x02,0x7F, so the window
    // sends 0x3005.
    level.accumulate(0x10, 0x00);
    level.accumulate(0x30, 0x05);
    level.accumulate(0x30, 0x01);
    level.accumulate(0x02, 0x7F);
    level.updateMeter();
    ASSERT_EQ(widget.count(), 1);
    EXPECT_EQ(lastSent().first, 0x3005);
    EXPECT_EQ(lastSent().second, 0) << "no peak without peak hold";

    level.updateMeter();
    EXPECT_EQ(widget.count(), 1) << "nothing received, nothing sent";

    // 0x0100 is below the earlier 0x3005 but still passed on, since each update starts a new
    // window.
    level.accumulate(0x01, 0x00);
    level.updateMeter();
    EXPECT_EQ(lastSent().first, 0x0100) << "a new window starts low";
}

TEST_F(MeterSlotTest, PeakHoldKeepsThePeakAcrossWindowsUntilSwitchedOff)
{
    level.peakHoldChange(1);
    level.accumulate(0x40, 0x00);
    level.updateMeter();
    // With peak hold, the second window sends its own level 0x2000 while the peak stays at the
    // 0x4000 of the first.
    level.accumulate(0x20, 0x00);
    level.updateMeter();
    EXPECT_EQ(lastSent(), (std::pair<uint16_t, uint16_t>{0x2000, 0x4000}));

    level.peakHoldChange(0);
    EXPECT_EQ(level.peak(), 0) << "cleared at once";
    level.updateMeter();
    EXPECT_EQ(lastSent().second, 0);
}

TEST_F(MeterSlotTest, GainReductionMeterKeepsTheSmallestSampleAndResetsToNoReduction)
{
    reduction.updateMeter();
    EXPECT_EQ(lastSent().first, 0x3F7F) << "the empty reduction level is 63, 127";
    // The smallest of 0x3F00, 0x2010 and 0x3000 is 0x2010, the level sent below.
    reduction.accumulate(0x3F, 0x00);
    reduction.accumulate(0x20, 0x10);
    reduction.accumulate(0x30, 0x00);
    reduction.updateMeter();
    EXPECT_EQ(lastSent().first, 0x2010);

    // After the reset the meter sends the no-reduction level once; the extra update sends nothing.
    reduction.resetMeter();
    reduction.updateMeter();
    EXPECT_EQ(lastSent().first, 0x3F7F);
    const int sent = widget.count();
    reduction.updateMeter();
    EXPECT_EQ(widget.count(), sent) << "passed on once";
}

TEST_F(MeterSlotTest, ChangedMeteringPointClearsTheLevels)
{
    level.positionChange(1);
    level.accumulate(0x30, 0x00);
    // Setting the same metering point again keeps the accumulated level; only a different point
    // clears it.
    level.positionChange(1);
    EXPECT_EQ(level.level(), 0x3000) << "same point: kept";
    level.positionChange(2);
    EXPECT_EQ(level.level(), 0);
    EXPECT_EQ(level.meterPoint(), 2);
}

// ---- The hub --------------------------------------------------------------------------------------

class MeterHubTest : public ::testing::Test {
protected:
    MeterHubTest()
    {
        // The output records every MIDI message sent; the drain and clear make sure messages from
        // start-up are not counted by the tests.
        api->setMidiOutput(new LoggingOutput(log));
        EXPECT_TRUE(drain(*api));
        log->clear();
    }

    TMeterObserverProxy& hub() { return *api->meterHub(); }

    std::vector<Bytes> meterRequests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& message : log->messages()) {
            if (message.size() == 12 && message[5] == 0x21 && message[6] != 0x7F) {
                requests.push_back(message);
            }
        }
        return requests;
    }
    int stopRequests() const
    {
        int count = 0;
        for (const Bytes& message : log->messages()) {
            count += message == Sysex::meterStopRequest(0) ? 1 : 0;
        }
        return count;
    }
    // Builds a meter-data message from a kind, parameter, first channel and consecutive samples,
    // one per channel from the first on.
    static Bytes data(int kind, int parameter, int first, const std::vector<int>& values)
    {
        std::vector<uint16_t> samples;
        for (const int value : values) {
            samples.push_back(uint16_t(value));
        }
        return Sysex::meterData(0, kind, parameter, first, samples);
    }
    // Meter data as the reader hands it over: with two more F7 bytes behind.
    void receive(Bytes message)
    {
        message.push_back(0xF7);
        message.push_back(0xF7);
        // notify gets only a pointer, no length.
        hub().notify(message.data());
    }

    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    RecordingReceiver first{4};
    RecordingReceiver second{4};
};

TEST_F(MeterHubTest, FirstSubscriptionRequestsAtOnceAndEvery8000Milliseconds)
{
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kMeterObserverKey), nullptr);
    // The first subscription makes the hub the meter observer and sends one request for the block
    // of 24 inputs holding channel 5.
    api->subscribeMeter(true, &first, kInput, 0, 5);
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kMeterObserverKey), &hub());
    EXPECT_EQ(meterRequests(), std::vector<Bytes>{Sysex::meterRequest(0, 0, 0, 0, 24)});
    ASSERT_NE(hub().requestTimer(), nullptr);
    EXPECT_TRUE(hub().requestTimer()->isActive());
    EXPECT_EQ(hub().requestTimer()->interval(), 8000);

    ASSERT_TRUE(expire(hub().requestTimer()));
    EXPECT_EQ(meterRequests().size(), 2u);
    EXPECT_TRUE(hub().requestTimer()->isActive()) << "armed again";

    // Unsubscribing the last one ends the repetition without a stop message.
    api->subscribeMeter(false, &first, kInput, 0, 5);
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kMeterObserverKey), nullptr);
    // With no subscriber left, the expiry sends nothing and does not arm the timer again.
    ASSERT_TRUE(expire(hub().requestTimer()));
    EXPECT_EQ(meterRequests().size(), 2u);
    EXPECT_FALSE(hub().requestTimer()->isActive());
    EXPECT_EQ(stopRequests(), 0);
}

TEST_F(MeterHubTest, WidgetsOfOneInputBlockShareOneRequest)
{
    api->subscribeMeter(true, &first, kInput, 0, 1);
    api->subscribeMeter(true, &second, kInput, 0, 5);
    // Channels 1 and 5 are in the same input block, so both subscriptions count under code 0x18
    // and only one request goes out.
    EXPECT_EQ(hub().subscriptions(), (QMap<quint32, int>{{0x00000018, 2}}));
    EXPECT_EQ(meterRequests().size(), 1u);

    api->subscribeMeter(true, &second, kBus, 0, 2);
    EXPECT_EQ(meterRequests().back(), Sysex::meterRequest(0, 1, 0, 0, 8)) << "a new code is requested alone";
    // The count is of subscriptions, so second's two meters count separately.
    EXPECT_EQ(hub().subscriberCount(), 3);

    ASSERT_TRUE(expire(hub().requestTimer()));
    const auto requests = meterRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2], Sysex::meterRequest(0, 0, 0, 0, 24)) << "every code, ascending";
    EXPECT_EQ(requests[3], Sysex::meterRequest(0, 1, 0, 0, 8));
}

TEST_F(MeterHubTest, MetersWithoutASlotAreIgnored)
{
    // Parameter 6 of the inputs and element 27 have no slot, and the unsubscription matches
    // nothing, so the hub stays empty and no message is sent.
    api->subscribeMeter(true, &first, kInput, 6, 0);
    api->subscribeMeter(true, &first, 27, 0, 0);
    api->subscribeMeter(false, &first, kInput, 0, 0); // never subscribed
    EXPECT_EQ(hub().subscriberCount(), 0);
    EXPECT_TRUE(log->messages().empty());
}

TEST_F(MeterHubTest, DataFillTheSlotsOfItsKindOnly)
{
    api->subscribeMeter(true, &first, kBus, 0, 6);
    api->subscribeMeter(true, &first, kBus, 0, 7);
    // Bus channels 6 and 7 of parameter 0 are slots 582 and 583; effect parameter 31, channels 6
    // and 7 are 950 and 951.
    api->subscribeMeter(true, &first, kBus, 1, 0); // slot 584, right after the buses' first parameter
    api->subscribeMeter(true, &first, kEffect, 31, 6);
    api->subscribeMeter(true, &first, kEffect, 31, 7);

    // Starting at channel 6, the third sample would be channel 8, which buses do not have.
    receive(data(1, 0, 6, {0x100, 0x200, 0x300}));     // the third sample is past the last bus
    receive(data(6, 31, 6, {0x400, 0x500, 0x600}));    // the third is past slot 951
    receive(data(7, 0, 0, {0x700}));                   // no such kind
    receive(data(1, 4, 0, {0x700}));                   // no such parameter
    receive(data(1, 0, 8, {0x700}));                   // no such channel
    receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x01, 0xF7}); // cut short
    receive(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x01, 0x00, 0x06, 0x02, 0xF7}); // half a sample

    EXPECT_EQ(hub().existingMeterElement(582)->level(), sample(0x100));
    EXPECT_EQ(hub().existingMeterElement(583)->level(), sample(0x200));
    // Samples are stored converted, as sample() packs them, and the sample past the last bus must
    // not land in slot 584.
    EXPECT_EQ(hub().existingMeterElement(584)->level(), 0) << "nothing spilled into the next parameter";
    EXPECT_EQ(hub().existingMeterElement(950)->level(), sample(0x400));
    EXPECT_EQ(hub().existingMeterElement(951)->level(), sample(0x500));
}

TEST_F(MeterHubTest, UpdateCyclePassesEachWindowOnceEvery100Milliseconds)
{
    api->subscribeMeter(true, &first, kInput, 0, 5);
    api->subscribeMeter(true, &second, kInput, 3, 5); // compressor gain reduction
    QTimer* timer = hub().updateTimer();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    ASSERT_TRUE(expire(timer)); // the first cycle passes the empty levels on
    first.clear();
    second.clear();

    for (const int value : {0x0500, 0x1200, 0x0800}) {
        // One value per channel of the input block, with only channel 5 set.
        std::vector<int> values(24, 0);
        values[5] = value;
        receive(data(0, 0, 0, values));
        // The reduction meter gets 0x1FFF minus each value: 0x1AFF, 0x0DFF and 0x17FF.
        values[5] = 0x1FFF - value;
        receive(data(0, 3, 0, values));
    }
    ASSERT_TRUE(expire(timer));
    ASSERT_EQ(first.count(), 1);
    // 0x1200 is 36 * 128 + 0, so it is sent as the bytes 0x24 and 0x00.
    EXPECT_EQ(first.calls()[0].data, (Bytes{0x24, 0x00, 0x00, 0x00})) << "the window's highest, 0x1200";
    ASSERT_EQ(second.count(), 1);
    // 0x0DFF is 27 * 128 + 127, so it is sent as the bytes 0x1B and 0x7F.
    EXPECT_EQ(second.calls()[0].data, (Bytes{0x1B, 0x7F, 0x00, 0x00})) << "the window's lowest, 0x0DFF";
    EXPECT_TRUE(timer->isActive()) << "the cycle goes on while subscribed";

    api->subscribeMeter(false, &first, kInput, 0, 5);
    api->subscribeMeter(false, &second, kInput, 3, 5);
    ASSERT_TRUE(expire(timer));
    EXPECT_FALSE(timer->isActive()) << "and ends without subscribers";
}

TEST_F(MeterHubTest, UnsubscribedWidgetIsNoLongerUpdated)
{
    api->subscribeMeter(true, &first, kInput, 0, 5);
    api->subscribeMeter(true, &second, kInput, 0, 5);
    // second still holds the same meter, so only first stops receiving updates.
    api->subscribeMeter(false, &first, kInput, 0, 5);
    first.clear();
    second.clear();
    ASSERT_TRUE(expire(hub().updateTimer()));
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(second.count(), 1);
}

TEST_F(MeterHubTest, SuspendedMeteringRequestsNothingAndTakesNoData)
{
    api->subscribeMeter(true, &first, kInput, 0, 0);
    log->clear();
    // Suspensions nest: the second adds a level but sends no second stop.
    hub().suspendMetering();
    hub().suspendMetering();
    EXPECT_EQ(stopRequests(), 1) << "the first suspension stops the console";
    ASSERT_TRUE(expire(hub().requestTimer()));
    EXPECT_TRUE(meterRequests().empty());
    // Data arriving while suspended are not stored in the slot.
    receive(data(0, 0, 0, {0x1000}));
    EXPECT_EQ(hub().existingMeterElement(0)->level(), 0);

    hub().resumeMetering();
    EXPECT_TRUE(meterRequests().empty()) << "still suspended once";
    // The last resumption comes from another thread; it sends the request at once, but the timer
    // is armed later on the user-interface thread, hence the wait.
    std::jthread([this] { hub().resumeMetering(); }).join(); // the bulk transfer's thread
    EXPECT_EQ(meterRequests().size(), 1u);
    EXPECT_TRUE(waitUntil([&] { return hub().requestTimer()->isActive(); })) << "armed on the user-interface thread";
    // One resumption more than the suspensions must not leave the hub suspended.
    hub().resumeMetering(); // one too many
    EXPECT_FALSE(hub().isSuspended());
}

TEST_F(MeterHubTest, SwitchingMeteringOffStopsAndResetsOnSwitchingOnRequests)
{
    api->subscribeMeter(true, &first, kInput, 0, 0);
    receive(data(0, 0, 0, {0x1000}));
    log->clear();
    api->setMeteringEnabled(false);
    EXPECT_FALSE(api->meteringEnabled());
    EXPECT_EQ(stopRequests(), 1);
    EXPECT_EQ(hub().existingMeterElement(0)->level(), 0) << "reset";
    // Switching off when already off sends nothing.
    api->setMeteringEnabled(false);
    EXPECT_EQ(stopRequests(), 1) << "no change";
    api->setMeteringEnabled(true);
    EXPECT_EQ(meterRequests().size(), 1u);
}

TEST_F(MeterHubTest, OnlineStateChangeResetsEverySlot)
{
    api->subscribeMeter(true, &first, kInput, 0, 0);
    receive(data(0, 0, 0, {0x1000}));
    api->setHardOnline();
    EXPECT_EQ(hub().existingMeterElement(0)->level(), 0);
}

TEST_F(MeterHubTest, SlotsFollowThePeakHoldSetting)
{
    api->subscribeMeter(true, &first, kInput, 0, 0);
    CMeterObserverElement* slot = hub().existingMeterElement(0);
    EXPECT_FALSE(slot->peakHoldEnabled());
    // The setting reaches the slot through the API's observers, which are told asynchronously, so
    // the test waits for the change.
    api->setValue(kSetupMeterSetup, kMeterSetupPeakHold, 0, 1, api->localMarks(), 0);
    EXPECT_TRUE(waitUntil([&] { return slot->peakHoldEnabled(); }));
    api->setValue(kSetupMeterSetup, kMeterSetupPeakHold, 0, 0, api->localMarks(), 0);
    EXPECT_TRUE(waitUntil([&] { return !slot->peakHoldEnabled(); }));
}

// ---- With the console emulator ---------------------------------------------------------------------

class MeterEmulatorTest : public ::testing::Test {
protected:
    MeterEmulatorTest()
    {
        cable.connect(*api);
        // Records channel 5 of every input meter message the console sends: samples start at
        // offset 9 and take two bytes each, so 9 + 10 skips channels 0 to 4.
        QObject::connect(&cable.console, &TConsoleEmulator::messageSent, [this](const QByteArray& message) {
            if (message.size() > 9 && uint8_t(message[5]) == 0x21 && message[6] == 0 && message[7] == 0) {
                channel5.push_back(Sysex::read14(uint8_t(message[9 + 10]), uint8_t(message[10 + 10])));
            }
        });
        EXPECT_TRUE(cable.drain(*api));
    }

    // Meter requests the console received, stop requests left out.
    std::vector<Bytes> requestsAtConsole() const
    {
        std::vector<Bytes> requests = cable.receivedStartingWith({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21});
        std::erase_if(requests, [](const Bytes& message) { return message[6] == Sysex::kMeterStop; });
        return requests;
    }

    ConsoleCable cable;
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    std::vector<int> channel5; // the console's readings of input 5, in the order sent
    RecordingReceiver widget{4};
};

TEST_F(MeterEmulatorTest, MetersReachTheWidgetOncePerCycleWithTheWindowsMaximum)
{
    api->subscribeMeter(true, &widget, kInput, 0, 5);
    // The console sees one active request, for the input block of channel 5.
    ASSERT_TRUE(waitUntil([&] { return cable.console.activeMeterRequests().size() == 1; }));
    EXPECT_EQ(cable.console.activeMeterRequests()[0], 0x00000018u);
    // The first cycle passes the empty level on; clearing afterwards leaves only the update for
    // the ticks below.
    ASSERT_TRUE(expire(api->meterHub()->updateTimer()));
    widget.clear();

    // Five ticks make the console send five readings, which together form one window.
    for (int tick = 0; tick < 5; ++tick) {
        cable.console.meterTick();
    }
    ASSERT_TRUE(waitUntil([&] { return channel5.size() == 5; }));
    ASSERT_TRUE(cable.roundTrip()); // the data arrive at the editor
    ASSERT_TRUE(expire(api->meterHub()->updateTimer()));
    ASSERT_EQ(widget.count(), 1);
    // The widget gets the highest of the five readings, split into its upper bits and its lowest
    // seven bits.
    const int highest = *std::max_element(channel5.begin(), channel5.end());
    EXPECT_EQ(widget.calls()[0].data[0], highest >> 7);
    EXPECT_EQ(widget.calls()[0].data[1], highest & 0x7F);

    ASSERT_TRUE(expire(api->meterHub()->updateTimer()));
    EXPECT_EQ(widget.count(), 1) << "no data, no update";
}

TEST_F(MeterEmulatorTest, RequestedAgainEvery8000MillisecondsButNotWhileSuspended)
{
    api->subscribeMeter(true, &widget, kInput, 0, 5);
    ASSERT_TRUE(waitUntil([&] { return requestsAtConsole().size() == 1; }));
    ASSERT_TRUE(expire(api->meterHub()->requestTimer()));
    ASSERT_TRUE(waitUntil([&] { return requestsAtConsole().size() == 2; }));

    // Suspending sends the stop, so the console ends its active requests; the expiry and the tick
    // after it must bring no new request.
    api->meterHub()->suspendMetering();
    ASSERT_TRUE(waitUntil([&] { return cable.console.activeMeterRequests().empty(); })) << "the console stopped";
    ASSERT_TRUE(expire(api->meterHub()->requestTimer()));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(requestsAtConsole().size(), 2u);
    cable.console.meterTick();
    ASSERT_TRUE(cable.drain(*api));

    // Resuming sends a request again, the third the console receives.
    api->meterHub()->resumeMetering();
    ASSERT_TRUE(waitUntil([&] { return requestsAtConsole().size() == 3; }));
}

TEST_F(MeterEmulatorTest, DamagedMeterDataFromTheConsoleAreDropped)
{
    api->subscribeMeter(true, &widget, kBus, 0, 7);
    ASSERT_TRUE(expire(api->meterHub()->updateTimer()));
    widget.clear();
    // Kind 7 does not exist, parameter 4 does not exist for buses, and the raw message ends after
    // one byte of a sample; none of the three may reach the widget.
    cable.sendFromConsole(Sysex::meterData(0, 7, 0, 7, std::vector<uint16_t>{0x1000}));
    cable.sendFromConsole(Sysex::meterData(0, 1, 4, 7, std::vector<uint16_t>{0x1000}));
    cable.sendFromConsole(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x01, 0x00, 0x07, 0x10, 0xF7});
    ASSERT_TRUE(cable.roundTrip());
    ASSERT_TRUE(expire(api->meterHub()->updateTimer()));
    EXPECT_EQ(widget.count(), 0);
}

} // namespace
