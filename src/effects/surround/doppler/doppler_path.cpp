/*
 * point maps a path parameter u to a world point: it rotates the offset (u, k u²) by the angle and
 * adds the vertex. parameter undoes only the u part, by projecting onto the u axis.
 */
#include "effects/surround/doppler/doppler_path.h"

#include <cmath>

namespace AutoDopplerHelpers {

TrajectoryPoint DopplerPath::point(double u) const
{
    // At angle 0 with k = 1 and u = 2, w is 4 and the point is the vertex plus (2, 4).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double w = k * u * u;
    return {u * c + w * s + vertex.x, -u * s + w * c + vertex.y};
}

double DopplerPath::parameter(TrajectoryPoint q) const
{
    return std::cos(angle) * (q.x - vertex.x) - std::sin(angle) * (q.y - vertex.y);
}

} // namespace AutoDopplerHelpers
