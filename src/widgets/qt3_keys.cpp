/*
 * Converts Qt 6 key codes and mouse or modifier state into the integer codes and button-state bits
 * defined in Qt3Keys.
 */
#include "widgets/qt3_keys.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace Qt3Keys {

int keyCode(int qt6Key)
{
    if (qt6Key == Qt::Key_unknown)
        return 0xFFFF;
    // Key codes from 0x01000000 to 0x01000FFF keep their low 12 bits and gain 0x1000. For example,
    // Qt::Key_Escape (0x01000000) becomes 0x1000. All other codes pass through unchanged.
    if ((qt6Key & 0xFFFFF000) == 0x01000000)
        return 0x1000 | (qt6Key & 0x0FFF);
    return qt6Key;
}

int buttonState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= kLeftButton;
    if (buttons & Qt::RightButton)
        state |= kRightButton;
    if (buttons & Qt::MiddleButton)
        state |= kMidButton;
    if (modifiers & Qt::ShiftModifier)
        state |= kShiftButton;
    if (modifiers & Qt::ControlModifier)
        state |= kControlButton;
    if (modifiers & Qt::AltModifier)
        state |= kAltButton;
    if (modifiers & Qt::MetaModifier)
        state |= kMetaButton;
    if (modifiers & Qt::KeypadModifier)
        state |= kKeypad;
    return state;
}

int mouseEventState(const QMouseEvent& event)
{
    Qt::MouseButtons held = event.buttons();
    // The state reported is the one before the event. A left press removes the left button from
    // the held buttons, and a left release adds it back. So a left press with nothing else held
    // gives 0.
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)
        held &= ~event.button();
    else if (event.type() == QEvent::MouseButtonRelease)
        held |= event.button();
    return buttonState(held, event.modifiers());
}

int keyboardModifiers()
{
    return buttonState(Qt::NoButton, QGuiApplication::queryKeyboardModifiers());
}

} // namespace Qt3Keys
