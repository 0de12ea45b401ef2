#include "effects/surround/room_er/room_er_time_code.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace RoomErTimeCode;

TEST(RoomErTimeCode, FrameRatesOfTheTimeReferenceSetting)
{
    const std::pair<int, int> cases[] = {{4, 25}, {5, 24}, {0, 30}, {3, 30}, {6, 30}, {-1, 30}};
    for (const auto& [setting, rate] : cases)
        EXPECT_EQ(frameRate(setting), rate) << setting;
}

// Typed start rows are composed in 64 bits: hours, minutes or seconds far outside a clock (a dragged
// digit field reaches 32767) clamp to 0 or to the last frame before 24 hours.
TEST(RoomErTimeCode, TypedStartTimesAreComposedWithoutOverflowAndClamped)
{
    struct Case {
        Fields typed;
        int rate;
        int ticks;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, 30, 2160000},
        {{0, 0, 0, 15}, 25, 360},
        {{0, 0, 75, 0}, 30, 45000},
        {{25, 0, 0, 0}, 30, 51839980},
        {{25, 0, 0, 0}, 25, 51839976},
        {{25, 0, 0, 0}, 24, 51839975},
        {{32767, 32767, 32767, 32767}, 30, 51839980},
        {{1000, 0, 0, 0}, 30, 51839980},
        {{-32768, 0, 0, 0}, 30, 0},
        {{0, 0, 0, -1}, 30, 0},
        {{23, 59, 59, 29}, 30, 51839980},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startTicks(c.typed, c.rate), c.ticks) << c.typed.hours << ":" << c.typed.minutes << ":"
                                                         << c.typed.seconds << ":" << c.typed.frames << " @" << c.rate;
    }
    EXPECT_EQ(clampStartTicks(std::int64_t(255) * 2160000, 30), 51839980);
    EXPECT_EQ(clampStartTicks(INT64_C(-5), 30), 0);
}

TEST(RoomErTimeCode, StartWordsCarryTheTimeAndTheTriggerFlag)
{
    struct Case {
        int ticks;
        bool trigger;
        StartWords words;
    };
    const Case cases[] = {
        {2160000, false, {131, 13696}},
        {2160000, true, {131 | 0x2000, 13696}},
        {0, true, {0x2000, 0}},
        {51839980, false, {51839980 >> 14, 51839980 & 0x3FFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packStart(c.ticks, c.trigger), c.words) << c.ticks;
        EXPECT_EQ(startTicksOf(c.words), c.ticks);
        EXPECT_EQ(triggerOf(c.words), c.trigger);
    }
    // Only the 13 time bits of the high word count; its top bit is neither time nor trigger.
    EXPECT_EQ(startTicksOf({0x3FFF, 0x3FFF}), 0x7FFFFFF);
    EXPECT_EQ(triggerOf({0x1FFF, 0}), false);
}

TEST(RoomErTimeCode, RowsShowTicksAndFrameCounts)
{
    EXPECT_EQ(startFields(51839980, 30), (Fields{23, 59, 59, 29}));
    EXPECT_EQ(startFields(360, 25), (Fields{0, 0, 0, 15}));
    EXPECT_EQ(startFields(360, 30), (Fields{0, 0, 0, 18}));
    EXPECT_EQ(startFields(2160000, 30), (Fields{1, 0, 0, 0}));
    // Key 1 = 60 and key 2 = 120 frames from a start of 0 at 30 frames per second; the end 179 + 1.
    EXPECT_EQ(frameFields(60, 30), (Fields{0, 0, 2, 0}));
    EXPECT_EQ(frameFields(120, 30), (Fields{0, 0, 4, 0}));
    EXPECT_EQ(frameFields(180, 30), (Fields{0, 0, 6, 0}));
    EXPECT_EQ(distanceFields(60, 30), (Fields{0, 0, 2, 0}));
    // Rows keep hours beyond a day; distances drop them.
    EXPECT_EQ(frameFields(std::int64_t(30) * 3600 * 30 + 1, 30), (Fields{30, 0, 0, 1}));
    EXPECT_EQ(distanceFields(std::int64_t(30) * 3661, 30), (Fields{0, 1, 1, 0}));
    EXPECT_EQ(startFrames(2160000, 25), 90000);
}

TEST(RoomErTimeCode, TypedRowsAndTheConsolesClockGiveFrames)
{
    EXPECT_EQ(framesOf({0, 0, 2, 0}, 30), 60);
    EXPECT_EQ(framesOf({32767, 32767, 32767, 32767}, 30), (((INT64_C(32767) * 60 + 32767) * 60 + 32767) * 30 + 32767));
    EXPECT_EQ(distanceFramesOf({99, 0, 2, 5}, 25), 55);
    EXPECT_EQ(currentTime(0x01020304), (Fields{1, 2, 3, 4}));
    EXPECT_EQ(currentTime(int(0xFF3B3B1Du)), (Fields{255, 59, 59, 29}));
}

} // namespace
