/*
 * Installed by COstTabWidget on the parent it had at construction. On each resize of that parent,
 * and only while anchor() is set, it runs anchorToParent. It returns false so the parent still
 * handles the event.
 */
#include "widgets/chrome/ost_tab_eater.h"

#include "widgets/chrome/ost_tab_widget.h"

#include <QEvent>

TOstTabEater::TOstTabEater(COstTabWidget* tabWidget)
    : m_tabWidget(tabWidget)
{
}

TOstTabEater::~TOstTabEater() = default;

bool TOstTabEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_tabWidget->parent() && m_tabWidget->anchor()) {
        m_tabWidget->anchorToParent();
    }
    return false;
}
