/*
 * Turns wheel events into whole control steps, keeping each leftover fraction in 1/120 units until
 * the same control gets more turn in the same direction.
 */
#include "widgets/wheel_accumulator.h"

#include <QWheelEvent>

int WheelAccumulator::eventDelta(const QWheelEvent& event, Qt::Orientation* orientation)
{
    const QPoint angle = event.angleDelta();
    // An event whose angle is zero on both axes counts as vertical, with delta 0.
    const bool vertical = angle.y() != 0 || angle.x() == 0;
    if (orientation != nullptr)
        *orientation = vertical ? Qt::Vertical : Qt::Horizontal;
    const int delta = vertical ? angle.y() : angle.x();
    // "Natural" scrolling reports the turn inverted; a control follows the physical turn.
    return event.inverted() ? -delta : delta;
}

int WheelAccumulator::add(const void* owner, int delta, int unitsPerNotch)
{
    const int direction = (delta > 0) - (delta < 0);
    if (owner != m_owner || (direction != 0 && direction != m_direction && m_direction != 0)) {
        m_pending = 0;
    }
    m_owner = owner;
    if (direction != 0)
        m_direction = direction;
    // Scaled by the control's units per notch: eight deltas of 15 with unitsPerNotch 1 reach 120
    // and yield one step. Truncating division keeps the remainder's sign.
    m_pending += static_cast<long long>(delta) * unitsPerNotch;
    const long long whole = m_pending / kUnitsPerNotch;
    m_pending -= whole * kUnitsPerNotch;
    return int(whole);
}

int WheelAccumulator::add(const void* owner, const QWheelEvent& event, int unitsPerNotch)
{
    return add(owner, eventDelta(event), unitsPerNotch);
}

void WheelAccumulator::reset()
{
    m_owner = nullptr;
    m_pending = 0;
    m_direction = 0;
}
