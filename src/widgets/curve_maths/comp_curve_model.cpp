/*
 * Computes the compressor section's output level for a whole-dB input level, for each of the four
 * types, and turns that curve into drawable line segments. output converts the parameters (tenths
 * of a dB to whole dB, ratio index to slope) and dispatches to the type's own function. segments
 * samples output at each of the 90 whole-dB steps from -72 dB and maps the levels to pixels with
 * levelY. All members are static and share no state.
 */
#include "comp_curve_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

const std::array<double, TCompCurveModel::kRatioCount> TCompCurveModel::kCompSlopeTable = {
    1.0,         0.869565217, 0.769230769, 0.666666666666666, 0.588235294, 0.5,  0.4,  0.333333333333333,
    0.285714285, 0.25,        0.2,         0.166666666666666, 0.125,       0.1, 0.05, 0.0,
};

namespace {

constexpr int kExpanderLowest = -128;
constexpr int kExpanderHighest = 127;
constexpr double kSteepestExpanderSlope = 0.01;
constexpr int kCompanderSlopeHard = 10;
constexpr int kCompanderSlopeSoft = 3;

int truncated(double v) { return static_cast<int>(v); }

} // namespace

// A ratio index outside the table would read outside it; it is held at the nearest ratio.
double TCompCurveModel::slope(int ratio) { return kCompSlopeTable[static_cast<std::size_t>(std::clamp(ratio, 0, kRatioCount - 1))]; }

// Rounds the knee with a dip of 2, 4 or 6 dB near the threshold, scaled afterwards by 1 - s; d is
// the distance from the threshold in dB. Larger knee settings make the dip wider and deeper, while
// a 1:1 slope, knee 0 and knee above 5 get none.
int TCompCurveModel::kneeCorrection(double s, int d, int k)
{
    if (s == 1) {
        return 0;
    }
    switch (k) {
    case 1: return d < 3 ? 2 : 0;
    case 2: return d < 5 ? 2 : 0;
    case 3: return d == 0 ? 4 : (d < 7 ? 2 : 0);
    case 4: return d < 3 ? 4 : (d < 11 ? 2 : 0);
    case 5: return d == 0 ? 6 : (d < 5 ? 4 : (d < 15 ? 2 : 0));
    default: return 0;
    }
}

int TCompCurveModel::compressorOutput(int in, double s, int t, int k)
{
    const int e = kneeCorrection(s, std::abs(in - t), k);
    // Below the threshold the input passes through; above it the level rises by s per dB from the
    // threshold. With in -10, t -20 and s 0.5 this gives -15.
    const int base = in < t ? in : truncated(s * (in - t) + t);
    return truncated(base - (1 - s) * e);
}

int TCompCurveModel::expanderOutput(int in, double s, int t, int k)
{
    // The infinite-ratio slope of 0 would divide by zero below the threshold, so the steepest
    // expander slope is used instead.
    if (s == 0) {
        s = kSteepestExpanderSlope;
    }
    const int e = kneeCorrection(s, std::abs(in - t), k);
    // Below the threshold the level falls 1/s dB per dB: in -30, t -20 and s 0.5 give -40.
    const int base = in < t ? truncated((in - t) / s + t) : in;
    return truncated(base - (1 - s) * e);
}

int TCompCurveModel::companderOutput(int in, double s, int t, double e, int w, int limit)
{
    // The int8_t cast wraps the distance into -128..127 before the 5 dB knee test.
    const int h = (s == 1) ? 0 : (std::abs(static_cast<int8_t>(in - t)) < 5 ? 2 : 0);
    const int base = in < t ? in : truncated(s * (in - t) + t);
    // The compressed curve is shifted down by limit and capped at 0 dB.
    const int v = std::min(truncated(base - (1 - s) * h) - limit, 0);
    const int lower = static_cast<int16_t>(t - w);
    // Below the threshold minus the knee width, the expander slope e steepens the fall by (1/e -
    // 1) dB per dB.
    return in < lower ? truncated(v - (1 / e - 1) * (lower - in)) : v;
}

int TCompCurveModel::output(const TParams& p, int in)
{
    // The threshold is held within its limits whichever way round they are, then truncated to
    // whole dB: -205 gives -20.
    const int t = std::clamp(p.threshold, std::min(p.thresholdMin, p.thresholdMax), std::max(p.thresholdMin, p.thresholdMax)) / 10;
    const int g = p.gain / 10;
    const double s = slope(p.ratio);
    switch (p.type) {
    case typeCompressor:
        return compressorOutput(in, s, t, p.knee) + g;
    case typeExpander:
        return std::clamp(expanderOutput(in, s, t, p.knee) + g, kExpanderLowest, kExpanderHighest);
    case typeCompanderHard:
    case typeCompanderSoft: {
        // The compander's limit is the compressed output at 0 dB input (no lower than -18) plus
        // the remaining gain headroom in dB, at most 6.
        const int c = std::max(compressorOutput(0, s, t, 2), -18);
        const int limit = std::min(c + (p.gainMax - p.gain) / 10, 6);
        // The expander slope is a fixed ratio index: 10 (slope 0.2) for hard and 3 (slope about
        // 0.667) for soft.
        const double e = kCompSlopeTable[p.type == typeCompanderHard ? kCompanderSlopeHard : kCompanderSlopeSoft];
        return std::clamp(companderOutput(in, s, t, e, p.knee + 1, limit), kExpanderLowest, kExpanderHighest);
    }
    default:
        return 0;
    }
}

int TCompCurveModel::levelY(int level, int height)
{
    const int h1 = height - 1;
    // With height 91, level -72 maps to y 90 and level 18 maps to -90 * 90 / 90 + 90 = 0.
    return (kLowestLevel - level) * h1 / kSteps + h1;
}

std::vector<TCompCurveModel::TSegment> TCompCurveModel::segments(const TParams& params, int width, int height)
{
    std::vector<TSegment> out;
    const int w1 = width - 1;
    // This is the x of step k; on widths narrower than 91 pixels several steps share the same x.
    auto stepX = [w1](int k) { return k * w1 / kSteps; };
    auto inside = [](int level) { return level >= kLowestLevel && level <= kHighestLevel; };
    int reached = 0;
    for (int k = 0; k < kSteps; ++k) {
        const int x0 = stepX(k);
        // A step whose x is already covered by the previous segment is skipped.
        if (x0 < reached) {
            continue;
        }
        const int in0 = k + kLowestLevel;
        // This advances k past the steps that share x0, so each segment ends at the first step
        // that moves to a new x, while in0 stays at the first step.
        while (stepX(k + 1) <= x0) {
            if (++k >= kSteps) {
                return out;
            }
        }
        const int x1 = stepX(k + 1);
        reached = x1;
        const int in1 = k + 1 + kLowestLevel;
        const int out0 = output(params, in0);
        const int out1 = output(params, in1);
        // A segment with both ends outside -72..18 dB is not drawn.
        if (!inside(out0) && !inside(out1)) {
            continue;
        }
        // When the far end leaves the range, the segment stops at the x of its last step and its
        // end level is clamped.
        const int end = inside(out1) ? x1 : stepX(k);
        out.push_back({x0, levelY(std::clamp(out0, kLowestLevel, kHighestLevel), height), end,
                       levelY(std::clamp(out1, kLowestLevel, kHighestLevel), height)});
        reached = end;
    }
    return out;
}
