// The library list's drag and drop: starting a drag from the selection, the marker that shows where
// a drop would land, auto-scrolling, and the copy, swap and move that a drop makes.
#include "windows/library_setup/library_list/library_list.h"

#include "windows/library_setup/library_list/library_drag_data.h"

#include "link/memapi/editor_settings.h"
#include "link/memapi/mem_api_basic.h"
#include "memory/base/mem_result.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

// The drop row's band that overwrites the row: inside it by 3 pixels from the top and 2 from the
// bottom; above it the block goes before the row, below it before the next row.
constexpr int kInsertTop = 3;
constexpr int kInsertBottom = 2;
// The memory layer's range code; of all check results it alone lets copyOrSwapDrop offer to store
// a clipped block.
constexpr int kRangeError = kMemErrRange;
// Offered by every drag from these lists, with copy as the default action that execDrag passes to
// exec.
constexpr Qt::DropActions kDragActions = Qt::CopyAction | Qt::MoveAction;

// Returns null when the widget or its parent is missing. Two lists count as sharing a window only
// when both yield the same non-null widget, as acceptsDragFrom and dropEvent test it.
QWidget* grandparentOf(const QWidget* widget)
{
    QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr;
    return parent != nullptr ? parent->parentWidget() : nullptr;
}

} // namespace

void CLibraryList::mouseMoveEvent(QMouseEvent* event)
{
    // Without a recorded left press, or once the left button is up, the move gets ordinary list
    // handling and no drag starts.
    if (!m_drag.pressed || (event->buttons() & Qt::LeftButton) == 0) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - m_drag.pressPosition;
    // The drag waits until the pointer has gone kDragDistance pixels on either axis. A move of
    // kDragDistance - 1 on both axes still waits; kDragDistance on one axis alone starts it.
    if (std::abs(moved.x()) < kDragDistance && std::abs(moved.y()) < kDragDistance) {
        return;
    }
    startDrag(kDragActions);
}

// The drag runs as a nested event loop; meanwhile the console's window requests wait (modal count).
// It offers copy and move whatever the caller asked.
void CLibraryList::startDrag(Qt::DropActions)
{
    // Clearing the press first keeps mouse moves during the nested drag loop from reaching
    // startDrag again.
    m_drag.pressed = false;
    m_pressedOnViewport = false;
    auto* drag = new QDrag(this);
    // The mime data names this list as its source. dragSource reads it back in the target, and
    // data from any other origin gives a null source.
    drag->setMimeData(new CLibraryDragData(this));
    if (m_api != nullptr) {
        // Turned off before exec and back on after it, the same pairing that Library::beginModal
        // and endModal use.
        m_api->trackModalDialog(false);
    }
    execDrag(drag);
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
    // exec returns only once the drop or cancel is over, so the drag flag and press state are
    // reset here in either case.
    s_dragActive = false;
    m_drag.pressed = false;
}

void CLibraryList::execDrag(QDrag* drag)
{
    // The returned action is not used; whatever the drop changes is done by the target's
    // dropEvent.
    drag->exec(kDragActions, Qt::CopyAction);
}

CLibraryList* CLibraryList::dragSource(const QMimeData* data)
{
    // qobject_cast gives null for a null pointer or for mime data of any other class, so drags
    // from elsewhere have no source list.
    const auto* libraryData = qobject_cast<const CLibraryDragData*>(data);
    return libraryData != nullptr ? libraryData->source() : nullptr;
}

// Both lists must stand in the same window (list, panel, window) and the pointer over the rows.
bool CLibraryList::acceptsDragFrom(const QObject* source, const QPoint& position) const
{
    // A null or foreign source fails the cast. A drag within one list passes the window test,
    // because both sides give the same grandparent.
    const auto* list = qobject_cast<const CLibraryList*>(source);
    if (list == nullptr || list->parentWidget() == nullptr || grandparentOf(this) == nullptr ||
        grandparentOf(this) != grandparentOf(list)) {
        return false;
    }
    // A point outside the viewport's rectangle is refused.
    return viewport()->rect().contains(position);
}

