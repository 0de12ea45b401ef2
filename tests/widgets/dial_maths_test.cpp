/*
 * Checks the plain arithmetic behind the dials, with no widget. It covers stepping a sample count
 * by tenths of a millisecond, mapping memory values to dial positions through two fixed tables,
 * picking a strip image for a value, and tracking a dragged angle. Each test runs a table of cases
 * through one static function or a newly begun DialAngleTracker, and names the failing inputs in
 * its message. Tracker cases keep the order its calls need: begin with centre, start angle, limits
 * and press point, then one angleAt per pointer move.
 */
#include "widgets/controls/dials/dial_angle_tracker.h"
#include "widgets/controls/dials/dial_image_index.h"
#include "widgets/controls/dials/dial_position_table.h"
#include "widgets/controls/sample_time_step.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

// ---- Sample-time steps ---------------------------------------------------------------------------------

struct SampleStepCase {
    // A sample count, the number of tenth-millisecond steps to take, and the sample rate in kHz.
    int value;
    int steps;
    double kHz;
    int expected;
};

TEST(SampleTimeStep, StepsByTenthsOfAMillisecondTruncatingToWholeSamples)
{
    const std::vector<SampleStepCase> cases{
        {480, 1, 48.0, 484},      // 10.0 ms -> 10.1 ms
        {480, -1, 48.0, 475},     // 10.0 ms -> 9.9 ms
        {484, -1, 48.0, 480},     // 484 is 10.1 ms rounded
        {480, 10, 48.0, 528},     // a page of ten tenths
        {441, 1, 44.1, 445},      // 10.1 ms at 44.1 kHz is 445.41 samples
        {441, -1, 44.1, 436},     // 9.9 ms is 436.59 samples
        {960, 1, 96.0, 969},
        {0, -1, 48.0, -4},        // below zero only the range of the control holds it
        {0, 1, 88.2, 8},
    };
    for (const SampleStepCase& c : cases) {
        EXPECT_EQ(stepSampleTime(c.value, c.steps, c.kHz), c.expected) << c.value << " by " << c.steps << " at " << c.kHz;
    }
}

TEST(SampleTimeStep, UnusableFrequencyOrHugeValueNeitherDividesByZeroNorOverflows)
{
    // A zero, tiny or NaN rate returns the value unchanged instead of dividing by it. A step past
    // the int range stops at INT_MAX or INT_MIN.
    EXPECT_EQ(stepSampleTime(480, 1, 0.0), 480);
    EXPECT_EQ(stepSampleTime(480, 1, 0.05), 480);
    EXPECT_EQ(stepSampleTime(480, 1, std::nan("")), 480);
    EXPECT_EQ(stepSampleTime(INT_MAX, 1, 48.0), INT_MAX);
    EXPECT_EQ(stepSampleTime(INT_MIN, -1, 48.0), INT_MIN);
}

// ---- Value-position tables -----------------------------------------------------------------------------

struct TableCase {
    // The same cases serve both directions: memory offset to position, and position to memory
    // offset.
    int lookup;
    int memoryOffset; // memory value - range minimum
    int position;
};

TEST(DialPositionTable, ForwardLookupShowsTheSpecialSettingsFirst)
{
    // Table 1 shows memory offset 44 at position 0 and moves offsets 0..43 up by one, to positions
    // 1..44. Table 2 puts offset 43 first and moves 0..41 up by one; offset 42 shares position 42
    // with 41, and 44 lands at 45.
    const std::vector<TableCase> cases{
        {1, 44, 0}, {1, 0, 1}, {1, 41, 42}, {1, 43, 44},
        {2, 43, 0}, {2, 0, 1}, {2, 40, 41}, {2, 41, 42}, {2, 42, 42}, {2, 44, 45},
    };
    for (const TableCase& c : cases) {
        const DialPositionTable* table = DialPositionTable::forLookup(c.lookup);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->toPosition(c.memoryOffset), c.position) << "T" << c.lookup << " memory " << c.memoryOffset;
    }
}

TEST(DialPositionTable, ReverseLookupGivesTheMemoryValueOfAPosition)
{
    // Reverse lookups are not an exact inverse everywhere. In table 1, positions 0 and 45 both
    // give offset 44 and position 46 gives 0; in table 2, positions 43 and 46 both give 0.
    const std::vector<TableCase> cases{
        {1, 44, 0}, {1, 0, 1}, {1, 41, 42}, {1, 44, 45}, {1, 0, 46},
        {2, 43, 0}, {2, 0, 1}, {2, 40, 41}, {2, 42, 42}, {2, 0, 43}, {2, 0, 46},
    };
    for (const TableCase& c : cases) {
        const DialPositionTable* table = DialPositionTable::forLookup(c.lookup);
        EXPECT_EQ(table->toMemory(c.position), c.memoryOffset) << "T" << c.lookup << " position " << c.position;
    }
}

