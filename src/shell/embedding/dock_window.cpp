/*
 * A docked, non-floating widget that deletes itself when closed and remembers, from then on, that
 * a close was accepted.
 */
#include "shell/embedding/dock_window.h"

#include <QCloseEvent>

CDockWindow::CDockWindow()
    : QDockWidget(nullptr, Qt::Widget)
{
    setObjectName(QStringLiteral("Stereo Dock Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFloating(false);
}

CDockWindow::~CDockWindow() = default;

void CDockWindow::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    m_closing = m_closing || event->isAccepted();
}
