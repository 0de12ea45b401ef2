/*
 * Paints the decoration panel: tiled metal bands at top and bottom over an area-1 fill, plus, when
 * area 2 is shown, a right-hand area with bevels and switch recesses. Each chrome picture is drawn
 * on first use and kept in a member slot. A TParentEater filters the parent's events from
 * construction to destruction, and a left click emits mousePressed.
 */
#include "widgets/chrome/decoration_panel.h"

#include "widgets/chrome/chrome_pictures.h"
#include "widgets/chrome/parent_eater.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kLeftEdge(0x42, 0x38, 0x29);
const QColor kArea2Shadow(0x21, 0x24, 0x21);
const QColor kArea2Light(0xC6, 0xC3, 0xCE);

} // namespace

CDecorationPanel::CDecorationPanel(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_eater(std::make_unique<TParentEater>(this))
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent != nullptr) {
        parent->installEventFilter(m_eater.get());
    }
    setFocusPolicy(Qt::NoFocus);
}

CDecorationPanel::~CDecorationPanel()
{
    if (parentWidget() != nullptr) {
        // This runs while m_eater still exists, since members are destroyed after the destructor
        // body.
        parentWidget()->removeEventFilter(m_eater.get());
    }
}

void CDecorationPanel::setArea1BGColor(const QColor& colour)
{
    m_area1 = colour;
    update();
}

void CDecorationPanel::setArea2BGColor(const QColor& colour)
{
    m_area2 = colour;
    update();
}

void CDecorationPanel::setArea2visible(bool on)
{
    m_area2Visible = on;
    update();
}

void CDecorationPanel::setAlignClient(bool on)
{
    m_alignClient = on;
    if (on && parentWidget() != nullptr) {
        // Turning it on sizes the panel to the parent's rectangle once; turning it off keeps the
        // current geometry.
        setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
    }
}

void CDecorationPanel::setStoreSwVisible(bool on)
{
    m_storeSwVisible = on;
    update();
}

QList<int> CDecorationPanel::recessRows() const
{
    if (!m_area2Visible) {
        return {};
    }
    // Values are y offsets of recesses; the store-switch rows are added only when area 2 is
    // visible.
    QList<int> rows{190, 223};
    if (m_storeSwVisible) {
        rows << 115 << 83;
    }
    return rows;
}

const QPixmap& CDecorationPanel::picture(QPixmap& slot, QPixmap (*draw)())
{
    // A null slot means not drawn yet, so each picture is made once per panel.
    if (slot.isNull()) {
        slot = draw();
    }
    return slot;
}

void CDecorationPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit mousePressed();
    }
}

void CDecorationPanel::paintEvent(QPaintEvent* event)
{
    (void)event;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    if (m_area2Visible) {
        // With area 2, the area-1 fill runs between the bands and stops at the divider column: for
        // a 300-wide panel, at x = 243.
        painter.fillRect(QRect(QPoint(0, kTopBand), QPoint(w - 57, h - kBottomBand - 1)), m_area1);
    } else {
        painter.fillRect(rect(), m_area1);
    }
    painter.drawTiledPixmap(QRect(0, 0, w, kTopBand), picture(m_topTile, &ChromePictures::topBandTile));
    painter.drawTiledPixmap(QRect(0, h - kBottomBand, w, kBottomBand), picture(m_bottomTile, &ChromePictures::bottomBandTile));
    painter.setPen(kLeftEdge);
    painter.drawLine(0, 0, 0, h - 1);
    painter.setPen(Qt::black);
    const int divider = m_area2Visible ? w - 57 : w - 1;
    painter.drawLine(divider, 0, divider, h - 1);
    if (m_area2Visible) {
        paintArea2(painter);
    }
}

void CDecorationPanel::paintArea2(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const int left = w - kArea2Width;
    painter.fillRect(QRect(QPoint(left, kTopBand), QPoint(w - 1, h - kBottomBand - 1)), m_area2);
    painter.drawPixmap(left, 0, picture(m_topCorner, &ChromePictures::area2TopCorner));
    painter.drawPixmap(left, h - kBottomBand, picture(m_bottomCorner, &ChromePictures::area2BottomCorner));
    painter.setPen(kArea2Shadow);
    painter.drawLine(left, kTopBand, left, h - kBottomBand);
    painter.drawLine(left + 1, kTopBand, left + 1, h - kBottomBand);
    painter.setPen(kArea2Light);
    painter.drawLine(left + 2, kTopBand, left + 2, h - kBottomBand);
    painter.setPen(Qt::black);
    painter.drawLine(w - 1, 0, w - 1, h - 1);
    painter.drawLine(w - 2, 0, w - 2, h - 1);
    // The two outer corner pixels take the parent's window colour, so they blend into the parent.
    const QColor parentColour =
        parentWidget() != nullptr ? parentWidget()->palette().color(QPalette::Window) : palette().color(QPalette::Window);
    painter.setPen(parentColour);
    painter.drawPoint(w - 1, 0);
    painter.drawPoint(w - 1, h - 1);
    const QPixmap& recess = picture(m_recess, &ChromePictures::switchRecess);
    for (const int row : recessRows()) {
        // Recesses are drawn last, over the bevel lines: at x = w - 54 a 53-wide recess spans
        // columns w - 54 to w - 2, leaving only the outermost black line.
        painter.drawPixmap(w - 54, row, recess);
    }
}
