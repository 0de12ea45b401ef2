#pragma once

#include "effects/surround/room_view_model.h"

#include <QPoint>

#include <optional>
#include <vector>

// The edits of the room position view as pure functions of its model: each answers the effect
// parameter values to write (kEffectParamN by N), leaving the writing to the view. Positions are
// written only where they differ from the current values; the source and listener are written as
// both coordinates, the path points as one packed value.
namespace RoomViewEditing {

struct Write {
    int parameter = 0;
    int value = 0;
    bool operator==(const Write&) const = default;
};
using Writes = std::vector<Write>;

// The writes that place a point at a position.
Writes placeAt(const RoomViewModel& model, int item, RoomGeometry::Position position);

// Moves the selected points from their origins by the offsets, limited so that every one of them
// stays within 0-126 on each axis.
Writes moveSelection(const RoomViewModel& model, int dLR, int dFR);
// The pointer's offset from the anchor in coordinate steps.
QPoint moveOffset(QPoint anchor, QPoint pointer);

// The origin's pixel scaled about the centre pixel in polar form, in coordinates.
RoomGeometry::Position scaledPosition(QPoint origin, QPoint centre, double factor);
bool onField(RoomGeometry::Position position);

// Scales the selected points' origins about the transform centre. Several points scaled by a
// negative factor collapse onto the centre; a factor that would take a point off the field is
// reduced in half steps of its pixel distance until it stays.
Writes scaleSelection(const RoomViewModel& model, double factor);
// The factor a drag gives: the pointer's offset projected on the line from the centre to the grabbed
// point's origin (reference). Empty when the reference lies within 9 pixels of the centre.
std::optional<double> dragScaleFactor(QPoint reference, QPoint centre, QPoint anchor, QPoint pointer);

// Rotates the selected points' origins about the centre, clockwise positive, stopping at the last
// whole degree at which every point stays on the field. step is the degrees taken.
struct Rotation {
    Writes writes;
    int step = 0;
};
Rotation rotateSelection(const RoomViewModel& model, int delta);
// The rotation a drag asks for relative to the rotation reached; empty as for the scale factor.
std::optional<int> dragRotationDelta(const RoomViewModel& model, QPoint reference, QPoint anchor, QPoint pointer);
// The degrees one Alt arrow key turns, about two steps of the reference point; none for a point
// less than one step from the centre, which rotation cannot move.
int rotationKeyStep(double distance);

// The direction that makes an arrow at its point's pixel point at the pointer; empty when it does.
std::optional<Write> turnArrowToPointer(const RoomViewModel& model, int arrow, QPoint pointer);
// The room shape a corner drag gives; empty when the pointer is within 10 pixels of the axes through
// the centre on the corner's side, or the shape is the current one.
std::optional<Write> dragRoomShape(const RoomViewModel& model, QPoint pointer, QPoint cornerSigns);

} // namespace RoomViewEditing
