/*
 * Builds the EQ display curve from the four bands' parameters and a shared shape table, and does
 * the arithmetic for dragging the curve. setParams only stores the parameters, so update must
 * follow it. update fills each band's 128 columns (amplitude times the band's shape centred on its
 * frequency index, halved), then combines the bands per column into m_curve in display steps.
 * curvePoints, nearestBand and the drag functions read the stored parameters or curve, so they
 * reflect the last setParams and update. The shape table is held by reference and must outlive the
 * model.
 */
#include "eq_curve_model.h"

#include "eq_shape_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kShapeUnitsPerDoubling = 3072;
constexpr int kLastFrequencyIndex = TEqCurveModel::kColumnCount - 1;
constexpr int kLastQIndex = TEqCurveModel::kQHighPass;
constexpr int kGainBias = 180; // the gain estimate's offset that keeps its division non-negative

// Keeps the summed-mode running total within 16 bits at each addition.
int16_t saturated16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Limits to low .. high; unlike std::clamp it is defined for limits not yet read (low above high).
int limited(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

} // namespace

TEqCurveModel::TEqCurveModel(const TEqShapeTable& table)
    : m_table(table)
{
}

// Entries are signed: the pass shapes hold negative values.
int TEqCurveModel::entry(int shape, int offset) const
{
    return m_table.entry(shape, TEqShapeTable::kCentre + offset);
}

// A frequency index outside the columns would read outside the shape; the limits of the frequency
// parameter keep it inside, and so does this for values the limits do not cover.
int TEqCurveModel::clampedFrequency(int f) const
{
    return std::clamp(limited(f, m_params.fMin, m_params.fMax), 0, kLastFrequencyIndex);
}

int TEqCurveModel::clampedQ(int q) const { return std::clamp(q, 0, kLastQIndex); }

int TEqCurveModel::passAmplitude(int q) const
{
    // Q index 43 reads the low-pass switch and any other index the high-pass switch; a pass band
    // has the fixed amplitude 36, or 0 when it is off.
    const bool on = q == kQLowPass ? m_params.lowPassOn : m_params.highPassOn;
    return on ? kPassAmplitude : 0;
}

int TEqCurveModel::bandAmplitude(const TBand& band) const
{
    const int q = clampedQ(band.q);
    if (q == kQLowPass || q == kQHighPass) {
        return passAmplitude(q);
    }
    // The gain goes from tenths of a dB to half-dB units: g 90 gives a = 18, which makes 18 * 512
    // / 2 = 4608 shape units, or 9 display steps, at a first-set centre.
    return limited(band.g / 5, m_params.gMin, m_params.gMax);
}

int TEqCurveModel::shapeFor(const TBand& band) const
{
    const int q = clampedQ(band.q);
    // Parallel mode uses the second set for peaking Q indexes only; both modes share the shelf and
    // pass shapes.
    if (m_params.mode == kParallelMode && q < TEqShapeTable::kPeakingCount) {
        return TEqShapeTable::kSecondSet + q;
    }
    return q;
}

void TEqCurveModel::update()
{
    for (int b = 0; b < kBandCount; ++b) {
        const TBand& band = m_params.bands[static_cast<std::size_t>(b)];
        // Only the low byte of f is used, read as 0..255, before the limits apply.
        const int f = clampedFrequency(static_cast<uint8_t>(band.f));
        const int a = bandAmplitude(band);
        const int shape = shapeFor(band);
        TColumns& columns = m_bandColumns[static_cast<std::size_t>(b)];
        for (int i = 0; i < kColumnCount; ++i) {
            // Column i reads the shape at offset i - f from its centre, so the shape is centred on
            // column f.
            columns[static_cast<std::size_t>(i)] = static_cast<int16_t>(a * entry(shape, i - f) / 2);
        }
    }
    for (int i = 0; i < kColumnCount; ++i) {
        std::array<int, kBandCount> values{};
        for (int b = 0; b < kBandCount; ++b) {
            values[static_cast<std::size_t>(b)] = m_bandColumns[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)];
        }
        int s = 0;
        if (m_params.mode == kParallelMode) {
            s = parallelSum(values);
        } else {
            for (int v : values) {
                // Summed mode adds with 16-bit saturation, then holds the sum to ±12800 shape
                // units, which is 25 display steps.
                s = saturated16(s + v);
            }
            s = std::clamp(s, -kSumLimit, kSumLimit);
        }
        m_curve[static_cast<std::size_t>(i)] = static_cast<int8_t>(curveValue(s));
    }
}