TEST(DialPositionTable, OnlyLookupsOneAndTwoHaveTablesAndLookupsOutsideTheHalvesClamp)
{
    // A null result means the lookup value has no table. Out-of-range arguments clamp: memory
    // offsets act as 0 or 44 past either end, positions as 0 or 46.
    EXPECT_EQ(DialPositionTable::forLookup(0), nullptr);
    EXPECT_EQ(DialPositionTable::forLookup(3), nullptr);
    EXPECT_EQ(DialPositionTable::forLookup(4), nullptr);
    const DialPositionTable* t1 = DialPositionTable::forLookup(1);
    EXPECT_EQ(t1->toPosition(-5), t1->toPosition(0));
    EXPECT_EQ(t1->toPosition(1000), t1->toPosition(44));
    EXPECT_EQ(t1->toMemory(-1), t1->toMemory(0));
    EXPECT_EQ(t1->toMemory(99), t1->toMemory(46));
}

// ---- Image index ---------------------------------------------------------------------------------------

struct ImageCase {
    // A value within minimum..maximum, the number of images in the strip, and the expected
    // zero-based image index.
    int value;
    int minimum;
    int maximum;
    int count;
    int expected;
};

TEST(DialImageIndex, ProportionalImageWithWholeValuesPerImage)
{
    // When the range is at least the image count, each image covers range / count whole values,
    // and the index is (value - minimum) divided by that, capped at count - 1. 127 / 31 gives 4,
    // so 64 shows 16 and 127 (31.75) shows 30. The last case, 100 values over 101 images, matches
    // the spreading rule of the next test.
    const std::vector<ImageCase> cases{
        {0, 0, 127, 31, 0},
        {64, 0, 127, 31, 16},   // 127 / 31 = 4 values per image
        {127, 0, 127, 31, 30},  // 31.75, capped at the last image
        {-63, -63, 63, 31, 0},
        {0, -63, 63, 31, 15},
        {63, -63, 63, 31, 30},
        {50, 0, 100, 101, 50},
    };
    for (const ImageCase& c : cases) {
        EXPECT_EQ(DialImageIndex::proportional(c.value, c.minimum, c.maximum, c.count), c.expected)
            << c.value << " of " << c.minimum << ".." << c.maximum << " over " << c.count;
    }
}

// A range smaller than the image count has no whole value per image; the images are spread over
// the range instead of dividing by zero.
TEST(DialImageIndex, RangeSmallerThanTheImageCountSpreadsOverAllImages)
{
    // Spreading maps (value - minimum) linearly onto 0..count - 1: 5 of 0..10 over 31 images gives
    // 5 x 30 / 10 = 15, 9 gives 27, and 3 of 0..3 over 4 images gives 3.
    const std::vector<ImageCase> cases{
        {0, 0, 10, 31, 0},
        {5, 0, 10, 31, 15},
        {9, 0, 10, 31, 27},
        {10, 0, 10, 31, 30},
        {1, 0, 3, 4, 1},
        {3, 0, 3, 4, 3},
    };
    for (const ImageCase& c : cases) {
        EXPECT_EQ(DialImageIndex::proportional(c.value, c.minimum, c.maximum, c.count), c.expected)
            << c.value << " of " << c.minimum << ".." << c.maximum << " over " << c.count;
    }
}

TEST(DialImageIndex, EmptyRangeShowsImageZeroAndNoImagesDrawNothing)
{
    // A one-value range shows image 0, and no images gives -1 for nothing to draw. The full int
    // range does not overflow: INT_MAX still reaches the last image, 30.
    EXPECT_EQ(DialImageIndex::proportional(7, 7, 7, 31), 0);
    EXPECT_EQ(DialImageIndex::proportional(0, 0, 0, 1), 0);
    EXPECT_EQ(DialImageIndex::proportional(5, 0, 10, 0), -1);
    EXPECT_EQ(DialImageIndex::proportional(INT_MAX, INT_MIN, INT_MAX, 31), 30);
}

TEST(DialImageIndex, LevelRuleForAttenuatorAndLevelDials)
{
    // The level rule splits the scale at -300 and 0; below -300 the case comments give the
    // divisor. From -300 to -1, each 30 values add one image above 15, so -300 shows 15 and -1
    // shows 24. From 0 up, each sixth of the maximum, 30 here, adds one above 24, so 179 shows 29.
    const std::vector<ImageCase> cases{
        {-960, -960, 180, 31, 0},
        {-301, -960, 180, 31, 15},  // 659 / 41.25
        {-600, -960, 180, 31, 8},   // 360 / 41.25
        {-300, -960, 180, 31, 15},
        {-299, -960, 180, 31, 15},
        {-150, -960, 180, 31, 20},  // 150 x 1/30 + 15
        {-1, -960, 180, 31, 24},
        {0, -960, 180, 31, 24},
        {1, -960, 180, 31, 24},
        {90, -960, 180, 31, 27},    // 90 / 30 + 24
        {179, -960, 180, 31, 29},
        {180, -960, 180, 31, 30},
        {3, -960, 5, 31, 30},       // a maximum below 6 has no sixths: the top image
    };
    for (const ImageCase& c : cases) {
        EXPECT_EQ(DialImageIndex::level(c.value, c.minimum, c.maximum), c.expected) << c.value;
    }
}

// ---- Angles --------------------------------------------------------------------------------------------

