#include "effects/surround/wall_character_geometry.h"

namespace WallCharacterGeometry {

namespace {

// Two thirds as the double nearest to it: the floor the slope reaches lies this many pixels per
// level step to the right of the corner.
constexpr double kTwoThirds = 0.6666666666666666;

} // namespace

QPoint corner(int level, int length)
{
    return {kLeft + length, kFloor - level};
}

QPoint slopeEnd(int level, int length)
{
    if (level * kTwoThirds + length > 101) {
        return {kRight, kFloor - level + int(1.5 * (101 - length))};
    }
    return {kLeft + length + int(level * kTwoThirds), kFloor};
}

QRect handleRect(int level, int length)
{
    return {length + 3, 103 - level, kHandleSize, kHandleSize};
}

} // namespace WallCharacterGeometry
