/*
 * Turns a pointer position into path edits. curvatureThrough expresses the pointer in the path's
 * own axes and solves w = k u² for k. rotationToward takes the pointer's bearing from the vertex
 * and picks a quadrant branch by which side the pointer lies on. stepRotation wraps keyboard
 * steps.
 */
#include "effects/surround/doppler/field_editing.h"

#include <cmath>

namespace FieldEditing {

std::optional<double> curvatureThrough(const DopplerPath& path, TrajectoryPoint pointer, double tolerance)
{
    const double c = std::cos(path.angle);
    const double s = std::sin(path.angle);
    const double dx = pointer.x - path.vertex.x;
    const double dy = pointer.y - path.vertex.y;
    // (u, w) are the pointer's coordinates in the path's axes, the inverse of the rotation in
    // DopplerPath::point.
    const double u = c * dx - s * dy;
    const double w = c * dy + s * dx;
    if (std::fabs(u) <= tolerance) {
        return std::nullopt;
    }
    if (std::fabs(w) <= tolerance) {
        return 0.0;
    }
    // For example, u = 10 and w = 50 give k = 0.5.
    const double k = w / (u * u);
    return std::fabs(k) < 0.00001 ? 0.0 : k;
}

double rotationToward(const DopplerPath& path, int curvatureCode, TrajectoryPoint pointer)
{
    const TrajectoryPoint& o = path.vertex;
    // t is used only by the two branches where the x values differ; the equal-x cases return fixed
    // angles.
    const double t = std::atan((o.y - pointer.y) / (o.x - pointer.x)) * 180 / DopplerPath::kPi;
    // A code of 64 or more flips each answer by 180 degrees. A pointer level with the vertex on
    // its left gives −90 in that case and 90 otherwise.
    const bool opensUp = curvatureCode >= 64;
    if (pointer.x < o.x) {
        return opensUp ? -(t + 90) : 90 - t;
    }
    if (pointer.x > o.x) {
        return opensUp ? 90 - t : -(t + 90);
    }
    if (pointer.x == o.x && pointer.y < o.y) {
        return opensUp ? 180 : 0;
    }
    if (pointer.x == o.x) {
        return opensUp ? 0 : -180;
    }
    return 0;
}

// 175 + 5 reaches 180 and wraps to −180; −180 − 1 wraps to 179.
int stepRotation(int degrees, int step)
{
    const int turned = degrees + step;
    if (turned >= 180) {
        return -180;
    }
    if (turned < -180) {
        return 179;
    }
    return turned;
}

} // namespace FieldEditing
