#include "widgets/toggle_state.h"

#include <QAbstractButton>
#include <QButtonGroup>

ToggleState toggleStateOf(const QAbstractButton& button)
{
    return button.isChecked() ? kToggleOn : kToggleOff;
}

void setButtonOn(QAbstractButton& button, bool on)
{
    if (!button.isCheckable() || button.isChecked() == on)
        return;
    if (on) {
        button.setChecked(true);
        return;
    }
    // Qt refuses to switch off the checked button of an exclusive group: lift the exclusivity for
    // this one change.
    if (QButtonGroup* group = button.group(); group != nullptr && group->exclusive()) {
        group->setExclusive(false);
        button.setChecked(false);
        group->setExclusive(true);
    } else if (button.group() == nullptr && button.autoExclusive()) {
        button.setAutoExclusive(false);
        button.setChecked(false);
        button.setAutoExclusive(true);
    } else {
        button.setChecked(false);
    }
}
