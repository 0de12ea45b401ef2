/*
 * Event filter that, on each resize of the panel's parent while the panel is anchored, makes the
 * panel follow its anchor and passes every event on.
 */
#include "windows/library_setup/library_window/lib_pnl_eater.h"

#include "windows/library_setup/library_window/library_panel.h"

#include <QEvent>

TLibPnlEater::TLibPnlEater(CLibraryPanel* panel)
    : QObject(panel)
    , m_panel(panel)
{
}

TLibPnlEater::~TLibPnlEater() = default;

bool TLibPnlEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_panel->parentWidget() && m_panel->anchor()) {
        m_panel->followAnchor();
    }
    return false;
}
