/*
 * Turns a Doppler run into rows of a graph. compute takes one trajectory point per column and asks
 * pitchRatio for the pitch heard there. It puts the base-2 logarithm of that ratio onto rows
 * around row half. markerColumn places the transit, and runFrames turns the run's ticks into
 * frames.
 */
#include "effects/surround/doppler/pitch_curve.h"

#include <algorithm>
#include <cmath>

namespace AutoDopplerHelpers {

namespace {

constexpr int kTimeMask = 0x7ffffff;
constexpr int kTicksPerSecond = 600;

// The pitch ratio heard from the source at a point of its path, moving on along the path.
double pitchRatio(const DopplerPath& path, TrajectoryPoint point, double unitsPerSecond)
{
    const double c = std::cos(path.angle);
    const double s = std::sin(path.angle);
    const double r1 = std::hypot(point.x, point.y);
    // The point is moved one unit back along the path axis, and (x0, y0) is the path point there.
    // The radial speed is therefore the change in distance to the listener over the time needed to
    // travel that step.
    const double u = c * (point.x - path.vertex.x) - s * (point.y - path.vertex.y) - 1;
    const double w = path.k * u * u;
    const double x0 = c * u + s * w + path.vertex.x;
    const double y0 = c * w - s * u + path.vertex.y;
    const double r0 = std::hypot(x0, y0);
    const double step = std::hypot(point.x - x0, point.y - y0);
    const double radialSpeed = (r1 - r0) / (step / unitsPerSecond);
    // A receding source has a positive radial speed and a ratio below 1: a radial speed of 1700
    // gives 0.5, one octave down, and a radial speed of -3400 gives 2.
    return (PitchCurve::kSpeedOfSound - radialSpeed) / PitchCurve::kSpeedOfSound;
}

} // namespace

int PitchCurve::runFrames(int ticks, int fps)
{
    const int seconds = ticks / kTicksPerSecond;
    // Example at 30 fps: 36600 ticks are 61 s, which gives 1 * 30 * 60 + 1 * 30 + 0 = 1830 frames.
    return ((seconds / 60) % 60) * fps * 60 + (seconds % 60) * fps + (ticks % kTicksPerSecond) / (kTicksPerSecond / fps);
}

int PitchCurve::markerColumn(int start, int transit, int end, int width)
{
    if (end < transit || start > transit || end == start) {
        return -1;
    }
    // Example: start 0, transit 300, end 600 and width 103 give 0.5 * 103 = 51.5, which truncates
    // to column 51.
    return int(double(transit - start) / double(end - start) * width);
}

PitchCurve::Result PitchCurve::compute(const Inputs& inputs, const Trajectory& trajectory)
{
    const int fps = inputs.framesPerSecond > 0 ? inputs.framesPerSecond : 30;
    const int start = inputs.startTime & kTimeMask;
    Result result;
    result.markerColumn = markerColumn(start, inputs.transitTime, inputs.endTime, inputs.width);
    const int frames = runFrames(inputs.endTime - start, fps);
    // With the default height of 78 this is (77 - 12) / 2 = 32: ratio 1 stays on row 32, ratio 2
    // goes to row 0 and ratio 0.5 to row 64.
    const int half = ((inputs.height - 1) - 12) / 2;
    const bool shifted = inputs.doppler && start < inputs.endTime && !trajectory.empty() && frames >= 0
                         && trajectory.size() >= size_t(frames);
    const double unitsPerSecond = inputs.speedKmh * 10000.0 / 3600.0;
    result.samples.assign(size_t(std::max(inputs.width, 0)), half);
    if (!shifted || inputs.width <= 0) {
        return result;
    }
    for (int column = 0; column < inputs.width; ++column) {
        // Example: 1830 frames over 103 columns put column 102 on frame 1812. The std::min below
        // keeps the index inside the sequence.
        const size_t index = size_t(double(frames) / inputs.width * column);
        const double ratio = pitchRatio(inputs.path, trajectory[std::min(index, trajectory.size() - 1)], unitsPerSecond);
        // A ratio that is no number (a source standing on the listener) keeps the row far off the graph.
        const double row = half - half * std::log10(ratio) / std::log10(2.0);
        result.samples[size_t(column)] = std::isfinite(row) ? int(std::clamp(row, -1e6, 1e6)) : -1000000;
    }
    return result;
}

} // namespace AutoDopplerHelpers
