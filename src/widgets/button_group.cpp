/*
 * Emulates a Qt 3 button group on a QFrame. An exclusive QButtonGroup holds the buttons. Child
 * buttons are taken in lazily, in creation order, whenever the group is queried or a child is
 * polished, while m_removed keeps explicitly removed children out. Arrow-key presses on members
 * pass through an event filter into moveFocus. It picks the nearest enabled child in the key's
 * direction and, for exclusive or radio groups, carries the check and the tab focus along. Clicks,
 * presses and releases are re-emitted under the button's number.
 */
#include "widgets/button_group.h"

#include "widgets/toggle_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QChildEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include <cstdlib>

ButtonGroup::ButtonGroup(QWidget* parent)
    : QFrame(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    // The id signals are forwarded as the frame's own, so receivers get the number given at insert
    // or adoption.
    connect(m_group, &QButtonGroup::idClicked, this, &ButtonGroup::clicked);
    connect(m_group, &QButtonGroup::idPressed, this, &ButtonGroup::pressed);
    connect(m_group, &QButtonGroup::idReleased, this, &ButtonGroup::released);
}

ButtonGroup::~ButtonGroup() = default;

void ButtonGroup::adopt(QAbstractButton* button, int id)
{
    // Takes the button out of any other group first, so it stays in one group at a time.
    if (QButtonGroup* previous = button->group(); previous != nullptr)
        previous->removeButton(button);
    // Without a number, the button gets the current member count: with three members it becomes 3.
    m_group->addButton(button, id < 0 ? int(m_group->buttons().size()) : id);
    // This filter is what lets arrow keys pressed on the button reach moveFocus.
    button->installEventFilter(this);
}

void ButtonGroup::adoptChildButtons() const
{
    // Adoption changes the group, but it runs inside const queries, hence the cast.
    auto* self = const_cast<ButtonGroup*>(this);
    // children() keeps insertion order, so the automatic numbers follow creation order.
    for (QObject* child : children()) {
        auto* button = qobject_cast<QAbstractButton*>(child);
        if (button != nullptr && button->group() == nullptr && !m_removed.contains(button))
            self->adopt(button, -1);
    }
}

int ButtonGroup::insert(QAbstractButton* button, int id)
{
    if (button == nullptr)
        return -1;
    m_removed.removeAll(button);
    if (button->group() != m_group) {
        // Children created before it keep the numbers of their order.
        if (button->parent() == this)
            m_removed.append(button);
        adoptChildButtons();
        m_removed.removeAll(button);
        adopt(button, id);
    }
    return m_group->id(button);
}

void ButtonGroup::remove(QAbstractButton* button)
{
    if (button == nullptr || button->group() != m_group)
        return;
    button->removeEventFilter(this);
    m_group->removeButton(button);
    // Only children are remembered, because only children would be adopted again by themselves; a
    // ChildRemoved event drops the entry.
    if (button->parent() == this && !m_removed.contains(button))
        m_removed.append(button);
}

QAbstractButton* ButtonGroup::find(int id) const
{
    adoptChildButtons();
    return m_group->button(id);
}

int ButtonGroup::id(QAbstractButton* button) const
{
    adoptChildButtons();
    return button != nullptr && button->group() == m_group ? m_group->id(button) : -1;
}

int ButtonGroup::count() const
{
    adoptChildButtons();
    return int(m_group->buttons().size());
}

QAbstractButton* ButtonGroup::selected() const
{
    adoptChildButtons();
    for (QAbstractButton* button : m_group->buttons()) {
        // The first checked, checkable member in the group's order wins; in a non-exclusive group
        // any later checked buttons are not reported.
        if (button->isCheckable() && button->isChecked())
            return button;
    }
    return nullptr;
}

int ButtonGroup::selectedId() const
{
    QAbstractButton* button = selected();
    return button != nullptr ? m_group->id(button) : -1;
}

bool ButtonGroup::isExclusive() const
{
    return m_group->exclusive();
}

void ButtonGroup::setExclusive(bool exclusive)
{
    m_group->setExclusive(exclusive);
}

void ButtonGroup::setButton(int id)
{
    if (QAbstractButton* button = find(id); button != nullptr)
        setButtonOn(*button, true);
}

