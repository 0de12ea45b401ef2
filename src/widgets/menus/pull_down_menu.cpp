/*
 * Keeps a list of pictures and a current entry, and shows that entry either as a whole picture or
 * as one band of a strip. Picture loading, menu building, button stepping and bound values all end
 * in setCurrentImage. setCurrentImage writes the entry to the binding, resizes the label, repaints
 * and emits valueChanged. Each menu action carries an integer id. changedTheMenu maps an id to its
 * position in m_menuIds, and that position is the entry. stepTo goes the other way and checks the
 * item at an entry's position.
 */
#include "widgets/menus/pull_down_menu.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/controls/bound_control.h"
#include "widgets/menus/menu_object.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

CPullDownMenu::CPullDownMenu(QWidget* parent, const char* name)
    : QLabel(parent)
    , m_menu(new CMenuObject(this, "popup"))
{
    setObjectName(QString::fromLatin1(name));
    m_menu->hide();
    // By default the control does not record undo steps and uses numeric default kind 0.
    TMemProxy::setNumDefaultKind(0);
    TMemProxy::setUndoEnable(false);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CPullDownMenu::~CPullDownMenu()
{
    detach();
}

int CPullDownMenu::entryCount() const
{
    // For example, one strip picture with nSubImages 3 has 3 entries, while 4 pictures with
    // nSubImages 1 have 4.
    return m_subImages > 1 ? m_subImages : int(m_pictures.size());
}

QRect CPullDownMenu::shownBand() const
{
    if (m_subImages == 1) {
        const QPixmap picture = m_pictures.value(m_current);
        return picture.isNull() ? QRect() : picture.rect();
    }
    const QPixmap strip = m_pictures.value(0);
    if (strip.isNull() || m_subImages <= 0) {
        return QRect();
    }
    // A strip 120 high with 3 sub-images gives bands 40 high, so entry 2 is the rectangle at y 80
    // with height 40.
    const int height = strip.height() / m_subImages;
    return QRect(0, m_current * height, strip.width(), height);
}

bool CPullDownMenu::isChecked(int id) const
{
    for (const QAction* action : m_menu->actions()) {
        if (action->data().toInt() == id) {
            return action->isChecked();
        }
    }
    return false;
}

void CPullDownMenu::setImageList(const QString& names)
{
    if (names == imageList()) {
        return;
    }
    // Empty names between or after separators are dropped, so "a;;b;" gives two pictures.
    m_imageList = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    loadPictures();
}

void CPullDownMenu::setPathPrefix(const QString& directory)
{
    if (directory == m_pathPrefix) {
        return;
    }
    m_pathPrefix = directory;
    loadPictures();
}

void CPullDownMenu::loadPictures()
{
    m_pictures.clear();
    for (const QString& name : m_imageList) {
        // An empty prefix is passed as a null pointer, not as an empty directory.
        m_pictures.append(NS_Utilities::loadPixmap(name, m_pathPrefix.isEmpty() ? nullptr : &m_pathPrefix));
    }
    setCurrentImage(0);
}

void CPullDownMenu::fitSize()
{
    const QPixmap first = m_pictures.value(0);
    if (first.isNull()) {
        return;
    }
    // The label is fixed to the size of one band, which is the whole first picture when it is not
    // a strip.
    setFixedSize(first.width(), m_subImages > 1 ? first.height() / m_subImages : first.height());
}

void CPullDownMenu::setnSubImages(int count)
{
    if (count == m_subImages) {
        return;
    }
    m_subImages = count;
    fitSize();
}

void CPullDownMenu::setCurrentImage(int entry)
{
    // Entries out of range, and the entry already current, are ignored, so nothing is written back
    // and no signal is emitted.
    if (entry < 0 || entry >= entryCount() || entry == m_current) {
        return;
    }
    m_current = entry;
    BoundControl::writeEdit(*this, entry);
    fitSize();
    update();
    emit valueChanged(entry);
}

void CPullDownMenu::setMenuItemList(const QString& items)
{
    if (items == menuItemList()) {
        return;
    }
    const QStringList list = items.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // An empty item list leaves the existing menu and ids untouched.
    if (list.isEmpty()) {
        return;
    }
    m_menuItemList = list;
    m_menu->clear();
    m_menuIds.clear();
    for (const QString& text : list) {
        QAction* action = m_menu->addAction(text);
        // m_nextMenuId is never reset. A second list gets new ids (for example 3, 4, 5 after 0, 1,
        // 2), so ids from an older list match nothing.
        const int id = m_nextMenuId++;
        action->setCheckable(true);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { changedTheMenu(id); });
        m_menuIds.append(id);
    }
    // Building a menu selects its first item and so entry 0.
    changedTheMenu(m_menuIds.first());
}

void CPullDownMenu::checkMenuItem(int id)
{
    for (QAction* action : m_menu->actions()) {
        action->setChecked(action->data().toInt() == id);
    }
}

void CPullDownMenu::changedTheMenu(int id)
{
    m_currentMenuId = id;
    checkMenuItem(id);
    const int index = int(m_menuIds.indexOf(id));
    if (index >= 0) {
        setCurrentImage(index);
    }
}

void CPullDownMenu::stepTo(int entry)
{
    setCurrentImage(entry);
    if (entry >= 0 && entry < m_menuIds.size()) {
        checkMenuItem(m_menuIds.at(entry));
    }
}

void CPullDownMenu::indexChanged(int entry)
{
    if (entry < 0 || entry >= m_menuIds.size()) {
        return;
    }
    stepTo(entry);
}

void CPullDownMenu::incMenu()
{
    // Stepping is clamped at both ends: at the last entry incMenu stays there, and at 0 decMenu
    // stays at 0.
    stepTo(qMin(m_current + 1, entryCount() - 1));
}

void CPullDownMenu::decMenu()
{
    stepTo(qMax(m_current - 1, 0));
}

void CPullDownMenu::toggleImage()
{
    const int next = m_current + 1;
    // The cycle wraps on the number of pictures, so with 3 pictures, entry 2 goes to 0.
    setCurrentImage(next >= m_pictures.size() ? 0 : next);
}

void CPullDownMenu::attach()
{
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
}

void CPullDownMenu::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (!isValidAddress() || memoryAPI() == nullptr) {
        return;
    }
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    // A value selects the menu item at that position. A negative value, or one at or beyond the
    // item count, is ignored, as is every value when the menu is empty.
    if (value < 0 || value >= m_menuIds.size()) {
        return;
    }
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        changedTheMenu(m_menuIds.at(value));
    } else {
        changedTheMenu(m_menuIds.at(value));
    }
}

void CPullDownMenu::paintEvent(QPaintEvent* event)
{
    (void)event;
    const QRect band = shownBand();
    if (band.isNull()) {
        return;
    }
    QPainter painter(this);
    // For a strip, the current band of picture 0 is drawn at the top-left of the label.
    painter.drawPixmap(QPoint(0, 0), m_pictures.value(m_subImages == 1 ? m_current : 0), band);
}

void CPullDownMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_menu->showUnder(this);
    }
}
