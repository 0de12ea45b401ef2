/*
 * Checks the compressor curve model through two static entry points: output maps one input level
 * to one output level, and segments turns the same curve into joined line segments for a box of
 * given width and height. Every test builds its parameters with the compressor helper and changes
 * only the type to try the expander and compander; the last test checks plotPixelLine, which hands
 * each pixel of a line to a callback.
 */
#include "widgets/curve_maths/comp_curve_model.h"
#include "widgets/curve_maths/pixel_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace comp_curve_model_test {

namespace {

using Model = TCompCurveModel;

// Levels are in tenths: threshold -200 is -20 dB, and gain 60 lifts the output by 6 dB, so input
// -40 gives -34 below.
Model::TParams compressor(int threshold, int ratio, int knee, int gain)
{
    Model::TParams p;
    p.threshold = threshold;
    p.thresholdMin = -540;
    p.thresholdMax = 0;
    p.gain = gain;
    p.gainMax = 180;
    p.knee = knee;
    p.ratio = ratio;
    p.type = Model::typeCompressor;
    return p;
}

TEST(CompCurveModel, CompressorTwoToOneBelowAndAboveItsThreshold)
{
    // Ratio 5 is the 2:1 setting: input 0 is 20 dB over the -20 threshold and comes out at -20 +
    // 20 / 2 = -10, and +18 gives -20 + 38 / 2 = -1.
    const Model::TParams p = compressor(-200, 5, 0, 0);
    EXPECT_EQ(Model::output(p, -40), -40);
    EXPECT_EQ(Model::output(p, 0), -10);
    EXPECT_EQ(Model::output(p, 18), -1);
}

TEST(CompCurveModel, KneeLowersTheLevelsNearTheThreshold)
{
    const Model::TParams hard = compressor(-200, 5, 0, 0);
    const Model::TParams soft = compressor(-200, 5, 2, 0);
    for (int in = -30; in <= -10; ++in) {
        // A knee of 2 takes 1 dB off only the inputs -24 to -16 around the -20 threshold;
        // everywhere else the soft and hard curves agree.
        const int lowered = (in > -25 && in < -15) ? 1 : 0;
        EXPECT_EQ(Model::output(soft, in), Model::output(hard, in) - lowered) << in;
    }
}

TEST(CompCurveModel, InfiniteRatioAndTheSteepestExpander)
{
    // Ratio 15 holds every input above the threshold at -20; the same setting as an expander drops
    // 100 dB per dB below it, so -30 would reach -1020 but stops at -128.
    const Model::TParams limiter = compressor(-200, 15, 0, 0);
    EXPECT_EQ(Model::output(limiter, -5), -20);
    EXPECT_EQ(Model::output(limiter, 18), -20);
    Model::TParams expander = limiter;
    expander.type = Model::typeExpander;
    EXPECT_EQ(Model::output(expander, -21), -120) << "slope 0 is taken as 0.01: 100 dB per dB";
    EXPECT_EQ(Model::output(expander, -30), -128);
    EXPECT_EQ(Model::output(expander, -10), -10);
}

TEST(CompCurveModel, GainLiftsTheCurveAndTheTopIsClipped)
{
    const Model::TParams p = compressor(0, 0, 0, 60);
    EXPECT_EQ(Model::output(p, -40), -34);
    // In a 91 by 91 box the lifted curve reaches the top, so the last segment ends at y 0 short of
    // the right edge.
    const auto segments = Model::segments(p, 91, 91);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().y1, 0);
    EXPECT_LT(segments.back().x1, 90) << "the curve stops where it leaves the top";
}

TEST(CompCurveModel, CompanderOutputs)
{
    // Hard compander, threshold -20, 2:1, width 10 dB, gain at its maximum: limit = -10.
    Model::TParams p = compressor(-200, 5, 10, 180);
    p.type = Model::typeCompanderHard;
    EXPECT_EQ(Model::output(p, 0), 0) << "above the limit the output is held at 0 below it";
    EXPECT_EQ(Model::output(p, -20), -11) << "within 5 dB of the threshold the knee lowers it by 1";
    EXPECT_EQ(Model::output(p, -31), -21);
    EXPECT_EQ(Model::output(p, -33), -31) << "below the lower edge the expander slope 1/0.2 applies";
    EXPECT_EQ(Model::companderOutput(-40, 0.5, -20, 0.2, 11, -10), -66);
}

TEST(CompCurveModel, DefaultValuesDrawTheDiagonal)
{
    const Model::TParams p{};
    // Default parameters draw unity gain: 90 joined segments from the bottom-left to the top-right
    // corner of a 181 by 91 box.
    const auto segments = Model::segments(p, 181, 91);
    ASSERT_EQ(segments.size(), 90u);
    EXPECT_EQ(segments.front().x0, 0);
    EXPECT_EQ(segments.front().y0, 90);
    EXPECT_EQ(segments.back().x1, 180);
    EXPECT_EQ(segments.back().y1, 0);
    for (size_t i = 1; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].x0, segments[i - 1].x1);
    }
}

TEST(CompCurveModel, NarrowWidgetsMergeStepsAndNeverStepBack)
{
    // Forty pixels hold at most 39 segments, so steps are merged; a segment may start after the
    // previous end but never before it, and a box 1 pixel wide draws nothing.
    const auto segments = Model::segments(compressor(-200, 5, 0, 0), 40, 30);
    ASSERT_FALSE(segments.empty());
    EXPECT_LE(segments.size(), 39u);
    for (size_t i = 1; i < segments.size(); ++i) {
        EXPECT_GE(segments[i].x0, segments[i - 1].x1);
    }
    EXPECT_TRUE(Model::segments(Model::TParams{}, 1, 30).empty());
}

TEST(CompCurveModel, OutOfRangeRatioIsHeldAtTheTable)
{
    // A ratio past the table reads as its last entry 15, and a negative one passes input 0
    // unchanged, as ratio 0 does.
    EXPECT_EQ(Model::output(compressor(-200, 40, 0, 0), 0), Model::output(compressor(-200, 15, 0, 0), 0));
    EXPECT_EQ(Model::output(compressor(-200, -3, 0, 0), 0), 0);
}

TEST(PixelLine, StepsAlongTheLongerAxis)
{
    std::vector<std::pair<int, int>> points;
    auto plot = [&](int x, int y) { points.emplace_back(x, y); };
    // The longer axis advances one pixel per point, so 0,0 to 4,2 gives five points; equal ends
    // give a single point.
    plotPixelLine(0, 0, 4, 2, plot);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    points.clear();
    plotPixelLine(5, 5, 4, 1, plot);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{5, 5}, {5, 4}, {5, 3}, {5, 2}, {4, 1}}));
    points.clear();
    plotPixelLine(3, 3, 3, 3, plot);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{3, 3}}));
    points.clear();
    plotPixelLine(0, 0, -2, 2, plot);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{0, 0}, {-1, 1}, {-2, 2}}));
}

} // namespace

} // namespace comp_curve_model_test
