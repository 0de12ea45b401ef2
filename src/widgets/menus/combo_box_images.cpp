/*
 * A combo box drawn from one tall strip picture: the widget shows a single band of the strip for
 * the current item. A ComboPopup child, given the same picture, shows the list and takes the
 * choice. Its changed signal reaches selectedProc, which stores the item, pushes it back to the
 * popup, emits changed, then activated, and repaints. The mouse and Return or Enter open the
 * popup; Up and Down step the item.
 */
#include "widgets/menus/combo_box_images.h"

#include "widgets/menus/combo_popup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CComboBoxImages::CComboBoxImages(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_list(new ComboPopup(this))
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Pushes the initial item so the popup and the box agree before any choice is made.
    m_list->setCurrentItem(m_currentItem);
    connect(m_list, &ComboPopup::changed, this, &CComboBoxImages::selectedProc);
}

CComboBoxImages::~CComboBoxImages() = default;

void CComboBoxImages::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)operation;
    (void)extra;
}

void CComboBoxImages::setItemImage(const QPixmap& picture)
{
    m_itemImage = picture;
    m_list->setItemImage(picture);
}

// No range check is done, and changed is emitted even when the item is the same.
void CComboBoxImages::setCurrentItem(int item)
{
    m_currentItem = item;
    m_list->setCurrentItem(item);
    emit changed();
}

void CComboBoxImages::selectedProc()
{
    setCurrentItem(m_list->currentItem());
    emit activated(m_currentItem);
    update();
}

QRect CComboBoxImages::shownBand() const
{
    // Item n is the band at y = (2n + 1) * height, the second of each item's pair of bands.
    // Example: height 20 and item 2 give y = 100.
    return QRect(0, (2 * m_currentItem + 1) * height(), width(), height());
}

void CComboBoxImages::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    // Only the background is drawn while ComboPopup::itemCount finds no item for this height.
    if (ComboPopup::itemCount(m_itemImage, height()) > 0) {
        painter.drawPixmap(QPoint(0, 0), m_itemImage, shownBand());
    }
}

void CComboBoxImages::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_list->popupUnder(this);
    }
}

void CComboBoxImages::keyPressEvent(QKeyEvent* event)
{
    int item = m_list->currentItem();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_list->popupUnder(this);
        return;
    case Qt::Key_Up:
        item = item > 0 ? item - 1 : item;
        break;
    case Qt::Key_Down:
        // Down is clamped to ComboPopup::kTexts - 1, not to the number of bands the picture holds.
        item = qMin(item + 1, ComboPopup::kTexts - 1);
        break;
    default:
        // Other keys are accepted here, so they do not propagate to the parent widget.
        event->accept();
        return;
    }
    // With no box shown, only the list's item is set; the box's own item and picture follow only
    // if the list reports the change through changed.
    if (m_list->box() == nullptr) {
        m_list->setCurrentItem(item);
        return;
    }
    m_list->takeItem(item);
}
