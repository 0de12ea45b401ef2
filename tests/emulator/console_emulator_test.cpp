/*
 * Tests the console emulator's parameter traffic end to end. Each case builds a fresh Console,
 * feeds raw system-exclusive bytes through receive, and checks three things: the EReceiveResult
 * returned, the values left in memory, and the messages taken from what the console sent. The
 * stored and store helpers read and write the emulator's memory directly, bypassing messages, so
 * tests can set up or check state without producing output. The areas covered are heartbeats,
 * single and run requests and changes, echo modes, reports started from the console side, refused
 * and random input, the two library tables, and fault injection on outgoing messages.
 */
#include "emulator_test_support.h"

#include "memory/base/mem_result.h"
#include "memory/elements/element.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace console_emulator_test {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using EmulatorTest::Bytes;
using EmulatorTest::Console;
using R = TConsoleEmulator;

// Element numbers of the memory used below.
constexpr int kInputFader = 27;      // area 1, element 27: 96 channels, 2 parameters
constexpr int kInputEQ = 31;         // area 1: 96 channels, 16 parameters
constexpr int kBackupCurrentFs = 291; // area 4, element 35
constexpr int kAutomixInfo = 341;    // area 4, element 85
constexpr int kDawOpGate = 406;      // area 4, element 150: the three-byte element field
constexpr int kOstrlWindow = 414;    // the console's window requests: area 5, element 0
constexpr int kSceneReserved = 103;  // 140 channels
constexpr int kBackupLCDCursorPos = 258; // 512 channels
constexpr int kHuiPanel = 298;       // 140 parameters

// The memory takes the channel before the parameter, while both helpers take the parameter first.
int stored(Console& console, int element, int param, int channel)
{
    return console.emulator.memory().element(element)->value(channel, param);
}

void store(Console& console, int element, int param, int channel, int value)
{
    // Writes straight into memory. The tests rely on this sending nothing: a take after several
    // stores and one request finds only the answer.
    console.emulator.memory().element(element)->setValue(channel, param, value, 0);
}

// ---- Heartbeat ---------------------------------------------------------------------------------

TEST(EmulatorHeartbeat, StartSendsOneAtOnceThenAtTheInterval)
{
    Console console;
    // A short interval lets three timer heartbeats arrive quickly. start sends the first heartbeat
    // at once, before any timer fires.
    console.emulator.setHeartbeatInterval(5);
    console.emulator.start();
    // Byte 2 is 0x10, with device number 0 in its low nibble; the next test shows 0x15 for device
    // 5.
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}));

    // take empties console.sent, so this wait counts only heartbeats sent after the first.
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return console.sent.size() >= 3; }));
    for (const Bytes& message : console.take()) {
        EXPECT_EQ(message, (Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}));
    }

    // After stop, five timer intervals pass with nothing sent.
    console.emulator.stop();
    ASSERT_TRUE(EmulatorTest::waitTimerIntervals(5));
    EXPECT_THAT(console.sent, IsEmpty()) << "no heartbeat after stop";
}

TEST(EmulatorHeartbeat, CarriesTheDeviceNumberAndIntervalZeroMeansByHand)
{
    Console console;
    // Device numbers run from 0 to 15. 16 and -1 are refused, while 5 is kept and shows up as 0x15
    // in the heartbeat.
    EXPECT_FALSE(console.emulator.setDeviceNumber(16));
    EXPECT_FALSE(console.emulator.setDeviceNumber(-1));
    ASSERT_TRUE(console.emulator.setDeviceNumber(5));
    // Interval 0 starts no timer, so heartbeats come only from explicit heartbeatTick calls.
    console.emulator.setHeartbeatInterval(0);
    console.emulator.start();
    ASSERT_TRUE(EmulatorTest::waitTimerIntervals(5));
    EXPECT_THAT(console.sent, IsEmpty()) << "no timer, no heartbeat";
    console.emulator.heartbeatTick();
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x15, 0x3E, 0x06, 0x7F, 0xF7}));
}

// ---- Parameter requests ------------------------------------------------------------------------

struct RequestCase {
    const char* name;
    int element;
    int param;
    int channel;
    int value;
    Bytes request;
    Bytes answer;
};

