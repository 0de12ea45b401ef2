/*
 * Derives drawing geometry from a DopplerPath and a FieldMapping. polyline samples the path in
 * world units and converts each sample to pixels. curvatureHandles solves for the parameter whose
 * straight distance from the vertex is a fixed pixel length at the current zoom. rotationHandle,
 * bearing and distance supply the remaining handle and the readouts.
 */
#include "effects/surround/doppler/field_geometry.h"

#include <cmath>

namespace FieldGeometry {

namespace {

constexpr double kRange = 14000;
constexpr double kCurvatureHandlePixels = 46;
constexpr int kRotationHandleColumn = 167;

} // namespace

QPolygon polyline(const DopplerPath& path, const FieldMapping& mapping, TrajectoryPoint start, TrajectoryPoint end)
{
    const double step = mapping.samplingStep();
    // The sample count bounds the loop as well as the range. A step of 100 gives 280 samples.
    const int count = int(2 * kRange / step);
    const double uStart = path.parameter(start);
    const double uEnd = path.parameter(end);
    QPolygon points;
    // The two extra slots hold the inserted start and end pixels.
    points.reserve(count + 2);
    for (double u = -kRange; u <= kRange && points.size() < count; u += step) {
        points.append(mapping.toPixel(path.point(u)));
        const double next = u + step;
        // The comparisons are strict, so a start or end whose parameter equals a sample's is not
        // inserted.
        if (u < uStart && uStart < next) {
            points.append(mapping.toPixel(start));
        }
        if (u < uEnd && uEnd < next) {
            points.append(mapping.toPixel(end));
        }
    }
    return points;
}

CurvatureHandles curvatureHandles(const DopplerPath& path, const FieldMapping& mapping)
{
    const double e = mapping.worldLength(kCurvatureHandlePixels);
    double ue = e;
    if (path.k != 0) {
        const double k = std::fabs(path.k);
        // Solves u² + k²u⁴ = e² for u. With k = 0.01 and e = 100: √(2500 + 10000) ≈ 111.8, minus
        // 50 gives 61.8, divided by k gives 6180, and its root is about 78.6. A straight path uses
        // e itself.
        ue = std::sqrt((std::sqrt(1 / (4 * k * k) + e * e) - 1 / (2 * k)) / k);
    }
    return {path.point(-ue), path.point(ue)};
}

TrajectoryPoint rotationHandle(const DopplerPath& path, int curvatureCode, const FieldMapping& mapping)
{
    // r is the world x of column 167, which lies 23 pixels right of the listener, so r is that
    // length at the current zoom.
    const double r = mapping.toWorld(QPoint(kRotationHandleColumn, 0)).x;
    const double side = curvatureCode >= 64 ? r : -r;
    // The handle is placed along the w axis, (sin a, cos a), scaled by the signed length.
    return {path.vertex.x + side * std::sin(path.angle), path.vertex.y + side * std::cos(path.angle)};
}

int bearing(TrajectoryPoint point, int previous)
{
    constexpr double degrees = 180 / DopplerPath::kPi;
    if (point.x < 0) {
        // (−1, 0) gives atan 0 and a bearing of −90, (1, 0) gives 90, and (0, 1) gives 0. The int
        // conversion truncates toward zero.
        return int(-(std::atan(point.y / point.x) * degrees + 90));
    }
    if (point.x > 0) {
        return int(90 - std::atan(point.y / point.x) * degrees);
    }
    if (point.y < 0) {
        return 180;
    }
    return point.y > 0 ? 0 : previous;
}

int distance(TrajectoryPoint point)
{
    // The result is truncated: (3, 4) gives 5, and (1, 1) gives 1.
    return int(std::sqrt(point.x * point.x + point.y * point.y));
}

} // namespace FieldGeometry
