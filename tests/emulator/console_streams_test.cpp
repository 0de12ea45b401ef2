/*
 * Tests the emulator's timed streams: meter data asked for by kind, parameter and channel range,
 * and a time code started and stopped by request. Each test builds a Console, which records every
 * message the emulator sends. Setting an interval to 0 lets a test call meterTick or timeTick by
 * hand, while the timer tests wait on the emulator's own timers instead. A request only changes
 * the stream; its data arrive with the ticks, and take() empties the record between checks.
 * Streams end on a stop request, on the emulator's stop, or when their lifetime runs out without
 * renewal.
 */
#include "emulator_test_support.h"

#include "memory/elements/element.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace console_streams_test {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using EmulatorTest::Bytes;
using EmulatorTest::Console;
using R = TConsoleEmulator;

// Memory element and parameter that pick the time code's frame setting; FollowsTheFrameSetting
// writes 5 there, which gives 24 frames per second.
constexpr int kSetupTimeReference = 210;
constexpr int kTimeRefFrames = 4;

// Bus meters kMeterChannel (kind 1, parameter 0) of all eight buses.
const Bytes kBusMeterRequest = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x01, 0x00, 0x00, 0x00, 0x08, 0xF7};
// Input meters kMeterCompGR (kind 0, parameter 3) of channels 24-47.
const Bytes kInputReductionRequest = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x00, 0x03, 0x18, 0x00, 0x18, 0xF7};
// Kind 0x7F stops every meter stream at once: after it the active request list is empty.
const Bytes kMeterStop = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xF7};
// A time request with 0x00 starts the stream and one with 0x7F stops it; another value there is a
// bad request, and one byte more makes it malformed.
const Bytes kTimeStart = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0xF7};
const Bytes kTimeStop = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x7F, 0xF7};

// The 14-bit samples of a meter data message, after the check of its framing.
std::vector<int> samplesOf(const Bytes& message, int kind, int param, int first)
{
    EXPECT_GE(message.size(), 10u);
    // The reply header carries 0x10 at byte 2 where requests carry 0x30, and echoes kind,
    // parameter and first channel, which the bandwidth test uses to tell streams apart.
    EXPECT_THAT(Bytes(message.begin(), message.begin() + 9),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, uint8_t(kind), uint8_t(param), uint8_t(first)));
    EXPECT_EQ(message.back(), 0xF7);
    EXPECT_EQ(message.size() % 2, 0u) << "two bytes per sample";
    std::vector<int> samples;
    // Samples follow the nine header bytes as 7-bit pairs, high byte first, so 0x06 0x37 gives 6 ×
    // 128 + 55 = 823. Header and F7 add ten bytes, which keeps the size even.
    for (size_t i = 9; i + 1 < message.size(); i += 2) {
        EXPECT_LT(message[i], 0x80);
        EXPECT_LT(message[i + 1], 0x80);
        samples.push_back(message[i] << 7 | message[i + 1]);
    }
    return samples;
}

// ---- Meters ------------------------------------------------------------------------------------

TEST(EmulatorMeters, SendOneMessagePerRequestAndTickUntilStopped)
{
    Console console;
    console.emulator.setMeterInterval(0); // ticks by hand
    EXPECT_EQ(console.receive(kBusMeterRequest), R::kStreamChanged);
    EXPECT_EQ(console.receive(kInputReductionRequest), R::kStreamChanged);
    EXPECT_EQ(console.receive(kBusMeterRequest), R::kStreamChanged) << "a renewal";
    // Each code packs kind, parameter, first channel and count a byte each, so the renewed bus
    // request shows once and sorts after the kind-0 reduction request.
    EXPECT_THAT(console.emulator.activeMeterRequests(), ElementsAre(0x00031818u, 0x01000008u));
    EXPECT_THAT(console.sent, IsEmpty()) << "data come with the ticks";

    // One tick sends one message per active request, so the renewal adds no third message.
    console.emulator.meterTick();
    std::vector<Bytes> sent = console.take();
    ASSERT_EQ(sent.size(), 2u);
    // in ascending request code: the input reduction meters first
    const std::vector<int> reduction = samplesOf(sent[0], 0, 3, 24);
    EXPECT_EQ(reduction.size(), 24u);
    for (int sample : reduction) {
        EXPECT_LE(sample, int(TMeterLevels::kFullScale));
        EXPECT_GE(sample, int(TMeterLevels::kFullScale) - 2400) << "gain reduction stays near the top";
    }
    const std::vector<int> buses = samplesOf(sent[1], 1, 0, 0);
    EXPECT_EQ(buses.size(), 8u);
    // Ten framing bytes plus eight samples of two bytes each.
    EXPECT_EQ(sent[1].size(), 26u);

    EXPECT_EQ(console.receive(kMeterStop), R::kStreamChanged);
    EXPECT_THAT(console.emulator.activeMeterRequests(), IsEmpty());
    console.emulator.meterTick();
    EXPECT_THAT(console.sent, IsEmpty());
}

