/*
 * Converts between scope pixels and raw field-rotation parameters. The room centre and scale place
 * the field's ellipse, its ray and its ten handles, and each drag function turns the pointer's
 * movement since the press into new parameter values. Half-axes come from the shared ratio scale
 * table, which the ratio drag searches row by row. No function keeps state.
 */
#include "effects/surround/rotation/frot_scope_geometry.h"

#include "effects/surround/rotation/frot_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace FrotScopeGeometry {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kRatioSearchLimit = 294;

FrotTables::Scale scaleOf(int ratio)
{
    // Out-of-range ratios use the end rows, 0 or 18.
    return FrotTables::ratioScale()[size_t(std::clamp(ratio, 0, kMaxRatio))];
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The ratio row whose other half-axis comes nearest the wanted one; -1 when none qualifies.
// kept: the half-axis kept; along(j), across(j): the row's scale along and across the dragged axis.
int nearestRow(double kept, double wanted, bool byWidth)
{
    // Starts at row 0 with a best of 294 pixels, so row 0 is answered when no row qualifies or
    // none comes within 294; a tie keeps the lower row.
    int winner = 0;
    int best = kRatioSearchLimit;
    for (int j = 0; j <= kMaxRatio; ++j) {
        const FrotTables::Scale s = scaleOf(j);
        const double keptScale = byWidth ? s.y : s.x;
        const double dragScale = byWidth ? s.x : s.y;
        // Skips rows that would need a raw radius above 62 to keep the kept half-axis; the shown
        // radius is raw + 1.
        if (int(kept / keptScale / kScale) - 1 > kMaxRadius)
            continue;
        const int half = int(dragScale * kept / keptScale);
        const int distance = std::abs(int(half - wanted));
        if (distance < best) {
            best = distance;
            winner = j;
        }
    }
    return winner;
}

} // namespace

int toUnits(int pixels)
{
    return int(pixels / kScale);
}

QPoint centre(int offsetX, int offsetY)
{
    return {kRoomCentre.x() + int(offsetX * kScale), kRoomCentre.y() - int(offsetY * kScale)};
}

Ellipse ellipse(int radius, int ratio)
{
    const FrotTables::Scale s = scaleOf(ratio);
    return {std::max(1.0, radius * kScale * s.x + 0.5), std::max(1.0, radius * kScale * s.y + 0.5)};
}

QPointF rayOnEllipse(double rx, double ry, int degree)
{
    if (degree == 90)
        return {rx, 0};
    if (degree == 270)
        return {-rx, 0};
    const bool back = degree > 90 && degree < 270;
    const double t = std::tan((back ? degree - 180 : degree) * kPi / 180);
    double yl = rx * ry / std::sqrt(ry * ry * t * t + rx * rx);
    if (back)
        yl = -yl;
    return {t * yl, yl};
}

std::array<QPoint, kHandleCount> handleCentres(QPoint c, int rx, int ry, int displayDegree)
{
    // e is where the diagonal meets the ellipse, from x = y on x²/rx² + y²/ry² = 1; rx = ry = 84
    // gives e = 59. The order follows the Handle enum with y down, and the degree handle sits
    // halfway along the ray.
    const int e = int(rx * ry / std::sqrt(double(rx) * rx + double(ry) * ry));
    const QPointF ray = rayOnEllipse(rx, ry, displayDegree);
    return {QPoint(c.x() + e, c.y() - e), QPoint(c.x() - e, c.y() - e), QPoint(c.x() - e, c.y() + e),
            QPoint(c.x() + e, c.y() + e), c,
            QPoint(c.x() + rx, c.y()), QPoint(c.x() - rx, c.y()), QPoint(c.x(), c.y() + ry), QPoint(c.x(), c.y() - ry),
            QPoint(int(c.x() + ray.x() / 2), int(c.y() - ray.y() / 2))};
}

bool insideRoom(QPoint point)
{
    const QPoint d = point - kRoomCentre;
    return std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y()) < kActiveRadius;
}

