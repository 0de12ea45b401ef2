#include "widgets/curve_maths/gate_curve_model.h"

#include <gtest/gtest.h>

namespace gate_curve_model_test {

namespace {

using Model = TGateCurveModel;

TEST(GateCurveModel, GateAndDuckingAroundTheThreshold)
{
    Model::TParams gate;
    gate.threshold = -300;
    gate.range = -40;
    EXPECT_EQ(Model::output(gate, -31), -71);
    EXPECT_EQ(Model::output(gate, -30), -70);
    EXPECT_EQ(Model::output(gate, -29), -29);
    Model::TParams ducking = gate;
    ducking.type = 1;
    EXPECT_EQ(Model::output(ducking, -31), -31);
    EXPECT_EQ(Model::output(ducking, -29), -69);
}

// Input level i at x = i + 72 and output level L at y = H - 1 - 72 - L, whatever the box: a box 91
// wide draws inputs -72 to +17, a narrower one stops earlier instead of being scaled.
TEST(GateCurveModel, OnePixelPerDecibelUnscaled)
{
    const Model::TParams flat{};
    const auto wide = Model::segments(flat, 91, 91);
    ASSERT_EQ(wide.size(), 90u);
    EXPECT_EQ(wide.front().x0, 0);
    EXPECT_EQ(wide.front().y0, 90);
    EXPECT_EQ(wide.back().x0, 89) << "input +17";
    EXPECT_EQ(wide.back().y1, 90 - 72 - 18);
    // The selected channel's 100 x 80 box: unity through 0 dB at (72, 7); inputs up to +26 dB, whose
    // segments above +18 dB are skipped.
    const auto box = Model::segments(flat, 100, 80);
    ASSERT_EQ(box.size(), 91u);
    EXPECT_EQ(box.front().x0, 0);
    EXPECT_EQ(box.front().y0, 79);
    EXPECT_EQ(box[72].x0, 72);
    EXPECT_EQ(box[72].y0, 7);
    EXPECT_EQ(box.back().x0, 90) << "input +18, its end limited to +18 dB";
    EXPECT_EQ(box.back().x1, 90);
    EXPECT_EQ(box.back().y1, 79 - 72 - 18);
    const auto narrow = Model::segments(flat, 50, 91);
    ASSERT_EQ(narrow.size(), 49u);
    EXPECT_EQ(narrow.back().x1, 49) << "input -23";
    EXPECT_EQ(narrow.back().y1, 90 - 72 + 23);
    EXPECT_TRUE(Model::segments(flat, 1, 91).empty());
}

TEST(GateCurveModel, SegmentsOutsideTheFrameAreSkippedAndEndsLimited)
{
    Model::TParams gate;
    gate.threshold = -300;
    gate.range = -80;
    const auto segments = Model::segments(gate, 91, 91);
    // Inputs -72 .. -31 fall below -72 dB; -30 still maps to -110 but its end -29 is inside.
    EXPECT_EQ(segments.front().x0, 42);
    EXPECT_EQ(segments.front().y0, 90);
    EXPECT_EQ(segments.front().y1, 90 - 72 + 29);
}

TEST(GateCurveModel, LimitsAreStoredBack)
{
    Model::TParams p;
    p.threshold = -900;
    p.thresholdMin = -720;
    p.thresholdMax = 0;
    p.range = 5;
    p.rangeMin = -70;
    p.rangeMax = 0;
    const Model::TParams l = Model::limited(p);
    EXPECT_EQ(l.threshold, -720);
    EXPECT_EQ(l.range, 0);
}

} // namespace

} // namespace gate_curve_model_test
