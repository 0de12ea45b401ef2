/*
 * A label that emits hotspotClicked() when the left button is pressed inside the rectangle set
 * through setHotSpot(). It accepts every press, including other buttons and presses outside the
 * rectangle.
 */
#include "widgets/controls/displays/hotspot_label.h"

#include <QMouseEvent>

CHotspotLabel::CHotspotLabel(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
}

CHotspotLabel::~CHotspotLabel() = default;

void CHotspotLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The strict comparisons exclude the rectangle's edge pixels, because QRect::right() and
    // bottom() are the last pixels inside it.
    const bool inside = point.x() > m_hotSpot.left() && point.x() < m_hotSpot.right()
        && point.y() > m_hotSpot.top() && point.y() < m_hotSpot.bottom();
    if (event->button() == Qt::LeftButton && inside) {
        emit hotspotClicked();
    }
    event->accept();
}
