// The room position view's event routing: the memory API's filter sees the view's events with the
// view's disabledUI flag cleared (so that a drag or a burst of arrow keys becomes one undo step),
// menu accelerators start a new undo action, and the focus moving elsewhere while the pointer is over
// the view ends the view's hold on the keyboard.
#include "effects/surround/room_er_position_view.h"

#include "link/memapi/mem_api_basic.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace

bool CRoomERPositionView::event(QEvent* event)
{
    if (!disabledUI()) {
        // Handed back by the filters while they run: key presses only.
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        handleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        routeKeyPress(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        routeKeyRelease(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::ShortcutOverride:
        noteOfferedKey(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::ContextMenu:
        // The installed filters have had it already, as Qt delivered it.
        return QFrame::event(event);
    default:
        break;
    }
    runFilters(event);
    return QFrame::event(event);
}

// The memory API is the filter that binding installs; its verdict is not used, the view handles
// the event in any case (a Ctrl-press that the filter takes for a reset is the start of a scaling
// drag here, and the reset does nothing to the view).
void CRoomERPositionView::runFilters(QEvent* event)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isFilterInstalled()) {
        return;
    }
    setDisabledUI(false);
    api->eventFilter(this, event);
    setDisabledUI(true);
}

// Qt offers a key to the accelerators (ShortcutOverride) before it delivers it: a key that arrives
// here was not taken by one.
void CRoomERPositionView::routeKeyPress(QKeyEvent* event)
{
    m_keyHandled = false;
    m_offeredKey = 0;
    runFilters(event);
    if (!m_keyHandled) {
        handleKey(event);
    }
}

void CRoomERPositionView::routeKeyRelease(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt) {
        runFilters(event);
    }
    QFrame::event(event);
}

void CRoomERPositionView::handleKey(QKeyEvent* event)
{
    QFrame::event(event);
    m_keyHandled = true;
}

// A key an accelerator takes never arrives as a key press; whether one did is known once the
// offer has been dealt with, from the event loop.
void CRoomERPositionView::noteOfferedKey(const QKeyEvent* event)
{
    if (isModifierKey(event->key())) {
        return;
    }
    m_offeredKey = event->key();
    QMetaObject::invokeMethod(this, &CRoomERPositionView::checkOfferedKey, Qt::QueuedConnection);
}

void CRoomERPositionView::checkOfferedKey()
{
    if (m_offeredKey == 0) {
        return;
    }
    m_offeredKey = 0;
    if (TMemAPIBasic* api = memoryAPI()) {
        api->newUndoAction();
    }
}

// Followed while the pointer is over the view. A key (Tab, an accelerator that opens a window) may
// move the focus at once or, when another window comes forward, a little later: the keys then belong
// to the new focus, and the view lets them go as if the pointer had left.
void CRoomERPositionView::followFocus(bool on)
{
    if (on) {
        connect(qApp, &QApplication::focusChanged, this, &CRoomERPositionView::focusMoved, Qt::UniqueConnection);
    } else {
        disconnect(qApp, &QApplication::focusChanged, this, &CRoomERPositionView::focusMoved);
    }
}

void CRoomERPositionView::focusMoved(QWidget*, QWidget* now)
{
    if (now != this && pointerLeft()) {
        update();
    }
}
