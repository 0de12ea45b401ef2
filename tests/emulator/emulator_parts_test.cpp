/*
 * Tests three emulator parts on their own: the fault injector that damages, withholds or passes
 * messages by their type, the meter level source with its slot numbering, and the time-code clock
 * with its frame settings. The fault cases share two golden messages, a parameter change and a
 * bulk dump, and apply each fault to a fresh copy. The meter and clock tests call static lookups
 * and instance methods directly, with no emulator running.
 */
#include "emulator/fault_injector.h"
#include "emulator/meter_levels.h"
#include "emulator/time_code_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;
using F = TFaultInjector;

// kInputFader channel 5 := 823, device 0
const Bytes kChange = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7};
// A bulk dump of scene 1 ('m', console number 0), one block of three bytes 01 02 03 (encoded 00 01 02 03):
// byte count 17 = 8 identifier + letter + 2 number + 2 block fields + 4 data; checksum over those 17.
const Bytes kDump = {0xF0, 0x43, 0x00, 0x7E, 0x00, 0x11, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'm', 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x56, 0xF7};

// ---- Fault injector ----------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    // A bit mask of F values; several may be combined.
    unsigned faults;
    Bytes in;
    Bytes out;
};

TEST(FaultInjector, DamagesMessagesAsAsked)
{
    // kWrongDevice adds one to the low nibble of byte 2, wrapping 0x1F to 0x10; kTruncated drops
    // the byte before F7; kMissingEnd drops the F7; kWrongChecksum turns the dump's 0x56 into 0x57
    // and leaves a message without a checksum as it is.
    const FaultCase cases[] = {
        {"none", F::kNoFault, kChange, kChange},
        {"wrong device", F::kWrongDevice, kChange,
         {0xF0, 0x43, 0x11, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}},
        {"wrong device wraps", F::kWrongDevice, {0xF0, 0x43, 0x1F, 0x3E, 0x06, 0x7F, 0xF7},
         {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}},
        {"truncated", F::kTruncated, kChange,
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0xF7}},
        {"missing F7", F::kMissingEnd, {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}, {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F}},
        {"checksum of a dump", F::kWrongChecksum, kDump,
         {0xF0, 0x43, 0x00, 0x7E, 0x00, 0x11, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'm', 0x00, 0x00, 0x00, 0x00, 0x00,
          0x01, 0x02, 0x03, 0x57, 0xF7}},
        {"no checksum in a parameter change", F::kWrongChecksum, kChange, kChange},
        {"device and truncation", F::kWrongDevice | F::kTruncated, {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7},
         {0xF0, 0x43, 0x11, 0x3E, 0x06, 0xF7}},
    };
    for (const FaultCase& c : cases) {
        F injector;
        injector.setFaults(c.faults);
        Bytes message = c.in;
        // apply returns true while the message is still to be sent, damaged or not.
        EXPECT_TRUE(injector.apply(message, F::kParameterMessage)) << c.name;
        EXPECT_EQ(message, c.out) << c.name;
    }
}

TEST(FaultInjector, TheDumpGoldenCarriesARightChecksum)
{
    // the bytes from offset 6 for byte-count bytes, and their checksum, as the dump format defines them
    unsigned sum = 0;
    // Seventeen bytes from the 'L' at offset 6 to the last data byte; the checksum is the low 7
    // bits of their negated sum.
    for (size_t i = 6; i < 6 + 0x11; ++i) {
        sum += kDump[i];
    }
    EXPECT_EQ((0u - sum) & 0x7F, kDump[kDump.size() - 2]);
}

TEST(FaultInjector, TruncationKeepsTheFrame)
{
    F injector;
    injector.setFaults(F::kTruncated);
    // A truncation longer than the message stops at the framing: only F0 and F7 remain.
    injector.setTruncation(100);
    Bytes message = kChange;
    injector.apply(message, F::kParameterMessage);
    EXPECT_THAT(message, ElementsAre(0xF0, 0xF7));
    injector.setTruncation(0);
    // A truncation below 1 is raised to 1.
    EXPECT_EQ(injector.truncation(), 1);
}

TEST(FaultInjector, CountsAndTargets)
{
    F injector;
    injector.setTargets(F::kParameterMessage | F::kMeterMessage);
    // Silence for the next two targeted messages only.
    injector.setFaults(F::kSilence, 2);
    Bytes heartbeat = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7};
    Bytes change = kChange;
    EXPECT_TRUE(injector.apply(heartbeat, F::kHeartbeatMessage)) << "not a target, not counted";
    EXPECT_FALSE(injector.apply(change, F::kParameterMessage));
    EXPECT_EQ(change, kChange) << "a withheld message is left alone";
    EXPECT_EQ(injector.remainingMessages(), 1);
    // The second targeted message spends the count, and the faults fall back to kNoFault.
    EXPECT_FALSE(injector.apply(change, F::kMeterMessage));
    EXPECT_EQ(injector.faults(), unsigned(F::kNoFault)) << "spent";
    EXPECT_TRUE(injector.apply(change, F::kParameterMessage));

    injector.setFaults(F::kSilence, 0);
    EXPECT_EQ(injector.faults(), unsigned(F::kNoFault)) << "for no message at all";
    // Without a count the silence lasts until clear(), checked over ten messages.
    injector.setFaults(F::kSilence);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(injector.apply(change, F::kParameterMessage));
    }
    injector.clear();
    EXPECT_TRUE(injector.apply(change, F::kParameterMessage));
}

// ---- Meter levels ------------------------------------------------------------------------------