int dragRadius(int handle, QPoint delta, int start, int present, int ratio)
{
    const FrotTables::Scale s = scaleOf(ratio);
    const int dx = toUnits(delta.x());
    const int dy = toUnits(delta.y());
    // Measures the move in the ellipse's own terms by dividing each axis by its scale, so an x
    // scale of 0.5 doubles a horizontal move.
    const int e = int(std::sqrt(dx * dx / double(s.x * s.x) + dy * dy / double(s.y * s.y)));
    // The outward direction of each radius handle: x sign and y sign (y down).
    static constexpr int kOutward[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    if (handle < 0 || handle > kRadiusLowerRight)
        return present;
    const int sx = sign(dx);
    const int sy = sign(dy);
    int value = present;
    // Both signs must match the handle's outward direction to grow, or both be opposite to shrink;
    // a move along one axis only keeps the present value. Handle 0, ratio 9 and a delta of (12,
    // -12) pixels give units (9, -9), e = 12 and start + 12.
    if (sx == kOutward[handle][0] && sy == kOutward[handle][1])
        value = start + e;
    else if (sx == -kOutward[handle][0] && sy == -kOutward[handle][1])
        value = start - e;
    return std::clamp(value, 0, kMaxRadius);
}

RatioDrag dragRatio(int handle, int delta, int startRadius, int startRatio)
{
    const FrotTables::Scale s = scaleOf(startRatio);
    const double width = s.x * startRadius * kScale;
    const double height = s.y * startRadius * kScale;
    if (width <= 0 || height <= 0)
        return {std::clamp(startRatio, 0, kMaxRatio), std::clamp(startRadius, 0, kMaxRadius)};
    const bool byWidth = handle == kRatioRight || handle == kRatioLeft;
    const bool growing = handle == kRatioRight || handle == kRatioBottom;
    const double kept = byWidth ? height : width;
    // A positive delta grows the dragged half-axis for the right and bottom handles and shrinks it
    // for the left and top ones.
    double wanted = std::max(1.0, (byWidth ? width : height) + (growing ? delta : -delta));
    // Within 1:10 .. 10:1 of the kept half-axis.
    wanted = std::clamp(wanted, kept * 0.1, kept * 10);
    const int winner = nearestRow(kept, wanted, byWidth);
    const FrotTables::Scale w = scaleOf(winner);
    // Radius that keeps the kept half-axis under the winning row. For start radius 30 at ratio 9
    // (40 by 40 pixels), dragging the right handle by 20 wants 60. Row 12 (y 0.7) is nearest with
    // 57, and the radius is int(40 / 0.7 / 4/3) - 1 = 41.
    const int radius = int(kept / (byWidth ? w.y : w.x) / kScale) - 1;
    return {winner, std::clamp(radius, 0, kMaxRadius)};
}

QPoint dragOffset(QPoint delta, int startX, int startY)
{
    // Screen y grows downwards while the offset grows upwards, so the y delta is subtracted; a
    // delta of (8, -8) adds 6 to each.
    return {std::clamp(startX + toUnits(delta.x()), 0, kMaxOffset), std::clamp(startY - toUnits(delta.y()), 0, kMaxOffset)};
}

int dragDegree(QPoint c, QPoint pointer, int rotationMode, int ratio, int step)
{
    double a = std::atan2(double(c.y() - pointer.y()), double(pointer.x() - c.x()));
    if (a < 0)
        a += 2 * kPi;
    // atan2 with y up counts counter-clockwise from the right; 360 - a + 90 turns it clockwise
    // from the top. A pointer straight above gives 360 % 360 = 0, one to the right gives 90.
    int d = int(360 - a * 180 / kPi + 90) % 360;
    if (rotationMode != 0)
        d = FrotTables::warpAngle(ratio, d, FrotTables::polarToArc());
    const int s = std::max(1, step);
    const int r = d % s;
    // A remainder below half a step rounds down, otherwise up: step 20 at 350 goes to 360, which
    // the final % 360 makes 0.
    d = 2 * r < s ? d - r : d + s - r;
    return d % 360;
}

} // namespace FrotScopeGeometry
