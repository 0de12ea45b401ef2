#pragma once

#include <QPointF>

// Follows the pointer's angular motion around a dial's centre during a drag, in screen coordinates.
//
// Angles are measured from straight up, positive clockwise on the screen: the point at angle r and
// radius q around the centre C is (Cx + q sin r, Cy - q cos r). The running angle starts at the
// dial's angle and moves by the angle between the last pointer position and the new one, so that
// the dial turns with the pointer wherever the press was. It stops at the limits; a move of more
// than 135 degrees between two events (a jump through the dead zone at the bottom, or across the
// centre) turns nothing, and a move that crosses the line from the centre through the handle is
// cut where it crosses the line opposite the limit it is heading for.
class DialAngleTracker {
public:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kDegreesPerRadian = 180.0 / kPi;
    static constexpr double kRadiansPerDegree = kPi / 180.0;
    // The largest move between two events that still turns the dial: 3 pi / 4.
    static constexpr double kLargestStep = 2.356194490192345;

    enum EMode : int { kFollowPointer = 0, kFollowHandle = 1 };

    // Wraps into (-pi, pi] and (-180, 180].
    static double wrapRadians(double angle);
    static double wrapDegrees(double angle);
    // The point at an angle and radius around a centre.
    static QPointF pointAt(const QPointF& centre, double angle, double radius);
    // The angle of a point seen from the centre (not wrapped: -pi/2 .. 3 pi/2); false at the centre.
    static bool pointAngle(const QPointF& centre, const QPointF& point, double* angle);
    // The angle between two vectors, 0 .. pi.
    static double angleBetween(const QPointF& a, const QPointF& b);
    // Where segment p1-p2 meets segment p3-p4; false when they do not meet.
    static bool segmentIntersection(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4,
                                    QPointF* out);

    // Starts a drag: the running angle and the handle at startAngle, the limits, the pointer as the
    // last point. In kFollowPointer mode with the pointer off the centre the grab offset is the
    // running angle minus the pointer's angle (wrapped when wrapped is true).
    void begin(const QPointF& centre, double startAngle, double minimumAngle, double maximumAngle,
               const QPointF& pointer, EMode mode, bool wrapped);

    // The running angle after the pointer moved to pointer. With magnification (fine mode) the
    // angle moved is scaled and the pointer always becomes the last point.
    double angleAt(const QPointF& pointer, double magnification = 1.0, bool fine = false);

    // Puts the running angle (and the handle) at angle.
    void setRunningAngle(double angle);

    const QPointF& centre() const { return m_centre; }
    double runningAngle() const { return m_running; }
    double minimumAngle() const { return m_minimum; }
    double maximumAngle() const { return m_maximum; }
    double grabOffset() const { return m_grabOffset; }
    const QPointF& handlePoint() const { return m_handle; }
    const QPointF& lastPoint() const { return m_last; }

private:
    QPointF m_centre;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_running = 0;
    double m_grabOffset = 0;
    QPointF m_handle;
    QPointF m_last;
    EMode m_mode = kFollowPointer;
};
