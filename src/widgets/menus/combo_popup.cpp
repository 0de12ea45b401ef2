/*
 * Shows the open list of a CComboBoxImages as a pop-up frame of text rows, one per item, and turns
 * mouse and key input into a chosen item. popupUnder records the box, sizes and places the frame
 * under it, and resets the highlight state. After that, paintEvent, the mouse handlers and the key
 * handlers work on three indexes: m_highlighted, m_current and m_underMouse. The number of rows
 * comes from itemCount, using the picture set by setItemImage and the height of the box. Every
 * choice goes through takeItem, which stores the item, repaints the box, emits changed and hides
 * the list.
 */
#include "widgets/menus/combo_popup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace {

constexpr std::array<const char*, ComboPopup::kTexts> kItemTexts{"km/h", "m/sec", "mph"};

} // namespace

ComboPopup::ComboPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setMouseTracking(true);
}

ComboPopup::~ComboPopup() = default;

QString ComboPopup::itemText(int item)
{
    // An index outside 0..kTexts-1, such as -1, gives an empty string rather than reading past the
    // table.
    return item >= 0 && item < kTexts ? QString::fromLatin1(kItemTexts[size_t(item)]) : QString();
}

int ComboPopup::itemCount(const QPixmap& picture, int boxHeight)
{
    if (boxHeight <= 0) {
        return 0;
    }
    // Half of the picture's height is divided into rows as high as the box. For example, a picture
    // 120 high with a box 20 high gives 60 / 20 = 3 rows, and one 80 high gives 2. The count is
    // capped at kTexts because only that many texts exist.
    return qMin((picture.height() / 2) / boxHeight, int(kTexts));
}

void ComboPopup::popupUnder(QWidget* box)
{
    m_box = box;
    m_boxRect = box->rect();
    // The frame is 3 pixels wider than the box and 3 pixels taller than half the picture, which
    // makes room for the raised panel border around the rows.
    resize(box->width() + 3, m_picture.height() / 2 + 3);
    move(box->mapToGlobal(QPoint(0, box->height())));
    show();
    // Clearing m_underMouse makes the first mouse move over any row count as a change and repaint.
    // With m_showHighlight false, the first paint marks only the current item.
    m_underMouse = -1;
    m_showHighlight = false;
    update();
}

int ComboPopup::itemAt(const QPoint& point) const
{
    const int bh = m_boxRect.height();
    const int bw = m_boxRect.width();
    const int count = itemCount(m_picture, bh);
    for (int item = 0; item < count; ++item) {
        // Rows are bh high from y = 0 and as wide as the box. With bh 20, a point at y 25 lies in
        // row 1 and returns 1.
        if (QRect(QPoint(0, bh * item), QPoint(bw - 1, bh * item + bh - 1)).contains(point)) {
            return item;
        }
    }
    return -1;
}

void ComboPopup::takeItem(int item)
{
    m_current = item;
    if (m_box != nullptr) {
        // The box is repainted before changed() is emitted, so it already shows the new item when
        // listeners react. m_box is a QPointer, so a box that has been destroyed is skipped.
        m_box->repaint();
    }
    emit changed();
    hide();
    if (m_box != nullptr) {
        m_box->setFocus();
    }
}

void ComboPopup::drawItems(QPainter& painter, bool withHighlight) const
{
    const int bh = m_boxRect.height();
    const int bw = m_boxRect.width();
    const QRect fr = frameRect();
    const QPalette& colours = palette();
    painter.fillRect(QRect(QPoint(fr.left() + 1, fr.top() + 1), QPoint(fr.right() - 2, fr.bottom() - 3)),
                     colours.color(QPalette::Active, QPalette::Button));
    painter.setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    const int x = fr.left() + 1;
    const int count = itemCount(m_picture, bh);
    for (int item = 0; item < count; ++item) {
        // A row's fill starts 1 pixel lower than its text rectangle, and the text rectangle
        // reaches 2 pixels past the row.
        const QRect row(QPoint(x, bh * item + 1), QPoint(x + bw - 1, bh * item + bh));
        QColor text = colours.color(QPalette::Active, QPalette::ButtonText);
        // The highlight takes precedence: when the highlighted row is also the current one, it is
        // drawn in the highlight colours.
        if (withHighlight && item == m_highlighted) {
            painter.fillRect(row, colours.color(QPalette::Active, QPalette::Highlight));
            text = colours.color(QPalette::Active, QPalette::HighlightedText);
        } else if (item == m_current) {
            painter.fillRect(row, colours.color(QPalette::Active, QPalette::Highlight).darker(200));
            text = colours.color(QPalette::Active, QPalette::BrightText);
        }
        painter.setPen(text);
        painter.drawText(QRect(QPoint(x, bh * item), QPoint(x + bw - 1, bh * item + bh + 2)), Qt::AlignCenter,
                         itemText(item));
    }
}

void ComboPopup::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        drawItems(painter, m_showHighlight);
    }
    // Only the paint right after popupUnder is drawn without the highlight; every later paint
    // shows it.
    m_showHighlight = true;
    QFrame::paintEvent(event);
}

void ComboPopup::mouseMoveEvent(QMouseEvent* event)
{
    const int item = itemAt(event->position().toPoint());
    if (item < 0) {
        return;
    }
    // A move outside every row leaves the last highlight in place. A move within the same row
    // changes nothing visible, so no repaint is requested.
    m_highlighted = item;
    if (item != m_underMouse) {
        m_underMouse = item;
        update();
    }
}

void ComboPopup::mousePressEvent(QMouseEvent* event)
{
    const int item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (item >= 0) {
            takeItem(item);
        }
        return;
    }
    // A left click outside the rows, or a right click on a row, leaves the list open.
    if (event->button() == Qt::RightButton && item < 0) {
        close();
    }
}

void ComboPopup::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's default double-click handler calls mousePressEvent. Accepting the event here keeps
    // the second click of a double click from acting as another press.
    event->accept();
}

void ComboPopup::keyPressEvent(QKeyEvent* event)
{
    const int before = m_highlighted;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeItem(m_highlighted);
        break;
    case Qt::Key_Up:
        // Up and Down wrap over the kTexts rows. Up from 0 (or from -1, nothing highlighted) goes
        // to 2, and Down from 2 (or from -1) goes to 0.
        m_highlighted = m_highlighted - 1 < 0 ? kTexts - 1 : m_highlighted - 1;
        break;
    case Qt::Key_Down:
        m_highlighted = m_highlighted + 1 > kTexts - 1 ? 0 : m_highlighted + 1;
        break;
    default:
        break;
    }
    if (m_highlighted != before) {
        update();
    }
    // Escape returns before this line, so QFrame's own handling never sees it.
    QFrame::keyPressEvent(event);
}
