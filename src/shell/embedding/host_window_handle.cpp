/*
 * Answers every question about a host window from its native id alone. The id resolves to a widget
 * of this process when QWidget::find knows it, else to a QWindow that already has that native
 * window, else to nothing. wrap ties a new handle to a new wrapper, which owns it, and detach
 * undoes the attachment.
 */
#include "shell/embedding/host_window_handle.h"

#include "shell/embedding/foreign_window_wrapper.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

CHostWindowHandle::CHostWindowHandle(quintptr handle)
    : m_handle(handle)
{
}

CHostWindowHandle::~CHostWindowHandle() = default;

QWidget* CHostWindowHandle::widget() const
{
    // An id of 0 names no window and is not looked up.
    return m_handle != 0 ? QWidget::find(static_cast<WId>(m_handle)) : nullptr;
}

// Only windows that already have their native window are asked: asking another for its id would
// create one.
QWindow* CHostWindowHandle::nativeWindow() const
{
    if (m_handle == 0)
        return nullptr;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->winId() == static_cast<WId>(m_handle))
            return window;
    }
    return nullptr;
}

QString CHostWindowHandle::title() const
{
    // The title of a widget host is the title of its top-level window.
    if (QWidget* host = widget())
        return host->window()->windowTitle();
    if (QWindow* host = nativeWindow())
        return host->title();
    return QString();
}

void CHostWindowHandle::setTitle(const QString& title)
{
    if (QWidget* host = widget())
        host->window()->setWindowTitle(title);
    else if (QWindow* host = nativeWindow())
        host->setTitle(title);
}

void CHostWindowHandle::postKey(const QKeyEvent& event)
{
    QObject* host = widget();
    if (host == nullptr)
        host = nativeWindow();
    if (host == nullptr)
        return;
    // A heap copy is posted because the event loop takes ownership of posted events, while the
    // caller's event ends with its handler.
    QCoreApplication::postEvent(host, new QKeyEvent(event.type(), event.key(), event.modifiers(), event.text(),
                                                    event.isAutoRepeat(), static_cast<quint16>(event.count())));
}

QMainWindow* CHostWindowHandle::wrap(quintptr handle, int width, int height)
{
    auto* host = new CHostWindowHandle(handle);
    auto* wrapper = new CForeignWindowWrapper(host, width, height);
    // The wrapper already holds host from its constructor. Parenting the handle to the wrapper
    // deletes the handle along with it.
    host->setParent(wrapper);
    return wrapper;
}

void CHostWindowHandle::detach(QMainWindow* window)
{
    auto* wrapper = qobject_cast<CForeignWindowWrapper*>(window);
    if (wrapper == nullptr)
        return;
    // The handle stays a child object of the wrapper. Only the attachment is cleared, so keys and
    // titles stop reaching the host.
    wrapper->hide();
    wrapper->setForeignParent(nullptr, -1, -1);
}
