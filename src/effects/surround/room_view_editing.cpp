/*
 * Turns the view's gestures into effect parameter writes: moving, scaling and rotating the
 * selected points, turning an arrow toward the pointer and reshaping the room. Moves, scales and
 * rotations work from the origins and transform centre that the model recorded. Each cuts its
 * offset, factor or angle back so that every selected point stays within 0-126. Every point is
 * placed through placeAt, which drops unchanged positions.
 */
#include "effects/surround/room_view_editing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using RoomGeometry::Position;

namespace RoomViewEditing {

namespace {

constexpr int kSourceLR = 1;
constexpr int kListenerLR = 5;
constexpr int kEditedRoomShape = 10;
constexpr int kStartPosition = 30;
constexpr int kArrowDirection[3] = {3, 7, 18};
constexpr double kStepsPerPixel = double(127.0f / 255.0f);
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kSmallestReach = 9;

// Shrinks offset so that origin + offset stays in 0..126: origin 120 with offset 10 gives 6.
int limitOffset(int offset, int origin)
{
    if (origin + offset < 0) {
        return -origin;
    }
    if (origin + offset > RoomGeometry::kCoordinateMaximum) {
        return RoomGeometry::kCoordinateMaximum - origin;
    }
    return offset;
}

double pixelDistance(QPoint a, QPoint b)
{
    const QPoint d = a - b;
    return double(std::sqrt(float(d.x() * d.x() + d.y() * d.y())));
}

// FR is negated into screen sense because the front is up. Since rotate turns the negated vector,
// the signs on return undo that, so 0 degrees gives the origin back.
Position rotated(Position origin, Position centre, int degrees)
{
    const QPoint turned = RoomGeometry::rotate(origin.lr - centre.lr, centre.fr - origin.fr, degrees);
    return {centre.lr - turned.x(), centre.fr + turned.y()};
}

int wrapDegrees(int value)
{
    // Maps any angle to -180..179; the second modulo handles C++'s negative remainders: 190 gives
    // -170, and -600 gives 120.
    return (((value + 540) % 360) + 360) % 360 - 180;
}

} // namespace

bool onField(Position position)
{
    return position.lr >= 0 && position.lr <= RoomGeometry::kCoordinateMaximum && position.fr >= 0
           && position.fr <= RoomGeometry::kCoordinateMaximum;
}

// theta is measured from +y, so sin and cos give x and y back, and a negative factor mirrors the
// point through the centre. Origin (201, 161), centre (161, 161), factor 0.5: r 40, x 181, y 161,
// which is LR 73.
Position scaledPosition(QPoint origin, QPoint centre, double factor)
{
    const int dx = origin.x() - centre.x();
    const int dy = origin.y() - centre.y();
    const double theta = std::atan2(double(dx), double(dy));
    const double r = double(std::sqrt(float(dx * dx + dy * dy)));
    const int x = int(std::sin(theta) * r * factor + centre.x() + 0.5);
    const int y = int(std::cos(theta) * r * factor + centre.y() + 0.5);
    return {RoomGeometry::coordinateLR(x), RoomGeometry::coordinateFR(y)};
}

// Path points pack as LR * 127 + FR, so (63, 63) writes 8064 to parameter 30 + item - kStart.
// Source and listener compare with their stored position, not the shown one.
Writes placeAt(const RoomViewModel& model, int item, Position position)
{
    if (item <= RoomViewModel::kListener) {
        if (model.storedPosition(item) == position) {
            return {};
        }
        const int lr = item == RoomViewModel::kSource ? kSourceLR : kListenerLR;
        return {{lr, position.lr}, {lr + 1, position.fr}};
    }
    if (model.shownPosition(item) == position) {
        return {};
    }
    return {{kStartPosition + item - RoomViewModel::kStart, position.lr * 127 + position.fr}};
}

Writes moveSelection(const RoomViewModel& model, int dLR, int dFR)
{
    // The one shared offset is cut against each selected origin in turn, so the group stops as a
    // whole: origins at LR 10 and 120 with dLR 20 both move by 6.
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        if (model.selected(item)) {
            const Position origin = model.origins()[size_t(item)].coordinate;
            dLR = limitOffset(dLR, origin.lr);
            dFR = limitOffset(dFR, origin.fr);
        }
    }
    Writes writes;
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        if (model.selected(item)) {
            const Position origin = model.origins()[size_t(item)].coordinate;
            const Writes placed = placeAt(model, item, {origin.lr + dLR, origin.fr + dFR});
            writes.insert(writes.end(), placed.begin(), placed.end());
        }
    }
    return writes;
}

QPoint moveOffset(QPoint anchor, QPoint pointer)
{
    // The 127.5 bias keeps the sum positive, so truncation rounds negative offsets too: 3 pixels
    // right gives 1, and 3 left gives -1.
    return {int((pointer.x() - anchor.x()) * kStepsPerPixel + 127.5) - 127,
            int((anchor.y() - pointer.y()) * kStepsPerPixel + 127.5) - 127};
}

