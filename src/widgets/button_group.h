#pragma once

#include <QFrame>
#include <QList>

class QAbstractButton;
class QButtonGroup;

// A frame that groups the buttons placed in it, as Qt 3's button group did: it owns a QButtonGroup,
// takes in its child buttons by itself (numbered 0, 1, ... in the order they were created, unless
// insert() gave a number first), selects a button by number (setButton), moves the focus between its
// buttons with the arrow keys (moveFocus) and reports clicks by number.
//
// The Qt 3 button adapters join the group they are created in at once (as Qt 3 buttons did); other
// child buttons can only be recognised once constructed, so the group takes them in at its next
// query or when they are polished. A button taken out with remove() stays out until inserted again.
//
// The group is exclusive by default (radio-button groups are); a group can still show no button on
// (setButtonOn(button, false), toggle_state.h), which a plain exclusive QButtonGroup refuses.
class ButtonGroup : public QFrame {
    Q_OBJECT

public:
    explicit ButtonGroup(QWidget* parent = nullptr);
    ~ButtonGroup() override;

    QButtonGroup* buttonGroup() const { return m_group; }

    // Adds a button under a number; -1 numbers it by the count of buttons before it. Returns the
    // number. A button is in one group at a time.
    int insert(QAbstractButton* button, int id = -1);
    void remove(QAbstractButton* button);
    // The button under a number, or null.
    QAbstractButton* find(int id) const;
    // The number of a button of the group, -1 for others.
    int id(QAbstractButton* button) const;
    int count() const;
    // The button that is on, and its number; null and -1 when none is.
    QAbstractButton* selected() const;
    int selectedId() const;

    bool isExclusive() const;
    void setExclusive(bool exclusive);

public Q_SLOTS:
    // Switches the button of that number on (and the others of an exclusive group off); nothing when
    // no button has that number.
    void setButton(int id);
    // Moves the focus from the focused button of the group to the nearest enabled button in the
    // direction of an arrow key (Qt::Key_Left, Key_Up, Key_Right, Key_Down). When the focused button
    // is on and the group is exclusive (or both are radio buttons), the tab focus goes along and the
    // new button is switched on with an animated click.
    virtual void moveFocus(int key);

Q_SIGNALS:
    void clicked(int id);
    void pressed(int id);
    void released(int id);

protected:
    // Arrow keys pressed on a button of the group move the focus (moveFocus).
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Takes in the child buttons that are not in the group yet, in the order of creation. Buttons
    // exist as such only after their construction, so this runs lazily: on every query and when a
    // child is polished.
    void adoptChildButtons() const;
    void adopt(QAbstractButton* button, int id);

    QButtonGroup* m_group;
    QList<const QObject*> m_removed; // children taken out with remove(); compared, never used
};
