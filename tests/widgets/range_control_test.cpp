/*
 * Tests for RangeControl, a Qt 3 style integer range with line and page steps. The mapping between
 * values and pixel positions is checked against a 64-bit round-half-up oracle over small ranges,
 * and against hand-computed cases for large ranges, clamping and empty spans. Further tests check
 * value clamping, the range and step setters, and the order of the valueChange, rangeChange and
 * stepChange hooks, using a subclass that records each hook call.
 */
#include "widgets/range_control.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>
#include <vector>

namespace {

// Qt 3's rounding for ranges up to 524287 values is round-half-up of value * span / range (and of
// position * range / span): an exact oracle in 64 bits.
long long roundedRatio(long long numerator, long long denominator)
{
    // Adding half the denominator before dividing rounds halves up for non-negative inputs: 5 / 2
    // gives (10 + 2) / 4 = 3.
    return (2 * numerator + denominator) / (2 * denominator);
}

// Inclusive bounds of a range under test.
struct Range {
    int min;
    int max;
};

// ---- positionFromValue ---------------------------------------------------------------------------

TEST(RangeControlPosition, MatchesRoundHalfUpOverSmallRanges)
{
    const std::vector<Range> ranges = {{0, 99}, {0, 127}, {0, 1023}, {-63, 63}};
    const std::vector<int> spans = {1, 9, 32, 100, 127, 128, 200, 1023, 1024, 4096};
    for (const Range& r : ranges) {
        RangeControl control(r.min, r.max, 1, 10, r.min);
        // The range is taken in 64 bits so the oracle never overflows, and each value is measured
        // from the minimum.
        const long long range = static_cast<long long>(r.max) - r.min;
        for (int span : spans) {
            for (int v = r.min; v <= r.max; ++v) {
                const long long expected = roundedRatio(static_cast<long long>(v - r.min) * span, range);
                ASSERT_EQ(control.positionFromValue(v, span), expected)
                    << "range " << r.min << ".." << r.max << " span " << span << " value " << v;
            }
        }
    }
}

// Hand-computed from Qt 3's three branches: range > span uses (2ps + R) / 2R, range <= span uses
// p * (s / R) + (2p * (s % R) + R) / 2R, range > 524287 uses (p / 8192) * s / (R / 8192).
struct PositionCase {
    // Bounds of the range, the pixel span, the value given and the position expected.
    int min;
    int max;
    int span;
    int value;
    int position;
};

// Lets gtest name a failing row by its inputs instead of raw bytes.
void PrintTo(const PositionCase& c, std::ostream* out)
{
    *out << c.min << ".." << c.max << " span " << c.span << " value " << c.value;
}

class RangeControlPositionTable : public ::testing::TestWithParam<PositionCase> {};

TEST_P(RangeControlPositionTable, GivesThePosition)
{
    const PositionCase& c = GetParam();
    RangeControl control(c.min, c.max, 1, 10, c.min);
    EXPECT_EQ(control.positionFromValue(c.value, c.span), c.position);
    // The static overload with explicit bounds must match the member call on a control built with
    // the same bounds.
    EXPECT_EQ(RangeControl::positionFromValue(c.value, c.span, c.min, c.max), c.position);
}

INSTANTIATE_TEST_SUITE_P(Qt3Rounding, RangeControlPositionTable, ::testing::Values(
    // 0-99 over 200 pixels: 2 * 200 / 99 ... (2*50*200 + 99) / 198 = 101.5 -> 101
    PositionCase{0, 99, 200, 50, 101},
    PositionCase{0, 99, 200, 1, 2},
    PositionCase{0, 99, 200, 99, 200},
    // 0-99 over 40 pixels (range above span): (2*50*40 + 99) / 198 = 20.7 -> 20
    PositionCase{0, 99, 40, 50, 20},
    PositionCase{0, 99, 40, 37, 15},
    // 0-127 over 128 pixels: 1 * p + (2p * 1 + 127) / 254; p = 127 -> 127 + 1 = 128
    PositionCase{0, 127, 128, 127, 128},
    PositionCase{0, 127, 128, 63, 63},
    PositionCase{0, 127, 128, 64, 65},
    // 0-1023 over 1023 pixels: identity
    PositionCase{0, 1023, 1023, 823, 823},
    // 0-1023 over 255 pixels: (2*823*255 + 1023) / 2046 = 205.6 -> 205
    PositionCase{0, 1023, 255, 823, 205},
    PositionCase{0, 1023, 255, 2, 0},
    PositionCase{0, 1023, 255, 3, 1},
    // Outside the range, empty range, no span.
    PositionCase{0, 99, 200, -1, 0},
    PositionCase{0, 99, 200, 100, 200},
    PositionCase{5, 5, 200, 5, 0},
    PositionCase{0, 99, 0, 50, 0},
    // 0-1048575 (above 524287) over 1023: (524288 / 8192 = 64) * 1023 / (1048575 / 8192 = 127)
    // = 65472 / 127 = 515, where exact rounding would give 512.
    PositionCase{0, 1048575, 1023, 524288, 515},
    PositionCase{0, 1048575, 1023, 8191, 0},
    PositionCase{0, 1048575, 1023, 1048575, 1023},
    // The sentinel range -559038801..2125315823 (R = 2684354624, R / 8192 = 327680): value 0 is
    // p = 559038801, p / 8192 = 68242, 68242 * 1023 / 327680 = 213.
    PositionCase{-559038801, 2125315823, 1023, 0, 213},
    PositionCase{-559038801, 2125315823, 1023, -559038801, 0},
    PositionCase{-559038801, 2125315823, 1023, 2125315823, 1023},
    PositionCase{INT_MIN, INT_MAX, 1000, 0, 500}
));

// ---- valueFromPosition ---------------------------------------------------------------------------

TEST(RangeControlValue, MatchesRoundHalfUpOverSmallRanges)
{
    const std::vector<Range> ranges = {{0, 99}, {0, 127}, {0, 1023}, {-63, 63}};
    const std::vector<int> spans = {1, 9, 32, 100, 127, 128, 200, 1023, 1024, 4096};
    for (const Range& r : ranges) {
        RangeControl control(r.min, r.max, 1, 10, r.min);
        const long long range = static_cast<long long>(r.max) - r.min;
        for (int span : spans) {
            // Every position from 0 to span inclusive is tried; the minimum is added back after
            // rounding p * range / span.
            for (int p = 0; p <= span; ++p) {
                const long long expected = r.min + roundedRatio(static_cast<long long>(p) * range, span);
                ASSERT_EQ(control.valueFromPosition(p, span), expected)
                    << "range " << r.min << ".." << r.max << " span " << span << " position " << p;
            }
        }
    }
}

TEST(RangeControlValue, ClampsOutsideTheSpan)
{
    RangeControl control(-63, 63, 1, 10, 0);
    EXPECT_EQ(control.valueFromPosition(-5, 100), -63);
    EXPECT_EQ(control.valueFromPosition(0, 100), -63);
    EXPECT_EQ(control.valueFromPosition(100, 100), 63);
    EXPECT_EQ(control.valueFromPosition(500, 100), 63);
    // Positions at or below 0, and any position over a zero span, give the minimum; positions at
    // or above the span give the maximum.
    EXPECT_EQ(control.valueFromPosition(50, 0), -63);
}

TEST(RangeControlValue, WideRangesDoNotOverflow)
{
    // 0-1048575 over 1023: whole = 1025, rest = 0 -> 512 * 1025 = 524800.
    EXPECT_EQ(RangeControl::valueFromPosition(512, 1023, 0, 1048575), 524800);
    // The sentinel range: R = 2684354624 = 2624002 * 1023 + 578; position 1022:
    // -559038801 + 1022 * 2624002 + (2 * 1022 * 578 + 1023) / 2046 = 2122691820.
    EXPECT_EQ(RangeControl::valueFromPosition(1022, 1023, -559038801, 2125315823), 2122691820);
    // The full int range over 1000 pixels puts position 500 at 0, which needs more than 32 bits
    // for the range.
    EXPECT_EQ(RangeControl::valueFromPosition(500, 1000, INT_MIN, INT_MAX), 0);
}

TEST(RangeControlValue, PositionsRoundTripWhenTheSpanIsWider)
{
    // Spans of at least 128 positions give each of the 128 values its own position, so the inverse
    // returns every value.
    for (int span : {128, 200, 1024}) {
        RangeControl control(0, 127, 1, 10, 0);
        for (int v = 0; v <= 127; ++v)
            ASSERT_EQ(control.valueFromPosition(control.positionFromValue(v, span), span), v) << span;
    }
}

// ---- Values, steps and hooks ---------------------------------------------------------------------

class RecordingRange : public RangeControl {
public:
    using RangeControl::RangeControl;
    // Hook calls as text in the order they ran, so tests compare the whole sequence.
    std::vector<std::string> calls;

protected:
    void valueChange() override { calls.push_back("value " + std::to_string(value())); }
    void rangeChange() override
    {
        calls.push_back("range " + std::to_string(minValue()) + ".." + std::to_string(maxValue()));
    }
    void stepChange() override { calls.push_back("steps"); }
};

TEST(RangeControlHooks, ValueChangeRunsOnlyOnARealChange)
{
    RecordingRange control(0, 99, 1, 10, 5);
    // 5 is already the value, so no hook; 150 clamps to 99; 99 again is no change; -4 clamps to 0.
    control.setValue(5);
    control.setValue(150);
    control.setValue(99);
    control.setValue(-4);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"value 99", "value 0"}));
    // prevValue holds the value before the last real change.
    EXPECT_EQ(control.prevValue(), 99);
}