TEST(DialAngleTracker, WrapsIntoTheHalfOpenTurn)
{
    // Angles are folded into (-180, 180], so -180 and 540 both become 180, never -180; wrapRadians
    // keeps the same half-open rule, with pi in place of 180.
    const std::vector<std::pair<double, double>> degrees{
        {200, -160}, {190, -170}, {-180, 180}, {180, 180}, {540, 180}, {-190, 170}, {0, 0}, {135, 135}, {-135, -135},
    };
    for (const auto& [in, out] : degrees) {
        EXPECT_DOUBLE_EQ(DialAngleTracker::wrapDegrees(in), out) << in;
    }
    EXPECT_DOUBLE_EQ(DialAngleTracker::wrapRadians(-DialAngleTracker::kPi), DialAngleTracker::kPi);
    EXPECT_NEAR(DialAngleTracker::wrapRadians(3 * DialAngleTracker::kPi / 2), -DialAngleTracker::kPi / 2, 1e-12);
}

namespace {

constexpr QPointF kCentre(100, 100);

// A point 50 pixels from the centre at (100, 100), at an angle given in degrees and converted to
// the radians pointAt takes.
QPointF pointerAt(double degrees)
{
    return DialAngleTracker::pointAt(kCentre, degrees * DialAngleTracker::kRadiansPerDegree, 50);
}

struct TrackCase {
    const char* what;
    double start;                 // degrees
    std::vector<double> pointer;  // pointer angles: the press, then the moves
    std::vector<double> expected; // running angle after each move
};

} // namespace

TEST(DialAngleTracker, FollowsThePointerStopsAtTheLimitsAndIgnoresJumps)
{
    // Every case begins at its start angle, with limits of -135 and 135 degrees, measured from the
    // press point. The dial turns by how far the pointer has turned, not to where it points:
    // pressed at 90 and moved to 120, it reads 30. A turn of more than 135 degrees between two
    // positions is ignored. Once at a limit, further turns, even past the bottom, do not jump to
    // the other limit.
    const std::vector<TrackCase> cases{
        {"clockwise", 0, {0, 30, 60}, {30, 60}},
        {"anticlockwise", 0, {0, -30, -60}, {-30, -60}},
        {"grabbed away from the handle", 0, {90, 120, 150}, {30, 60}},
        {"stops at the maximum", 120, {120, 130, 150}, {130, 135}},
        {"stops at the minimum", -120, {-120, -150}, {-135}},
        {"through the bottom it stays at the end", 120, {120, 150, 180, 210, 240}, {135, 135, 135, 135}},
        {"a jump over 135 degrees turns nothing", 0, {0, 170}, {0}},
        {"a jump of 135 degrees still turns", 0, {0, 134}, {134}},
    };
    for (const TrackCase& c : cases) {
        DialAngleTracker tracker;
        tracker.begin(kCentre, c.start * DialAngleTracker::kRadiansPerDegree, -135 * DialAngleTracker::kRadiansPerDegree,
                      135 * DialAngleTracker::kRadiansPerDegree, pointerAt(c.pointer.front()),
                      DialAngleTracker::kFollowPointer, false);
        for (size_t move = 0; move < c.expected.size(); ++move) {
            // angleAt returns radians; converting to degrees lets the expected values be written
            // as whole degrees.
            const double running = tracker.angleAt(pointerAt(c.pointer[move + 1])) * DialAngleTracker::kDegreesPerRadian;
            EXPECT_NEAR(running, c.expected[move], 1e-9) << c.what << ", move " << move;
        }
    }
}

TEST(DialAngleTracker, FineModeScalesTheMoveAndFollowsEveryPointerPosition)
{
    DialAngleTracker tracker;
    // Begun with fine mode on and wide limits of -3 to 3 radians, each angleAt with factor 0.25
    // adds a quarter of the pointer's turn: 40 degrees gives 10 and 80 gives 20. lastPoint then
    // equals the latest pointer position, so every move was recorded.
    tracker.begin(kCentre, 0, -3, 3, pointerAt(0), DialAngleTracker::kFollowPointer, true);
    EXPECT_NEAR(tracker.angleAt(pointerAt(40), 0.25, true) * DialAngleTracker::kDegreesPerRadian, 10, 1e-9);
    EXPECT_NEAR(tracker.angleAt(pointerAt(80), 0.25, true) * DialAngleTracker::kDegreesPerRadian, 20, 1e-9);
    EXPECT_EQ(tracker.lastPoint(), pointerAt(80));
}

TEST(DialAngleTracker, SegmentsMeetOnlyWhereTheyCross)
{
    QPointF at;
    // Crossing diagonals of a 10 x 10 square meet at (5, 5). A segment that would reach the other
    // only if extended, and two parallel segments, both give false.
    ASSERT_TRUE(DialAngleTracker::segmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, &at));
    EXPECT_NEAR(at.x(), 5, 1e-9);
    EXPECT_NEAR(at.y(), 5, 1e-9);
    EXPECT_FALSE(DialAngleTracker::segmentIntersection({0, 0}, {4, 4}, {0, 10}, {10, 0}, &at));
    EXPECT_FALSE(DialAngleTracker::segmentIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, &at));
}