TEST(EmulatorParameterRequests, AnswersWithTheStoredValue)
{
    // Values travel as four 7-bit bytes, most significant first. 823 is 6 * 128 + 55, sent as 00
    // 00 06 37. 7251968 is 3 * 2^21 + 58 * 2^14 + 80 * 128, so it needs the fourth byte. Requests
    // carry 0x30 in byte 2 and answers carry 0x10. The element byte is one above the element's
    // number within its area: area 1 element 27 goes out as 0x1C, and area 4 element 35 as 0x24.
    const RequestCase cases[] = {
        {"kInputFader channel 5", kInputFader, 0, 5, 823,
         {0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7},
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}},
        {"kBackupCurrentFs", kBackupCurrentFs, 0, 0, 3,
         {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7},
         {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xF7}},
        {"kAutomixInfo size, a value above 21 bits", kAutomixInfo, 1, 0, 7251968,
         {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x56, 0x01, 0x00, 0xF7},
         {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x56, 0x01, 0x00, 0x03, 0x3A, 0x50, 0x00, 0xF7}},
        {"three-byte element field", kDawOpGate, 1, 0, 100,
         {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x00, 0x00, 0x18, 0x01, 0x00, 0xF7},
         {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x00, 0x00, 0x18, 0x01, 0x00, 0x00, 0x00, 0x00, 0x64, 0xF7}},
    };
    for (const RequestCase& c : cases) {
        // A fresh console per case, so one case's stored value cannot answer another case's
        // request.
        Console console;
        store(console, c.element, c.param, c.channel, c.value);
        EXPECT_EQ(console.receive(c.request), R::kAnswered) << c.name;
        EXPECT_THAT(console.take(), ElementsAre(c.answer)) << c.name;
    }
}

// An idle console plays no automix sequence: bit 0 of the sequence status is set from the start and
// again after a factory reset.
TEST(EmulatorParameterRequests, AnIdleConsoleReportsItsAutomixStopped)
{
    const Bytes request = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x56, 0x00, 0x00, 0xF7};
    const Bytes stopped = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7};
    Console console;
    EXPECT_EQ(console.receive(request), R::kAnswered);
    EXPECT_THAT(console.take(), ElementsAre(stopped));

    // Writing 0 over the status first shows that factoryReset sets bit 0 again rather than keeping
    // the stored value.
    store(console, kAutomixInfo, 0, 0, 0);
    console.emulator.factoryReset();
    EXPECT_EQ(console.receive(request), R::kAnswered);
    EXPECT_THAT(console.take(), ElementsAre(stopped));
}

TEST(EmulatorParameterRequests, RunRequestsAreAnsweredWithRuns)
{
    Console console;
    const int values[16] = {1, 40, 127, -180, 1, 5, 6, -7, 8, 9, 10, 11, 12, -13, 1, 0};
    // All sixteen parameters of channel 3 are set, so every slot of the run answer has a known
    // value.
    for (int param = 0; param < 16; ++param) {
        store(console, kInputEQ, param, 3, values[param]);
    }
    // kInputEQ, parameter byte 7F, channel 3: sixteen values in parameter order
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x20, 0x7F, 0x03, 0xF7}), R::kAnswered);
    // Negative values use 28-bit two's complement in the same four bytes: -180 is 2^28 - 180, sent
    // as 7F 7F 7E 4C. Each parameter value takes four bytes, in parameter order.
    const Bytes expected = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x20, 0x7F, 0x03, //
                            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x7F,
                            0x7F, 0x7F, 0x7E, 0x4C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05,
                            0x00, 0x00, 0x00, 0x06, 0x7F, 0x7F, 0x7F, 0x79, 0x00, 0x00, 0x00, 0x08,
                            0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0B,
                            0x00, 0x00, 0x00, 0x0C, 0x7F, 0x7F, 0x7F, 0x73, 0x00, 0x00, 0x00, 0x01,
                            0x00, 0x00, 0x00, 0x00, 0xF7};
    EXPECT_THAT(console.take(), ElementsAre(expected));

    // kInputFader parameter 0, channel byte 7F: 96 values in channel order
    store(console, kInputFader, 0, 95, 1023);
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, 0xF7}), R::kAnswered);
    const std::vector<Bytes> answer = console.take();
    ASSERT_EQ(answer.size(), 1u);
    // A run over all 96 channels takes 10 header and end bytes plus four bytes per value. Only
    // channel 95 holds data, so the last value reads 00 00 07 7F, which is 7 * 128 + 127 = 1023,
    // just before F7.
    EXPECT_EQ(answer[0].size(), 10u + 4u * 96u);
    EXPECT_THAT(Bytes(answer[0].end() - 5, answer[0].end()), ElementsAre(0x00, 0x00, 0x07, 0x7F, 0xF7));
}

