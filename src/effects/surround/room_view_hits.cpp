/*
 * Finds which items of the room view lie under the pointer or a rubber band, reading the model's
 * pixels and parameters without changing them. A point is hit within kPointReach of its shown
 * position or, for source and listener, its stored position, unless another point is nearer.
 * Arrows are tested in their own turned frame. Band tests combine arm containment, segment
 * crossing and corner distance.
 */
#include "effects/surround/room_view_hits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace RoomViewHits {

namespace {

constexpr int kHalfHandle = 4;
constexpr int kStroke = 7;
constexpr double kArrowSlope = 0.36363636363636365;
// Lets products that are zero or within rounding of it count, so segments that touch at an end
// cross.
constexpr double kCrossTolerance = 0.000001;

QRect handleSquare(QPoint centre)
{
    return {centre.x() - kHalfHandle, centre.y() - kHalfHandle, 2 * kHalfHandle + 1, 2 * kHalfHandle + 1};
}

// Twice the signed area of a, b, c: its sign gives c's side of line ab, and it is zero when the
// three are collinear.
double orientation(QPointF a, QPointF b, QPointF c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// The rectangle touches when an end of the point's horizontal or vertical stroke lies inside it,
// when a stroke crosses its top-left to bottom-right diagonal, or when a corner lies within
// kPointReach whole pixels.
bool positionTouches(QPoint q, const QRect& rect)
{
    for (QPoint arm : {QPoint(-kStroke, 0), QPoint(kStroke, 0), QPoint(0, -kStroke), QPoint(0, kStroke)}) {
        if (rect.contains(q + arm)) {
            return true;
        }
    }
    const QPointF topLeft = rect.topLeft();
    const QPointF bottomRight = rect.bottomRight();
    if (segmentsCross(QPointF(q.x() - kStroke, q.y()), QPointF(q.x() + kStroke, q.y()), topLeft, bottomRight)
        || segmentsCross(QPointF(q.x(), q.y() - kStroke), QPointF(q.x(), q.y() + kStroke), topLeft, bottomRight)) {
        return true;
    }
    for (QPoint corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        if (distance(corner, q) <= kPointReach) {
            return true;
        }
    }
    return false;
}

bool arrowTouches(const std::array<QPoint, 3>& arrow, const QRect& rect)
{
    const std::array<QPointF, 4> corners = {QPointF(rect.topLeft()), QPointF(rect.topRight()),
                                            QPointF(rect.bottomRight()), QPointF(rect.bottomLeft())};
    // Touches on a vertex inside the rectangle, or on any of the 3 edges crossing any of the 4
    // rectangle edges.
    for (int i = 0; i < 3; ++i) {
        if (rect.contains(arrow[size_t(i)])) {
            return true;
        }
        for (int j = 0; j < 4; ++j) {
            if (segmentsCross(arrow[size_t(i)], arrow[size_t((i + 1) % 3)], corners[size_t(j)],
                              corners[size_t((j + 1) % 4)])) {
                return true;
            }
        }
    }
    return false;
}

bool arrowShown(const RoomViewModel& model, int item)
{
    // Only the source, listener and start carry arrows.
    return item <= RoomViewModel::kStart && model.hasArrow(item);
}

} // namespace

int distance(QPoint a, QPoint b)
{
    const QPoint d = a - b;
    // Truncated: (3, 4) gives 5, and (1, 1) gives 1.
    return int(std::sqrt(double(d.x() * d.x() + d.y() * d.y())));
}

int nearestOther(const RoomViewModel& model, const RoomViewState& state, int item, QPoint pointer)
{
    int nearest = kNoDistance;
    for (int other : state.zOrder) {
        // Entries past the points are other drawn items and take no part.
        if (other == item || other >= RoomViewModel::kPointCount) {
            continue;
        }
        nearest = std::min(nearest, distance(pointer, model.pixel(other)));
        if (other <= RoomViewModel::kListener) {
            nearest = std::min(nearest, distance(pointer, model.storedPixel(other)));
        }
    }
    return nearest;
}

PointHit hitPoint(const RoomViewModel& model, const RoomViewState& state, int item, QPoint pointer)
{
    if (!model.visible(item)) {
        return {};
    }
    const int nearest = nearestOther(model, state, item, pointer);
    const int shown = distance(pointer, model.pixel(item));
    // The shown position is tried first. A tie still hits but is flagged: 5 pixels from this point
    // and from another gives a hit with tie set.
    if (shown <= kPointReach && shown <= nearest) {
        return {true, false, shown == nearest};
    }
    if (item <= RoomViewModel::kListener) {
        const int stored = distance(pointer, model.storedPixel(item));
        if (stored <= kPointReach && stored <= nearest) {
            return {true, true, stored == nearest};
        }
    }
    return {};
}

bool arrowUsable(const RoomViewModel& model, int arrow)
{
    const RoomViewModel::Parameters& values = model.values();
    switch (arrow) {
    case RoomViewModel::kSource:
        return values[4] != 0 && values[13] != 2;
    case RoomViewModel::kListener:
        return values[14] != 2;
    default:
        // The start arrow can be grabbed when the travelling point's direction mode is 1, the same
        // test buildArrows uses to show it.
        return (values[19] == RoomViewModel::kSourceTravels && values[13] == 1)
               || (values[19] == RoomViewModel::kListenerTravels && values[14] == 1);
    }
}

bool hitArrow(const RoomViewModel& model, int arrow, QPoint pointer)
{
    constexpr int kDirection[3] = {3, 7, 18};
    const QPoint at = model.pixel(arrow);
    // Turning the offset by 180 minus the direction lets one triangle test serve every direction:
    // y in 10..21 and |x| within the tapering half width.
    const QPoint uv = RoomGeometry::rotate(pointer.x() - at.x(), pointer.y() - at.y(),
                                           180 - model.values()[kDirection[arrow]]);
    return uv.y() > 9 && uv.y() <= 21 && int((21 - uv.y()) * kArrowSlope) >= std::abs(uv.x());
}

std::optional<int> hitCorner(const RoomViewModel& model, QPoint pointer)
{
    const QRect room = model.room().rect;
    const QPoint corners[] = {room.topLeft(), room.topRight(), room.bottomLeft(), room.bottomRight()};
    // Corners are checked in order, so where squares overlap the first corner wins.
    for (int corner = 0; corner < 4; ++corner) {
        if (handleSquare(corners[corner]).contains(pointer)) {
            return corner;
        }
    }
    return std::nullopt;
}

std::optional<int> hitHandle(const RoomViewState& state, QPoint pointer)
{
    for (int index = 0; index < int(state.pathHandles.size()); ++index) {
        if (handleSquare(state.pathHandles[size_t(index)]).contains(pointer)) {
            return index;
        }
    }
    return std::nullopt;
}

bool segmentsCross(QPointF a1, QPointF a2, QPointF b1, QPointF b2)
{
    // d1 and d2 place a's ends against line b, and d3 and d4 place b's ends against line a. A
    // crossing needs each pair on opposite sides or touching.
    const double d1 = orientation(b1, b2, a1);
    const double d2 = orientation(b1, b2, a2);
    const double d3 = orientation(a1, a2, b1);
    const double d4 = orientation(a1, a2, b2);
    if (d1 == 0 && d2 == 0) {
        return false;
    }
    return d1 * d2 <= kCrossTolerance && d3 * d4 <= kCrossTolerance;
}

bool touches(const RoomViewModel& model, int item, const QRect& rect)
{
    if (!model.visible(item)) {
        return false;
    }
    if (positionTouches(model.pixel(item), rect)) {
        return true;
    }
    if (item <= RoomViewModel::kListener && positionTouches(model.storedPixel(item), rect)) {
        return true;
    }
    return arrowShown(model, item) && arrowTouches(model.arrow(item), rect);
}

} // namespace RoomViewHits