TEST(MeterLevels, SlotsFollowTheHubsNumbering)
{
    struct Case {
        int kind;
        int param;
        int channel;
        int slot;
    };
    // Kinds lie end to end: 6 input parameters × 96 channels fill 0-575, the bus 4 × 8 from 576,
    // kind 2 4 × 12 from 608, kind 3 4 × 8 from 656 and kind 4 4 × 2 from 688; kind 5 (one
    // parameter, 256 channels) and kind 6 (32 parameters × 8) share 696-951. Any field outside its
    // kind's range gives -1.
    const Case cases[] = {
        {0, 0, 0, 0},     {0, 5, 95, 575}, {1, 0, 0, 576},   {1, 3, 7, 607},   {2, 3, 11, 655}, {3, 3, 7, 687},
        {4, 3, 1, 695},   {5, 0, 0, 696},  {5, 0, 255, 951}, {6, 0, 0, 696},   {6, 31, 7, 951},
        {0, 6, 0, -1},    {0, 0, 96, -1},  {1, 4, 0, -1},    {4, 0, 2, -1},    {5, 1, 0, -1},   {6, 32, 0, -1},
        {7, 0, 0, -1},    {-1, 0, 0, -1},  {0, -1, 0, -1},   {0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMeterLevels::slot(c.kind, c.param, c.channel), c.slot) << c.kind << "/" << c.param << "/" << c.channel;
    }
    // Reduction slots are input parameters 3 and 5, kind 2 parameter 3 and effect parameters 16 to
    // 23; slot -1 is none.
    EXPECT_TRUE(TMeterLevels::isReductionSlot(TMeterLevels::slot(0, 3, 4)));  // input comp GR
    EXPECT_TRUE(TMeterLevels::isReductionSlot(TMeterLevels::slot(0, 5, 95))); // input gate GR
    EXPECT_FALSE(TMeterLevels::isReductionSlot(TMeterLevels::slot(0, 4, 0)));
    EXPECT_TRUE(TMeterLevels::isReductionSlot(TMeterLevels::slot(2, 3, 0)));  // AUX comp GR
    EXPECT_TRUE(TMeterLevels::isReductionSlot(TMeterLevels::slot(6, 16, 0))); // effect GR 1
    EXPECT_TRUE(TMeterLevels::isReductionSlot(TMeterLevels::slot(6, 23, 7))); // effect GR 8
    EXPECT_FALSE(TMeterLevels::isReductionSlot(TMeterLevels::slot(6, 24, 0)));
    EXPECT_FALSE(TMeterLevels::isReductionSlot(-1));
}

TEST(MeterLevels, ReadingsStayOnTheScale)
{
    TMeterLevels levels(3);
    for (int round = 0; round < 200; ++round) {
        for (int slot = 0; slot < TMeterLevels::kSlotCount; ++slot) {
            const int reading = levels.next(slot);
            ASSERT_GE(reading, 0);
            ASSERT_LE(reading, int(TMeterLevels::kFullScale));
        }
    }
    // Slots out of range read 0 rather than failing.
    EXPECT_EQ(levels.next(TMeterLevels::kSlotCount), 0);
    EXPECT_EQ(levels.next(-1), 0);
    TMeterLevels fresh(3);
    EXPECT_GE(fresh.next(TMeterLevels::slot(0, 3, 0)), TMeterLevels::kFullScale - 120)
        << "reduction meters start without reduction";
}

// ---- Time-code clock ---------------------------------------------------------------------------

TEST(TimeCodeClock, FramesFollowTheFrameSetting)
{
    struct Case {
        int setting;
        int fps;
        int ticksPerFrame;
    };
    // Settings 0, 3, 6 and -1 give 30 fps, 4 gives 25 and 5 gives 24; ticks per frame times frames
    // per second is 600 in each case.
    const Case cases[] = {{0, 30, 20}, {3, 30, 20}, {4, 25, 24}, {5, 24, 25}, {6, 30, 20}, {-1, 30, 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(TTimeCodeClock::framesPerSecond(c.setting), c.fps) << c.setting;
        EXPECT_EQ(TTimeCodeClock::ticksPerFrame(c.setting), c.ticksPerFrame) << c.setting;
    }
    TTimeCodeClock clock;
    for (int setting = 0; setting < TTimeCodeClock::kFrameSettingCount; ++setting) {
        for (int frame = 0; frame < TTimeCodeClock::framesPerSecond(setting); ++frame) {
            clock.set(10, 20, 30, frame, setting);
            // timeBytes leads with a 0 byte, then hours, minutes, seconds and frame.
            EXPECT_THAT(clock.timeBytes(setting), ElementsAre(0, 10, 20, 30, frame)) << setting << "/" << frame;
        }
    }
}

TEST(TimeCodeClock, AdvancesAndWrapsTheDay)
{
    TTimeCodeClock clock;
    clock.set(0, 0, 0, 0, 0);
    // advance takes milliseconds: 1000 is one second.
    clock.advance(1000);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 0, 0, 1, 0));
    // 59.5 s more reaches one minute with half a second over, which is 15 frames at 30 fps.
    clock.advance(59 * 1000 + 500);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 0, 1, 0, 15));
    clock.set(23, 59, 59, 29, 0);
    // A frame at 30 fps lasts about 33.3 ms, so 34 ms passes the day's last frame and lands on
    // midnight.
    clock.advance(34);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 0, 0, 0, 0));
    clock.set(0, 0, 0, 0, 0);
    // A second back from midnight wraps to 23:59:59.
    clock.advance(-1000);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 23, 59, 59, 0));
    clock.set(24, 0, 0, 0, 0);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 0, 0, 0, 0)) << "the day wraps";
    clock.set(0, 0, 0, 30, 0);
    EXPECT_THAT(clock.timeBytes(0), ElementsAre(0, 0, 0, 1, 0)) << "frames carry into the seconds";
}

} // namespace