// ---- Parameter changes -------------------------------------------------------------------------

TEST(EmulatorParameterChanges, AppliesSingleValuesAndRunsWithoutAnswering)
{
    Console console;
    std::vector<std::array<int, 4>> received;
    // Each applied value is signalled once, in the order applied, and this includes every value of
    // a run.
    QObject::connect(&console.emulator, &TConsoleEmulator::parameterReceived,
                     [&](int element, int param, int channel, int value) {
                         received.push_back({element, param, channel, value});
                     });
    // A change carries 0x10 in byte 2 and gets no answer.
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}),
              R::kApplied);
    EXPECT_EQ(stored(console, kInputFader, 0, 5), 823);
    EXPECT_THAT(console.sent, IsEmpty()) << "the console does not echo by default";

    // a run with parameter byte 7F on kInputEQ channel 3, ending early after three values
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x20, 0x7F, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00,
                               0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x09, 0xF7}),
              R::kApplied);
    // The run starts at parameter 0 and fills parameters in order. Three values end it early,
    // leaving parameter 3 and the other channels untouched.
    EXPECT_EQ(stored(console, kInputEQ, 0, 3), 1);
    EXPECT_EQ(stored(console, kInputEQ, 1, 3), 8);
    EXPECT_EQ(stored(console, kInputEQ, 2, 3), 9);
    EXPECT_EQ(stored(console, kInputEQ, 0, 2), 0) << "another channel";
    EXPECT_EQ(stored(console, kInputEQ, 3, 3), 0) << "beyond the run";

    EXPECT_EQ(received, (std::vector<std::array<int, 4>>{
                            {kInputFader, 0, 5, 823}, {kInputEQ, 0, 3, 1}, {kInputEQ, 1, 3, 8}, {kInputEQ, 2, 3, 9}}));
}

TEST(EmulatorParameterChanges, EchoModesReportWhatWasStored)
{
    // kInputPhase (element 22) is a bit: 5 is stored as 1
    const Bytes clamped = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x17, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0xF7};
    // The echo the console sends for the clamped change: the same address, carrying the value
    // actually stored.
    const Bytes asStored = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x17, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0xF7};
    const Bytes exact = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7};

    // With no echo mode set, the clamp shows only as kValueAdjusted, and nothing is sent.
    Console none;
    EXPECT_EQ(none.receive(clamped), R::kValueAdjusted);
    EXPECT_THAT(none.sent, IsEmpty());

    Console adjustments;
    // kEchoAdjustments echoes only a change whose value was altered, and echoes it with the stored
    // value. The exact change that follows gets no echo, so exactly one message comes out.
    adjustments.emulator.setEchoMode(R::kEchoAdjustments);
    EXPECT_EQ(adjustments.receive(clamped), R::kValueAdjusted);
    EXPECT_EQ(adjustments.receive(exact), R::kApplied);
    EXPECT_THAT(adjustments.take(), ElementsAre(asStored));

    Console all;
    // kEchoAll echoes even an unaltered change, byte for byte.
    all.emulator.setEchoMode(R::kEchoAll);
    EXPECT_EQ(all.receive(exact), R::kApplied);
    EXPECT_THAT(all.take(), ElementsAre(exact));
}

TEST(EmulatorParameterChanges, ConsoleChangesAreReported)
{
    Console console;
    // setParameter is the console's own side of a change. A change that alters memory is sent at
    // once as a change message. An unchanged value, an out-of-range channel or an unknown element
    // sends nothing.
    EXPECT_EQ(console.emulator.setParameter(kInputFader, 0, 5, 823), kMemOk);
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00,
                                                  0x06, 0x37, 0xF7}));
    EXPECT_EQ(console.emulator.setParameter(kInputFader, 0, 5, 823), kMemNoChange);
    EXPECT_THAT(console.take(), IsEmpty()) << "nothing changed, nothing sent";
    // Channel 96 lies one past the last of the fader's 96 channels.
    EXPECT_EQ(console.emulator.setParameter(kInputFader, 0, 96, 1), kMemErrRange);
    EXPECT_EQ(console.emulator.setParameter(999, 0, 0, 1), kMemErrRange);
    EXPECT_THAT(console.take(), IsEmpty());

    // the window requests go out as area 5, element 0
    EXPECT_EQ(console.emulator.setParameter(kOstrlWindow, 4, 0, 1), kMemOk);
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, 0x04, 0x00, 0x00, 0x00,
                                                  0x00, 0x01, 0xF7}));
}

