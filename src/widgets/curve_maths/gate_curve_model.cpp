/*
 * Computes the gate and ducking transfer curve. output maps an integer input level in dB to its
 * output level, and segments pairs neighbouring inputs into the one-pixel pieces the widget draws.
 */
#include "gate_curve_model.h"

#include <algorithm>

namespace {

// Sorts the limits first, so limits given in either order still clamp.
int limitedTo(int value, int low, int high) { return std::clamp(value, std::min(low, high), std::max(low, high)); }

} // namespace

TGateCurveModel::TParams TGateCurveModel::limited(const TParams& params)
{
    TParams p = params;
    p.threshold = limitedTo(p.threshold, p.thresholdMin, p.thresholdMax);
    p.range = limitedTo(p.range, p.rangeMin, p.rangeMax);
    return p;
}

int TGateCurveModel::output(const TParams& params, int in)
{
    // Tenths truncate toward zero: threshold -305 gives -30, so input -30 is not above it but -29
    // is. A gate with range -40 then maps -30 to -70 and -29 to -29.
    const int t = params.threshold / 10;
    const bool above = t < in;
    if (params.type == 0) {
        return above ? in : in + params.range;
    }
    return above ? in + params.range : in;
}

std::vector<TGateCurveModel::TSegment> TGateCurveModel::segments(const TParams& params, int width, int height)
{
    std::vector<TSegment> out;
    const int w1 = width - 1;
    const int h1 = height - 1;
    if (w1 <= 0) {
        return out;
    }
    auto inside = [](int level) { return level >= kLowestLevel && level <= kHighestLevel; };
    auto y = [h1](int level) { return h1 + kLowestLevel - std::clamp(level, kLowestLevel, kHighestLevel); };
    for (int i = kLowestLevel; i - kLowestLevel < w1; ++i) {
        const int out0 = output(params, i);
        const int out1 = output(params, i + 1);
        if (!inside(out0) && !inside(out1)) {
            continue;
        }
        const int x = i - kLowestLevel;
        out.push_back({x, y(out0), inside(out1) ? x + 1 : x, y(out1)});
    }
    return out;
}
