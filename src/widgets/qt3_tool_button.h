#pragma once

#include "widgets/toggle_state.h"

#include <QToolButton>

// A tool button with Qt 3's toggle interface: state() 0 or 2, stateChanged(int) on every change of
// the toggle state (after toggled(bool)), and setOn(false) that also works for the one checked
// button of an exclusive group.
class Qt3ToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit Qt3ToolButton(QWidget* parent = nullptr);

    ToggleState state() const { return toggleStateOf(*this); }
    bool isOn() const { return isChecked(); }
    bool isToggleButton() const { return isCheckable(); }
    void setToggleButton(bool toggle) { setCheckable(toggle); }

public Q_SLOTS:
    void setOn(bool on) { setButtonOn(*this, on); }

Q_SIGNALS:
    void stateChanged(int state);
};
