#pragma once

#include "widgets/controls/dials/dial_angle_tracker.h"
#include "widgets/controls/dials/image_dial.h"

#include <QRect>

// The image-strip dial of the effect editors: bound, published and drawn as CDial (CImageDial), with
// a configurable rotation.
//
// - minDegree and maxDegree are the angles of the minimum and maximum (stored wrapped to
//   (-180, 180]); with clockwise off the configured angle d becomes 180 - d and the pointer is
//   mirrored vertically about the centre.
// - effective, when valid, is the sensitive rectangle (widget coordinates): its centre is the centre
//   of rotation and only a press inside it starts a drag. The pointer entering and leaving it is
//   reported while mouse tracking is on.
// - opposite gives the knob a second grip opposite the handle (within 18 degrees).
// - highPrecision: while Shift is held during a drag the pointer's rotation counts magnification
//   times; releasing Shift puts the handle back under the pointer at the grab offset of the press.
// - effectivescope1 to effectivescope4 (parent coordinates), when all four are valid, are click
//   zones that set the values 0 to 3 directly.
class CDialHighPrecision : public CImageDial {
    Q_OBJECT
    Q_PROPERTY(QRect effective READ effective WRITE setEffective)
    Q_PROPERTY(double minDegree READ minDegree WRITE setMinDegree)
    Q_PROPERTY(double maxDegree READ maxDegree WRITE setMaxDegree)
    Q_PROPERTY(bool highPrecision READ highPrecision WRITE setHighPrecision)
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification)
    Q_PROPERTY(bool clockwise READ clockwise WRITE setClockwise)
    Q_PROPERTY(bool opposite READ opposite WRITE setOpposite)
    Q_PROPERTY(QRect effectivescope1 READ effectiveScope1 WRITE setEffectiveScope1)
    Q_PROPERTY(QRect effectivescope2 READ effectiveScope2 WRITE setEffectiveScope2)
    Q_PROPERTY(QRect effectivescope3 READ effectiveScope3 WRITE setEffectiveScope3)
    Q_PROPERTY(QRect effectivescope4 READ effectiveScope4 WRITE setEffectiveScope4)

public:
    explicit CDialHighPrecision(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDialHighPrecision() override;

    QRect effective() const { return m_effective; }
    double minDegree() const { return m_minDegree; }
    double maxDegree() const { return m_maxDegree; }
    bool highPrecision() const { return m_highPrecision; }
    double magnification() const { return m_magnification; }
    bool clockwise() const { return m_clockwise; }
    bool opposite() const { return m_opposite; }
    QRect effectiveScope1() const { return m_scopes[0]; }
    QRect effectiveScope2() const { return m_scopes[1]; }
    QRect effectiveScope3() const { return m_scopes[2]; }
    QRect effectiveScope4() const { return m_scopes[3]; }

    // A configured angle as the dial turns: d, or 180 - d (wrapped) with clockwise off.
    double toDialAngle(double degrees) const;
    // The value at a dial angle (degrees); the minimum when the configured angles coincide.
    virtual int valueFromAngle(double degrees) const;

    bool dragActive() const { return m_dragActive; }
    bool fine() const { return m_fine; }
    bool mirroredGrab() const { return m_mirroredGrab; }
    bool pointerInside() const { return m_inside; }
    const DialAngleTracker& tracker() const { return m_tracker; }

public Q_SLOTS:
    void setMinDegree(double degrees) { m_minDegree = DialAngleTracker::wrapDegrees(degrees); }
    void setMaxDegree(double degrees) { m_maxDegree = DialAngleTracker::wrapDegrees(degrees); }
    void setHighPrecision(bool on) { m_highPrecision = on; }
    void setMagnification(double factor) { m_magnification = factor; }
    void setClockwise(bool on) { m_clockwise = on; }
    void setOpposite(bool on) { m_opposite = on; }
    void setEffective(const QRect& area) { m_effective = area; }
    void setEffectiveScope1(const QRect& area) { m_scopes[0] = area; }
    void setEffectiveScope2(const QRect& area) { m_scopes[1] = area; }
    void setEffectiveScope3(const QRect& area) { m_scopes[2] = area; }
    void setEffectiveScope4(const QRect& area) { m_scopes[3] = area; }

Q_SIGNALS:
    void mouseEnter();
    void mouseLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void imagesLoaded() override;

    // Starts the drag of a press; answers the start angle in degrees.
    virtual double beginAngleTracking(const QMouseEvent* event, double minimumDegrees, double maximumDegrees,
                                      DialAngleTracker::EMode mode);
    // The limits of the rotation (radians) and the angle the dial stands at (degrees) for a drag
    // between the given dial angles.
    virtual void trackingLimits(double minimumDegrees, double maximumDegrees, double* minimum, double* maximum) const;
    virtual double trackingStart(double minimumDegrees, double maximumDegrees) const;
    virtual double angleAt(const QMouseEvent* event);
    virtual void trackPress(const QMouseEvent* event);
    virtual void trackMove(const QMouseEvent* event);
    virtual void trackRelease(const QMouseEvent* event);
    // The value when Shift is released at an angle (degrees).
    virtual int valueAtShiftRelease(double degrees) const { return valueFromAngle(degrees); }

    // Whether the dial stands at angle within rounding.
    static bool sameAngle(double a, double b);

private:
    bool clickEffectiveScope(const QMouseEvent* event);
    QPointF centreOfRotation() const;
    // The pointer as the rotation sees it: mirrored with clockwise off, reflected through the centre
    // while the opposite grip is held.
    QPointF transformed(const QPointF& global) const;
    void followPointerInside(const QMouseEvent* event);

    DialAngleTracker m_tracker;
    bool m_dragActive = false;
    bool m_highPrecision = false;
    bool m_tracking = false;
    bool m_fine = false;
    bool m_clockwise = true;
    bool m_opposite = false;
    bool m_mirroredGrab = false;
    double m_magnification = 0.25;
    QRect m_effective;
    QRect m_scopes[4];
    bool m_inside = false;
    double m_minDegree = -135.0;
    double m_maxDegree = 135.0;
    QPointF m_lastPointer;
};
