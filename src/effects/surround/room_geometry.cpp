/*
 * Pure geometry for the room view, with no state. It converts between position steps and field
 * pixels both ways, and turns a room shape into its drawn rectangle and the range a position may
 * take in it. It also does the integer angle and distance arithmetic: a table arctangent, arrow
 * corners, turning a direction toward a movement, and a fixed-point root for distances in
 * centimetres.
 */
#include "effects/surround/room_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace RoomGeometry {

namespace {

// 255/127 and 127/255 as single-precision constants, widened to double for the arithmetic.
constexpr double kPixelsPerStep = double(255.0f / 127.0f);
constexpr double kStepsPerPixel = double(127.0f / 255.0f);

constexpr std::array<int, 129> kArcTangent = {
#include "effects/surround/arc_tangent_table.inc"
};

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

int degreesMod(int value)
{
    // The second % brings a negative remainder into 0-359, so -30 gives 330.
    return ((value % 360) + 360) % 360;
}

} // namespace

int pixelX(int lr)
{
    // Adding .5 and truncating rounds to nearest only while the sum is non-negative.
    return int((lr - kCoordinateCentre) * kPixelsPerStep + 161.5);
}

int pixelY(int fr)
{
    return int((kCoordinateCentre - fr) * kPixelsPerStep + 161.5);
}

QPoint pixelOf(Position position)
{
    return {pixelX(position.lr), pixelY(position.fr)};
}

int coordinateLR(int x)
{
    return int((x - kFieldCentre) * kStepsPerPixel + 63.5);
}

int coordinateFR(int y)
{
    return int((kFieldCentre - y) * kStepsPerPixel + 63.5);
}

Position decodePacked(int value)
{
    // The packed value is lr * 127 + fr, so 200 decodes to lr 1, fr 73.
    return {value / 127, value % 127};
}

double pixelsPerMetre(int sizeStep)
{
    // At size step 0 the field spans 4 m, and each step adds 0.1 m.
    return kFieldSize / (sizeStep * 0.1 + 4.0);
}

int shortSideHalfRange(int shapeTerm)
{
    if (shapeTerm <= 0) {
        return kCoordinateCentre;
    }
    // Integer arithmetic only. For a term of 11: 10240 / 11 = 930, 930 * 280 - 28735 = 231665, >>
    // 11 gives 113, and (113 + 1) >> 1 gives 57.
    return ((((10240 / shapeTerm) * 280 - 28735) >> 11) + 1) >> 1;
}

RoomExtent roomExtent(int shape)
{
    shape = std::clamp(shape, kMinimumShape, kMaximumShape);
    RoomExtent room;
    room.rect = QRect(kFieldOrigin, kFieldOrigin, kFieldSize, kFieldSize);
    // Only the narrowed side gets a smaller rectangle and half range; the other keeps the whole
    // field. Ten steps from square halve the narrowed side.
    if (shape > kSquareShape) {
        const double width = kFieldSize / ((shape - kSquareShape) * 0.1 + 1);
        room.rect = QRect(kFieldCentre - int(width * 0.5), kFieldOrigin, int(width), kFieldSize);
        room.lrHalfRange = shortSideHalfRange(shape - 20);
    } else if (shape < kSquareShape) {
        const double height = kFieldSize / ((kSquareShape - shape) * 0.1 + 1);
        room.rect = QRect(kFieldOrigin, kFieldCentre - int(height * 0.5), kFieldSize, int(height));
        room.frHalfRange = shortSideHalfRange(40 - shape);
    }
    return room;
}

Position limitToRoom(Position position, const RoomExtent& room)
{
    return {std::clamp(position.lr, kCoordinateCentre - room.lrHalfRange, kCoordinateCentre + room.lrHalfRange),
            std::clamp(position.fr, kCoordinateCentre - room.frHalfRange, kCoordinateCentre + room.frHalfRange)};
}

QPoint rotate(int a, int b, int degrees)
{
    const float length = std::sqrt(float(a * a + b * b));
    // At 0 degrees the result is (-a, -b), a half turn. Other angles turn that further by
    // -degrees.
    const double angle = std::atan2(double(-a), double(-b)) + (360 - degrees) * std::numbers::pi / 180.0;
    return {roundHalfAway(length * std::sin(angle)), roundHalfAway(length * std::cos(angle))};
}

