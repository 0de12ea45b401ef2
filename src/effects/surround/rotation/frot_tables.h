#pragma once

#include <array>
#include <cstdint>

// The field-rotation effect's shape tables, shared by the preview and the scope.
//
// The ratio index 0-18 selects the half-axes (x scale, y scale) of the field's ellipse: 0 is tall
// (0.1, 1.0), 9 a circle and 18 flat (1.0, 0.1). For the ellipse of a ratio, traced x = a sin t,
// y = b cos t from the top clockwise, the arc-to-polar table gives for an arc measure 0-90 (a
// fraction of the quarter perimeter) the polar angle from the vertical axis of the point reached,
// and the polar-to-arc table the inverse, both in whole degrees. An angle that moves uniformly in
// arc measure makes a point on the ellipse move at constant speed along its outline.
namespace FrotTables {

constexpr int kRatioCount = 19;
constexpr int kQuarter = 91;

struct Scale {
    float x;
    float y;
};

using AngleTable = std::array<std::array<uint16_t, kQuarter>, kRatioCount>;

const std::array<Scale, kRatioCount>& ratioScale();
// Computed once, on first use.
const AngleTable& arcToPolar();
const AngleTable& polarToArc();

// An angle 0-359 warped by a ratio's table, by quadrant; a ratio index of 19 or more (taken as an
// unsigned 16-bit value) or an angle of 360 or more is returned unchanged.
int warpAngle(int ratio, int degrees, const AngleTable& table);

} // namespace FrotTables
