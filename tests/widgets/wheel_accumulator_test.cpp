/*
 * Tests that WheelAccumulator turns wheel deltas into control steps, one notch being 120 units and
 * the steps per notch carrying the direction by their sign. Partial deltas add up across calls for
 * the same control and are dropped on a reversal, on another control or on reset. eventDelta reads
 * a QWheelEvent's turn, its orientation and its inverted flag.
 */
#include "widgets/wheel_accumulator.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// A run of wheel deltas on one control and the steps each one answers.
struct WheelCase {
    const char* name;
    // Steps that one full notch answers; -10 makes a delta of 120 answer -10.
    int unitsPerNotch;
    std::vector<int> deltas;
    std::vector<int> steps;
};

// Lets gtest name a failing parameter by its name instead of printing its bytes.
void PrintTo(const WheelCase& c, std::ostream* out)
{
    *out << c.name;
}

class WheelAccumulatorRuns : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelAccumulatorRuns, StepAsAMouseNotchWould)
{
    const WheelCase& c = GetParam();
    WheelAccumulator accumulator;
    int control = 0;
    std::vector<int> steps;
    // One accumulator and one control serve the whole run, so remainders carry from delta to
    // delta.
    for (int delta : c.deltas)
        steps.push_back(accumulator.add(&control, delta, c.unitsPerNotch));
    EXPECT_EQ(steps, c.steps) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, WheelAccumulatorRuns, ::testing::Values(
    WheelCase{"one notch of a dial", 1, {120}, {1}},
    WheelCase{"one notch of a fader with page step 10 moves down by 10", -10, {120}, {-10}},
    WheelCase{"three notches in one event", 1, {360}, {3}},
    WheelCase{"eight 15-unit steps make one dial step", 1,
              {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}},
    WheelCase{"eight 15-unit steps of a fader move by 10 in parts", -10,
              {15, 15, 15, 15, 15, 15, 15, 15}, {-1, -1, -1, -2, -1, -1, -1, -2}},
    WheelCase{"half a notch does nothing, the second half steps", 1, {60, 60}, {0, 1}},
    WheelCase{"a reversal drops the remainder", 1, {90, -30, -90, -30}, {0, 0, -1, 0}},
    WheelCase{"a reversal after whole notches steps back at once", 1, {120, 120, -120}, {1, 1, -1}},
    WheelCase{"a zero delta changes nothing", 1, {60, 0, 60}, {0, 0, 1}}
));

TEST(WheelAccumulator, AnotherControlStartsAfresh)
{
    WheelAccumulator accumulator;
    int first = 0;
    int second = 0;
    EXPECT_EQ(accumulator.add(&first, 90, 1), 0);
    // The 90 on the second control drops the first one's 90, so the first needs 30 + 90 more
    // before it steps.
    EXPECT_EQ(accumulator.add(&second, 90, 1), 0);
    EXPECT_EQ(accumulator.add(&first, 30, 1), 0);
    EXPECT_EQ(accumulator.add(&first, 90, 1), 1);
    accumulator.reset();
    EXPECT_EQ(accumulator.owner(), nullptr);
}

QWheelEvent wheelEvent(QPoint angle, bool inverted = false)
{
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, inverted);
}

TEST(WheelAccumulator, EventDeltaFollowsTheTurn)
{
    Qt::Orientation orientation = Qt::Horizontal;
    EXPECT_EQ(WheelAccumulator::eventDelta(wheelEvent({0, 120}), &orientation), 120);
    EXPECT_EQ(orientation, Qt::Vertical);
    EXPECT_EQ(WheelAccumulator::eventDelta(wheelEvent({-45, 0}), &orientation), -45);
    EXPECT_EQ(orientation, Qt::Horizontal);
    // An inverted event flips the sign: a vertical turn of 15 answers -15.
    EXPECT_EQ(WheelAccumulator::eventDelta(wheelEvent({0, 15}, true)), -15);

    WheelAccumulator accumulator;
    int control = 0;
    // 240 units in one event are two notches.
    EXPECT_EQ(accumulator.add(&control, wheelEvent({0, 240}), 1), 2);
}

} // namespace
