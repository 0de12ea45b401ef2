#pragma once

#include <vector>

// The gate section's static transfer curve for gate and ducking, drawn one pixel per dB from the
// bottom-left corner: input level i at x = i + 72, output level L at y = H - 1 - 72 - L. It is not
// scaled to its box: a narrower box shows less of it.
class TGateCurveModel {
public:
    static constexpr int kLowestLevel = -72;
    static constexpr int kHighestLevel = 18;

    // Threshold in tenths of a dB, range in dB (negative: attenuation), type 0 gate, else ducking.
    struct TParams {
        int threshold = 0, thresholdMin = 0, thresholdMax = 0;
        int range = 0, rangeMin = 0, rangeMax = 0;
        int type = 0;
    };
    struct TSegment {
        int x0, y0, x1, y1;
    };

    // The threshold and range limited to their limits, as the curve stores them back.
    static TParams limited(const TParams& params);
    static int output(const TParams& params, int in);
    // One-pixel segments for a W x H widget, inputs from -72 dB while i + 72 < W - 1 (none when
    // W - 1 <= 0).
    static std::vector<TSegment> segments(const TParams& params, int width, int height);
};
