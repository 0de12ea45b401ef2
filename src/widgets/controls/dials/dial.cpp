/*
 * Turns pointer presses, moves and releases into values of a dial that sweeps 270 degrees. A plain
 * left press only arms a click and starts angle tracking from the dial's current angle. The first
 * move disarms the click and starts a drag; from then on each move sets the value from the tracked
 * angle while the left button is held. A release either finishes the pending click or ends the
 * drag. valueFromAngle and angleOfValue convert linearly between degrees and values.
 */
#include "widgets/controls/dials/dial.h"

#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

bool leftHeld(const QMouseEvent* event)
{
    return (event->buttons() & Qt::LeftButton) != 0;
}

// Qt 3 reported the button state before a release: the released button counts as held.
bool leftInReleaseState(const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton || leftHeld(event);
}

} // namespace

CDial::CDial(QWidget* parent, const char* name)
    : CImageDial(parent, name)
{
}

CDial::~CDial() = default;

int CDial::valueFromAngle(double degrees, int minimum, int maximum)
{
    const double span = static_cast<double>(maximum) - minimum;
    // Inside the sweep the product is never negative, so adding 0.5 and truncating rounds to
    // nearest: with 0..100, 0 degrees gives 135 * 100 / 270 = 50, then 50.5, then 50.
    const double value = std::trunc(span * (degrees - kSweepStart) * (1.0 / 270) + 0.5) + minimum;
    // A NaN or infinite angle gives the minimum instead of an undefined conversion.
    if (!std::isfinite(value)) {
        return minimum;
    }
    // Clamped as a double first, because converting an out-of-range double to int is undefined.
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

double CDial::angleOfValue(int value, int minimum, int maximum)
{
    const double span = static_cast<double>(maximum) - minimum;
    // With minimum equal to maximum there is no span to divide by.
    if (span == 0) {
        return kSweepStart;
    }
    return (static_cast<double>(value) - minimum) * (kSweepEnd - kSweepStart) / span + kSweepStart;
}

double CDial::beginAngleTracking(const QMouseEvent* event)
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // The centre is in global coordinates, so it compares directly with the event's global
    // position.
    const QPointF centre(corner.x() + width() / 2, corner.y() + height() / 2);
    const double start = angleOfValue(value(), minValue(), maxValue());
    // The tracker works in radians. In kFollowPointer mode it records the grab offset; false
    // leaves the press angle unwrapped.
    m_tracker.begin(centre, start * DialAngleTracker::kRadiansPerDegree,
                    kSweepStart * DialAngleTracker::kRadiansPerDegree, kSweepEnd * DialAngleTracker::kRadiansPerDegree,
                    event->globalPosition(), DialAngleTracker::kFollowPointer, false);
    return start;
}

double CDial::angleAt(const QMouseEvent* event)
{
    return m_tracker.angleAt(event->globalPosition()) * DialAngleTracker::kDegreesPerRadian;
}

void CDial::mousePressEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Presses with Shift or Control, other buttons and a second press while a click is armed are
    // ignored.
    if (event->button() != Qt::LeftButton || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0
        || clickPending()) {
        return;
    }
    setClickPending(true);
    beginAngleTracking(event);
    emit dialPressed();
}

void CDial::mouseMoveEvent(QMouseEvent* event)
{
    // The first move turns the armed click into a drag; trackMove then runs on the same event and
    // emits dialMoved.
    if (clickPending()) {
        setClickPending(false);
        trackPress(event);
    }
    trackMove(event);
}

void CDial::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no move in between is a click.
    if (clickPending()) {
        finishClick();
        return;
    }
    trackRelease(event);
}

void CDial::trackPress(const QMouseEvent* event)
{
    // A move without the left button held (the button was let go elsewhere) starts no drag.
    if (!leftHeld(event)) {
        return;
    }
    m_dragActive = true;
    setValue(valueFromAngle(angleAt(event), minValue(), maxValue()));
    emit dialPressed();
}

void CDial::trackMove(const QMouseEvent* event)
{
    if (!m_dragActive || !leftHeld(event)) {
        return;
    }
    setValue(valueFromAngle(angleAt(event), minValue(), maxValue()));
    emit dialMoved(value());
}

void CDial::trackRelease(const QMouseEvent* event)
{
    if (!leftInReleaseState(event)) {
        return;
    }
    m_dragActive = false;
    emit dialReleased();
}
