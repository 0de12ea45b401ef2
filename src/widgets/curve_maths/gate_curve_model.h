#pragma once

#include <vector>

// The gate section's static transfer curve for gate and ducking, drawn on the compressor curve's
// axes: input level i at x = (i + 72) * (W - 1) / 90, output level L at the compressor curve's
// levelY(L, H), -72 dB to +18 dB across the box.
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
    // One segment per dB of input for a W x H widget, on the compressor curve's axes (none when
    // W - 1 <= 0).
    static std::vector<TSegment> segments(const TParams& params, int width, int height);
};
