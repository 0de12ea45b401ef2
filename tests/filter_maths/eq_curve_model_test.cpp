/*
 * Checks the parametric EQ curve model, which is built from the shared shape table, given its
 * parameters with setParams and recomputed by update before any reads. Each band's shape is read
 * into columns 0 to 127 in units of 1/512 of a curve step; the bands are summed, or combined with
 * parallelSum in parallel mode, and rounded into the curve. Other tests cover mapping curve values
 * to pixels, picking the band nearest to a press, and the drag arithmetic that turns a pointer
 * move into a frequency or a gain.
 */
#include "widgets/curve_maths/eq_curve_model.h"
#include "widgets/curve_maths/eq_shape_table.h"

#include <gtest/gtest.h>

namespace eq_curve_model_test {

namespace {

using Model = TEqCurveModel;

class EqCurveModelTest : public ::testing::Test {
protected:
    // Frequencies span 0 to 127 and gains -180 to 180; the bands start flat at frequencies 10, 40,
    // 70 and so on, so each test changes only the bands it needs.
    EqCurveModelTest()
    {
        params.fMin = 0;
        params.fMax = 127;
        params.gMin = -180;
        params.gMax = 180;
        for (int b = 0; b < Model::kBandCount; ++b) {
            params.bands[static_cast<size_t>(b)] = {0, static_cast<int16_t>(10 + 30 * b), 0};
        }
    }

    void update()
    {
        // The curve and the band columns are only recomputed by update, so both calls are needed
        // after each change to params.
        model.setParams(params);
        model.update();
    }

