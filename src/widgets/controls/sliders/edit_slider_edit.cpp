/*
 * Sets up the inline line edit, frameless, right-aligned and hidden at start, and announces each
 * loss of keyboard focus through lostFocus() after QLineEdit's own handling.
 */
#include "widgets/controls/sliders/edit_slider_edit.h"

CEditSliderEdit::CEditSliderEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    hide();
}

CEditSliderEdit::~CEditSliderEdit() = default;

void CEditSliderEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit lostFocus();
}
