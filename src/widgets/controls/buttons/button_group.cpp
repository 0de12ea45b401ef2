#include "widgets/controls/buttons/button_group.h"

#include <QPainter>

CButtonGroup::CButtonGroup(QWidget* parent, const char* name)
    : ButtonGroup(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setFocusPolicy(Qt::ClickFocus);
    // The shadow part alone draws no frame.
    setFrameStyle(frameStyle() & QFrame::Shadow_Mask);
}

CButtonGroup::~CButtonGroup() = default;

// Without a parent picture nothing is drawn: the group stays transparent.
void CButtonGroup::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const QPixmap background = parentBackground();
    if (!background.isNull()) {
        painter.drawPixmap(0, 0, background);
    }
}
