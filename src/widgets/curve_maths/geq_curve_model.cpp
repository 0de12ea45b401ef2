/*
 * Sums the bands' mirrored half-shapes on the grid, then turns one pixel column's grid point into
 * a bar.
 */
#include "geq_curve_model.h"

#include "geq_shape_table.h"

#include <algorithm>
#include <cstdlib>

TGeqCurveModel::TGeqCurveModel(const TGeqShapeTable& table)
    : m_table(table)
{
}

void TGeqCurveModel::accumulate(const TGains& gains, int mode)
{
    m_sum.fill(0);
    for (int band = 0; band < kBandCount; ++band) {
        if (gains[static_cast<std::size_t>(band)] != 0) {
            addBand(band, gains[static_cast<std::size_t>(band)], mode);
        }
    }
}

void TGeqCurveModel::addBand(int band, int gain, int mode)
{
    const int sign = gain > 0 ? 1 : -1;
    const TGeqShapeTable::TSelection selection = TGeqShapeTable::select(std::abs(gain));
    const auto values = m_table.values(selection.widthClass, selection.step);
    const int n = static_cast<int>(values.size());
    const int centre = bandPoint(band);
    const int upper = upperBound(mode);
    const int lower = lowerBound(mode);
    // A record of n values spans the band point +-(n - 1). The index n - 1 - |p - centre| reads
    // the peak at the centre and the outermost value n - 1 points away.
    const int first = std::max(centre - (n - 1), 0);
    const int last = std::min(centre + (n - 1), kGridPoints - 1);
    for (int p = first; p <= last; ++p) {
        const int value = values[static_cast<std::size_t>(n - 1 - std::abs(p - centre))];
        int16_t& entry = m_sum[static_cast<std::size_t>(p)];
        // Each addition is clamped at once, so a sum held at a bound is not restored by later
        // bands of opposite sign.
        entry = static_cast<int16_t>(std::clamp(entry + sign * value, lower, upper));
    }
}

std::optional<TGeqCurveModel::TBar> TGeqCurveModel::bar(int x, int width, int height, int mode) const
{
    if (width <= 0) {
        return std::nullopt;
    }
    // Columns 1..W map to grid points 0..270. With width 273, x = 272 gives 271 x 271 / 273 = 269.
    const int point = std::clamp((x - 1) * kGridPoints / width, 0, kGridPoints - 1);
    const int b = m_sum[static_cast<std::size_t>(point)];
    const int half = height / 2;
    // Full scale is 10240 over half the height, or 20480 over the whole height in attenuation
    // modes. With height 101 and b = 5120, the bar is 25 rows long, drawn at 26..50.
    const double scaled = mode < kAttenuationMode ? std::abs(b) * double(half) / 10240 : std::abs(b) * double(height) / 20480;
    const int length = static_cast<int>(scaled + 0.5);
    if (length <= 0) {
        return std::nullopt;
    }
    if (b > 0) {
        return TBar{x, half - length + 1, half};
    }
    if (mode < kAttenuationMode) {
        return TBar{x, half + 1, half + length};
    }
    return TBar{x, 0, length - 1};
}
