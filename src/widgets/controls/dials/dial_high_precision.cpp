/*
 * Drives the configurable dial from the pointer and the Shift key. Every pointer position passes
 * through a mirror when clockwise is off and through a reflection while the opposite grip is held,
 * so the tracker always sees clockwise motion on the handle's side. A press either hits a click
 * zone that sets 0 to 3, or arms a click and begins tracking inside the effective rectangle. The
 * first move becomes the drag, later moves set values, and the release ends the click or the drag.
 * Releasing Shift during a fine drag puts the running angle back at the press's grab offset. Moves
 * also report the pointer entering and leaving the effective area.
 */
#include "widgets/controls/dials/dial_high_precision.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Half-width of the window around the point opposite the handle in which a press counts as the
// opposite grip.
constexpr double kOppositeGrip = DialAngleTracker::kPi / 10; // 18 degrees

bool leftHeldPrecise(const QMouseEvent* event)
{
    return (event->buttons() & Qt::LeftButton) != 0;
}

// Qt 3 reported the button state before a release: the released button counts as held.
bool leftInReleaseStatePrecise(const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton || leftHeldPrecise(event);
}

double preciseDegreesToWrappedRadians(double degrees)
{
    // Converts to radians wrapped into (-pi, pi] for the tracker.
    return DialAngleTracker::wrapRadians(degrees * DialAngleTracker::kRadiansPerDegree);
}

double radiansToWrappedDegrees(double radians)
{
    return DialAngleTracker::wrapDegrees(radians * DialAngleTracker::kDegreesPerRadian);
}

bool wrappedPointAngle(const QPointF& centre, const QPointF& point, double* angle)
{
    // At the centre it fails without wrapping.
    if (!DialAngleTracker::pointAngle(centre, point, angle)) {
        return false;
    }
    *angle = DialAngleTracker::wrapRadians(*angle);
    return true;
}

} // namespace

CDialHighPrecision::CDialHighPrecision(QWidget* parent, const char* name)
    : CImageDial(parent, name)
{
}

CDialHighPrecision::~CDialHighPrecision() = default;