// ---- Runs reported by the console --------------------------------------------------------------

TEST(EmulatorRuns, ReportsWholeChannelsAndParameters)
{
    Console console;
    store(console, kInputFader, 0, 0, 1);
    store(console, kInputFader, 0, 1, 2);
    store(console, kInputFader, 0, 2, 823);
    // Three channels starting at channel 0 go out with channel byte 7F and their values in channel
    // order.
    ASSERT_TRUE(console.emulator.reportChannelRun(kInputFader, 0, 3));
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, //
                                                  0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,       //
                                                  0x00, 0x00, 0x06, 0x37, 0xF7}));

    // Both parameters of kBackupCurrentFs go out as one run with parameter byte 7F on channel 0.
    store(console, kBackupCurrentFs, 0, 0, 2);
    store(console, kBackupCurrentFs, 1, 0, 3);
    ASSERT_TRUE(console.emulator.reportParameterRun(kBackupCurrentFs, 0));
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x24, 0x7F, 0x00, //
                                                  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0xF7}));

    // With no count, the channel run covers the whole element, all 96 values.
    ASSERT_TRUE(console.emulator.reportChannelRun(kInputFader, 0));
    EXPECT_EQ(console.take().at(0).size(), 10u + 4u * 96u) << "the whole element";
}

TEST(EmulatorRuns, RefusesWhatTheWireCannotCarry)
{
    Console console;
    // Refused here: a run over an element with more than 127 channels or parameters, a single
    // report addressing a channel or parameter above 127, a run on a channel or parameter the
    // element lacks, and element 415. None of these refusals sends anything.
    EXPECT_FALSE(console.emulator.reportParameterRun(kHuiPanel, 0)) << "140 parameters";
    EXPECT_FALSE(console.emulator.reportChannelRun(kSceneReserved, 0)) << "140 channels";
    EXPECT_FALSE(console.emulator.reportChannelRun(kBackupLCDCursorPos, 0)) << "512 channels";
    EXPECT_FALSE(console.emulator.reportParameter(kBackupLCDCursorPos, 0, 200)) << "channel above 127";
    EXPECT_FALSE(console.emulator.reportParameter(kHuiPanel, 130, 0)) << "parameter above 127";
    EXPECT_FALSE(console.emulator.reportParameterRun(kInputEQ, 96));
    EXPECT_FALSE(console.emulator.reportChannelRun(kInputFader, 2));
    EXPECT_FALSE(console.emulator.reportParameter(415, 0, 0));
    EXPECT_THAT(console.sent, IsEmpty());
    EXPECT_TRUE(console.emulator.reportParameter(kBackupLCDCursorPos, 0, 127)) << "127 is an ordinary channel here";
}

// ---- Bad input ---------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    Bytes message;
    TConsoleEmulator::EReceiveResult result;
};

