/*
 * Draws one of two guard kinds and can pin itself to its parent's right or bottom edge.
 * loadGuardPicture chooses the picture and the size limits for the current type, and paintEvent
 * draws from that choice. The event filter is installed on the construction parent and calls
 * updateAnchor on each of that parent's resizes while the guard is anchored.
 */
#include "widgets/chrome/sw_guard.h"

#include "widgets/chrome/chrome_pictures.h"
#include "widgets/chrome/sw_guard_eater.h"

#include <QPainter>

namespace {

constexpr int kSmallGuardHeight = 14;
constexpr int kSmallGuardMinimumWidth = 8;
const QColor kTopEdge(82, 85, 82);

} // namespace

CSwGuard::CSwGuard(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_eater(std::make_unique<TSwGuardEater>(this))
{
    setObjectName(QString::fromLatin1(name));
    if (parent != nullptr) {
        parent->installEventFilter(m_eater.get());
    }
    loadGuardPicture();
}

CSwGuard::~CSwGuard()
{
    if (parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(m_eater.get());
    }
}

void CSwGuard::loadGuardPicture()
{
    // The big guard is fixed to the size of its picture. The small guard is fixed at 14 pixels
    // high, at least 8 wide, with no upper limit on width.
    if (m_type == BigGuard) {
        m_picture = ChromePictures::switchRecess();
        setMinimumSize(m_picture.size());
        setMaximumSize(m_picture.size());
        return;
    }
    m_picture = ChromePictures::guardEndCap();
    setMinimumSize(kSmallGuardMinimumWidth, kSmallGuardHeight);
    setMaximumSize(QWIDGETSIZE_MAX, kSmallGuardHeight);
}

void CSwGuard::setAnchorRight(bool on)
{
    m_anchorRight = on;
    updateAnchor();
    update();
}

void CSwGuard::setAnchorBottom(bool on)
{
    m_anchorBottom = on;
    updateAnchor();
    update();
}

void CSwGuard::setAnchorMarginRight(int margin)
{
    m_anchorMarginRight = margin;
    // The margin setters only move the guard and do not repaint it.
    updateAnchor();
}

void CSwGuard::setAnchorMarginBottom(int margin)
{
    m_anchorMarginBottom = margin;
    updateAnchor();
}

void CSwGuard::setGuardPixType(SwGuardType type)
{
    m_type = type;
    loadGuardPicture();
    update();
}

void CSwGuard::setSwVisible(bool on)
{
    m_swVisible = on;
    // The flag is stored separately from widget visibility, so swVisible keeps the last value set
    // even if the widget is shown or hidden some other way.
    setVisible(on);
}

void CSwGuard::updateAnchor()
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    // For example, in a 400-pixel-wide parent, a 53-pixel-wide guard with a right margin of 10
    // moves to x = 337.
    const int newX = m_anchorRight ? parent->width() - width() - m_anchorMarginRight : x();
    const int newY = m_anchorBottom ? parent->height() - height() - m_anchorMarginBottom : y();
    move(newX, newY);
}

void CSwGuard::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (m_type == BigGuard) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    const int w = width();
    const int h = height();
    painter.setPen(kTopEdge);
    // Each edge line stops one pixel short of the corners, so the corner pixels stay unpainted.
    painter.drawLine(1, 0, w - 2, 0);
    painter.setPen(Qt::black);
    painter.drawLine(1, h - 1, w - 2, h - 1);
    painter.drawLine(0, 1, 0, h - 2);
    painter.drawLine(w - 1, 1, w - 1, h - 2);
    // At the minimum width of 8, the end caps start at x = 1 and x = 4.
    for (const int column : endCapColumns()) {
        painter.drawPixmap(column, 1, m_picture);
    }
}
