/*
 * Small guards for windows and input: closing a pop-up menu before a question is asked, and
 * refusing a new editor window when the desktop holds too many widgets. Also reading the held
 * modifier keys as bits, and sleeping the calling thread. Without a QApplication the pop-up guard
 * answers true and the window count is 0.
 */
#include "ui_support/utilities_guards.h"

#include "ui_support/shell_dialogs.h"
#include "ui_support/utilities.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

namespace NS_Utilities {

namespace {

// Every widget of the toolkit the desktop's window count was made for is a window of the desktop.
int countWindowDescendants(const QWidget& window)
{
    // findChildren is recursive, so every widget descendant is counted.
    return static_cast<int>(window.findChildren<QWidget*>().size());
}

} // namespace

bool closeActivePopup()
{
    // Outside the user-interface thread, or without a widget application, there is no pop-up to
    // close.
    if (!isGuiThread() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return true;
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // True only when no pop-up is left after the close.
    return QApplication::activePopupWidget() == nullptr;
}

int countDesktopWindows()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    int count = 0;
    for (const QWidget* window : windows) {
        // Parented windows are skipped here because they are already counted among their parent's
        // descendants.
        if (window->parentWidget() == nullptr)
            count += 1 + countWindowDescendants(*window);
    }
    return count;
}

QWidget* checkWindowLimit(QWidget* window, const QString& caption, IShellDialogs* dialogs, int windowCount)
{
    // A negative windowCount means count the desktop now.
    const int count = windowCount >= 0 ? windowCount : countDesktopWindows();
    // The limit itself is still allowed.
    if (count <= kDesktopWindowLimit)
        return window;
    IShellDialogs& ask = dialogs != nullptr ? *dialogs : standardShellDialogs();
    ask.warning(window, caption,
                QStringLiteral("No more editor windows can be opened at this time.\n\n"
                               "Please try closing other windows, and try again."));
    // The warning is shown over the window before it is deleted; the caller gets null.
    delete window;
    return nullptr;
}

int modifierBits(bool shift, bool control, bool alt)
{
    // Shift is 0x100, Control 0x200 and Alt 0x400, so Shift with Alt gives 0x500.
    return (shift ? 0x100 : 0) | (control ? 0x200 : 0) | (alt ? 0x400 : 0);
}

int keyboardModifiers()
{
    // Asks for the keys held now, not the state recorded with the last event.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return modifierBits(held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                        held.testFlag(Qt::AltModifier));
}

void threadSleep(int milliseconds)
{
    // Negative durations become 0.
    QThread::msleep(static_cast<unsigned long>(milliseconds < 0 ? 0 : milliseconds));
}

} // namespace NS_Utilities
