/*
 * Computes the source's position at each frame. run turns the start and end times into signed
 * frame counts from the transit and places a Walker on the transit point's axis parameter. A Walk
 * then chooses one of three orders in which frames are walked and recorded. Points before the
 * transit are pushed at the front and later ones at the back, so the deque comes out in time
 * order. The start and end key points go into the Result as they are reached.
 */
#include "effects/surround/doppler/trajectory_calculation.h"

#include <cmath>

namespace AutoDopplerHelpers {

namespace {

constexpr int kTrajectoryTicksPerSecond = 600;
constexpr int kTrajectoryTimeMask = 0x7ffffff;

// The point that walks along the path: u along the axis, w across it (interpolated after a move to a
// frame boundary), and the distance left in the current frame.
class Walker {
public:
    Walker(const DopplerPath& path, double u0, double perFrame)
        : m_path(path)
        , m_u0(u0)
        , m_perFrame(perFrame)
    {
        reset();
    }

    void reset()
    {
        // This puts the walker back at the transit with a full frame's distance to go; normal()
        // calls reset between its backward and forward passes.
        m_u = m_u0;
        m_w = m_path.k * m_u0 * m_u0;
        m_remaining = m_perFrame;
    }

    // Walks to the unit step in which the frame boundary lies; false at the walking limit (the frame
    // has no point and the walker stays).
    bool walkFrame(int direction)
    {
        m_direction = direction;
        // Each pass steps one axis unit along the parabola w = k u² and measures the chord. Whole
        // chords are spent until one is longer than what is left of the frame, and that chord is
        // kept as pending. Example: k = 0 at 30 km/h and 30 fps gives perFrame ≈ 2.78, so two
        // steps are spent and the third is pending with 0.78 left.
        for (;;) {
            const double nu = m_u + direction;
            if (direction > 0 ? nu >= TrajectoryCalculation::kWalkingLimit : nu <= -TrajectoryCalculation::kWalkingLimit) {
                return false;
            }
            const double nw = m_path.k * nu * nu;
            const double du = nu - m_u;
            const double dw = nw - m_w;
            const double segment = std::sqrt(du * du + dw * dw);
            if (segment > m_remaining) {
                m_nextU = nu;
                m_nextW = nw;
                m_segment = segment;
                return true;
            }
            m_u = nu;
            m_w = nw;
            m_remaining -= segment;
        }
    }

    void moveToBoundary()
    {
        // Moves by the share of the pending chord that finishes the frame (0.78 of a 1-unit chord
        // in the example above), then starts the next frame with a full perFrame.
        const double share = m_remaining / m_segment;
        m_u += (m_nextU - m_u) * share;
        m_w += (m_nextW - m_w) * share;
        m_remaining = m_perFrame;
    }

    TrajectoryPoint point() const { return m_path.point(m_u); }

    // The frame's point, held to the ends of the path's parameter range in the walking direction.
    TrajectoryPoint keyPoint() const
    {
        constexpr double range = TrajectoryCalculation::kParameterRange;
        if (m_direction < 0 && m_u < -range) {
            return m_path.point(-range);
        }
        if (m_direction > 0 && m_u > range) {
            return m_path.point(range);
        }
        return point();
    }

private:
    const DopplerPath& m_path;
    double m_u0;
    double m_perFrame;
    double m_u = 0;
    double m_w = 0;
    double m_remaining = 0;
    double m_nextU = 0;
    double m_nextW = 0;
    double m_segment = 1;
    int m_direction = 1;
};

struct Walk {
    Walker& walker;
    Trajectory& points;
    TrajectoryCalculation::Result& result;
    // nBefore and nAfter count the frames from the transit to the start and to the end; each is
    // negative when its time lies before the transit.
    int nBefore;
    int nAfter;

    void setStart(TrajectoryPoint point)
    {
        result.startFound = true;
        result.startPoint = point;
    }
    void setEnd(TrajectoryPoint point)
    {
        result.endFound = true;
        result.endPoint = point;
    }

    // Start <= transit < end: back from the transit to the start, then on from it to the end.
    void normal()
    {
        // Frames run from -1 down to nBefore, and a frame past the walking limit is skipped with
        // the walker left where it is. The point recorded is where the whole steps ended, before
        // the walker moves onto the exact frame boundary.
        for (int i = -1; i >= nBefore; --i) {
            if (!walker.walkFrame(-1)) {
                continue;
            }
            points.push_front(walker.point());
            if (i == nBefore) {
                setStart(walker.keyPoint());
                break;
            }
            walker.moveToBoundary();
        }
        walker.reset();
        // The transit point goes between the two passes only when both passes exist, because run
        // has already recorded it when either count is zero.
        if (nBefore != 0 && nAfter != 0) {
            points.push_back(walker.point());
        }
        for (int i = 1; i <= nAfter; ++i) {
            if (!walker.walkFrame(1)) {
                continue;
            }
            points.push_back(walker.point());
            if (i == nAfter) {
                setEnd(walker.keyPoint());
                break;
            }
            walker.moveToBoundary();
        }
    }

