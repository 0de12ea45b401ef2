#pragma once

#include <Qt>

class QMouseEvent;

// Qt 3's numbers for keys and for the button state of input events, for code that tests them as
// numbers. Qt 3 numbered the special keys from 0x1000 (Shift 0x1020, Control 0x1021, Meta 0x1022,
// Alt 0x1023, the arrows 0x1012-0x1015); Qt 6 numbers the same keys from 0x01000000, so a literal
// test of the 0x1000 bit fails on Qt 6's codes. The button state combined mouse buttons and
// modifiers in one word.
namespace Qt3Keys {

// Qt 3 button-state bits.
constexpr int kLeftButton = 0x0001;
constexpr int kRightButton = 0x0002;
constexpr int kMidButton = 0x0004;
constexpr int kShiftButton = 0x0100;
constexpr int kControlButton = 0x0200;
constexpr int kAltButton = 0x0400;
constexpr int kMetaButton = 0x0800;
constexpr int kKeypad = 0x4000;

// Qt 3 codes of the modifier keys.
constexpr int kKeyShift = 0x1020;
constexpr int kKeyControl = 0x1021;
constexpr int kKeyMeta = 0x1022;
constexpr int kKeyAlt = 0x1023;

// The Qt 3 code of a Qt 6 key code: special keys (0x01000000-0x01000FFF) move to 0x1000-0x1FFF,
// Qt 6's "unknown key" becomes 0xFFFF, other codes (characters) stay.
int keyCode(int qt6Key);

// The button-state bits of buttons and modifiers.
int buttonState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The state of a mouse event as Qt 3 reported it: the buttons and modifiers held just before the
// event, so a press does not yet hold its own button and a release still holds it.
int mouseEventState(const QMouseEvent& event);

// The modifier bits (Shift 0x100, Control 0x200, Alt 0x400, Meta 0x800) of the keyboard right now.
int keyboardModifiers();

} // namespace Qt3Keys
