#pragma once

#include "effects/surround/doppler/doppler_path.h"
#include "effects/surround/doppler/field_mapping.h"

#include <QPolygon>

// The geometry the auto-doppler field draws and edits, derived from the path and the zoom: the path's
// polyline, the handle positions and the transit point's bearing and distance. Pure functions.
namespace FieldGeometry {

using AutoDopplerHelpers::DopplerPath;
using AutoDopplerHelpers::FieldMapping;
using AutoDopplerHelpers::TrajectoryPoint;

struct CurvatureHandles {
    TrajectoryPoint first;  // handle 0, at -ue
    TrajectoryPoint second; // handle 1, at +ue
};

// The path sampled over -14000..14000 at the level's step, in pixels, with the pixels of the start and
// end points inserted where they fall between two samples.
QPolygon polyline(const DopplerPath& path, const FieldMapping& mapping, TrajectoryPoint start, TrajectoryPoint end);

// The two points of the path whose straight distance from the vertex is the world length of 46 pixels.
CurvatureHandles curvatureHandles(const DopplerPath& path, const FieldMapping& mapping);

// 23 pixels from the vertex along the w axis, on the side into which the path opens (code 64 or more:
// positive side).
TrajectoryPoint rotationHandle(const DopplerPath& path, int curvatureCode, const FieldMapping& mapping);

// The bearing of a point from the listener in whole degrees (0 ahead, clockwise positive); a point at
// the listener keeps the previous bearing.
int bearing(TrajectoryPoint point, int previous);
// The distance from the listener in whole world units.
int distance(TrajectoryPoint point);

} // namespace FieldGeometry
