/*
 * Sets up the title editor hidden, frameless, black on white and limited to kMaxLength characters.
 * It reports Tab or Backtab before the name editor handles the key.
 */
#include "windows/library_setup/library_list/lib_title_edit.h"

#include <QKeyEvent>
#include <QPalette>

CLibTitleEdit::CLibTitleEdit(QWidget* parent, const char* name)
    : CNameEditor(parent, name)
{
    hide();
    setFrame(false);
    setMaxLength(kMaxLength);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

CLibTitleEdit::~CLibTitleEdit() = default;

void CLibTitleEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // True only when Shift is the sole modifier held; Shift with Control or Alt gives false.
        emit tabPressed(event->modifiers() == Qt::ShiftModifier);
    }
    CNameEditor::keyPressEvent(event);
}
