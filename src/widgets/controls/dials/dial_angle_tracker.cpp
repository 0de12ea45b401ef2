/*
 * Follows a pointer around a dial centre in screen coordinates, where y grows downward and angles
 * grow clockwise from straight up. begin fixes the centre, the limits, the running angle, the
 * unit-radius handle point and the last pointer point. Each angleAt call measures the unsigned
 * angle from the last point (or the handle) to the new pointer. It takes the direction from a
 * cross product, clamps the result to the limits and moves the last point. setRunningAngle keeps
 * the handle on the running angle.
 */
#include "widgets/controls/dials/dial_angle_tracker.h"

#include <cmath>

namespace {

double cross(const QPointF& from, const QPointF& to, const QPointF& centre)
{
    // The sign tells the direction of the motion around the centre: with the centre at (0,0),
    // moving from (0,-1) to (1,-1) gives -1, a clockwise move, which angleAt turns into a positive
    // step.
    return (to.y() - from.y()) * (centre.x() - from.x()) - (to.x() - from.x()) * (centre.y() - from.y());
}

} // namespace

double DialAngleTracker::wrapRadians(double angle)
{
    // Rounds half-turns away from zero before subtracting whole turns: 4 gives 4 - 2 pi = -2.283,
    // and pi gives -pi, which is mapped to pi.
    const double turns = angle > 0 ? std::trunc((angle + kPi) / (2 * kPi)) : std::trunc((angle - kPi) / (2 * kPi));
    const double wrapped = angle - 2 * kPi * turns;
    return wrapped == -kPi ? kPi : wrapped;
}

double DialAngleTracker::wrapDegrees(double angle)
{
    // 190 gives 190 - 360 = -170; -180 gives 180 after the fix-up below.
    const double turns = angle > 0 ? std::trunc((angle + 180) / 360) : std::trunc((angle - 180) / 360);
    const double wrapped = angle - 360 * turns;
    return wrapped == -180 ? 180 : wrapped;
}

QPointF DialAngleTracker::pointAt(const QPointF& centre, double angle, double radius)
{
    // Angle 0 points up (negative y) because screen y grows downward.
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

bool DialAngleTracker::pointAngle(const QPointF& centre, const QPointF& point, double* angle)
{
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    if (dx == 0 && dy == 0) {
        return false;
    }
    *angle = kPi / 2 - std::atan2(-dy, dx);
    return true;
}

double DialAngleTracker::angleBetween(const QPointF& a, const QPointF& b)
{
    // The difference of two atan2 results can exceed pi, so it is folded to the shorter arc.
    double difference = std::fabs(std::atan2(a.y(), a.x()) - std::atan2(b.y(), b.x()));
    if (difference >= kPi) {
        difference = 2 * kPi - difference;
    }
    return difference;
}

bool DialAngleTracker::segmentIntersection(const QPointF& p1, const QPointF& p2, const QPointF& p3,
                                           const QPointF& p4, QPointF* out)
{
    const auto side = [&](const QPointF& p) {
        return (p1.y() - p2.y()) * (p.x() - p1.x()) + (p2.x() - p1.x()) * (p.y() - p1.y());
    };
    // Products above the small tolerance put p3 and p4 strictly on the same side of the line
    // through p1 and p2, so the segments do not meet.
    if (side(p3) * side(p4) > 1e-6) {
        return false;
    }
    const auto otherSide = [&](const QPointF& p) {
        return (p3.y() - p4.y()) * (p.x() - p3.x()) + (p4.x() - p3.x()) * (p.y() - p3.y());
    };
    const double t1 = otherSide(p1);
    const double t2 = otherSide(p2);
    // t1 == t2 means p1-p2 runs parallel to p3-p4 and would divide by zero below.
    if (t1 * t2 > 1e-6 || t1 == t2) {
        return false;
    }
    // u is the fraction along p1-p2 at which the side value falls linearly to zero.
    const double u = t1 / (t1 - t2);
    *out = p1 + u * (p2 - p1);
    return true;
}

void DialAngleTracker::begin(const QPointF& centre, double startAngle, double minimumAngle, double maximumAngle,
                             const QPointF& pointer, EMode mode, bool wrapped)
{
    m_centre = centre;
    m_running = startAngle;
    m_handle = pointAt(centre, startAngle, 1);
    m_minimum = minimumAngle;
    m_maximum = maximumAngle;
    m_mode = mode;
    m_last = pointer;
    m_grabOffset = 0;
    double pressAngle = 0;
    // A pointer exactly at the centre has no angle and leaves the grab offset at zero.
    if (mode == kFollowPointer && pointAngle(centre, pointer, &pressAngle)) {
        m_grabOffset = startAngle - (wrapped ? wrapRadians(pressAngle) : pressAngle);
    }
}

void DialAngleTracker::setRunningAngle(double angle)
{
    m_running = angle;
    m_handle = pointAt(m_centre, angle, 1);
}

double DialAngleTracker::angleAt(const QPointF& pointer, double magnification, bool fine)
{
    const double crossLast = cross(m_last, pointer, m_centre);
    const double crossHandle = cross(m_handle, pointer, m_centre);
    // kFollowHandle measures from the handle; kFollowPointer measures from the last pointer point.
    const QPointF reference = (m_mode == kFollowHandle ? m_handle : m_last) - m_centre;
    double step = angleBetween(reference, pointer - m_centre);
    double product = crossHandle * crossLast;
    if (fine) {
        step *= magnification;
        // With the absolute product the branch below never takes the negative case, so the pointer
        // always becomes the last point.
        product = std::fabs(product);
    }
    if (product >= 0) {
        m_last = pointer;
    } else {
        // The pointer lies between the line through the last point and the line through the handle.
        const double limit = crossLast >= 0 ? m_minimum : m_maximum;
        // A far point on the ray opposite the limit, so that the segment from the centre can cut
        // the move.
        const QPointF opposite = pointAt(m_centre, limit + kPi, 999.9);
        QPointF crossing;
        m_last = segmentIntersection(m_centre, opposite, m_last, pointer, &crossing) ? crossing : pointer;
    }
    // A step above 3 pi / 4 turns nothing, but the last point has already moved, so the next move
    // is measured from there.
    if (product < 0 || step > kLargestStep) {
        return m_running;
    }
    // A non-negative cross is a counterclockwise move: the step is negated and stops at the
    // minimum. For example, running -2.3 with step 0.1 against minimum -2.356 steps only -0.056.
    if (crossLast >= 0) {
        step = -step;
        if (m_running + step < m_minimum) {
            step = m_minimum - m_running;
        }
    } else if (m_running + step > m_maximum) {
        step = m_maximum - m_running;
    }
    setRunningAngle(m_running + step);
    return m_running;
}
