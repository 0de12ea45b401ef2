#pragma once

#include <QPoint>
#include <QRect>

// The line figure of the walls' frequency characteristic, as pure functions: the reflection level
// held up to the high-cut point (the length), then a slope of 3 pixels down for every 2 to the
// right, down to the floor (y 107) or cut at the right border (x 108).
namespace WallCharacterGeometry {

constexpr int kLeft = 7;
constexpr int kFloor = 107;
constexpr int kRight = 108;
constexpr int kHandleSize = 9;

// The corner of the figure, where the held part ends and the slope begins.
QPoint corner(int level, int length);
// Where the slope ends: on the floor, or at the right border when the floor lies beyond it.
QPoint slopeEnd(int level, int length);
// The 9 x 9 square centred on the corner: where the handle is drawn and a press grabs it.
QRect handleRect(int level, int length);

} // namespace WallCharacterGeometry
