/*
 * Puts the editor's main window into a host window and keeps them in step. setForeignParent
 * decides between becoming the child of the host's widget and staying a parentless frameless
 * window, and it stores the host that the key forwarding and the title slots use. With no host,
 * those fall back to the base class or do nothing. Closing deletes the wrapper, after aboutToClose
 * is emitted.
 */
#include "shell/embedding/foreign_window_wrapper.h"

#include "shell/embedding/foreign_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

CForeignWindowWrapper::CForeignWindowWrapper(IForeignWindow* host, int width, int height)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
{
    // Closing deletes the wrapper, so any pointer kept to it dangles after close unless it is
    // guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setForeignParent(host, width, height);
}

CForeignWindowWrapper::~CForeignWindowWrapper() = default;

void CForeignWindowWrapper::setForeignParent(IForeignWindow* host, int width, int height)
{
    // Passing the same host skips this step. Detaching with null takes it, so detach ends with a
    // parentless window at its current size.
    if (host != m_host && m_host != nullptr) {
        setParent(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
        m_host = nullptr;
    }
    QWidget* hostWidget = host != nullptr ? host->widget() : nullptr;
    // Reparents only when the host is a widget of this process and the wrapper is not already its
    // child. A host from another toolkit leaves the wrapper parentless.
    if (hostWidget != nullptr && hostWidget != this && hostWidget != parentWidget()) {
        setParent(hostWidget, Qt::Widget);
        move(0, 0);
    }
    m_host = host;
    if (hostWidget != nullptr)
        raise();
    // A negative size keeps the current one: (-1, 300) on a 400 x 200 wrapper gives 400 x 300.
    const int w = width < 0 ? this->width() : width;
    const int h = height < 0 ? this->height() : height;
    // The toolkit paints through a back buffer, so the page is never seen erased before it is painted;
    // the wrapper keeps its background, which the dock's title bar and the separators show.
    setGeometry(0, 0, w, h);
}

void CForeignWindowWrapper::keyPressEvent(QKeyEvent* event)
{
    // While a host is attached, every key press goes to it and QMainWindow never handles it.
    if (event->type() == QEvent::KeyPress && m_host != nullptr) {
        m_host->postKey(*event);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CForeignWindowWrapper::closeEvent(QCloseEvent* event)
{
    emit aboutToClose();
    QMainWindow::closeEvent(event);
}

void CForeignWindowWrapper::setForeignCaption(const QString& caption)
{
    setWindowTitle(caption);
    updateForeignWindowTitle();
}

void CForeignWindowWrapper::updateForeignWindowTitle()
{
    if (m_host != nullptr)
        m_host->setTitle(windowTitle());
}

void CForeignWindowWrapper::reloadForeignWindowTitle()
{
    if (m_host != nullptr)
        setWindowTitle(m_host->title().left(kTitleLength));
}

QString CForeignWindowWrapper::foreignCaption()
{
    // Reading the host's title first lets the answer follow renames the host made.
    reloadForeignWindowTitle();
    const QString caption = windowTitle();
    return caption.isEmpty() ? QStringLiteral("?") + QStringLiteral("Calvan") : caption;
}

QMainWindow* mainWindowAbove(QWidget* widget)
{
    // Starts at the widget itself and follows parentWidget across window boundaries.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* window = qobject_cast<QMainWindow*>(w))
            return window;
    }
    return nullptr;
}

CForeignWindowWrapper* foreignWindowWrapperAbove(QWidget* widget)
{
    // Only the nearest main window is checked, so a plain main window nested inside a wrapper
    // gives null.
    return qobject_cast<CForeignWindowWrapper*>(mainWindowAbove(widget));
}
