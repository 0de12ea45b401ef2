/*
 * Checks TrajectoryCalculation, which walks a source along a DopplerPath frame by frame. It
 * records the positions between the start and end times, along with the start and end key points.
 * Times are ticks at 600 per second. frames() turns a tick span into whole frames at a given rate,
 * and framesPerSecond() maps a rate code to a rate. straightInputs sets every time relative to the
 * transit, so each test states only its offsets, and gap measures the step between consecutive
 * points.
 */
#include "effects/surround/doppler/trajectory_calculation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trajectory_calculation_test {

using namespace AutoDopplerHelpers;

namespace {

constexpr int kSecond = 600;
constexpr int kTransit = 100 * kSecond;

// A straight path along the x axis through (0, 50), the transit point on it, at 110 km/h (10.19 units
// per frame at 30 frames per second).
TrajectoryCalculation::Inputs straightInputs(int startOffset, int endOffset)
{
    TrajectoryCalculation::Inputs inputs;
    inputs.path = DopplerPath::fromDegrees(0, 0, {0, 50}); 
    inputs.transitPoint = {0, 50};
    inputs.speedKmh = 110;
    inputs.framesPerSecond = 30;
    inputs.transitTime = kTransit;
    inputs.startTime = kTransit + startOffset;
    inputs.endTime = kTransit + endOffset;
    return inputs;
}

// The Euclidean distance between two trajectory points, used to check that each step is one
// frame's travel.
double gap(const TrajectoryPoint& a, const TrajectoryPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST(TrajectoryFrames, SpansAreTruncatedTowardZeroAtEachRate)
{
    struct Case {
        int ticks;
        int fps;
        int frames;
    };
    // A span is scaled by fps / 600 and truncated toward zero. −19 × 30 / 600 = −0.95 gives 0, −20
    // gives exactly −1, 1210 × 24 / 600 = 48.4 gives 48, and 619 × 30 / 600 = 30.95 gives 30.
    const Case cases[] = {
        {-25, 25, -1}, {-19, 30, 0}, {-20, 30, -1}, {600, 30, 30}, {-600, 30, -30},
        {1210, 24, 48}, {-1210, 24, -48}, {619, 30, 30}, {0, 25, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrajectoryCalculation::frames(c.ticks, c.fps), c.frames) << c.ticks << " ticks at " << c.fps;
    }
}

TEST(TrajectoryFrames, UnknownFrameRateCodesUseThirtyFrames)
{
    // Codes 0 to 3 give 30, 4 gives 25 and 5 gives 24. Any code outside 0 to 5 falls back to 30.
    const int expected[] = {30, 30, 30, 30, 25, 24};
    for (int code = 0; code < 6; ++code) {
        EXPECT_EQ(TrajectoryCalculation::framesPerSecond(code), expected[code]);
    }
    for (int code : {-1, 6, 255}) {
        EXPECT_EQ(TrajectoryCalculation::framesPerSecond(code), 30) << code;
    }
}

TEST(TrajectoryCalculationTest, AllTimesEqualGiveTheSinglePointLevelWithTheTransit)
{
    TrajectoryCalculation::Inputs inputs = straightInputs(0, 0);
    inputs.transitPoint = {30, 70}; // off the path: the source stands level with it
    Trajectory points;
    const auto result = TrajectoryCalculation::run(inputs, points);
    // With start, transit and end all equal, the walk records one point: the path point level with
    // the transit, (30, 50) on the line y = 50. The start and end points report the transit point
    // itself.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 30, 1e-9);
    EXPECT_NEAR(points[0].y, 50, 1e-9);
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.startPoint, inputs.transitPoint);
    EXPECT_EQ(result.endPoint, inputs.transitPoint);
}

TEST(TrajectoryCalculationTest, StartAtTheTransitBeginsWithTheTransitPoint)
{
    Trajectory points;
    const auto result = TrajectoryCalculation::run(straightInputs(0, kSecond), points);
    // The start is at the transit and the end is one second later. That is frames 0 to 30, 31
    // points, the first at the transit x of 0.
    ASSERT_EQ(points.size(), 31u);
    EXPECT_NEAR(points[0].x, 0, 1e-9);
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.endPoint, points.back());
}

TEST(TrajectoryCalculationTest, OneSecondEachSideHoldsEveryFrameInTimeOrder)
{
    Trajectory points;
    const auto result = TrajectoryCalculation::run(straightInputs(-kSecond, 2 * kSecond), points);
    // This is 30 frames before the transit, the transit frame itself and 60 frames after, so index
    // 30 is the transit.
    ASSERT_EQ(points.size(), 30u + 1u + 60u);
    EXPECT_NEAR(points[30].x, 0, 1e-9) << "the transit frame";
    // 110 × 10000 / (30 × 3600) ≈ 10.19 units per frame. Each step is checked against this within
    // 1 unit.
    const double perFrame = 110 * 10000.0 / (30 * 3600.0);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].x, points[i - 1].x) << "time order, index " << i;
        EXPECT_NEAR(gap(points[i], points[i - 1]), perFrame, 1.0) << "one frame's travel, index " << i;
    }
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.startPoint, points.front());
    EXPECT_EQ(result.endPoint, points.back());
    // The first point is 30 frames back, at about −305.6.
    EXPECT_NEAR(points.front().x, -30 * perFrame, 1.0);
}