bool CDialHighPrecision::sameAngle(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

double CDialHighPrecision::toDialAngle(double degrees) const
{
    // With clockwise off, -135 becomes 315 wrapped to -45, and 135 becomes 45.
    return m_clockwise ? degrees : DialAngleTracker::wrapDegrees(180 - degrees);
}

int CDialHighPrecision::valueFromAngle(double degrees) const
{
    // With -135..135 clockwise and values 0..100, 0 degrees gives 135 * 100 / 270 + 0.5 = 50.5,
    // which truncates to 50.
    const double from = toDialAngle(m_minDegree);
    const double sweep = toDialAngle(m_maxDegree) - from;
    // Coinciding configured angles leave no sweep to divide by.
    if (sweep == 0) {
        return minValue();
    }
    const double span = static_cast<double>(maxValue()) - minValue();
    const double value = std::trunc((degrees - from) * span / sweep + 0.5) + minValue();
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

void CDialHighPrecision::imagesLoaded()
{
    // The erase pixmap is refreshed before the repaint unless double buffering is disabled.
    if (!disableDblBuffering()) {
        updateErasePixmap();
    }
    repaint();
}

// ---- Geometry of the rotation ------------------------------------------------------------------------

QPointF CDialHighPrecision::centreOfRotation() const
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // Half of the width and height in integer pixels: for a QRect, right - left + 1 is the width.
    if (m_effective.isValid()) {
        return {double(corner.x() + m_effective.left() + (m_effective.right() - m_effective.left() + 1) / 2),
                double(corner.y() + m_effective.top() + (m_effective.bottom() - m_effective.top() + 1) / 2)};
    }
    return {double(corner.x() + width() / 2), double(corner.y() + height() / 2)};
}

QPointF CDialHighPrecision::transformed(const QPointF& global) const
{
    const QPointF centre = m_tracker.centre();
    QPointF point = global;
    if (!m_clockwise) {
        // Mirrors across the horizontal line through the tracker's centre, which is set only by
        // begin.
        point.setY(2 * centre.y() - point.y());
    }
    if (m_mirroredGrab) {
        // Reflection through the centre moves a grab on the opposite side onto the handle's side.
        point = 2 * centre - point;
    }
    return point;
}

void CDialHighPrecision::trackingLimits(double minimumDegrees, double maximumDegrees, double* minimum,
                                        double* maximum) const
{
    *minimum = preciseDegreesToWrappedRadians(minimumDegrees);
    *maximum = preciseDegreesToWrappedRadians(maximumDegrees);
}

double CDialHighPrecision::trackingStart(double minimumDegrees, double maximumDegrees) const
{
    const double span = static_cast<double>(maxValue()) - minValue();
    // For example, with -135..135 and value 25 of 0..100 the offset is 270 * 25 / 100 = 67.5
    // degrees. It is added to the configured minimum as the dial turns, not to minimumDegrees.
    const double offset = span == 0 ? 0 : (maximumDegrees - minimumDegrees) * (double(value()) - minValue()) / span;
    return toDialAngle(m_minDegree) + offset;
}

double CDialHighPrecision::beginAngleTracking(const QMouseEvent* event, double minimumDegrees,
                                              double maximumDegrees, DialAngleTracker::EMode mode)
{
    const QPointF centre = centreOfRotation();
    double minimum = 0;
    double maximum = 0;
    trackingLimits(minimumDegrees, maximumDegrees, &minimum, &maximum);
    const double running = preciseDegreesToWrappedRadians(trackingStart(minimumDegrees, maximumDegrees));
    QPointF pointer = event->globalPosition();
    // Mirrored here rather than through transformed, because the tracker's centre still belongs to
    // the previous drag.
    if (!m_clockwise) {
        pointer.setY(2 * centre.y() - pointer.y());
    }
    m_mirroredGrab = false;
    double pointerAngle = 0;
    if (m_opposite && wrappedPointAngle(centre, pointer, &pointerAngle)) {
        // The pointer counts as holding the opposite grip when the angle opposite it lies within
        // 18 degrees of the running angle.
        const double behind = DialAngleTracker::wrapRadians(pointerAngle - DialAngleTracker::kPi);
        if (DialAngleTracker::wrapRadians(running - kOppositeGrip) < behind
            && behind < DialAngleTracker::wrapRadians(running + kOppositeGrip)) {
            m_mirroredGrab = true;
            pointer = 2 * centre - pointer;
        }
    }
    // wrapped is true, so the grab offset uses the wrapped press angle that keyReleaseEvent adds
    // back.
    m_tracker.begin(centre, running, minimum, maximum, pointer, mode, true);
    // Kept so that a Shift release can re-place the handle without a mouse event.
    m_lastPointer = pointer;
    return radiansToWrappedDegrees(running);
}

double CDialHighPrecision::angleAt(const QMouseEvent* event)
{
    const QPointF pointer = transformed(event->globalPosition());
    // Truncated to whole pixels before it reaches the tracker.
    const QPointF whole(std::trunc(pointer.x()), std::trunc(pointer.y()));
    // Scaling applies only with highPrecision on and Shift held.
    const double running = m_tracker.angleAt(whole, m_magnification, m_highPrecision && m_fine);
    return radiansToWrappedDegrees(running);
}

// ---- Pointer -------------------------------------------------------------------------------------------

bool CDialHighPrecision::clickEffectiveScope(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return false;
    }
    // The zones act only when all four are valid.
    if (!std::all_of(std::begin(m_scopes), std::end(m_scopes), [](const QRect& scope) { return scope.isValid(); })) {
        return false;
    }
    for (int index = 0; index < 4; ++index) {
        // Zones are in parent coordinates and are shifted by the widget's position: a zone at
        // (100,50) with the widget at (90,40) is tested at (10,10).
        if (m_scopes[index].translated(-pos()).contains(event->position().toPoint())) {
            // The zone's index becomes the value directly, and no drag starts.
            setValue(index);
            return true;
        }
    }
    return false;
}

