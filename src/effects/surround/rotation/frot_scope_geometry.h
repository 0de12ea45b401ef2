#pragma once

#include <QPoint>
#include <QPointF>

#include <array>

// The geometry and the drag arithmetic of the field-rotation scope, in scope pixels (x to the right,
// y downwards) and raw parameter values: radius 0-62 (shown + 1), ratio index 0-18, offsets 0-126
// (63 the centre), degree 0-359 clockwise from the top. 4/3 pixel per parameter unit; a division by
// the scale truncates toward zero. Pure.
namespace FrotScopeGeometry {

constexpr QPoint kRoomCentre(158, 159);
constexpr double kScale = 4.0 / 3.0;
constexpr int kActiveRadius = 149;
constexpr int kClipRadius = 147;
constexpr int kHandleCount = 10;
constexpr int kMaxRadius = 62;
constexpr int kMaxOffset = 126;
constexpr int kMaxRatio = 18;

enum Handle {
    kRadiusUpperRight = 0,
    kRadiusUpperLeft = 1,
    kRadiusLowerLeft = 2,
    kRadiusLowerRight = 3,
    kOffset = 4,
    kRatioRight = 5,
    kRatioLeft = 6,
    kRatioBottom = 7,
    kRatioTop = 8,
    kDegree = 9,
};

struct Ellipse {
    double rx = 1;
    double ry = 1;
};

int toUnits(int pixels);
// The centre of the field for shown offsets (-63..63).
QPoint centre(int offsetX, int offsetY);
// The half-axes for a shown radius (1-63) and a ratio index, each at least 1.
Ellipse ellipse(int radius, int ratio);
// Where the ray at a degree (0 at the top, clockwise) meets the ellipse of half-axes rx, ry; y up.
QPointF rayOnEllipse(double rx, double ry, int degree);
// The centres of the ten handle boxes for the integer half-axes and the display degree.
std::array<QPoint, kHandleCount> handleCentres(QPoint centre, int rx, int ry, int displayDegree);
// Whether a point lies within the active radius of the room (a point at exactly 149 is outside).
bool insideRoom(QPoint point);

// A radius handle moved by delta pixels from the press: the start value plus or minus the distance
// moved in the ellipse's own measure, inwards or outwards; sideways keeps the present value. 0..62.
int dragRadius(int handle, QPoint delta, int start, int present, int ratio);

struct RatioDrag {
    int ratio = 0;
    int radius = 0;
};
// A ratio handle (5, 6 by width; 7, 8 by height) moved by delta pixels along its axis: the ratio
// whose half-axis comes nearest the wanted one, the other half-axis kept, within 1:10 .. 10:1; the
// radius that keeps it, 0..62. A start radius of 0 (no size to keep) changes nothing.
RatioDrag dragRatio(int handle, int delta, int startRadius, int startRatio);

// The offset handle moved by delta pixels: raw offsets within 0..126.
QPoint dragOffset(QPoint delta, int startX, int startY);

// The degree of the pointer seen from the centre, warped to the outline's measure when the rotation
// mode is on, snapped to the nearest step (a step below 1 counts as 1; a remainder of half a step
// rounds up).
int dragDegree(QPoint centre, QPoint pointer, int rotationMode, int ratio, int step);

} // namespace FrotScopeGeometry