TEST(EmulatorBadInput, IsRefusedWithoutChangeOrAnswer)
{
    // Each case must give its own result. Device nibble 1 means another device, while manufacturer
    // 0x44 or model group 0x3F is not for this console at all. Framing and shape errors are
    // malformed, and well-formed addresses outside the memory are bad addresses.
    const BadCase cases[] = {
        {"another device", {0xF0, 0x43, 0x11, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         R::kOtherDevice},
        {"another manufacturer", {0xF0, 0x44, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         R::kNotForConsole},
        {"another model group", {0xF0, 0x43, 0x10, 0x3F, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         R::kNotForConsole},
        {"missing F7", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37}, R::kMalformed},
        {"status byte inside", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x80, 0x06, 0x37, 0xF7},
         R::kMalformed},
        {"value cut short", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0xF7},
         R::kMalformed},
        {"no value", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}, R::kMalformed},
        {"two values for one address",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kMalformed},
        {"a run longer than the element",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x05, 0x00, 0x00, 0x06, 0x37, 0x00, 0x00, 0x00, 0x01, 0x00,
          0x00, 0x00, 0x02, 0xF7},
         R::kMalformed},
        {"area 1 with byte 06", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
         R::kMalformed},
        {"area 2 with byte 7F", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x02, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kMalformed},
        {"area 6", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7}, R::kMalformed},
        {"element beyond its area", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x02, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kBadAddress},
        {"three-byte field beyond area 4",
         {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kBadAddress},
        {"area 5 beyond its one element", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                           0xF7},
         R::kBadAddress},
        {"parameter beyond the element",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x02, 0x05, 0x00, 0x00, 0x00, 0x01, 0xF7}, R::kBadAddress},
        {"channel 96 of 96", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x60, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kBadAddress},
        {"both bytes 7F", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kBadAddress},
        {"request with a value", {0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0xF7},
         R::kMalformed},
        {"request for channel 96", {0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x60, 0xF7}, R::kBadAddress},
        {"request over both runs", {0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x7F, 0xF7}, R::kBadAddress},
        {"unknown function", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x30, 0x00, 0xF7}, R::kMalformed},
        {"bulk class in model group 3E", {0xF0, 0x43, 0x00, 0x3E, 0x06, 0x7F, 0xF7}, R::kMalformed},
        {"too short", {0xF0, 0x43, 0x10, 0x3E, 0xF7}, R::kMalformed},
        {"no byte 5", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0xF7}, R::kMalformed},
        {"empty", {}, R::kMalformed},
    };
    for (const BadCase& c : cases) {
        Console console;
        // Echo-all is switched on so that any value wrongly applied would show up as a sent
        // message. The fader channels the cases address are then checked to still be zero.
        console.emulator.setEchoMode(R::kEchoAll);
        EXPECT_EQ(console.receive(c.message), c.result) << c.name;
        EXPECT_THAT(console.sent, IsEmpty()) << c.name;
        EXPECT_EQ(stored(console, kInputFader, 0, 5), 0) << c.name;
        for (int param = 0; param < 2; ++param) {
            EXPECT_EQ(stored(console, kInputFader, param, 0), 0) << c.name;
        }
    }
}

TEST(EmulatorBadInput, OtherMessagesOfTheProtocol)
{
    // These messages are well formed but not handled. The editor's heartbeat is ignored, a scene
    // move is unsupported, and a bulk request for device 1 counts as another device. None is
    // answered.
    const BadCase cases[] = {
        {"heartbeat from the editor", {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}, R::kIgnored},
        {"scene move, which only the console sends",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x14, 0x40, 0x00, 0x05, 0x00, 0x06, 0xF7}, R::kUnsupported},
        {"bulk request of another device",
         {0xF0, 0x43, 0x21, 0x7E, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'm', 0x00, 0x01, 0xF7}, R::kOtherDevice},
    };
    for (const BadCase& c : cases) {
        Console console;
        EXPECT_EQ(console.receive(c.message), c.result) << c.name;
        EXPECT_THAT(console.sent, IsEmpty()) << c.name;
    }
}

TEST(EmulatorBadInput, ADeviceNumberOtherThanZero)
{
    Console console;
    // With device 3 set, a request for device 0 belongs to another device. A request with 0x33 is
    // answered with 0x13 and a value of zero, since nothing was stored.
    ASSERT_TRUE(console.emulator.setDeviceNumber(3));
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}), R::kOtherDevice);
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x33, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}), R::kAnswered);
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x13, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00,
                                                  0x00, 0x00, 0xF7}));
}

TEST(EmulatorBadInput, RandomBytesNeverCrashOrWriteOutsideTheMemory)
{
    Console console;
    console.emulator.setEchoMode(R::kEchoAll);
    // A fixed seed feeds the same 20000 messages on every run, so any failure can be repeated.
    std::mt19937 random(77);
    const Bytes prefixes[] = {
        {0xF0, 0x43, 0x10, 0x3E, 0x7F}, {0xF0, 0x43, 0x10, 0x3E, 0x06}, {0xF0, 0x43, 0x30, 0x3E, 0x06},
        {0xF0, 0x43, 0x30, 0x3E, 0x7F}, {0xF0, 0x43, 0x00, 0x7E}, {0xF0},
    };
    for (int round = 0; round < 20000; ++round) {
        // Each message starts with a change, request or bulk header, or with just F0, so most of
        // them reach the deeper parsing.
        Bytes message = prefixes[random() % std::size(prefixes)];
        const size_t extra = random() % 24;
        for (size_t i = 0; i < extra; ++i) {
            // mostly 7-bit data, now and then a status byte
            message.push_back(uint8_t(random() % 16 == 0 ? 0x80 | random() : random() & 0x7F));
        }
        // Seven rounds in eight end with F7; the rest try an unterminated message.
        if (random() % 8 != 0) {
            message.push_back(0xF7);
        }
        const TConsoleEmulator::EReceiveResult result = console.receive(message);
        // The assertions treat kApplied and kBadBlock as the lowest and highest results; the loop
        // stops at the first result outside that span.
        ASSERT_GE(int(result), int(R::kApplied));
        ASSERT_LE(int(result), int(R::kBadBlock));
    }
    console.emulator.stop();
}