// The meter requests of a window full of meters ask for far more than a cable carries. Driven by their
// timers the streams keep within their bandwidth, and each stream still gets its turn.
TEST(EmulatorMeters, TimerDrivenStreamsKeepWithinTheirBandwidthAndTakeTurns)
{
    Console console;
    // Lifetime 0 keeps the requests from expiring during the three seconds, so only the bandwidth
    // limit decides what goes out.
    console.emulator.setStreamLifetime(0);
    std::set<std::vector<uint8_t>> requested;
    // Four parameters times four blocks of 24 input channels, plus the bus request below:
    // seventeen streams.
    for (int param = 0; param < 4; ++param) {
        for (int first = 0; first < 96; first += 24) {
            ASSERT_EQ(console.receive(Sysex::meterRequest(0, 0, param, first, 24)), R::kStreamChanged);
            requested.insert({0, uint8_t(param), uint8_t(first)});
        }
    }
    ASSERT_EQ(console.receive(Sysex::meterRequest(0, 1, 0, 0, 8)), R::kStreamChanged);
    requested.insert({1, 0, 0});
    ASSERT_EQ(console.receive(kTimeStart), R::kStreamChanged);
    // Intervals are in milliseconds; the loops run a second's worth of ticks without waiting.
    const int meterTicksPerSecond = 1000 / console.emulator.meterInterval();
    const int timeTicksPerSecond = 1000 / console.emulator.timeInterval();

    std::set<std::vector<uint8_t>> served;
    for (int second = 0; second < 3; ++second) {
        for (int tick = 0; tick < meterTicksPerSecond; ++tick) {
            console.emulator.meterTick();
        }
        for (int tick = 0; tick < timeTicksPerSecond; ++tick) {
            console.emulator.timeTick();
        }
        size_t bytes = 0;
        int timeMessages = 0;
        for (const Bytes& message : console.take()) {
            bytes += message.size();
            // Byte 5 tells meter data (0x21) from time code (0x22); bytes 6 to 8 name the meter
            // stream.
            if (message[5] == 0x21) {
                served.insert({message[6], message[7], message[8]});
            } else {
                ++timeMessages;
            }
        }
        EXPECT_EQ(timeMessages, timeTicksPerSecond) << "the time code is never held back";
        // One message may overdraw a second's share; the next second pays it back.
        EXPECT_LE(bytes, size_t(console.emulator.streamBandwidth() + 58)) << "second " << second;
    }
    EXPECT_EQ(served, requested) << "every stream had its turn";
    EXPECT_EQ(console.emulator.streamBandwidth(), TConsoleEmulator::kCableBytesPerSecond / 2);

    // Without a limit every stream goes out on every tick.
    console.emulator.setStreamBandwidth(0);
    console.emulator.meterTick();
    // With the limit off one tick sends a message for each of the seventeen streams.
    EXPECT_EQ(console.take().size(), requested.size());
}

TEST(EmulatorMeters, LevelsMoveAndRepeatForTheSameSeed)
{
    auto run = [](uint32_t seed) {
        Console console;
        console.emulator.setMeterInterval(0);
        // Reseeding makes the readings depend only on the seed: two runs with seed 7 match and a
        // run with seed 8 differs.
        console.emulator.meterLevels().reseed(seed);
        console.receive(kBusMeterRequest);
        std::vector<std::vector<int>> readings;
        for (int tick = 0; tick < 20; ++tick) {
            console.emulator.meterTick();
            // at(0) fails the run if a tick sent nothing.
            readings.push_back(samplesOf(console.take().at(0), 1, 0, 0));
        }
        return readings;
    };
    const auto first = run(7);
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
    EXPECT_NE(first.front(), first.back()) << "the levels move";
}

TEST(EmulatorMeters, StreamsEndAfterTheirLifetimeUnlessRenewed)
{
    Console console;
    console.emulator.setMeterInterval(50);
    console.emulator.setStreamLifetime(120); // three messages
    console.receive(kBusMeterRequest);
    for (int tick = 0; tick < 2; ++tick) {
        console.emulator.meterTick();
    }
    console.receive(kBusMeterRequest); // renewed: three more
    for (int tick = 0; tick < 5; ++tick) {
        console.emulator.meterTick();
    }
    // Two ticks use two of the first three messages; the renewal restarts the lifetime for three
    // more, and the last two ticks send nothing: 2 + 3 = 5.
    EXPECT_EQ(console.take().size(), 5u);
    EXPECT_THAT(console.emulator.activeMeterRequests(), IsEmpty());
}

TEST(EmulatorMeters, TimerSendsWhileRequested)
{
    Console console;
    // These tests rely on the emulator's own timer, so they wait instead of ticking.
    console.emulator.setMeterInterval(5);
    console.emulator.setStreamLifetime(0);
    console.receive(kBusMeterRequest);
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return console.sent.size() >= 3; }));
    console.receive(kMeterStop);
    // Discarding what arrived before the stop means anything seen afterwards came after it.
    console.take();
    ASSERT_TRUE(EmulatorTest::waitTimerIntervals(5));
    EXPECT_THAT(console.sent, IsEmpty());
}

