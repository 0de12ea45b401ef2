#pragma once

#include <QPoint>
#include <QRect>

#include <array>

// The plane geometry of the room position view, as pure functions.
//
// Positions are LR (left to right) and FR (rear to front) coordinates 0-126 with 63 the centre. The
// drawing field is the square (21, 21)-(301, 301) in widget pixels with the centre (161, 161); the
// front (FR 126) is at the top. Directions are whole degrees 0-359 measured on screen clockwise from
// pointing down (toward the rear): 0 down, 90 left, 180 up, 270 right.
namespace RoomGeometry {

constexpr int kFieldOrigin = 21;
constexpr int kFieldSize = 281;
constexpr int kFieldCentre = 161;
constexpr int kCoordinateCentre = 63;
constexpr int kCoordinateMaximum = 126;
// The square room: the room's shape value that gives equal sides.
constexpr int kSquareShape = 30;
// The room shapes the view edits; a shape beyond them (the console's memory takes more) is drawn as
// the nearer one.
constexpr int kMinimumShape = 0;
constexpr int kMaximumShape = 60;

// A position in coordinates (LR, FR).
struct Position {
    int lr = 0;
    int fr = 0;
    bool operator==(const Position&) const = default;
};

// The room inside the field and how far positions may stray from the centre on each axis.
struct RoomExtent {
    QRect rect;
    int lrHalfRange = kCoordinateCentre;
    int frHalfRange = kCoordinateCentre;
};

// Coordinate to pixel: trunc((c - 63) * k + 161.5) with k = 255/127 held in single precision.
int pixelX(int lr);
int pixelY(int fr);
QPoint pixelOf(Position position);
// Pixel to coordinate: trunc((x - 161) * m + 63.5) with m = 127/255 held in single precision.
int coordinateLR(int x);
int coordinateFR(int y);

// A packed path position (LR * 127 + FR) split into its coordinates.
Position decodePacked(int value);
// The field width of the room's longer side: 4.0 m plus 0.1 m per size step.
double pixelsPerMetre(int sizeStep);
// The room rectangle and half ranges for the shape value (30 square, below wider, above deeper),
// the shape limited to kMinimumShape..kMaximumShape.
RoomExtent roomExtent(int shape);
// The half range across the shorter side for a shape term (shape - 20 above the square, 40 - shape
// below it).
int shortSideHalfRange(int shapeTerm);
// The position limited to 63 - half range .. 63 + half range on each axis.
Position limitToRoom(Position position, const RoomExtent& room);

// R(a, b, c): the vector (-a, -b) turned clockwise on screen by c degrees, each component rounded
// to the nearest integer with halves away from zero.
QPoint rotate(int a, int b, int degrees);
// The integer arc tangent of (y, x) in whole degrees 0-359, counter-clockwise from +x, from the
// table of arc tangents of i/128. (0, x) gives 0 for x > 0 and 180 otherwise.
int arcTangent(int y, int x);
// The direction arrow of a point at pixel centre for direction d: tip, then the two base corners.
std::array<QPoint, 3> directionArrow(QPoint centre, int direction);

// One step of the automatic turning toward the heading of travel. movement is the new position
// minus the oldest kept one. Answers the new direction; the direction unchanged when the heading is
// already the facing or there is no movement at all (no heading to turn toward).
int autoTurn(int direction, int moveLR, int moveFR);

// The pointer's bearing around a centre in whole degrees: 0 straight up, clockwise positive.
int bearing(QPoint centre, QPoint pointer);

// The integer square root of a^2 + b^2 as the console computes distances: a fixed-point
// approximation on 32 bits (S(3, 4) = 5, S(10, 10) = 14).
int fixedSquareRoot(int a, int b);
// Centimetres per coordinate step, times 64, for the room size step.
int centimetreScale(int sizeStep);
// The distance in centimetres between two positions for a centimetre scale.
int distanceCentimetres(Position a, Position b, int scale);
// Where the other item lies relative to an item's facing, -180..179, positive to its right.
int relativeAngle(Position self, int direction, Position other);

} // namespace RoomGeometry