    // End and start at or before the transit: back from the transit, recording from the end frame.
    void backward()
    {
        for (int i = -1; i >= nBefore; --i) {
            if (!walker.walkFrame(-1)) {
                continue;
            }
            // Frames later than the end are walked but not recorded. Example: nAfter -2 and
            // nBefore -5 record frames -2 to -5, front-pushed so that frame -5 ends at index 0.
            // When the two counts are equal, only the key points are set.
            if (i > nAfter) {
                walker.moveToBoundary();
                continue;
            }
            if (nAfter == nBefore) {
                setStart(walker.keyPoint());
                setEnd(walker.keyPoint());
                return;
            }
            points.push_front(walker.point());
            if (i == nBefore) {
                setStart(walker.keyPoint());
                return;
            }
            if (i == nAfter) {
                setEnd(walker.keyPoint());
            }
            walker.moveToBoundary();
        }
    }

    // Transit before the start: on from the transit, recording from the start frame.
    void forward()
    {
        for (int i = 1; i <= nAfter; ++i) {
            if (!walker.walkFrame(1)) {
                continue;
            }
            // Frames earlier than the start are walked but not recorded; from the start frame on,
            // points go to the back until the end frame.
            if (i < nBefore) {
                walker.moveToBoundary();
                continue;
            }
            if (nAfter == nBefore) {
                setStart(walker.keyPoint());
                setEnd(walker.keyPoint());
                return;
            }
            points.push_back(walker.point());
            if (i == nAfter) {
                setEnd(walker.keyPoint());
                return;
            }
            if (i == nBefore) {
                setStart(walker.keyPoint());
            }
            walker.moveToBoundary();
        }
    }
};

} // namespace

int TrajectoryCalculation::framesPerSecond(int frameRateCode)
{
    switch (frameRateCode) {
    case 4: return 25;
    case 5: return 24;
    default: return 30;
    }
}

int TrajectoryCalculation::frames(int ticks, int fps)
{
    // Example at 30 fps: -700 ticks split into -1 s (-30 frames) and -100 ticks (-5 frames), -35
    // frames in all.
    return (ticks / kTrajectoryTicksPerSecond) * fps + (ticks % kTrajectoryTicksPerSecond) / (kTrajectoryTicksPerSecond / fps);
}

TrajectoryCalculation::Result TrajectoryCalculation::run(const Inputs& inputs, Trajectory& points)
{
    const DopplerPath& path = inputs.path;
    const int fps = inputs.framesPerSecond > 0 ? inputs.framesPerSecond : 30;
    // Converts km/h to world units per frame: 36 km/h at 25 fps gives 360000 / 90000 = 4 units.
    const double perFrame = inputs.speedKmh * 10000.0 / (fps * 3600.0);
    const double u0 = path.parameter(inputs.transitPoint);
    Walker walker(path, u0, perFrame);
    Result result;
    points.clear();

    // Only the low 27 bits of each time word are kept.
    const int start = inputs.startTime & kTrajectoryTimeMask;
    const int transit = inputs.transitTime & kTrajectoryTimeMask;
    const int end = inputs.endTime & kTrajectoryTimeMask;
    Walk walk{walker, points, result, frames(start - transit, fps), frames(end - transit, fps)};

    // A zero count means that key time falls in the transit frame. Its key point is the transit
    // point, and the walker's point (still the transit) is recorded; when both counts are zero,
    // the sequence is that single point.
    if (walk.nBefore == 0) {
        walk.setStart(inputs.transitPoint);
        points.push_front(walker.point());
    }
    if (walk.nAfter == 0) {
        walk.setEnd(inputs.transitPoint);
        if (walk.nBefore == 0) {
            return result;
        }
        points.push_front(walker.point());
    }
    // Example at 30 fps: start 0, transit 600 and end 1200 ticks give nBefore -30 and nAfter 30.
    // This takes the normal walk, which records 61 points with the transit at index 30.
    if (transit < start) {
        walk.forward();
    } else if (end <= transit) {
        walk.backward();
    } else {
        walk.normal();
    }
    // A walk that records nothing, such as start and end in one frame or every frame past the
    // walking limit, still leaves the walker's current point.
    if (points.empty()) {
        points.push_back(walker.point());
    }
    return result;
}

} // namespace AutoDopplerHelpers
