/*
 * Installed on the guard's parent. It re-runs updateAnchor on a resize of that parent only while
 * the guard is anchored right or bottom. It returns false so the parent still handles the event.
 */
#include "widgets/chrome/sw_guard_eater.h"

#include "widgets/chrome/sw_guard.h"

#include <QEvent>

TSwGuardEater::TSwGuardEater(CSwGuard* guard)
    : m_guard(guard)
{
}

TSwGuardEater::~TSwGuardEater() = default;

bool TSwGuardEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_guard->parentWidget()
        && (m_guard->anchorRight() || m_guard->anchorBottom())) {
        m_guard->updateAnchor();
    }
    return false;
}
