/*
 * Keeps the slave flag and the effect unit, and republishes the property "effectUnitId" whenever
 * either of them changes.
 */
#include "shell/windows/placeholder_generic_editor.h"

#include "shell/windows/editor_window_kind.h"

#include <QVariant>

TPlaceholderGenericEditor::TPlaceholderGenericEditor(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : TPlaceholderWindow(parent, name, flags, GenericEffect)
{
}

void TPlaceholderGenericEditor::setSlaveWindow(bool slave)
{
    m_slave = slave;
    updateUnitProperty();
}

void TPlaceholderGenericEditor::handle_unitChange(int unit)
{
    m_unit = unit;
    updateUnitProperty();
}

void TPlaceholderGenericEditor::updateUnitProperty()
{
    // Setting an invalid variant removes the dynamic property, so a window that follows the
    // console answers no unit.
    setProperty("effectUnitId", m_slave ? QVariant(m_unit) : QVariant());
}