void CLibraryList::dragEnterEvent(QDragEnterEvent* event)
{
    CLibraryList* source = dragSource(event->mimeData());
    const QPoint position = event->position().toPoint();
    if (!acceptsDragFrom(source, position)) {
        event->ignore();
        return;
    }
    // Records whether the drag started in this very list; trackDrag offers insert positions only
    // then.
    m_drag.dropFromSelf = source == this;
    s_dragActive = true;
    m_dragPosition = position;
    // Acceptance needs text in the mime data; without it the enter event is neither accepted nor
    // ignored here.
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void CLibraryList::dragMoveEvent(QDragMoveEvent* event)
{
    CLibraryList* source = dragSource(event->mimeData());
    const QPoint position = event->position().toPoint();
    if (!acceptsDragFrom(source, position)) {
        event->ignore();
        // Leaving the rows, or a source from another window, also takes down a marker still on
        // show.
        if (m_drag.markerShown) {
            hideMarker();
        }
        return;
    }
    m_drag.dropFromSelf = source == this;
    // Shift picks swap over copy. It is read from the event and also from the keyboard state,
    // queried directly.
    m_drag.swapMode = (event->modifiers() & Qt::ShiftModifier) != 0 ||
                      (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    m_dragPosition = position;
    trackDrag();
    // Repaints the marker row after trackDrag, even when the marker did not change.
    repaintRow(m_drag.markerRow);
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CLibraryList::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drag.pressed = false;
    clearMarker();
    // (-1, -1) lies outside the viewport, so a later trackDrag finds no row from it.
    m_dragPosition = QPoint(-1, -1);
    event->accept();
}

void CLibraryList::clearMarker()
{
    // Unlike hideMarker, this repaints the whole viewport rather than only the marker's rows.
    m_drag.markerShown = false;
    m_drag.previousMarkerRow = -1;
    viewport()->update();
}

void CLibraryList::hideMarker()
{
    // An insert marker sits on the line between previousMarkerRow - 1 and previousMarkerRow, so
    // both rows are repainted; an overwrite marker needs only its own row.
    if (m_drag.previousInsertMode) {
        repaintRow(m_drag.previousMarkerRow - 1);
    }
    repaintRow(m_drag.previousMarkerRow);
    m_drag.markerShown = false;
    m_drag.previousMarkerRow = -1;
}

// ---- Tracking -------------------------------------------------------------------------------------------

void CLibraryList::trackDrag()
{
    // dropEvent also calls this, setting the flag and position first, so the landing place is
    // worked out the same way as during the drag.
    if (!s_dragActive) {
        if (m_drag.markerShown) {
            hideMarker();
        }
        return;
    }
    // Only a point inside the viewport yields a row; anywhere else row is -1 and any marker is
    // taken down.
    const int row = viewport()->rect().contains(m_dragPosition) ? rowAt(m_dragPosition) : -1;
    if (row >= 0) {
        const QRect rect = rowRect(row);
        const int y = m_dragPosition.y();
        bool allowed = rowStatus(row) != kRowReadOnly;
        int markerRow = row;
        bool insertMode = false;
        // Example for a drag within this list over a row spanning y 100 to 119: y 100 to 102
        // inserts before the row, y 117 to 119 inserts before the next row, and y 103 to 116
        // overwrites it. A drag from the other list overwrites at every position.
        if (!m_drag.dropFromSelf) {
            insertMode = false;
        } else if (y < rect.top() + kInsertTop) {
            insertMode = true;
        } else if (y >= rect.bottom() - kInsertBottom) {
            insertMode = true;
            markerRow = row + 1;
        }
        // A protected row refuses an overwrite but lets a block be inserted beside it; a read-only
        // row refuses both.
        if (!insertMode && rowStatus(row) == kRowProtected) {
            allowed = false;
        }
        // insertMode and markerRow are stored even for a refused place, and dropEvent reads them.
        // A refused place hides the marker and resets previousMarkerRow to -1, so the next allowed
        // place draws the marker afresh.
        if (insertMode != m_drag.previousInsertMode || markerRow != m_drag.previousMarkerRow || !allowed) {
            hideMarker();
            m_drag.insertMode = insertMode;
            m_drag.markerRow = markerRow;
            if (allowed) {
                m_drag.markerShown = true;
                if (insertMode) {
                    repaintRow(markerRow - 1);
                }
                repaintRow(markerRow);
                m_drag.previousInsertMode = insertMode;
                m_drag.previousMarkerRow = markerRow;
            }
        }
    } else if (m_drag.markerShown) {
        hideMarker();
    }
    // Scrolling follows the global cursor position, not m_dragPosition.
    autoScroll(QCursor::pos());
}

void CLibraryList::autoScroll(const QPoint& globalPosition)
{
    QScrollBar* bar = verticalScrollBar();
    if (!bar->isVisible()) {
        return;
    }
    const QPoint position = mapFromGlobal(globalPosition);
    // The pointer must be horizontally inside the list, edge columns excluded: for a width of 200
    // that is x from 1 to 198.
    if (position.x() <= 0 || position.x() >= width() - 1) {
        return;
    }
    // Above the list each call scrolls up one single step, below it down one; in between nothing
    // scrolls.
    if (position.y() < 0) {
        bar->setValue(bar->value() - bar->singleStep());
    } else if (position.y() >= height()) {
        bar->setValue(bar->value() + bar->singleStep());
    }
}

// ---- Dropping ---------------------------------------------------------------------------------------------

void CLibraryList::dropEvent(QDropEvent* event)
{
    CLibraryList* source = dragSource(event->mimeData());
    const QPoint position = event->position().toPoint();
    m_drag.dropFromSelf = source == this;
    // At the drop only the event's Shift state decides swap, not the keyboard query used while
    // moving.
    m_drag.swapMode = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Where the drop lands is worked out from the drop point itself, as the marker would show it.
    s_dragActive = true;
    m_dragPosition = position;
    trackDrag();
    // The landing place is read before the marker is cleared and the drag flag dropped; a refused
    // place still leaves its mode and row here.
    const bool insertMode = m_drag.insertMode;
    const int markerRow = m_drag.markerRow;
    clearMarker();
    s_dragActive = false;
    // The row under the drop point is the target of a copy or swap; -1 ends the drop.
    const int row = rowAt(position);
    if (source == nullptr || grandparentOf(source) != grandparentOf(this) || grandparentOf(this) == nullptr ||
        row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The action is already accepted at this point, so a guard that tests false leaves a drop that
    // changes nothing.
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    // A move happens only for a drop within this list that landed in an insert band. Every other
    // drop copies or swaps onto the row under the pointer.
    if (insertMode && m_drag.dropFromSelf) {
        m_drag.markerRow = markerRow;
        moveDrop();
    } else {
        copyOrSwapDrop(row);
    }
    // A swap changes the source list's rows as well.
    reloadRows();
    if (source != this) {
        source->reloadRows();
    }
}

void CLibraryList::copyOrSwapDrop(int row)
{
    // The source is this list or the partner set by setPartnerList, not the list named by the mime
    // data. Both lists need an operator.
    CLibraryList* source = m_drag.dropFromSelf ? this : m_partner.data();
    if (source == nullptr || !m_operator || !source->m_operator) {
        return;
    }
    if (m_api != nullptr && !m_api->checkAutomixIdle()) {
        return;
    }
    CLibOperatorBasic* sourceOperator = source->m_operator.get();
    const int destination = entryOfRow(row);
    const QList<quint16> sourceRows = source->selectedRowList();
    // Starts as a copy of the row numbers; rowsToEntries turns them into the source operator's
    // entry numbers in place.
    QList<quint16> sourceEntries = sourceRows;
    sourceOperator->rowsToEntries(sourceEntries);
    // A swap takes exactly one selected row and a copy at least one. In both cases, dropping onto
    // the first selected row of the same list does nothing.
    if (m_drag.swapMode) {
        if (sourceRows.size() != 1) {
            showLibraryError(kMsgMultipleSwap);
            return;
        }
        if (m_drag.dropFromSelf && sourceRows.first() == row) {
            return;
        }
    } else if (sourceRows.isEmpty() || (m_drag.dropFromSelf && sourceRows.first() == row)) {
        return;
    }
    if (dropHandsOnDamaged(*source, sourceRows, row)) {
        showLibraryError(kMsgDamaged);
        return;
    }
    // A swap checks its single source entry against the destination entry; a copy checks the whole
    // entry list.
    const int check = m_drag.swapMode ? m_operator->checkSwap(sourceOperator, sourceEntries.first(), destination)
                                      : m_operator->checkPaste(sourceEntries, destination);
    if (check == kMemOk) {
        // Only copies can ask for confirmation, and only when the StoreConfirmation setting is
        // nonzero; a swap never asks.
        const bool confirm = !m_drag.swapMode && m_api != nullptr &&
                             m_api->settings().value(TEditorSettings::StoreConfirmation).toInt() != 0;
        if (confirm && !askYes(QStringLiteral("Storing - Are you sure ?"))) {
            return;
        }
        // Whatever performDrop returns goes through errorMessageIndex to showLibraryError.
        showLibraryError(errorMessageIndex(performDrop(source, sourceEntries, sourceEntries.first(), destination),
                                           kOtherOperation));
    } else if (check == kRangeError) {
        // After a yes, checkRange refuses read-only or protected targets and clipToCount trims the
        // entry list for the destination. An empty remainder stores nothing.
        if (!askYes(QStringLiteral("Too many rows are selected. - Storing anyway ?"))) {
            return;
        }
        const int range = m_operator->checkRange(sourceEntries, destination);
        if (range == kMemErrReadOnly || range == kMemErrProtected) {
            showLibraryError(kMsgReadOnlyOrProtected);
            return;
        }
        m_operator->clipToCount(sourceEntries, destination);
        if (sourceEntries.isEmpty()) {
            return;
        }
        showLibraryError(errorMessageIndex(performDrop(source, sourceEntries, sourceEntries.first(), destination),
                                           kOtherOperation));
    } else if (check == kMemErrReadOnly || check == kMemErrProtected || check == kMemErrNoSpace) {
        showLibraryError(errorMessageIndex(check, kOtherOperation));
    }
}

// A copy hands on the dragged entries and may overwrite a damaged one; a swap hands on both.
bool CLibraryList::dropHandsOnDamaged(CLibraryList& source, const QList<quint16>& sourceRows, int row)
{
    if (m_drag.swapMode && rowStatus(row) == kRowDamaged) {
        return true;
    }
    // True as soon as one selected source row is damaged. An empty selection gives false unless
    // the swap test above already held.
    return std::any_of(sourceRows.cbegin(), sourceRows.cend(),
                       [&source](quint16 sourceRow) { return source.rowStatus(sourceRow) == kRowDamaged; });
}

int CLibraryList::performDrop(CLibraryList* source, const QList<quint16>& entries, int sourceEntry, int destination)
{
    // A swap uses only sourceEntry; a copy uses only the entry list.
    CLibOperatorBasic* sourceOperator = source->m_operator.get();
    if (m_drag.swapMode) {
        return m_operator->swapEntry(sourceOperator, sourceEntry, destination);
    }
    return m_operator->pasteEntries(sourceOperator, entries, destination);
}

void CLibraryList::moveDrop()
{
    if (!m_operator || (m_api != nullptr && !m_api->checkAutomixIdle())) {
        return;
    }
    const QList<quint16> rows = selectedRowList();
    if (rows.isEmpty()) {
        return;
    }
    // The selection must be one unbroken block. Rows listed as 4, 5, 6 give 6 - 4 + 1 = 3, which
    // equals the count, and pass; rows 4 and 6 give 3 against a count of 2 and fail.
    if (rows.last() - rows.first() + 1 != rows.size()) {
        showLibraryError(kMsgSeparatedRows);
        return;
    }
    const int first = rows.first();
    const int rowsToMove = int(rows.size());
    const int insert = m_drag.markerRow;
    // An insert point inside the block or at its edges leaves the block where it is: a block of
    // rows 4 to 6 ignores insert points 4 through 7.
    if (first <= insert && insert <= first + rowsToMove) {
        return;
    }
    // Both ends become entry numbers before the check; to is the entry at the insert row, which
    // can be one past the hovered row.
    const int from = entryOfRow(first);
    const int to = entryOfRow(insert);
    // Any refusal from checkMove shows the read-only message, whatever its code.
    if (m_operator->checkMove(from, to, rowsToMove) != kMemOk) {
        showLibraryError(kMsgReadOnly);
        return;
    }
    // The operator may still refuse: a console library does not move its entries across a
    // protected one.
    showLibraryError(errorMessageIndex(m_operator->moveEntries(from, to, rowsToMove), kOtherOperation));
}