void CDialHighPrecision::mousePressEvent(QMouseEvent* event)
{
    if (clickEffectiveScope(event)) {
        return;
    }
    // Unlike CDial, Shift is allowed here, because it selects fine mode; Control is still ignored.
    if (clickPending() || event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier) != 0) {
        return;
    }
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // The effective rectangle is moved to global coordinates; a press outside it arms nothing.
    setClickPending(!m_effective.isValid() || m_effective.translated(corner).contains(event->globalPosition().toPoint()));
    if (!clickPending()) {
        return;
    }
    // Marks the drag for keyReleaseEvent; every release clears it.
    m_tracking = true;
    m_fine = (event->modifiers() & Qt::ShiftModifier) != 0;
    beginAngleTracking(event, toDialAngle(m_minDegree), toDialAngle(m_maxDegree), DialAngleTracker::kFollowPointer);
    emit dialPressed();
}

void CDialHighPrecision::mouseMoveEvent(QMouseEvent* event)
{
    // Fine mode follows Shift on every move, so pressing or releasing Shift mid-drag takes effect
    // at once.
    m_fine = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (clickPending()) {
        setClickPending(false);
        trackPress(event);
    }
    trackMove(event);
    followPointerInside(event);
}

void CDialHighPrecision::followPointerInside(const QMouseEvent* event)
{
    if (!hasMouseTracking()) {
        return;
    }
    // Without a valid effective rectangle the whole widget counts.
    const QRect area = m_effective.isValid() ? m_effective : rect();
    const bool inside = area.contains(event->position().toPoint());
    if (inside == m_inside) {
        return;
    }
    // Signals go out only when the state changes.
    m_inside = inside;
    inside ? emit mouseEnter() : emit mouseLeave();
}

void CDialHighPrecision::leaveEvent(QEvent* event)
{
    // Leaving the widget while inside reports the leave once; followPointerInside then reports
    // nothing more.
    if (hasMouseTracking() && m_inside) {
        m_inside = false;
        emit mouseLeave();
    }
    CImageDial::leaveEvent(event);
}

void CDialHighPrecision::mouseReleaseEvent(QMouseEvent* event)
{
    if (clickPending()) {
        finishClick();
    } else {
        trackRelease(event);
    }
    m_tracking = false;
}

void CDialHighPrecision::trackPress(const QMouseEvent* event)
{
    if (!leftHeldPrecise(event)) {
        return;
    }
    m_dragActive = true;
    // Stored transformed, the same way begin stored the press pointer, so the grab offset still
    // applies.
    m_lastPointer = transformed(event->globalPosition());
    setValue(valueFromAngle(angleAt(event)));
    emit dialPressed();
}

void CDialHighPrecision::trackMove(const QMouseEvent* event)
{
    if (!m_dragActive || !leftHeldPrecise(event)) {
        return;
    }
    m_lastPointer = transformed(event->globalPosition());
    setValue(valueFromAngle(angleAt(event)));
    emit dialMoved(value());
}

void CDialHighPrecision::trackRelease(const QMouseEvent* event)
{
    if (!leftInReleaseStatePrecise(event)) {
        return;
    }
    m_dragActive = false;
    emit dialReleased();
}

// Leaving fine mode lets the handle catch up with the pointer at the grab offset of the press.
void CDialHighPrecision::keyReleaseEvent(QKeyEvent* event)
{
    // Acts only while a fine drag with highPrecision is running.
    if (event->key() == Qt::Key_Shift && m_highPrecision && m_tracking && m_fine) {
        m_fine = false;
        double pointerAngle = 0;
        if (wrappedPointAngle(m_tracker.centre(), m_lastPointer, &pointerAngle)) {
            // Restores the relation at the press: pressed at pointer angle 0.5 with running 0.2
            // gives offset -0.3, so a pointer now at 1.0 puts the running angle at 0.7.
            const double running = DialAngleTracker::wrapRadians(pointerAngle + m_tracker.grabOffset());
            m_tracker.setRunningAngle(running);
            setValue(valueAtShiftRelease(radiansToWrappedDegrees(running)));
        }
    }
    CImageDial::keyReleaseEvent(event);
}
