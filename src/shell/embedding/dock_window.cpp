#include "shell/embedding/dock_window.h"

CDockWindow::CDockWindow()
    : QDockWidget(nullptr, Qt::Widget)
{
    setObjectName(QStringLiteral("Stereo Dock Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFloating(false);
}

CDockWindow::~CDockWindow() = default;