TEST(EmulatorMeters, RefusesRequestsOutsideTheMeters)
{
    struct Case {
        const char* name;
        Bytes request;
        TConsoleEmulator::EReceiveResult result;
    };
    // Out-of-range fields give kBadRequest and a request of the wrong length kMalformed; neither
    // adds an active request. Each case gets a fresh Console.
    const Case cases[] = {
        {"kind 7", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x07, 0x00, 0x00, 0x00, 0x08, 0xF7}, R::kBadRequest},
        {"bus parameter 4", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x01, 0x04, 0x00, 0x00, 0x08, 0xF7}, R::kBadRequest},
        {"count 0", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}, R::kBadRequest},
        {"inputs 90-113", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x00, 0x00, 0x5A, 0x00, 0x18, 0xF7}, R::kBadRequest},
        {"stereo channel 2", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x04, 0x00, 0x02, 0x00, 0x01, 0xF7}, R::kBadRequest},
        {"11 bytes", {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x01, 0x00, 0x00, 0x08, 0xF7}, R::kMalformed},
    };
    for (const Case& c : cases) {
        Console console;
        console.emulator.setMeterInterval(0);
        EXPECT_EQ(console.receive(c.request), c.result) << c.name;
        EXPECT_THAT(console.emulator.activeMeterRequests(), IsEmpty()) << c.name;
    }
    // The effect kind accepts parameter 0x1F with a count of 8.
    Console console;
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x06, 0x1F, 0x00, 0x00, 0x08, 0xF7}),
              R::kStreamChanged)
        << "effect VU 8 of all units";
}

// ---- Time code ---------------------------------------------------------------------------------

TEST(EmulatorTimeCode, RunsFromTheStartRequestToTheStopRequest)
{
    Console console;
    console.emulator.setTimeInterval(0);
    console.emulator.timeCode().set(1, 2, 3, 4, 0);
    console.emulator.timeTick();
    EXPECT_THAT(console.sent, IsEmpty()) << "nothing before the request";

    EXPECT_EQ(console.receive(kTimeStart), R::kStreamChanged);
    EXPECT_TRUE(console.emulator.isTimeStreamRunning());
    // The first tick advances the clock before sending, so the first message reads frame 7, not 4.
    console.emulator.timeTick();
    console.emulator.timeTick();
    // 01:02:03 and 4 frames at 30 frames per second, then 100 ms (three frames) per tick
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x22, 0x00, 0x01, 0x02, 0x03, 0x07, 0xF7},
                                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x22, 0x00, 0x01, 0x02, 0x03, 0x0A, 0xF7}));

    EXPECT_EQ(console.receive(kTimeStop), R::kStreamChanged);
    EXPECT_FALSE(console.emulator.isTimeStreamRunning());
    console.emulator.timeTick();
    EXPECT_THAT(console.sent, IsEmpty());

    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x01, 0xF7}), R::kBadRequest);
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0x00, 0xF7}), R::kMalformed);
    // Neither refused request starts the stream.
    EXPECT_FALSE(console.emulator.isTimeStreamRunning());
}

TEST(EmulatorTimeCode, FollowsTheFrameSettingAndCarriesOver)
{
    Console console;
    console.emulator.setTimeInterval(0);
    console.emulator.memory().element(kSetupTimeReference)->setValue(0, kTimeRefFrames, 5, 0); // 24 frames
    console.emulator.timeCode().set(23, 59, 59, 23, 5);
    console.receive(kTimeStart);
    console.emulator.timeTick(); // 100 ms: past midnight
    // 23 frames plus 100 ms (2.4 frames at 24 fps) is 25.4, which carries past 23:59:59 into the
    // next day and leaves frame 1.
    EXPECT_THAT(console.take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x22, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7}));
}

TEST(EmulatorTimeCode, TimerSendsAndTheLifetimeEndsTheStream)
{
    Console console;
    console.emulator.setTimeInterval(5);
    console.emulator.setStreamLifetime(15); // three messages
    console.receive(kTimeStart);
    // Waits for the lifetime to end the stream, then a few intervals more to show nothing follows:
    // 15 ms at 5 ms per message is three messages.
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return !console.emulator.isTimeStreamRunning(); }));
    ASSERT_TRUE(EmulatorTest::waitTimerIntervals(5));
    EXPECT_EQ(console.take().size(), 3u);
}

TEST(EmulatorStreams, StopEndsEveryStream)
{
    Console console;
    console.emulator.setMeterInterval(0);
    console.emulator.setTimeInterval(0);
    console.emulator.start();
    // Drops whatever start() sent, so the last check sees only what follows stop().
    console.take();
    console.receive(kBusMeterRequest);
    console.receive(kTimeStart);
    // stop ends the meter and time streams together with the emulator, so neither tick below sends
    // anything.
    console.emulator.stop();
    console.emulator.meterTick();
    console.emulator.timeTick();
    EXPECT_THAT(console.sent, IsEmpty());
    EXPECT_FALSE(console.emulator.isStarted());
}

} // namespace

} // namespace console_streams_test
