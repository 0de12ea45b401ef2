#pragma once

#include "effects/surround/room_view_model.h"
#include "effects/surround/room_view_state.h"

#include <QPoint>
#include <QRect>

#include <optional>

// Where the pointer meets the room position view's items, as pure functions of the model and the
// state: points (with their stored positions), direction arrows, room corners, path handles and the
// rubber band. Distances are whole pixels, truncated.
namespace RoomViewHits {

constexpr int kPointReach = 7;
constexpr int kNoDistance = 400;

int distance(QPoint a, QPoint b);
// The distance to the nearest of the other points in the z-order (source and listener count with
// both their positions); kNoDistance when there is none.
int nearestOther(const RoomViewModel& model, const RoomViewState& state, int item, QPoint pointer);

struct PointHit {
    bool hit = false;
    bool stored = false; // the stored position was hit, not the shown one
    bool tie = false;    // as near to another point as to this one
};
PointHit hitPoint(const RoomViewModel& model, const RoomViewState& state, int item, QPoint pointer);

// Whether the arrow of the source (0), listener (1) or start (2) can be grabbed, and is under the
// pointer.
bool arrowUsable(const RoomViewModel& model, int arrow);
bool hitArrow(const RoomViewModel& model, int arrow, QPoint pointer);
// The room corner (0 top left, 1 top right, 2 bottom left, 3 bottom right) whose 9 x 9 square holds
// the pointer.
std::optional<int> hitCorner(const RoomViewModel& model, QPoint pointer);
std::optional<int> hitHandle(const RoomViewState& state, QPoint pointer);

// Whether two segments cross (touching counts, collinear pairs do not).
bool segmentsCross(QPointF a1, QPointF a2, QPointF b1, QPointF b2);
// Whether a visible point, or its arrow, touches the rectangle.
bool touches(const RoomViewModel& model, int item, const QRect& rect);

} // namespace RoomViewHits
