#pragma once

class QAbstractButton;

// Qt 3's toggle state of a button, as stateChanged(int) reports it: 0 off, 2 on (1 is the
// "no change" state of three-state buttons).
enum ToggleState : int {
    kToggleOff = 0,
    kToggleNoChange = 1,
    kToggleOn = 2,
};

// The toggle state of a button: on while it is checked.
ToggleState toggleStateOf(const QAbstractButton& button);

// Switches a checkable button on or off as Qt 3 did. Unlike QAbstractButton::setChecked, this also
// switches off the one checked button of an exclusive group (or of auto-exclusive siblings), so that
// a group can show no button on at all; switching a button on still switches its exclusive partners
// off. A button that is not checkable is left alone.
void setButtonOn(QAbstractButton& button, bool on);
