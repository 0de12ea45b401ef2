/*
 * Installed on the panel's parent. Whenever the parent is resized while alignClient is set, it
 * gives the panel the parent's full size. It returns false, so the event still reaches the parent.
 */
#include "widgets/chrome/parent_eater.h"

#include "widgets/chrome/decoration_panel.h"

#include <QEvent>

TParentEater::TParentEater(CDecorationPanel* panel)
    : m_panel(panel)
{
}

TParentEater::~TParentEater() = default;

bool TParentEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_panel->alignClient() && watched == m_panel->parentWidget()) {
        m_panel->resize(m_panel->parentWidget()->size());
    }
    return false;
}
