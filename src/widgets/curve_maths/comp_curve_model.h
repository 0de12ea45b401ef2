#pragma once

#include <array>
#include <vector>

// The compressor section's static transfer curve (output level against input level, whole dB) for
// its four types, and the segments the compressor curve draws. Levels are truncated towards zero.
class TCompCurveModel {
public:
    enum TType { typeCompressor = 0, typeExpander = 1, typeCompanderHard = 2, typeCompanderSoft = 3 };
    static constexpr int kRatioCount = 16;
    static constexpr int kLowestLevel = -72;
    static constexpr int kHighestLevel = 18;
    static constexpr int kSteps = 90;

    // Output-to-input slope above the threshold by ratio index ("1:1" .. "oo:1").
    static const std::array<double, kRatioCount> kCompSlopeTable;

    // The bound parameters: threshold and gain in tenths of a dB, knee (0-5, or a width in dB for
    // the companders), ratio index, type; with the limits the curve uses.
    struct TParams {
        int threshold = 0, thresholdMin = 0, thresholdMax = 0;
        int gain = 0, gainMax = 0;
        int knee = 0;
        int ratio = 0;
        int type = 0;
    };
    struct TSegment {
        int x0, y0, x1, y1;
    };

    static int compressorOutput(int in, double s, int t, int k);
    static int expanderOutput(int in, double s, int t, int k);
    static int companderOutput(int in, double s, int t, double e, int w, int limit);

    // The two outputs the drawing uses for input level `in`; the curve is a function of the params.
    static int output(const TParams& params, int in);
    // The segments (at most 90) for a W x H widget, in drawing order.
    static std::vector<TSegment> segments(const TParams& params, int width, int height);
    // The output level's y for a widget of height H: -72 dB at H - 1, +18 dB at 0.
    static int levelY(int level, int height);

private:
    static double slope(int ratio);
    static int kneeCorrection(double s, int distance, int k);
};
