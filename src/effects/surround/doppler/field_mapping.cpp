/*
 * Keeps the zoom state and converts between world and pixel positions. setZoom turns a slider
 * value into a factor. chooseLevel picks the table row for that factor and derives the span and
 * magnification. toPixel and toWorld then scale by the magnification around the field's centre.
 */
#include "effects/surround/doppler/field_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace AutoDopplerHelpers {

namespace {

// Each ZOOM entry becomes one row. The level argument is dropped, so a row's position comes from
// its order in the table.
constexpr std::array<FieldMapping::ZoomRow, FieldMapping::kLevelCount> kZoomRows = {{
#define ZOOM(level, span, grid, step) {span, grid, step},
#include "effects/surround/doppler/zoom_table.inc"
#undef ZOOM
}};

constexpr double kClosestSpan = 200;
constexpr double kFarthestSpan = 12800;
// Pixels beyond any widget, far enough to keep the direction of a line leaving the field and near
// enough for integer pixel arithmetic.
constexpr double kPixelLimit = 1 << 24;

int toPixelCoordinate(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // NaN becomes 0, and large values are clamped to ±2^24 before the int conversion.
    return int(std::clamp(value, -kPixelLimit, kPixelLimit));
}

} // namespace

const FieldMapping::ZoomRow& FieldMapping::zoomRow(int level)
{
    // A level out of range clamps to the nearest row.
    return kZoomRows[size_t(std::clamp(level, 0, kLevelCount - 1))];
}

FieldMapping::FieldMapping() = default;

void FieldMapping::setZoom(double sliderValue)
{
    m_sliderValue = sliderValue;
    // Slider 100 gives factor 1, slider 50 gives 2³ = 8, and slider 0 gives 64.
    m_factor = std::pow(2.0, -0.06 * (sliderValue - 100));
    chooseLevel(m_factor);
    m_gridSpacing = zoomRow(m_level).gridSpacing;
}

void FieldMapping::chooseLevel(double factor)
{
    // Factor 1 is level 0. Otherwise the level is the smallest n with factor ≤ 2^n, so factor 5
    // gives level 3. A factor outside 1..64 keeps the previous level.
    if (factor == 1) {
        m_level = 0;
    } else if (factor > 1 && factor <= 64) {
        m_level = 1;
        while (factor > double(1 << m_level)) {
            ++m_level;
        }
    }
    m_span = zoomRow(m_level).span;
    // While 200 × factor stays under 12800, the span follows the factor and the magnification
    // fills the field. Factor 8 gives span 1600 and magnification 8.
    if (kClosestSpan * m_factor < kFarthestSpan) {
        m_span = kClosestSpan * m_factor;
        m_magnification = kFarthestSpan / m_span;
    } else {
        m_magnification = 1;
    }
}

int FieldMapping::fitSliderValue(int largest)
{
    // Picks the smallest power of two up to 32 whose multiple of 100 covers largest, or else 64.
    // Factor 8 then gives 101 − 50 = 51, and factor 1 gives 101, capped at 100.
    double factor = 64;
    for (double candidate : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0}) {
        if (largest <= 100 * candidate) {
            factor = candidate;
            break;
        }
    }
    return std::min(int(101 - std::log2(factor) * 100 / 6), 100);
}

QPoint FieldMapping::toPixel(TrajectoryPoint world) const
{
    // World x is magnified, shifted by 6400 so the box starts at 0, and scaled from 12800 units to
    // the field's pixel width. y is negated because pixel rows grow downward.
    const double x = (world.x * m_magnification + kWorldBox) * kWidth / 12800.0;
    const double y = (-world.y * m_magnification + kWorldBox) * kHeight / 12800.0;
    return {toPixelCoordinate(x) + kLeft, toPixelCoordinate(y) + kTop};
}

TrajectoryPoint FieldMapping::toWorld(QPoint pixel) const
{
    // This is the inverse of toPixel's arithmetic, without its rounding and clamping.
    return {((pixel.x() - kLeft) * 12800.0 / kWidth - kWorldBox) / m_magnification,
            -(((pixel.y() - kTop) * 12800.0 / kHeight - kWorldBox) / m_magnification)};
}

} // namespace AutoDopplerHelpers