int arcTangent(int y, int x)
{
    // x 0 with y 0 falls here and gives 180. In every later branch the divisor is non-zero, and
    // the table index stays within 0-128 because the smaller magnitude is divided by the larger.
    if (y == 0) {
        return x > 0 ? 0 : 180;
    }
    const int ax = std::abs(x);
    const int ay = std::abs(y);
    if (x >= 0 && y > 0) {
        return y < x ? kArcTangent[128 * ay / ax] : 90 - kArcTangent[128 * ax / ay];
    }
    if (x < 0 && y > 0) {
        return ax <= ay ? 90 + kArcTangent[128 * ax / ay] : 180 - kArcTangent[128 * ay / ax];
    }
    if (x < 0) {
        return ay <= ax ? 180 + kArcTangent[128 * ay / ax] : 270 - kArcTangent[128 * ax / ay];
    }
    return ax <= ay ? 270 + kArcTangent[128 * ax / ay] : 360 - kArcTangent[128 * ay / ax];
}

std::array<QPoint, 3> directionArrow(QPoint centre, int direction)
{
    // The added 180 cancels rotate's half turn, so direction 0 puts the tip at centre + (0, 21).
    const int turned = direction + 180;
    return {centre + rotate(0, 21, turned), centre + rotate(-3, 10, turned), centre + rotate(3, 10, turned)};
}

int autoTurn(int direction, int moveLR, int moveFR)
{
    const int distance = std::abs(moveLR) + std::abs(moveFR);
    if (distance == 0) {
        return direction;
    }
    const int heading = arcTangent(moveFR, moveLR);
    // degreesMod(630 - direction) brings the direction into the arcTangent frame. The difference
    // then falls in -180..179.
    const int difference = ((heading - degreesMod(630 - direction) + 900) % 360) - 180;
    if (difference == 0) {
        return direction;
    }
    const int size = std::abs(difference);
    const int spread = std::max(distance, (moveLR * moveLR + moveFR * moveFR) >> 3);
    // The step is at least 1 and otherwise at most a quarter of the gap. For a move of (3, 0) and
    // a difference of 80: spread is 3, and the step is min(20, 260 / 40 = 6) = 6.
    const int step = std::max(1, std::min(size >> 2, (std::max(size, 40) * spread + 20) / 40));
    return degreesMod(direction - (difference > 0 ? step : -step));
}

int bearing(QPoint centre, QPoint pointer)
{
    // The angle is measured clockwise from straight up in screen pixels, so a pointer right of the
    // centre gives 90.
    const double angle = std::atan2(double(pointer.x() - centre.x()), double(centre.y() - pointer.y())) * 180.0
                         / std::numbers::pi;
    return int(angle + 0.5);
}

int fixedSquareRoot(int a, int b)
{
    std::uint32_t n = std::uint32_t(a * a + b * b);
    if (n < 2) {
        return int(n);
    }
    // Shifts n until its top bit is set, counting the shifts in s. The root of the normalised
    // value is then scaled back by s / 2 bits.
    int s = 0;
    while ((n & 0x80000000u) == 0) {
        n <<= 1;
        ++s;
    }
    const std::int32_t u = 65535 - std::int32_t(n >> 16);
    const std::int32_t v = u >> 1;
    const std::int32_t t1 = (v * u) >> 18;
    const std::int32_t t2 = ((t1 & 0xFFFF) * u) >> 17;
    const std::int32_t t3 = ((t2 & 0xFFFF) * u) >> 16;
    const std::int32_t t4 = (t3 * 5 * 8192) >> 16;
    const std::int32_t t5 = ((((t4 & 0xFFFF) * u) >> 16) * 45875) >> 16;
    std::uint32_t r = 65535u - std::uint32_t((v + t1 + t2 + t4 + t5) & 0xFFFF);
    const auto e = std::int16_t(std::uint16_t((n - r * r) >> 16));
    r = (r + std::uint32_t(e >> 1)) & 0xFFFFu;
    if ((s & 1) != 0) {
        // For an odd shift count, 46341 / 65536 is about 1/√2.
        return int((((r >> (s >> 1)) * 46341u) + 32768u) >> 16);
    }
    return int(r >> (s >> 1));
}

int centimetreScale(int sizeStep)
{
    // The scale is 182 at size step 0 and 228 at step 10.
    return (sizeStep * 585 + 23400) >> 7;
}

int distanceCentimetres(Position a, Position b, int scale)
{
    // Each difference is scaled and divided by 64, rounded. At scale 182, an lr difference of 10
    // gives (1820 + 32) >> 6 = 28.
    return fixedSquareRoot((scale * std::abs(a.lr - b.lr) + 32) >> 6, (scale * std::abs(a.fr - b.fr) + 32) >> 6);
}

int relativeAngle(Position self, int direction, Position other)
{
    // The result falls in -180..179.
    return degreesMod(630 - direction - arcTangent(self.fr - other.fr, self.lr - other.lr)) - 180;
}

} // namespace RoomGeometry
