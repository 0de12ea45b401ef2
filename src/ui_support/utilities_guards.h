#pragma once

#include <QString>

class QWidget;

namespace NS_Utilities {

class IShellDialogs;

// Above this many windows on the desktop no further editor window is opened.
constexpr int kDesktopWindowLimit = 5300;

// On the user-interface thread, closes the application's active pop-up widget if there is one.
// True when no pop-up remains open; window operations are refused while it answers false.
bool closeActivePopup();

// The top-level windows of the application plus, for each, the number of all its descendant widgets
// (each of which the desktop counts as a window of its own).
int countDesktopWindows();

// The new window, or null when the desktop already holds more than kDesktopWindowLimit windows:
// then the user is told "No more editor windows can be opened at this time. ..." under caption, the
// window is deleted and null answered. windowCount replaces countDesktopWindows when given (>= 0).
QWidget* checkWindowLimit(QWidget* window, const QString& caption, IShellDialogs* dialogs = nullptr,
                          int windowCount = -1);

// The toolkit's button-state bits of keyboard modifiers: 0x100 Shift, 0x200 Control, 0x400 Alt.
int modifierBits(bool shift, bool control, bool alt);
// modifierBits of the keys held down now.
int keyboardModifiers();

// Suspends the calling thread; never used on the user-interface thread.
void threadSleep(int milliseconds);

// When the pointer is set, clears it first and then deletes the object.
template <typename T>
void deleteAndNull(T*& pointer)
{
    if (pointer != nullptr) {
        T* object = pointer;
        pointer = nullptr;
        delete object;
    }
}

} // namespace NS_Utilities