TEST(RangeControlHooks, RangeChangeComesBeforeTheValueItMoves)
{
    RecordingRange control(0, 99, 1, 10, 80);
    // The same range again runs no hook; 0..50 reports the range first, then the value moved from
    // 80 to 50; 10..60 keeps 50, so only the range.
    control.setRange(0, 99);
    control.setRange(0, 50);
    control.setRange(10, 60);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"range 0..50", "value 50", "range 10..60"}));
    EXPECT_EQ(control.value(), 50);
}

TEST(RangeControlHooks, AnInvertedRangeNarrowsToItsMinimum)
{
    RecordingRange control(0, 99, 1, 10, 20);
    // A maximum below the minimum is raised to it, so 40..10 becomes 40..40; setMaxValue(30) below
    // the minimum lowers the minimum to 30 instead.
    control.setRange(40, 10);
    EXPECT_EQ(control.minValue(), 40);
    EXPECT_EQ(control.maxValue(), 40);
    EXPECT_EQ(control.value(), 40);
    control.setMaxValue(30);
    EXPECT_EQ(control.minValue(), 30);
    EXPECT_EQ(control.value(), 30);
}

TEST(RangeControlHooks, StepsAreMagnitudesAndAnnounceChanges)
{
    RecordingRange control(0, 99, 1, 10, 50);
    control.setSteps(1, 10);
    // Negative steps are stored as their sizes 2 and 20; the earlier setSteps(1, 10) matched the
    // current steps, so only one steps entry appears.
    control.setSteps(-2, -20);
    EXPECT_EQ(control.lineStep(), 2);
    EXPECT_EQ(control.pageStep(), 20);
    // From 50 the four steps go to 52, 32, 52 and back to 50.
    control.addLine();
    control.subtractPage();
    control.addPage();
    control.subtractLine();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"steps", "value 52", "value 32", "value 52", "value 50"}));
}

