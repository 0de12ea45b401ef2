/*
 * Gives CPullDownMenu a QMenu that opens below its owner and tells the owner when it closes.
 * mouseReleaseEvent ignores releases outside the menu so that it stays open. closeEvent sends the
 * owner a synthetic left-button release so the owner's button comes back up.
 */
#include "widgets/menus/menu_object.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>

CMenuObject::CMenuObject(QWidget* parent, const char* name)
    : QMenu(parent)
{
    setObjectName(QString::fromLatin1(name));
    setMouseTracking(true);
}

CMenuObject::~CMenuObject() = default;

void CMenuObject::showUnder(QWidget* owner)
{
    m_owner = owner;
    if (owner != nullptr) {
        move(owner->mapToGlobal(QPoint(0, owner->height())));
    }
    show();
    setFocus();
}

void CMenuObject::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        QMenu::mouseReleaseEvent(event);
    }
}

void CMenuObject::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_owner != nullptr) {
        // The synthetic release sits at the owner's top-left corner with no buttons still held
        // after it, like the end of a left click.
        const QPointF origin(0, 0);
        QMouseEvent release(QEvent::MouseButtonRelease, origin, m_owner->mapToGlobal(origin), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_owner, &release);
    }
}