// ---- Library blocks ----------------------------------------------------------------------------

// A library block of a table whose bytes all lie below 0x80, encoded by hand as the 8-to-7 coding
// says: each group of up to seven bytes behind a leading byte of zero.
Bytes blockOfSevenBitTable(uint8_t code, const Bytes& table)
{
    // The library block header ends with the table code. The encoded table follows, and F7 closes
    // the message.
    Bytes message = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, code};
    for (size_t i = 0; i < table.size(); ++i) {
        // A new group starts at every seventh table byte. For example, a 34-byte table gets five
        // leading zeros, for groups of 7, 7, 7, 7 and 6 bytes.
        if (i % 7 == 0) {
            message.push_back(0x00);
        }
        message.push_back(table[i]);
    }
    message.push_back(0xF7);
    return message;
}

Bytes bigEndianTable(const std::vector<int>& entries)
{
    // Each entry becomes two bytes, high byte first. The entries used here are at most 100, so
    // both bytes stay below 0x80, as blockOfSevenBitTable needs.
    Bytes table;
    for (int entry : entries) {
        table.push_back(uint8_t(entry >> 8));
        table.push_back(uint8_t(entry & 0xFF));
    }
    return table;
}

std::vector<int> identity(int count)
{
    // Entries 0 to count - 1 in order, which is what a factory reset restores, as the last library
    // test checks.
    std::vector<int> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[size_t(i)] = i;
    }
    return entries;
}

TEST(EmulatorLibraryBlocks, AnswersTheRequestsWithTheTables)
{
    Console console;
    // Code 0x00 asks for the scene directory of 101 entries and code 0x0B for the automix order of
    // 17. Code 0x05 is a bad request, and a request with no code at all is malformed.
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x00, 0xF7}), R::kAnswered);
    std::vector<Bytes> answer = console.take();
    ASSERT_EQ(answer.size(), 1u);
    // 202 bytes in 29 groups: 7 header bytes, 231 encoded, F7
    ASSERT_EQ(answer[0].size(), 239u);
    EXPECT_THAT(Bytes(answer[0].begin(), answer[0].begin() + 23),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x00,          //
                            0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,    // directory 0, 1, 2, 3…
                            0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06));
    EXPECT_THAT(Bytes(answer[0].end() - 8, answer[0].end()),
                ElementsAre(0x00, 0x00, 0x62, 0x00, 0x63, 0x00, 0x64, 0xF7)); // …98, 99, 100
    EXPECT_EQ(answer[0], blockOfSevenBitTable(0x00, bigEndianTable(identity(101))));

    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x0B, 0xF7}), R::kAnswered);
    answer = console.take();
    ASSERT_EQ(answer.size(), 1u);
    // The 34 table bytes make five groups with five leading bytes, 39 encoded bytes in all. Add 7
    // header bytes and F7 to get 47.
    EXPECT_EQ(answer[0].size(), 47u);
    EXPECT_EQ(answer[0], blockOfSevenBitTable(0x0B, bigEndianTable(identity(17))));

    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x05, 0xF7}), R::kBadRequest);
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0xF7}), R::kMalformed);
    EXPECT_THAT(console.sent, IsEmpty());
}

