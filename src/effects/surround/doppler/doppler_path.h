#pragma once

#include "effects/surround/doppler/trajectory_store.h"

namespace AutoDopplerHelpers {

// The source's path: the parabola w = k u^2 in its own axes, turned by the rotation about its vertex.
// The u axis points along (cos a, -sin a), the w axis along (sin a, cos a); the vertex is P(0).
struct DopplerPath {
    static constexpr double kPi = 3.14159265358979;

    double angle = 0; // radians
    double k = 0;
    TrajectoryPoint vertex;

    static DopplerPath fromDegrees(double degrees, double k, TrajectoryPoint vertex)
    {
        return {degrees * kPi / 180.0, k, vertex};
    }

    TrajectoryPoint point(double u) const;
    // The projection of a world point on the u axis.
    double parameter(TrajectoryPoint q) const;
};

} // namespace AutoDopplerHelpers
