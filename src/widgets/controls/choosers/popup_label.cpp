/*
 * Draws each grid cell in one of three looks built from its palette, and passes the cell's press
 * and mouse entry on to the grid. setLook keeps the look it replaces and restorePreviousLook
 * returns to it, which is how the grid's hover undoes itself.
 */
#include "widgets/controls/choosers/popup_label.h"

#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"

#include <QPainter>

CPopupLabel::CPopupLabel(QWidget* parent, const char* name)
    : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Without focus, the keys stay with the grid, whose keyPressEvent moves the hover.
    setFocusPolicy(Qt::NoFocus);
    polishLooks();
}

CPopupLabel::~CPopupLabel() = default;

void CPopupLabel::polishLooks()
{
    // The looks are built from the palette at the time of the call; a later palette change needs
    // another call.
    m_normal = palette();
    m_highlight = m_normal;
    m_highlight.setColor(QPalette::Active, QPalette::Button, m_normal.color(QPalette::Active, QPalette::Highlight));
    m_highlight.setColor(QPalette::Active, QPalette::ButtonText,
                         m_normal.color(QPalette::Active, QPalette::HighlightedText));
    m_current = m_normal;
    m_current.setColor(QPalette::Active, QPalette::Button,
                       m_normal.color(QPalette::Active, QPalette::Highlight).darker(200));
    m_current.setColor(QPalette::Active, QPalette::ButtonText, m_normal.color(QPalette::Active, QPalette::BrightText));
}

const QPalette& CPopupLabel::lookPalette(ELook look) const
{
    switch (look) {
    case kHoverLook:
        return m_highlight;
    case kCurrentLook:
        return m_current;
    case kNormalLook:
        break;
    }
    return m_normal;
}

void CPopupLabel::setLook(ELook look)
{
    // The previous look is replaced even when the look is unchanged, so setting one look twice
    // loses the look before it.
    m_previousLook = m_look;
    m_look = look;
    update();
}

void CPopupLabel::restorePreviousLook()
{
    setLook(m_previousLook);
}

void CPopupLabel::customPressed()
{
    // Only a cell whose parent is a grid asks to be taken; anywhere else, a press does nothing.
    if (auto* grid = qobject_cast<CPopupItem*>(parentWidget())) {
        grid->confirmAndTake(this);
    }
}

// The look's active colours are used whatever the window's state: the grid is a pop-up that never
// holds the focus.
void CPopupLabel::paintEvent(QPaintEvent* event)
{
    (void)event;
    const QPalette& colours = lookPalette(m_look);
    QPainter painter(this);
    painter.fillRect(rect(), colours.color(QPalette::Active, QPalette::Button));
    painter.setPen(colours.color(QPalette::Active, QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CPopupLabel::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    emit entered(this);
}
