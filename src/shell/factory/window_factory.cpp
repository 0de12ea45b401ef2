/*
 * Implements the plain helpers of the window factory: window flags, finding a window's sub-window,
 * turning mode and window into an action, and adding, placing, closing, testing and showing
 * windows. windowState feeds windowAction, and openWindow acts on the result. addToWorkspace ties
 * each sub-window's life to its window. isClosing reads that tie back by checking whether the
 * sub-window is still in the workspace's list.
 */
#include "shell/factory/window_factory.h"

#include "shell/embedding/dock_window.h"

#include <QDockWidget>

#include <algorithm>

namespace WindowFactory {

Qt::WindowFlags toolWindowFlags()
{
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags dialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
}

QMdiSubWindow* subWindowOf(QWidget* window)
{
    return window != nullptr ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// Mode -1 returns before the window is looked at. windowAction then passes it through unchanged,
// so the opener never closes or raises in this case. A window in a sub-window counts as active
// only when that sub-window is the workspace's current one.
int windowState(int mode, QWidget* window, QMdiArea* workspace)
{
    if (mode == -1)
        return -1;
    if (window == nullptr)
        return 0;
    QMdiSubWindow* sub = subWindowOf(window);
    const bool active = sub != nullptr && workspace != nullptr ? workspace->currentSubWindow() == sub
                                                               : window->isActiveWindow();
    return active ? 2 : 1;
}

// Example: an active window (state 2) becomes kActionClose, whose value is 0. The -1 from mode -1
// falls to the default case and stays -1.
int windowAction(int state)
{
    switch (state) {
    case 0:
        return kActionCreate;
    case 1:
        return kActionRaise;
    case 2:
        return kActionClose;
    default:
        return state;
    }
}

// The window gets delete-on-close before it is added, and the controller later records that
// attribute at registration to recognise an accepted close.
void addToWorkspace(QWidget* window, QMdiArea& workspace)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = workspace.addSubWindow(window, toolWindowFlags());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window deleted on its own (the window limit, its owner) takes its frame with it.
    QObject::connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
}

// Example: with a room 800 wide, a frame 300 wide at x 600 gives min(600, 500) = 500, so the frame
// moves left to 500. A frame 900 wide gives min(600, -100) = -100, which the max raises to 0.
// Without a sub-window or workspace nothing moves.
void keepInsideWorkspace(QWidget* window)
{
    QMdiSubWindow* sub = subWindowOf(window);
    QMdiArea* workspace = sub != nullptr ? sub->mdiArea() : nullptr;
    if (workspace == nullptr)
        return;
    const QSize room = workspace->viewport()->size();
    const QRect frame = sub->geometry();
    const int x = std::max(0, std::min(frame.x(), room.width() - frame.width()));
    const int y = std::max(0, std::min(frame.y(), room.height() - frame.height()));
    if (x != frame.x() || y != frame.y())
        sub->move(x, y);
}

// Closing the sub-window, which deletes on close, takes the frame and its window together, so no
// empty frame stays behind.
void closeWindow(QWidget* window)
{
    if (window == nullptr)
        return;
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        sub->close();
        return;
    }
    if (auto* dock = qobject_cast<QDockWidget*>(window->parentWidget())) {
        dock->close();
        return;
    }
    window->close();
}

// Only the workspace case and the CDockWindow case can report closing; any other window answers
// false.
bool isClosing(QWidget* window)
{
    if (window == nullptr)
        return false;
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        // An accepted close takes a sub-window that deletes itself out of its workspace's list at once.
        QMdiArea* workspace = sub->mdiArea();
        return workspace != nullptr && !workspace->subWindowList().contains(sub);
    }
    if (auto* dock = qobject_cast<CDockWindow*>(window->parentWidget()))
        return dock->isClosing();
    return false;
}

// showNormal acts on the frame, so a minimised or maximised sub-window is restored. A dock parent
// is shown first so that the window becomes visible inside it.
void showWindow(QWidget* window)
{
    QMdiSubWindow* sub = subWindowOf(window);
    QWidget* frame = sub != nullptr ? static_cast<QWidget*>(sub) : window;
    if (auto* dock = qobject_cast<QDockWidget*>(window->parentWidget()))
        dock->show();
    window->show();
    frame->show();
    frame->showNormal();
    if (sub != nullptr && sub->mdiArea() != nullptr)
        sub->mdiArea()->setActiveSubWindow(sub);
    window->setFocus();
}

} // namespace WindowFactory