int TEqCurveModel::parallelSum(const std::array<int, kBandCount>& values)
{
    double d = 1;
    for (int v : values) {
        // Each value is treated as a level of 3072 units per doubling and turned into a linear
        // gain; the gains' excess over 1 is added up and the total turned back into units. Two
        // bands at 3072 give d = 3 and log2(3) * 3072 ≈ 4869.
        d += std::exp2(static_cast<double>(v) / kShapeUnitsPerDoubling) - 1;
    }
    d = std::fabs(d);
    // A total of 0 gives the lowest sum instead of taking log2(0).
    const double s = d > 0 ? std::clamp(kShapeUnitsPerDoubling * std::log2(d), double(-kSumLimit), double(kSumLimit))
                           : double(-kSumLimit);
    return static_cast<int>(std::round(s));
}

int TEqCurveModel::curveValue(int sum)
{
    if (sum > 0) {
        // Rounds half away from zero into display steps: 256 gives 1, 255 gives 0, and -256 gives
        // -1.
        return (sum + kStepUnits / 2) / kStepUnits;
    }
    if (sum < 0) {
        return (sum - kStepUnits / 2) / kStepUnits;
    }
    return 0;
}

// Column 0 lies at x 1 and column 127 at W - 1; with W 130, column 127 is at 128 + 1 = 129.
int TEqCurveModel::columnX(int column, int width) { return column * (width - 2) / (kColumnCount - 1) + 1; }

// With H 100, value 25 lies at y 50 - 25 * 100 / 50 = 0, and value -25 lies at y 100.
int TEqCurveModel::valueY(int value, int height) { return height / 2 - value * height / (2 * kCurveLimit); }

TEqCurveModel::TCurvePoints TEqCurveModel::curvePoints(int width, int height) const
{
    TCurvePoints points{};
    for (int i = 0; i < kColumnCount; ++i) {
        points[static_cast<std::size_t>(i)] = {columnX(i, width), valueY(m_curve[static_cast<std::size_t>(i)], height)};
    }
    return points;
}

// Maps x in 0..W-1 to a column in 0..127; a zero width gives column 0.
int TEqCurveModel::pressColumn(int x, int width) { return width > 0 ? x * kColumnCount / width : 0; }

int TEqCurveModel::nearestBand(int column) const
{
    int best = 0;
    for (int b = 1; b < kBandCount; ++b) {
        if (std::abs(m_params.bands[static_cast<std::size_t>(b)].f - column)
            < std::abs(m_params.bands[static_cast<std::size_t>(best)].f - column)) {
            best = b;
        }
    }
    return best;
}

int TEqCurveModel::dragFrequency(int pressFrequency, int dx, int width) const
{
    // dx is wrapped to 16 bits, and a drag of one widget width shifts the frequency by 128
    // indexes.
    const int shift = width > 0 ? static_cast<int16_t>(dx) * kColumnCount / width : 0;
    return limited(pressFrequency + shift, m_params.fMin, m_params.fMax);
}

int TEqCurveModel::dragTarget(int pressCurveValue, int dy, int height)
{
    // A drag over the full height moves 50 display steps, with the sign of dy as given.
    return pressCurveValue + (height > 0 ? static_cast<int16_t>(dy) * 2 * kCurveLimit / height : 0);
}

int TEqCurveModel::gainForCurveValue(int selectedBand, int target) const
{
    const TBand& selected = m_params.bands[static_cast<std::size_t>(selectedBand)];
    const int fs = std::clamp(static_cast<int>(selected.f), 0, kLastFrequencyIndex);
    // Inverts update's summed-mode curve: the target goes from steps to shape units less half a
    // step, and the other bands' contributions at the selected frequency are then taken away.
    int d = kStepUnits * std::clamp(target, -kCurveLimit, kCurveLimit) - kStepUnits / 2;
    for (int j = 0; j < kBandCount; ++j) {
        if (j == selectedBand) {
            continue;
        }
        const TBand& band = m_params.bands[static_cast<std::size_t>(j)];
        const int q = clampedQ(band.q);
        // The other bands' gains are turned into amplitudes as (g + 180) / 5 - 36. This equals g /
        // 5 for multiples of 5, but for g of -180 or more it rounds down rather than towards zero:
        // g -7 gives -2.
        const int a = (q == kQLowPass || q == kQHighPass) ? passAmplitude(q) : (band.g + kGainBias) / 5 - 36;
        const int fj = std::clamp(static_cast<int>(band.f), 0, kLastFrequencyIndex);
        d -= a * entry(q, fs - fj) / 2;
    }
    const int c = entry(clampedQ(selected.q), 0);
    // Solves d = (gain / 5) * c / 2 for the gain and returns it in tenths of a dB: d 4608 with c
    // 512 gives 18 * 5 = 90. A zero centre entry gives 0.
    const int gain = c != 0 ? (2 * d / c) * 5 : 0;
    return limited(gain, m_params.gMin, m_params.gMax);
}
