/*
 * Checks the graphic EQ model, which is built from the shared shape table: accumulate adds each
 * band's gain shape into a per-point sum for a display mode, and bar turns the sum at a column
 * into a vertical bar for a box of given width and height, or nothing when the sum there is zero.
 * TGeqShapeTable::select picks the width class and step a gain magnitude reads from the table.
 */
#include "widgets/curve_maths/geq_curve_model.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include <gtest/gtest.h>

namespace geq_curve_model_test {

namespace {

using Model = TGeqCurveModel;

class GeqCurveModelTest : public ::testing::Test {
protected:
    Model model{kGeqShapeTable()};
    Model::TGains gains{};
};

TEST_F(GeqCurveModelTest, FlatGainsDrawNothing)
{
    model.accumulate(gains, 0);
    for (int v : model.sum()) {
        EXPECT_EQ(v, 0);
    }
    for (int x = 1; x < 99; ++x) {
        EXPECT_FALSE(model.bar(x, 100, 100, 0).has_value());
    }
}

TEST_F(GeqCurveModelTest, BandZeroAddsOnlyItsRightHalf)
{
    gains[0] = 10;
    model.accumulate(gains, 0);
    // Band 0 adds its peak of 512 at point 0 and fades to 1 at point 79; nothing is added to its
    // left.
    EXPECT_EQ(model.sum()[0], 512);
    EXPECT_EQ(model.sum()[79], 1);
    EXPECT_EQ(model.sum()[80], 0);
    const auto bar = model.bar(1, 271, 100, 0);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->y0, 48) << "round(512 x 50 / 10240) = round(2.5) = 3 pixels above the middle";
    EXPECT_EQ(bar->y1, 50);
}

TEST_F(GeqCurveModelTest, ACutInAttenuationModeHangsFromTheTop)
{
    gains[15] = -180;
    model.accumulate(gains, 3);
    // Mode 3 draws cuts only: band 15 peaks at point 134, and the bar hangs from y 0.
    EXPECT_EQ(Model::bandPoint(15), 134);
    EXPECT_EQ(model.sum()[134], -9216);
    const auto bar = model.bar(135, 271, 100, 3);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->y0, 0);
    EXPECT_EQ(bar->y1, 45 - 1);
}

TEST_F(GeqCurveModelTest, OverlappingBoostsAreHeldAtTheTop)
{
    gains[10] = 180;
    gains[11] = 180;
    model.accumulate(gains, 0);
    // Two full boosts overlap here, and their sum is held at 10240, which draws from y 1 to the
    // middle.
    for (int p : {89, 93, 94, 98}) {
        EXPECT_EQ(model.sum()[static_cast<size_t>(p)], 10240) << p;
    }
    const auto bar = model.bar(90, 271, 100, 0);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->y0, 1);
    EXPECT_EQ(bar->y1, 50);
}

TEST_F(GeqCurveModelTest, HalfADecibelDrawsTheOneDecibelShape)
{
    gains[7] = 5;
    model.accumulate(gains, 0);
    // Gains 5 and 10 leave the same sum, so both read the same table shape.
    const auto half = model.sum();
    gains[7] = 10;
    model.accumulate(gains, 0);
    EXPECT_EQ(model.sum(), half);
}

TEST_F(GeqCurveModelTest, BoostsDrawNothingInAttenuationMode)
{
    gains[20] = 120;
    model.accumulate(gains, 3);
    for (int v : model.sum()) {
        EXPECT_EQ(v, 0);
    }
}

// Gains of 25.0 dB and more (outside the parameter's range, but readable) selected a step past the
// table; they are held at its last step.
TEST_F(GeqCurveModelTest, GainsPastTheTableUseItsLastStep)
{
    struct Case {
        int magnitude, widthClass, step;
    };
    // Magnitudes 249 and above read class 0, step 23; -32768 leaves the same sum as -249.
    const Case cases[] = {{0, 7, 0}, {19, 6, 0}, {249, 0, 23}, {250, 0, 23}, {300, 0, 23}, {32768, 0, 23}};
    for (const Case& c : cases) {
        const TGeqShapeTable::TSelection s = TGeqShapeTable::select(c.magnitude);
        EXPECT_EQ(s.widthClass, c.widthClass) << c.magnitude;
        EXPECT_EQ(s.step, c.step) << c.magnitude;
    }
    gains[30] = -32768;
    model.accumulate(gains, 0);
    const auto extreme = model.sum();
    gains[30] = -249;
    model.accumulate(gains, 0);
    EXPECT_EQ(model.sum(), extreme);
}

} // namespace

} // namespace geq_curve_model_test