    Model::TParams params;
    Model model{kEqShapeTable()};
};

TEST_F(EqCurveModelTest, FlatGainsGiveTheZeroLineInBothModes)
{
    for (int mode : {0, 1}) {
        params.mode = mode;
        update();
        for (int v : model.curve()) {
            EXPECT_EQ(v, 0) << "mode " << mode;
        }
    }
}

TEST_F(EqCurveModelTest, OnePeakingBandAtEighteenDecibels)
{
    params.bands[0] = {0, 60, 180};
    update();
    // A gain of 180 peaks at 9216 units, which is 18 curve steps at 512 units per step; the shape
    // falls off evenly on both sides.
    EXPECT_EQ(model.bandColumns(0)[60], 9216);
    EXPECT_EQ(model.curve()[60], 18);
    EXPECT_EQ(model.bandColumns(0)[59], 7362);
    EXPECT_EQ(model.bandColumns(0)[61], 7362);
    EXPECT_EQ(model.curve()[59], 14);
    EXPECT_EQ(model.curve()[61], 14);
}

TEST_F(EqCurveModelTest, TwoBandsAtOneFrequencyClampInSumAndCombineInParallel)
{
    params.bands[0] = {0, 60, 180};
    params.bands[1] = {0, 60, 180};
    update();
    // Two 9216 peaks would sum to 36 steps, but the sum is held at 12800 units, which gives 25;
    // parallel mode combines them into 12002 units, which rounds to 23.
    EXPECT_EQ(model.curve()[60], 25);
    params.mode = Model::kParallelMode;
    update();
    EXPECT_EQ(Model::parallelSum({9216, 9216, 0, 0}), 12002);
    EXPECT_EQ(model.curve()[60], 23);
}

TEST_F(EqCurveModelTest, HighPassShapeFollowsItsSwitchOnly)
{
    params.bands[0] = {Model::kQHighPass, 127, 180};
    update();
    // With highPassOn false the high-pass shape adds nothing, even at gain 180; switched on, it
    // adds -32364 units at gain 0, and the curve is held at -25.
    EXPECT_EQ(model.bandColumns(0)[0], 0);
    EXPECT_EQ(model.curve()[0], 0);
    params.highPassOn = true;
    params.bands[0].g = 0;
    update();
    EXPECT_EQ(model.bandColumns(0)[0], -32364);
    EXPECT_EQ(model.curve()[0], -25);
}

TEST_F(EqCurveModelTest, CurveValueRoundsHalfAStepAwayFromZero)
{
    struct Case {
        int sum, value;
    };
    // The value is sum / 512 rounded half away from zero: 255 is just under half a step and gives
    // 0, 256 is exactly half and gives 1.
    const Case cases[] = {{0, 0}, {255, 0}, {256, 1}, {-256, -1}, {-255, 0}, {12800, 25}, {-12800, -25}, {9216, 18}};
    for (const Case& c : cases) {
        EXPECT_EQ(Model::curveValue(c.sum), c.value) << c.sum;
    }
}

TEST_F(EqCurveModelTest, CurveGeometry)
{
    params.bands[0] = {0, 0, 180};
    update();
    // In a 130 by 100 box the 128 columns run from x 1 to x 129, and a value v sits at 50 - v ×
    // 100 / 50, so 25 reaches the top and -25 the bottom.
    const Model::TCurvePoints points = model.curvePoints(130, 100);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[127].x, 129);
    EXPECT_EQ(points[0].y, 50 - 18 * 100 / 50);
    EXPECT_EQ(points[127].y, 50);
    EXPECT_EQ(Model::valueY(25, 100), 0);
    EXPECT_EQ(Model::valueY(-25, 100), 100);
}

TEST_F(EqCurveModelTest, PressPicksTheNearestBandAndTheLowerOnATie)
{
    params.bands[0].f = 20;
    params.bands[1].f = 40;
    params.bands[2].f = 80;
    params.bands[3].f = 120;
    update();
    // Input 30 is 10 from both band 0 and band 1, and 100 is 20 from bands 2 and 3; each tie goes
    // to the lower band.
    EXPECT_EQ(model.nearestBand(30), 0);
    EXPECT_EQ(model.nearestBand(31), 1);
    EXPECT_EQ(model.nearestBand(100), 2);
    EXPECT_EQ(model.nearestBand(127), 3);
    EXPECT_EQ(Model::pressColumn(100, 200), 64);
}

TEST_F(EqCurveModelTest, DragArithmeticLimitsFrequencyAndGain)
{
    update();
    // The resulting frequency is held between 0 and 127, however far the pointer moves.
    EXPECT_EQ(model.dragFrequency(60, 50, 200), 92);
    EXPECT_EQ(model.dragFrequency(60, 1000, 200), 127);
    EXPECT_EQ(model.dragFrequency(60, -1000, 200), 0);
    EXPECT_EQ(Model::dragTarget(0, -50, 100), -25);
    // Dragging down by half the height from curve value 0, the other bands flat: D = -13056, the
    // gain (2 x -13056 / 512) x 5 = -255 is limited to the lowest gain.
    params.bands[0] = {0, 60, 0};
    update();
    EXPECT_EQ(model.gainForCurveValue(0, Model::dragTarget(0, -50, 100)), -180);
    params.gMin = -300;
    update();
    EXPECT_EQ(model.gainForCurveValue(0, -25), -255);
    EXPECT_EQ(model.gainForCurveValue(0, 99), model.gainForCurveValue(0, 25)) << "the target is limited";
}

// The gain estimate reads the other bands' shapes; the pass shapes hold negative values, which read
// as unsigned gave a gain pinned at a limit whenever a band was dragged with a pass filter on.
TEST_F(EqCurveModelTest, DraggingABandWhileAPassFilterIsOnGivesASaneGain)
{
    params.bands[0] = {0, 60, 0};
    // Band 3 is a high pass switched on at band 0's frequency, so its negative shape enters band
    // 0's gain estimate.
    params.bands[3] = {Model::kQHighPass, 60, 0};
    params.highPassOn = true;
    update();
    // The high pass is -85 x 36 / 2 = -1530 units at its own frequency: to bring the curve to 0 the
    // band has to lift by (2 x (-256 + 1530) / 512) x 5 = 20, +2.0 dB.
    EXPECT_EQ(model.gainForCurveValue(0, 0), 20);
    params.bands[3] = {Model::kQLowPass, 64, 0};
    params.lowPassOn = true;
    update();
    const int gain = model.gainForCurveValue(0, 0);
    EXPECT_GT(gain, 0);
    EXPECT_LT(gain, 40);
}

TEST_F(EqCurveModelTest, OutOfRangeQAndFrequencyReadInsideTheTable)
{
    params.fMin = -500;
    params.fMax = 500;
    params.bands[0] = {99, 200, 180};
    params.bands[1] = {-3, 30, 60};
    update();
    // The reference model gets the values the out-of-range ones should read as: Q 99 as the high
    // pass, frequency 200 as 127 and Q -3 as 0.
    Model::TParams clamped = params;
    clamped.bands[0] = {Model::kQHighPass, 127, 180};
    clamped.bands[1] = {0, 30, 60};
    Model reference(kEqShapeTable());
    reference.setParams(clamped);
    reference.update();
    EXPECT_EQ(model.curve(), reference.curve());
    EXPECT_EQ(model.gainForCurveValue(1, 3), reference.gainForCurveValue(1, 3));
    EXPECT_EQ(model.gainForCurveValue(0, 3), reference.gainForCurveValue(0, 3));
}

} // namespace

} // namespace eq_curve_model_test
