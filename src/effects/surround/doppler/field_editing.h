#pragma once

#include "effects/surround/doppler/doppler_path.h"

#include <optional>

// The edits of the auto-doppler field's handles as pure functions of the pointer's world position and
// the path.
namespace FieldEditing {

using AutoDopplerHelpers::DopplerPath;
using AutoDopplerHelpers::TrajectoryPoint;

// The curvature that bends the path through the pointer. None (keep the present curvature) within
// the tolerance of the vertex's cross line; 0 within it of the axis; tiny coefficients become 0.
std::optional<double> curvatureThrough(const DopplerPath& path, TrajectoryPoint pointer, double tolerance);

// The rotation in degrees that turns the rotation handle toward the pointer (the pointer's bearing
// from the vertex, turned by 180 degrees when the path opens the other way).
double rotationToward(const DopplerPath& path, int curvatureCode, TrajectoryPoint pointer);

// One arrow-key step of the rotation, wrapping within -180..179.
int stepRotation(int degrees, int step);

} // namespace FieldEditing