TEST(RangeControlHooks, TheSentinelRangeStartsAtItsMinimumAndStepsSaturate)
{
    RecordingRange control(-559038801, 2125315823, 1, 10, -559038801);
    EXPECT_EQ(control.value(), -559038801);
    // prevValue starts one below the initial value, here one below the minimum.
    EXPECT_EQ(control.prevValue(), -559038802);
    // At the minimum a page down is clamped to no change, so no hook runs.
    control.subtractPage();
    EXPECT_TRUE(control.calls.empty());

    // Steps of INT_MAX at the edges of the full int range must saturate rather than overflow:
    // addPage at INT_MAX and subtractLine at INT_MIN change nothing, so only setValue is recorded.
    RecordingRange full(INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    full.addPage();
    EXPECT_EQ(full.value(), INT_MAX);
    full.setValue(INT_MIN);
    full.subtractLine();
    EXPECT_EQ(full.value(), INT_MIN);
    EXPECT_EQ(full.calls, (std::vector<std::string>{"value " + std::to_string(INT_MIN)}));
}

TEST(RangeControlHooks, DefaultsAreQt3s)
{
    RangeControl control;
    EXPECT_EQ(control.minValue(), 0);
    EXPECT_EQ(control.maxValue(), 99);
    EXPECT_EQ(control.lineStep(), 1);
    EXPECT_EQ(control.pageStep(), 10);
    EXPECT_EQ(control.value(), 0);
}

} // namespace