TEST(EmulatorLibraryBlocks, TakesValidTablesOnly)
{
    Console console;
    std::vector<int> signalled;
    QObject::connect(&console.emulator, &TConsoleEmulator::libraryBlockReceived,
                     [&](int code) { signalled.push_back(code); });

    // Swapping two entries keeps the table a permutation of 0 to 16, so it is accepted and stored
    // exactly as sent.
    std::vector<int> order = identity(17);
    std::swap(order[3], order[4]);
    EXPECT_EQ(console.receive(blockOfSevenBitTable(0x0B, bigEndianTable(order))), R::kBlockAccepted);
    EXPECT_EQ(console.emulator.automixOrder(), bigEndianTable(order));

    std::vector<int> directory = identity(101);
    std::rotate(directory.begin() + 3, directory.begin() + 6, directory.begin() + 7); // a move: 0 1 2 6 3 4 5 7…
    EXPECT_EQ(console.receive(blockOfSevenBitTable(0x00, bigEndianTable(directory))), R::kBlockAccepted);
    EXPECT_EQ(console.emulator.sceneDirectory(), bigEndianTable(directory));
    // libraryBlockReceived fires once per accepted block, carrying that block's code.
    EXPECT_EQ(signalled, (std::vector<int>{0x0B, 0x00}));

    std::vector<int> duplicate = identity(17);
    duplicate[5] = 4;
    std::vector<int> outOfRange = identity(17);
    outOfRange[16] = 17;
    Bytes trailing = blockOfSevenBitTable(0x0B, bigEndianTable(identity(17)));
    trailing.insert(trailing.end() - 1, 0x00); // a lone leading byte after the table
    // A table must hold each number from 0 up to its size minus one exactly once, be exactly the
    // size its code expects, and have nothing after it. Each refusal here leaves both tables and
    // the signal count as they were.
    const BadCase bad[] = {
        {"duplicate entry", blockOfSevenBitTable(0x0B, bigEndianTable(duplicate)), R::kBadBlock},
        {"entry out of range", blockOfSevenBitTable(0x0B, bigEndianTable(outOfRange)), R::kBadBlock},
        {"one entry short", blockOfSevenBitTable(0x0B, bigEndianTable(identity(16))), R::kBadBlock},
        {"the other table's size", blockOfSevenBitTable(0x00, bigEndianTable(identity(17))), R::kBadBlock},
        {"more than the table", trailing, R::kBadBlock},
        {"unknown code", blockOfSevenBitTable(0x05, bigEndianTable(identity(17))), R::kBadBlock},
    };
    for (const BadCase& c : bad) {
        EXPECT_EQ(console.receive(c.message), c.result) << c.name;
    }
    EXPECT_EQ(console.emulator.automixOrder(), bigEndianTable(order)) << "unchanged";
    EXPECT_EQ(console.emulator.sceneDirectory(), bigEndianTable(directory)) << "unchanged";
    EXPECT_EQ(signalled.size(), 2u);

    // factoryReset puts both tables back in identity order.
    console.emulator.factoryReset();
    EXPECT_EQ(console.emulator.automixOrder(), bigEndianTable(identity(17)));
    EXPECT_EQ(console.emulator.sceneDirectory(), bigEndianTable(identity(101)));
}

// ---- Faults through the emulator ---------------------------------------------------------------

TEST(EmulatorFaults, DamageTheAnswersAsAsked)
{
    Console console;
    const Bytes request = {0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7};
    store(console, kInputFader, 0, 5, 823);

    // A count of 1 damages only the next message, which goes out with device nibble 1; the second
    // answer is sound again.
    console.emulator.faults().setFaults(TFaultInjector::kWrongDevice, 1);
    EXPECT_EQ(console.receive(request), R::kAnswered);
    EXPECT_EQ(console.receive(request), R::kAnswered);
    EXPECT_THAT(console.take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x11, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}))
        << "only the next message";

    // Together these two faults send the answer without its last value byte and without F7.
    console.emulator.faults().setFaults(TFaultInjector::kTruncated | TFaultInjector::kMissingEnd);
    EXPECT_EQ(console.receive(request), R::kAnswered);
    EXPECT_THAT(console.take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06}));

    console.emulator.faults().setFaults(TFaultInjector::kSilence);
    EXPECT_EQ(console.receive(request), R::kAnswered) << "a silent console still listens";
    console.emulator.heartbeatTick();
    EXPECT_THAT(console.sent, IsEmpty());

    // silent heartbeats only: the answers still come
    console.emulator.faults().setTargets(TFaultInjector::kHeartbeatMessage);
    // With silence limited to heartbeat messages, the answer is still sent and the tick adds
    // nothing, so exactly one message is taken.
    EXPECT_EQ(console.receive(request), R::kAnswered);
    console.emulator.heartbeatTick();
    EXPECT_EQ(console.take().size(), 1u);

    // After clear, the heartbeat goes out unchanged again.
    console.emulator.faults().clear();
    console.emulator.heartbeatTick();
    EXPECT_THAT(console.take(), ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}));
}

} // namespace

} // namespace console_emulator_test
