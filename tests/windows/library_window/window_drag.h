#pragma once

// A user's mouse on a Library window: clicks on its buttons and rows, and a drag from one list dropped
// on a list of the same window. The drag's events reach the target list's viewport as the toolkit
// delivers them while a drag runs (enter, move, drop), without the toolkit's own drag loop.
#include "support/link_thread_fixture.h"

#include "windows/library_setup/library_list/library_drag_data.h"
#include "windows/library_setup/library_list/library_list.h"

#include "widgets/controls/buttons/on_off_button.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace LibraryWindowTest {

// Hands an event to a list as its viewport's event.
class ViewportEvents : public QListWidget {
public:
    static bool deliver(QListWidget& list, QEvent& event) { return (list.*&ViewportEvents::viewportEvent)(&event); }
};

// A button keeps its pressed look for a moment after a click and takes no press meanwhile: the
// click waits for it, as a user's next click comes after it.
inline void clickLibraryButton(COnOffButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(LinkTest::waitUntil([button] { return !button->isPressedLook(); }));
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QPoint centreOfRow(const CLibraryList& list, int row)
{
    return list.visualItemRect(list.item(row)).center();
}

// A point on the insert line above a row: inside the row's top band.
inline QPoint lineAboveRow(const CLibraryList& list, int row)
{
    return list.visualItemRect(list.item(row)).topLeft() + QPoint(40, 1);
}

inline void clickRow(CLibraryList& list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, centreOfRow(list, row));
}

// Clicks the first row and Shift-clicks the last: the rows in between are selected.
inline void clickRows(CLibraryList& list, int first, int last)
{
    clickRow(list, first);
    if (last != first) {
        clickRow(list, last, Qt::ShiftModifier);
    }
}

// Drags the source list's selection over the target and drops it at a point.
inline void dragAndDrop(CLibraryList& source, CLibraryList& target, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
{
    CLibraryDragData data(&source);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    ViewportEvents::deliver(target, enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    ViewportEvents::deliver(target, move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    ViewportEvents::deliver(target, drop);
}

} // namespace LibraryWindowTest