namespace {

// The point the focus search measures from: the centre of the widget's geometry mapped through the
// widget's own mapping to the screen, as Qt 3 measured it.
QPoint focusPoint(const QWidget* widget)
{
    return widget->mapToGlobal(widget->geometry().center());
}

// Whether candidate lies in the direction of key from goal, and the score it competes with (lower
// is better); a candidate off the axis counts only when it is aligned with the focus widget.
bool scoreCandidate(int key, const QPoint& p, const QPoint& goal, const QWidget* candidate,
                    const QWidget* focus, int* score)
{
    const int dx = p.x() - goal.x();
    const int dy = p.y() - goal.y();
    // Squared distance, so candidates compare without a square root.
    const int full = dy * dy + dx * dx;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool ahead = (key == Qt::Key_Left && dx < 0) || (key == Qt::Key_Right && dx > 0)
        || (key == Qt::Key_Up && dy < 0) || (key == Qt::Key_Down && dy > 0);
    if (!ahead)
        return false;
    const int along = horizontal ? std::abs(dx) : std::abs(dy);
    const int across = horizontal ? std::abs(dy) : std::abs(dx);
    // A candidate within 45 degrees of the key's axis competes with its full squared distance. For
    // example, Right from (0, 0) to (30, 10) scores 900 + 100 = 1000.
    if (across < along) {
        *score = full;
        return true;
    }
    const bool aligned = horizontal ? candidate->y() == focus->y() : candidate->x() == focus->x();
    // Outside that cone a candidate still counts when its y (left/right) or x (up/down) equals the
    // focus widget's, at half its squared distance.
    if (aligned) {
        *score = full / 2;
        return true;
    }
    return false;
}

} // namespace

void ButtonGroup::moveFocus(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    QWidget* focus = QApplication::focusWidget();
    auto* focusButton = qobject_cast<QAbstractButton*>(focus);
    if (focusButton == nullptr || focus->parent() != this)
        return;
    const QPoint goal = focusPoint(focus);

    QAbstractButton* candidate = nullptr;
    int bestScore = -1;
    for (QObject* child : children()) {
        auto* button = qobject_cast<QAbstractButton*>(child);
        if (button == nullptr || button == focus || !button->isEnabled())
            continue;
        const QPoint p = focusPoint(button);
        // The raw squared distance only pre-filters: a button is scored only when it is nearer
        // than the best score so far, which may be a halved one.
        const int score = (p.y() - goal.y()) * (p.y() - goal.y()) + (p.x() - goal.x()) * (p.x() - goal.x());
        const bool better = candidate == nullptr || score < bestScore;
        int taken = 0;
        if (better && scoreCandidate(key, p, goal, button, focus, &taken)) {
            candidate = button;
            bestScore = taken;
        }
    }
    if (candidate == nullptr)
        return;

    const bool bothRadio = qobject_cast<QRadioButton*>(focus) != nullptr
        && qobject_cast<QRadioButton*>(candidate) != nullptr;
    // The check moves only when the focused button is itself on; leaving a button that is off
    // changes no state.
    if (candidate->isCheckable() && focusButton->isCheckable() && focusButton->isChecked()
        && (isExclusive() || bothRadio)) {
        // The tab-focus bit passes from the old button to the new one, and only when the old one
        // had it.
        if ((focus->focusPolicy() & Qt::TabFocus) != 0) {
            focus->setFocusPolicy(Qt::FocusPolicy(focus->focusPolicy() & ~Qt::TabFocus));
            candidate->setFocusPolicy(Qt::FocusPolicy(candidate->focusPolicy() | Qt::TabFocus));
        }
        if (!candidate->isChecked())
            candidate->animateClick();
    }
    const bool backwards = key == Qt::Key_Up || key == Qt::Key_Left;
    candidate->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

bool ButtonGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched) != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            moveFocus(key);
            // Arrow keys are consumed even when no candidate exists, so the button's own arrow
            // handling never runs.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool ButtonGroup::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
        adoptChildButtons();
    else if (event->type() == QEvent::ChildRemoved)
        m_removed.removeAll(static_cast<QChildEvent*>(event)->child());
    return QFrame::event(event);
}
