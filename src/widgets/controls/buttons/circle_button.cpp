/*
 * Turns a round button into press sections and reports where it is pressed and hovered. A press is
 * first tested against a diamond around the centre. sectionAt then maps the point to a section by
 * half or by angle quarter, and mousePressEvent shows that section's picture. The click signal
 * reports the section kept from that press. Mouse tracking lets mouseMoveEvent follow the pointer
 * without a button down, so it reports entering and leaving a circle and, with four sections, the
 * axis under the pointer.
 */
#include "widgets/controls/buttons/circle_button.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265;

// The angle of a point around the centre, counter-clockwise from the right, in [0, 2 pi).
double angleAt(const QSize& size, const QPoint& point)
{
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    // The y difference is negated because screen y grows downwards; this makes the angle
    // counter-clockwise. A point straight above the centre gives pi/2.
    double angle = std::atan2(-double(point.y() - cy), double(point.x() - cx));
    if (angle < 0) {
        angle += 2 * kPi;
    }
    return angle;
}

// True for the top quarter (pi/4, 3pi/4] and the bottom quarter (5pi/4, 7pi/4], the same bounds
// sectionAt uses for sections 1 and 2.
bool verticalSector(double angle)
{
    return (angle > kPi / 4 && angle <= 3 * kPi / 4) || (angle > 5 * kPi / 4 && angle <= 7 * kPi / 4);
}

} // namespace

CCircleButton::CCircleButton(QWidget* parent, const char* name)
    : COnOffButtonImages(parent, name)
{
    setMouseTracking(true);
    // A completed click re-reports m_section, which the press set, so the signal carries the
    // section where the press began.
    connect(this, &QAbstractButton::clicked, this, &CCircleButton::handleMouseEnter);
}

CCircleButton::~CCircleButton() = default;

int CCircleButton::sectionAt(const QSize& size, const QPoint& point, int style)
{
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    // The diamond test uses the city-block distance against half the width, so the corners of the
    // widget and of a circle of that radius give 0.
    if (std::abs(cx - point.x()) + std::abs(cy - point.y()) > size.width() / 2) {
        return 0;
    }
    if (style == 2) {
        return point.y() <= size.height() / 2 ? 1 : 2;
    }
    if (style != 4) {
        return 0;
    }
    const double angle = angleAt(size, point);
    // Example on a 40 by 40 button: point (20, 5) has angle pi/2 and gives 1 (top); point (35, 20)
    // has angle 0 and falls through to 4 (right); (5, 20) gives 3 (left).
    if (angle > kPi / 4 && angle <= 3 * kPi / 4) {
        return 1;
    }
    if (angle > 3 * kPi / 4 && angle <= 5 * kPi / 4) {
        return 3;
    }
    if (angle > 5 * kPi / 4 && angle <= 7 * kPi / 4) {
        return 2;
    }
    return 4;
}

void CCircleButton::handleMouseEnter()
{
    emit buttonChanged(m_section);
}

void CCircleButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int cx = width() / 2;
    const int cy = height() / 2;
    if (std::abs(cx - point.x()) + std::abs(cy - point.y()) > width() / 2) {
        m_section = 0;
        // Ignoring the event leaves the base class press unrun, so a press outside the diamond
        // neither shows a picture nor starts a click.
        event->ignore();
        return;
    }
    m_section = sectionAt(size(), point, m_style);
    // With any other style the section is 0 and no section picture is set, but the base press
    // still runs.
    if (m_style == 2 || m_style == 4) {
        setOnIndex(m_section);
        setPressedIndexes(m_section);
    }
    COnOffButtonImages::mousePressEvent(event);
}

void CCircleButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const double dx = width() / 2 - point.x();
    const double dy = height() / 2 - point.y();
    // Hover uses the round distance, unlike the diamond of the press test, so a pointer near the
    // diagonal can hover without a press counting there.
    const bool inside = std::sqrt(dx * dx + dy * dy) <= width() / 2;
    // mouseOn is emitted only on a change of m_hovering, not on every move.
    if (inside && !m_hovering) {
        m_hovering = true;
        emit mouseOn(true);
    } else if (!inside && m_hovering) {
        m_hovering = false;
        emit mouseOn(false);
    }
    if (m_hovering && m_style == 4) {
        emit changeDirt(verticalSector(angleAt(size(), point)) ? 1 : 2);
    }
    COnOffButtonImages::mouseMoveEvent(event);
}

void CCircleButton::leaveEvent(QEvent* event)
{
    // mouseOn(false) is emitted here even when the pointer was not hovering.
    m_hovering = false;
    emit mouseOn(false);
    COnOffButtonImages::leaveEvent(event);
}