TEST(TrajectoryCalculationTest, StartAfterTheTransitRecordsFromTheStartFrame)
{
    Trajectory points;
    const auto result = TrajectoryCalculation::run(straightInputs(2 * kSecond, 3 * kSecond), points);
    ASSERT_EQ(points.size(), 31u) << "frames 60 to 90 after the transit";
    const double perFrame = 110 * 10000.0 / (30 * 3600.0);
    // Frame 60 lies about 60 × 10.19 ≈ 611 along x.
    EXPECT_NEAR(points.front().x, 60 * perFrame, 1.5);
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.startPoint, points.front());
    EXPECT_EQ(result.endPoint, points.back());
}

TEST(TrajectoryCalculationTest, EndBeforeTheTransitRecordsBackFromTheEndFrame)
{
    Trajectory points;
    // The start is 60 frames and the end 30 frames before the transit. The points still come in
    // time order, the front to the left of the back.
    const auto result = TrajectoryCalculation::run(straightInputs(-2 * kSecond, -kSecond), points);
    ASSERT_EQ(points.size(), 31u) << "frames -60 to -30";
    EXPECT_LT(points.front().x, points.back().x);
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.startPoint, points.front());
    EXPECT_EQ(result.endPoint, points.back());
}

TEST(TrajectoryCalculationTest, StartEqualToAnEarlierEndKeepsOnePoint)
{
    Trajectory points;
    // Start and end both lie 30 frames before the transit.
    const auto result = TrajectoryCalculation::run(straightInputs(-kSecond, -kSecond), points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(result.startFound && result.endFound);
    EXPECT_EQ(result.startPoint, result.endPoint);
}

TEST(TrajectoryCalculationTest, TheWalkStopsAtItsLimit)
{
    // endTime becomes 0x7ffffff, far past where the walk stops.
    TrajectoryCalculation::Inputs inputs = straightInputs(0, 0x7ffffff - kTransit);
    // At 1000 km/h one frame is about 92.6 units, which is below the 100-unit margin the last
    // point is checked against.
    inputs.speedKmh = 1000;
    Trajectory points;
    const auto result = TrajectoryCalculation::run(inputs, points);
    EXPECT_FALSE(result.endFound) << "the end frame lies beyond the limit";
    EXPECT_LT(points.back().x, TrajectoryCalculation::kWalkingLimit);
    EXPECT_GT(points.back().x, TrajectoryCalculation::kWalkingLimit - 100);
    EXPECT_LT(points.size(), 40000u);
}

TEST(TrajectoryCalculationTest, KeyPointsBeyondTheParameterRangeAreHeldToItsEnds)
{
    TrajectoryCalculation::Inputs inputs = straightInputs(-60 * kSecond, 60 * kSecond);
    // 60 s × 30 fps × 92.6 ≈ 166,700 units each way, well past the ±14000 where the key points are
    // held.
    inputs.speedKmh = 1000; // 16.7 km each way
    Trajectory points;
    const auto result = TrajectoryCalculation::run(inputs, points);
    EXPECT_NEAR(result.startPoint.x, -14000, 1e-6);
    EXPECT_NEAR(result.endPoint.x, 14000, 1e-6);
    EXPECT_LT(points.front().x, -14000) << "the trajectory itself goes on";
}

TEST(TrajectoryCalculationTest, TheTriggerFlagDoesNotMoveTheTimes)
{
    TrajectoryCalculation::Inputs inputs = straightInputs(-kSecond, kSecond);
    Trajectory plain;
    TrajectoryCalculation::run(inputs, plain);
    // Sets a high bit on the start time. The trajectories are expected to match, so the run must
    // leave that bit out of its times.
    inputs.startTime |= 0x8000000;
    Trajectory flagged;
    TrajectoryCalculation::run(inputs, flagged);
    EXPECT_EQ(plain, flagged);
}

TEST(TrajectoryCalculationTest, CurvedPathPointsLieOnTheParabola)
{
    TrajectoryCalculation::Inputs inputs = straightInputs(-5 * kSecond, 5 * kSecond);
    inputs.path = DopplerPath::fromDegrees(30, 0.0005, {100, -200});
    Trajectory points;
    TrajectoryCalculation::run(inputs, points);
    for (const TrajectoryPoint& p : points) {
        // parameter() then point() sends each point out and back, so a point off the parabola
        // would come back moved.
        const double u = inputs.path.parameter(p);
        const TrajectoryPoint on = inputs.path.point(u);
        EXPECT_NEAR(on.x, p.x, 1e-6);
        EXPECT_NEAR(on.y, p.y, 1e-6);
    }
}

} // namespace trajectory_calculation_test
