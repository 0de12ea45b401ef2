#include "widgets/qt3_tool_button.h"

#include "widgets/button_group.h"

Qt3ToolButton::Qt3ToolButton(QWidget* parent)
    : QToolButton(parent)
{
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { Q_EMIT stateChanged(on ? kToggleOn : kToggleOff); });
    // As in Qt 3, a button created in a button group joins it.
    if (auto* group = qobject_cast<ButtonGroup*>(parent); group != nullptr)
        group->insert(this);
}