Writes scaleSelection(const RoomViewModel& model, double factor)
{
    const RoomViewModel::Placement centre = model.transformCentre();
    if (model.selectedCount() > 1 && factor < 0) {
        factor = 0;
    }
    // A point that would leave the field lowers the common factor. Distances of 1.5, 2, 2.5 pixels
    // and so on are tried, and the last one on the field, or 1, becomes that point's distance from
    // the centre.
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        const RoomViewModel::Placement& origin = model.origins()[size_t(item)];
        if (!model.selected(item) || origin.coordinate == centre.coordinate
            || onField(scaledPosition(origin.pixel, centre.pixel, factor))) {
            continue;
        }
        const double sign = factor < 0 ? -1.0 : 1.0;
        const double r = pixelDistance(origin.pixel, centre.pixel);
        double k = 1;
        double trial = 1.5 * sign / r;
        while (onField(scaledPosition(origin.pixel, centre.pixel, trial))) {
            k += 0.5;
            trial = (k + 0.5) * sign / r;
        }
        factor = sign * k / r;
    }
    Writes writes;
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        const RoomViewModel::Placement& origin = model.origins()[size_t(item)];
        if (!model.selected(item)) {
            continue;
        }
        const Position target = origin.coordinate == centre.coordinate ? origin.coordinate
                                                                      : scaledPosition(origin.pixel, centre.pixel, factor);
        const Writes placed = placeAt(model, item, target);
        writes.insert(writes.end(), placed.begin(), placed.end());
    }
    return writes;
}

std::optional<double> dragScaleFactor(QPoint reference, QPoint centre, QPoint anchor, QPoint pointer)
{
    // The answer is the dragged vector's length along the reference direction, over the reference
    // length. With the reference 40 px right, a pointer 20 px right gives 60 / 40 = 1.5, and 30 px
    // down instead gives 50 * 0.8 / 40 = 1.
    const double e = reference.x() - centre.x();
    const double d = reference.y() - centre.y();
    const double length = std::sqrt(e * e + d * d);
    if (int(length) <= kSmallestReach) {
        return std::nullopt;
    }
    const double e2 = e + pointer.x() - anchor.x();
    const double d2 = d + pointer.y() - anchor.y();
    return std::sqrt(e2 * e2 + d2 * d2) * std::cos(std::atan2(e, -d) - std::atan2(e2, -d2)) / length;
}

Rotation rotateSelection(const RoomViewModel& model, int delta)
{
    if (delta == 0) {
        return {};
    }
    const Position centre = model.transformCentre().coordinate;
    const int base = model.rotationReached() - model.rotationStart();
    const auto allOnField = [&](int degrees) {
        for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
            const Position origin = model.origins()[size_t(item)].coordinate;
            if (model.selected(item) && origin != centre && !onField(rotated(origin, centre, degrees))) {
                return false;
            }
        }
        return true;
    };
    const int direction = delta > 0 ? 1 : -1;
    Rotation rotation;
    // Steps one degree at a time toward delta, keeping the last step at which all selected points
    // stay on the field. With base 10, delta 5 and 13 allowed, step ends at 3.
    for (int step = direction; allOnField(base + step); step += direction) {
        rotation.step = step;
        if (step == delta) {
            break;
        }
    }
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        if (model.selected(item)) {
            const Position origin = model.origins()[size_t(item)].coordinate;
            const Position target = origin == centre ? origin : rotated(origin, centre, base + rotation.step);
            const Writes placed = placeAt(model, item, target);
            rotation.writes.insert(rotation.writes.end(), placed.begin(), placed.end());
        }
    }
    return rotation;
}

std::optional<int> dragRotationDelta(const RoomViewModel& model, QPoint reference, QPoint anchor, QPoint pointer)
{
    const QPoint centre = model.transformCentre().pixel;
    const int e = reference.x() - centre.x();
    const int d = reference.y() - centre.y();
    if (int(std::sqrt(double(e * e + d * d))) <= kSmallestReach) {
        return std::nullopt;
    }
    const int bearing = int(std::atan2(double(pointer.x() - anchor.x() + e), double(anchor.y() - pointer.y() - d)) / kDegree + 0.5);
    // Wrapped so the turn takes the shorter way: bearing 170 with 190 reached gives -20.
    return wrapDegrees(bearing - model.rotationReached());
}

int rotationKeyStep(double distance)
{
    const int whole = int(distance);
    if (whole == 0) {
        return 0;
    }
    // A 2-pixel arc at radius r spans 360 / (pi * r) degrees: distance 20 gives 5.73, rounded to
    // 6.
    return int(std::max(360.0 / (whole * std::numbers::pi), 1.0) + 0.5);
}

std::optional<Write> turnArrowToPointer(const RoomViewModel& model, int arrow, QPoint pointer)
{
    const QPoint at = model.pixel(arrow);
    // Measured in the parameter's sense, 0 down and 90 left. A pointer straight below gives b 360
    // and direction 0; one to the left gives b 270 and direction 90.
    const int b = int(std::atan2(double(at.x() - pointer.x()), double(at.y() - pointer.y())) / kDegree + 180.5);
    const int direction = (360 - b + 360) % 360;
    const int parameter = kArrowDirection[arrow];
    if (direction == model.values()[parameter]) {
        return std::nullopt;
    }
    return Write{parameter, direction};
}

std::optional<Write> dragRoomShape(const RoomViewModel& model, QPoint pointer, QPoint cornerSigns)
{
    const double c = (pointer.x() - RoomGeometry::kFieldCentre) * cornerSigns.x();
    const double d = (pointer.y() - RoomGeometry::kFieldCentre) * cornerSigns.y();
    if (c <= 10 || d <= 10) {
        return std::nullopt;
    }
    // Ten times the long side over the short side sets the shape: equal sides give 30, c 200 by d
    // 100 gives 20, and the reverse gives 40.
    const int shape = std::clamp(c > d ? 40 - int(c / d * 10 + 0.5) : int(d / c * 10 + 0.5) + 20,
                                 RoomGeometry::kMinimumShape, RoomGeometry::kMaximumShape);
    if (shape == model.values()[kEditedRoomShape]) {
        return std::nullopt;
    }
    return Write{kEditedRoomShape, shape};
}

} // namespace RoomViewEditing
