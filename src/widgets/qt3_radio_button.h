#pragma once

#include "widgets/toggle_state.h"

#include <QRadioButton>

// A radio button with Qt 3's toggle interface: state() 0 or 2, stateChanged(int) on every change of
// the toggle state (after toggled(bool)), and setOn(false) that also works for the one checked
// button of an exclusive group. As in Qt 3, it is exclusive only within a button group, not with
// its sibling radio buttons.
class Qt3RadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit Qt3RadioButton(QWidget* parent = nullptr);

    ToggleState state() const { return toggleStateOf(*this); }
    bool isOn() const { return isChecked(); }
    bool isToggleButton() const { return isCheckable(); }
    void setToggleButton(bool toggle) { setCheckable(toggle); }

public Q_SLOTS:
    void setOn(bool on) { setButtonOn(*this, on); }

Q_SIGNALS:
    void stateChanged(int state);
};
