/*
 * Tests the auto-doppler time-code helpers. They hold times as integer counts at 600 per second
 * and convert them to and from hour, minute, second and frame fields at 30, 25 and 24 frames per
 * second. Further checks cover how moving the start drags the transit and end words along, the
 * clamps on each word, the resets, and when a refresh is needed around a two-minute span.
 */
#include "effects/surround/doppler/doppler_time_code.h"

#include <gtest/gtest.h>

namespace doppler_time_code_test {

using namespace DopplerTimeCode;

namespace {

// 600 units per second divide evenly by every tested rate: a frame is 20 units at 30 fps, 24 units
// at 25 fps and 25 units at 24 fps.
constexpr int kSecond = 600;

} // namespace

TEST(DopplerTimeCodeTest, LatestStartAndEndAtEachRate)
{
    EXPECT_EQ(split(latestStart(30), 30), (Fields{23, 39, 59, 29}));
    EXPECT_EQ(split(latestStart(25), 25), (Fields{23, 39, 59, 24}));
    EXPECT_EQ(split(latestStart(24), 24), (Fields{23, 39, 59, 23}));
    EXPECT_EQ(split(latestEnd(30), 30), (Fields{23, 41, 59, 28}));
}

TEST(DopplerTimeCodeTest, ComposeAndSplitAreInverse)
{
    for (int fps : {30, 25, 24}) {
        const Fields fields{12, 34, 56, fps - 1};
        EXPECT_EQ(split(compose(fields, fps), fps), fields) << fps;
    }
    // Three frames at 30 fps are 3 × 20 = 60 units, added on top of 62 seconds.
    EXPECT_EQ(compose({0, 1, 2, 3}, 30), 62 * kSecond + 60);
    // The top byte of a packed current time becomes the hours field, as the 0xFF000000 case shows.
    EXPECT_EQ(fromCurrentTime(0x17273B1D), (Fields{23, 39, 59, 29}));
    EXPECT_EQ(fromCurrentTime(int(0xFF000000u)), (Fields{255, 0, 0, 0}));
}

TEST(DopplerTimeCodeTest, AStartShiftMovesTransitAndEnd)
{
    const Words old{10 * kSecond, 15 * kSecond, 20 * kSecond};
    EXPECT_EQ(moveStart(old, 100 * kSecond, false, Source::Typed, 30),
              (Words{100 * kSecond, 105 * kSecond, 110 * kSecond}));
    const Words triggered = moveStart(old, 100 * kSecond, true, Source::Typed, 30);
    EXPECT_EQ(triggered.start, kTriggerFlag | (100 * kSecond));
    EXPECT_EQ(triggered.transit, 105 * kSecond) << "moved by the time, not the flag";
    // Typed starts clamp at 0 while captured ones clamp at latestStart, so the source chooses
    // which limit applies.
    EXPECT_EQ(moveStart(old, -kSecond, false, Source::Typed, 30).start, 0) << "typed times stay at 0 or later";
    EXPECT_EQ(moveStart(old, latestStart(30) + 5000, false, Source::Captured, 30).start, latestStart(30));
    const Words early{10 * kSecond, 2 * kSecond, 20 * kSecond};
    // The transit sits 8 seconds before the start, so moving the start to 3 seconds would put the
    // transit at -5 seconds.
    EXPECT_EQ(moveStart(early, 3 * kSecond, false, Source::Typed, 30).transit, 0) << "never below 0";
}

TEST(DopplerTimeCodeTest, TransitAndEndClamps)
{
    const int start = 3600 * kSecond;
    EXPECT_EQ(clampTransit(start + kTwentyMinutes + 1, start, Source::Typed), start + kTwentyMinutes);
    EXPECT_EQ(clampTransit(start - kTwentyMinutes - 1, start, Source::Typed), start - kTwentyMinutes);
    EXPECT_EQ(clampTransit(-5, 0, Source::Typed), 0);
    EXPECT_EQ(clampTransit(5 * kSecond, 0, Source::Captured), 5 * kSecond);

    EXPECT_EQ(clampEnd(start - 1, start, Source::Typed, 30), start) << "not before the start";
    // 71400 units are 119 seconds, and 29 frames of 20 units add the rest, which lands one 20-unit
    // frame short of kTwoMinutes; at 25 fps the missing frame is 24 units.
    EXPECT_EQ(clampEnd(start + kTwoMinutes, start, Source::Typed, 30), start + 71400 + 20 * 29)
        << "one frame short of two minutes";
    EXPECT_EQ(clampEnd(start + kTwoMinutes, start, Source::Typed, 25), start + kTwoMinutes - 24);
    EXPECT_EQ(clampEnd(latestEnd(30) + 100, latestStart(30), Source::Captured, 30), latestEnd(30));
}

TEST(DopplerTimeCodeTest, ResetsAndDefaults)
{
    const Words old{kTriggerFlag | (10 * kSecond), 15 * kSecond, 20 * kSecond};
    // The reset keeps the trigger flag, moves the start to 0 and keeps the transit and end at
    // their 5 and 10 second offsets from the start.
    EXPECT_EQ(resetStart(old), (Words{kTriggerFlag, 5 * kSecond, 10 * kSecond}));
    EXPECT_EQ(defaultTransit(old), 15 * kSecond);
    EXPECT_EQ(defaultEnd(old), 20 * kSecond);
}

TEST(DopplerTimeCodeTest, TheTwoMinuteBoundaryOfTheRefresh)
{
    const int start = 10 * kSecond;
    // The two spans are one unit under two minutes and exactly two minutes; at the boundary only
    // the end refresh still fires.
    const Words below{kTriggerFlag | start, start, start + kTwoMinutes - 1};
    const Words at{start, start, start + kTwoMinutes};
    EXPECT_TRUE(refreshAfterTransit(below));
    EXPECT_TRUE(refreshAfterEnd(below));
    EXPECT_FALSE(refreshAfterTransit(at));
    EXPECT_TRUE(refreshAfterEnd(at));
}

} // namespace doppler_time_code_test
