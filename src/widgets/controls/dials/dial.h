#pragma once

#include "widgets/controls/dials/dial_angle_tracker.h"
#include "widgets/controls/dials/image_dial.h"

// The rotary control of the editor: an image-strip dial (CImageDial) turned by dragging around its
// centre over a 270-degree sweep, -135 degrees (minimum) to +135 degrees (maximum) from straight up.
//
// A plain left press (no Shift, no Control) arms a click; the first move with the left button held
// starts the drag, and from then on the dial follows the pointer's angular motion incrementally
// (DialAngleTracker): it stops at the limits and ignores jumps of more than 135 degrees, so moving
// through the bottom of the dial never jumps from one end to the other. A press and release without
// a move is a click, which toggles the alternative named address's parameter when one is watched.
class CDial : public CImageDial {
    Q_OBJECT

public:
    static constexpr double kSweepStart = -135.0;
    static constexpr double kSweepEnd = 135.0;

    explicit CDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDial() override;

    // The value at an angle in degrees: -135 gives the minimum, +135 the maximum, rounded to the
    // nearest value; held inside the int range.
    static int valueFromAngle(double degrees, int minimum, int maximum);
    // The angle in degrees of a value; -135 for an empty range.
    static double angleOfValue(int value, int minimum, int maximum);

    bool dragActive() const { return m_dragActive; }
    const DialAngleTracker& tracker() const { return m_tracker; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double beginAngleTracking(const QMouseEvent* event);
    double angleAt(const QMouseEvent* event);
    void trackPress(const QMouseEvent* event);
    void trackMove(const QMouseEvent* event);
    void trackRelease(const QMouseEvent* event);

    DialAngleTracker m_tracker;
    bool m_dragActive = false;
};
