/*
 * Binds a parsed descriptor table to console memory and draws it as a clickable grid. reloadTable
 * parses the table, copies its blank cells into the shared MatrixGeometry and reads every line's
 * source. attach registers one observer key per run parameter, and process rereads the sources on
 * each refresh. A click is a left press and release on the same cell; after confirmation and the
 * API's event filter, toggleCell maps the cell through the line table to a source index and writes
 * it. A timer polls the global pointer to move the cursor, and cursorMoved repaints the canvas and
 * moves the title highlights.
 */
#include "windows/library_setup/patch/matrix_canvas.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "windows/library_setup/patch/col_title_canvas.h"
#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/matrix_view.h"
#include "windows/library_setup/patch/patch_matrix.h"
#include "windows/library_setup/patch/pop_up_title_dlg.h"
#include "windows/library_setup/patch/row_title_canvas.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>

// Shared by every canvas, so the pointer position recorded by one grid's tracking step is the
// reference for the next step of any grid.
QPoint CMatrixCanvas::s_lastPointer{0, 0};
// Read only when a canvas is constructed, so setTrackingInterval affects canvases made afterwards
// and leaves running timers alone.
int CMatrixCanvas::s_trackingInterval = CMatrixCanvas::kDefaultTrackingInterval;

namespace {

const QColor kCursorColour(0, 255, 0);
const QColor kBlankColour(190, 190, 190);

// A pointer that rests within this many pixels after a keyboard move leaves the cursor alone.
constexpr int kKeyboardSlack = 2;

} // namespace

CMatrixCanvas::CMatrixCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name)
    : QWidget(parent)
    , m_geometry(geometry)
{
    // A null name leaves the object name unset.
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // paintEvent fills the whole exposed rectangle with white itself, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // With an interval of 0 no timer starts and m_timerId stays 0, so timerEvent never matches it
    // and trackPointer has to be called directly.
    if (s_trackingInterval > 0) {
        m_timerId = startTimer(s_trackingInterval);
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CMatrixCanvas::~CMatrixCanvas()
{
    detach();
}

void CMatrixCanvas::setTrackingInterval(int milliseconds)
{
    s_trackingInterval = std::max(0, milliseconds);
}

CPatchMatrix* CMatrixCanvas::grid() const
{
    return m_geometry->owner;
}

// ---- The line table ---------------------------------------------------------------------------------

void CMatrixCanvas::loadTable(int tableId)
{
    // An id equal to the stored one reloads nothing; attach reloads the stored table when it
    // binds.
    if (tableId == m_tableId) {
        return;
    }
    m_tableId = tableId;
    // Without a memory API only the id is kept; attach parses the table once an API and a valid
    // address are there.
    if (memoryAPI() != nullptr) {
        reloadTable();
    }
}

void CMatrixCanvas::reloadTable()
{
    QStringList texts;
    // An id of 0 or less parses an empty list, which clears the runs, the areas and the blank
    // cells.
    if (m_tableId > 0) {
        memoryAPI()->valueTextList(m_tableId, texts);
    }
    m_table = MatrixLineTable::parse(texts, memoryAPI());
    // The copy in the geometry is what clicks, painting and the ball placement test for blank
    // cells, so it must follow every reload.
    m_geometry->blankCells = m_table.blankCells();
    // Line numbering can change with the table, so every shown source is read again.
    refreshSources();
    update();
}

int CMatrixCanvas::currentSource(int n) const
{
    TMemAPIBasic* api = memoryAPI();
    const MatrixLine at = line(n);
    if (api == nullptr || !isValidAddress() || !at.isValid()) {
        return -1;
    }
    // Memory holds the source index plus one, with 0 meaning not connected: a value of 0 gives -1,
    // a value of 5 gives source 4.
    return api->getValue(at.element, at.parameter, at.channel) - 1;
}

void CMatrixCanvas::setLineSource(int n, int index)
{
    TMemAPIBasic* api = memoryAPI();
    const MatrixLine at = line(n);
    if (api == nullptr || !at.isValid()) {
        return;
    }
    // The inverse of currentSource: index 4 writes 5, and any negative index writes 0, the
    // not-connected value.
    api->setValue(at.element, at.parameter, at.channel, index < 0 ? 0 : index + 1, api->allMarks(), 1);
}

void CMatrixCanvas::cellToLine(int column, int row, int* destination, int* position) const
{
    // RowToCol puts destinations on the columns, so cell (3, 7) is destination 3 at position 7;
    // ColToRow and OneToOne make it destination 7 at position 3.
    const bool columns = m_geometry->columnsAreDestinations();
    *destination = columns ? column : row;
    *position = columns ? row : column;
}

void CMatrixCanvas::toggleCell(int column, int row)
{
    // A cursor beyond the last column or row (the pointer right of or below the cells) names no cell.
    const MatrixGeometry& g = *m_geometry;
    if (column < 0 || row < 0 || column >= g.columnCount || row >= g.rowCount || g.isBlank(column, row)) {
        return;
    }
    int destination = 0;
    int position = 0;
    cellToLine(column, row, &destination, &position);
    // Undoes the TRANS, BLANK and MASK areas to turn the clicked display position into a source
    // index.
    const int value = m_table.displayToValue(destination, position, m_geometry->signalDirection);
    // Clicking the source a line already has disconnects it; any other cell on the line replaces
    // its source, so a destination holds at most one source.
    setLineSource(destination, value == currentSource(destination) ? -1 : value);
    // The shown sources are read back from memory rather than set from the written value, so the
    // balls show what memory now holds.
    refreshSources();
    update();
}

void CMatrixCanvas::refreshSources()
{
    const int count = m_table.lineCount();
    // One entry per line of the table; shownSource answers -1 for indices beyond it.
    m_shownSources.resize(count);
    for (int n = 0; n < count; ++n) {
        m_shownSources[n] = currentSource(n);
    }
}

// ---- Binding ----------------------------------------------------------------------------------------

QList<quint32> CMatrixCanvas::lineObserverKeys() const
{
    QList<quint32> keys;
    for (const MatrixCanvasElement& run : m_table.elements()) {
        // Runs whose address did not resolve have no parameters, so their lines are never
        // observed.
        if (run.element < 0 || run.firstChannel < 0 || run.firstParameter < 0) {
            continue;
        }
        // Channel outer, parameter inner: the same order in which line() numbers the lines.
        for (int channel = run.firstChannel; channel < run.firstChannel + run.channelCount; ++channel) {
            for (int parameter = run.firstParameter; parameter < run.firstParameter + run.paramsPerChannel;
                 ++parameter) {
                keys.append(TMemAPIBasic::makeObserverKey(run.element, parameter, channel));
            }
        }
    }
    return keys;
}

void CMatrixCanvas::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    // Parsing again here lets a table whose id was stored while no API was set resolve its
    // addresses now.
    if (m_tableId > 0) {
        reloadTable();
    }
    ReentrancyGuard guard(*this);
    // The keys are kept so detach unregisters exactly the keys registered here, even after the
    // table has changed.
    m_registeredKeys = lineObserverKeys();
    for (quint32 key : m_registeredKeys) {
        api->registerObserver(this, key, nullptr);
    }
}

void CMatrixCanvas::detach()
{
    if (TMemAPIBasic* api = memoryAPI()) {
        // Without a memory API the keys are dropped without being unregistered.
        for (quint32 key : m_registeredKeys) {
            api->unregisterObserver(this, key);
        }
    }
    // Cleared in every case; after setActive(false) process returns at once until the proxy is
    // active again.
    m_registeredKeys.clear();
    setActive(false);
}

void CMatrixCanvas::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    if (!isActive() || !isValidAddress() || memoryAPI() == nullptr) {
        return;
    }
    // Returns here when the call has been carried over to the user-interface thread, where the
    // reposted call does the refresh and repaint.
    if (BoundControl::repostedOffThread(*this)) {
        return;
    }
    // Only refresh notifications act, and they reread every shown source, so the data and extra
    // arguments are not needed.
    if (operation == procRefresh) {
        refreshSources();
        update();
    }
}

// ---- The cursor -------------------------------------------------------------------------------------

void CMatrixCanvas::cursorMoved(int oldColumn, int oldRow, bool announce)
{
    // The canvas repaints even without an owner grid; only the title highlights and the line
    // cursor signal need one.
    update();
    CPatchMatrix* owner = grid();
    if (owner == nullptr) {
        return;
    }
    owner->colTitleCanvas()->moveHighlight(oldColumn, m_geometry->cursorColumn);
    owner->rowTitleCanvas()->moveHighlight(oldRow, m_geometry->cursorRow);
    // Listeners receive the new cursor row, which may be rowCount when tracking put the cursor
    // below the last row.
    if (announce) {
        owner->emitLineCursorMoveSignal(m_geometry->cursorRow);
    }
}

void CMatrixCanvas::moveCursorBy(int columns, int rows)
{
    // Marks the move as coming from the keyboard, so following tracking steps ignore a pointer
    // that has barely moved instead of pulling the cursor back under it.
    m_keyboardMove = true;
    MatrixGeometry& g = *m_geometry;
    const int oldColumn = g.cursorColumn;
    const int oldRow = g.cursorRow;
    // Clamped to the grid: with 8 columns, cursor 7 plus 1 stays 7; with no columns, min gives -1
    // and max turns it into 0.
    g.cursorColumn = std::max(0, std::min(g.cursorColumn + columns, g.columnCount - 1));
    g.cursorRow = std::max(0, std::min(g.cursorRow + rows, g.rowCount - 1));
    if (columns == 0 && rows == 0 && grid() != nullptr) {
        // A step of nothing (the grid takes the focus back) shows the column titles afresh.
        grid()->colTitleCanvas()->update();
    }
    cursorMoved(oldColumn, oldRow, true);
}

void CMatrixCanvas::moveCursorToColumn(int column)
{
    const int oldColumn = m_geometry->cursorColumn;
    // The column is taken as given, without clamping, and no line cursor signal is emitted.
    m_geometry->cursorColumn = column;
    update();
    if (grid() != nullptr) {
        grid()->colTitleCanvas()->moveHighlight(oldColumn, column);
    }
}

void CMatrixCanvas::moveCursorToRow(int row)
{
    const int oldRow = m_geometry->cursorRow;
    m_geometry->cursorRow = row;
    update();
    if (grid() != nullptr) {
        grid()->rowTitleCanvas()->moveHighlight(oldRow, row);
    }
}

void CMatrixCanvas::moveVerticalCursor(int row)
{
    moveCursorToRow(row);
    // A column cursor of -1 paints no vertical bar and leaves no column title highlighted.
    if (m_geometry->cursorColumn != -1) {
        const int oldColumn = m_geometry->cursorColumn;
        m_geometry->cursorColumn = -1;
        if (grid() != nullptr) {
            grid()->colTitleCanvas()->moveHighlight(oldColumn, -1);
        }
    }
}

// ---- Painting ---------------------------------------------------------------------------------------

void CMatrixCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const MatrixGeometry& g = *m_geometry;
    painter.fillRect(event->rect(), Qt::white);
    // The cursor bars are k+1 pixels wide across the middle of a cell: with cellSize 13, k is 4
    // and the row bar covers the 5 pixels starting 4 below the row's top, over the full width.
    const int k = g.cellSize / 3;
    painter.fillRect(QRect(0, g.rowTop(g.cursorRow) + k, width(), k + 1), kCursorColour);
    // The row bar is always painted; the column bar only while there is a column cursor.
    if (g.cursorColumn >= 0) {
        painter.fillRect(QRect(g.columnLeft(g.cursorColumn) + k, 0, k + 1, height()), kCursorColour);
    }
    // Grid lines, blank cells and balls are painted after the bars so they lie on top of them.
    paintCells(painter);
    paintBalls(painter);
}

void CMatrixCanvas::paintCells(QPainter& painter) const
{
    const MatrixGeometry& g = *m_geometry;
    painter.setPen(palette().color(foregroundRole()));
    for (int row = 0; row < g.rowCount; ++row) {
        const int y = g.rowBottom(row);
        // Rows within a group of four are 2 pixels apart and groups 4, and these lines fill the
        // gaps: with cellSize 13, row 3 ends at 58 and row 4 starts at 62.
        const int lines = row % 4 == 3 ? 4 : 2;
        for (int k = 0; k < lines; ++k) {
            painter.drawLine(0, y + k, width(), y + k);
        }
    }
    for (int column = 0; column < g.columnCount; ++column) {
        const int x = g.columnRight(column);
        painter.drawLine(x, 0, x, height());
        // An odd column is followed by a 2-pixel gap, filled by a second line: column 1 ends at 27
        // and column 2 starts at 29.
        if (column % 2 == 1) {
            painter.drawLine(x + 1, 0, x + 1, height());
        }
    }
    for (const QPoint& cell : g.blankCells) {
        const int left = g.columnLeft(cell.x());
        const int top = g.rowTop(cell.y());
        painter.fillRect(QRect(left, top, g.cellSize, g.cellSize), kBlankColour);
        painter.setPen(Qt::black);
        // Crosses the blank cell from its top-right to its bottom-left corner; the black pen stays
        // set for the later blank cells.
        painter.drawLine(g.columnRight(cell.x()) - 1, top, left, g.rowBottom(cell.y()) - 1);
    }
}

void CMatrixCanvas::paintBalls(QPainter& painter) const
{
    const MatrixGeometry& g = *m_geometry;
    const bool columns = g.columnsAreDestinations();
    // Iterates the destination axis as the geometry sizes it, not the table's line count;
    // destinations past the last line read -1 and get no ball.
    const int lines = columns ? g.columnCount : g.rowCount;
    for (int destination = 0; destination < lines; ++destination) {
        const int position = m_table.valueToDisplay(destination, shownSource(destination), g.signalDirection);
        // An unconnected line has source -1, for which valueToDisplay always gives -1; a source
        // hidden by a MASK also lands here.
        if (position == -1) {
            continue;
        }
        const int column = columns ? destination : position;
        const int row = columns ? position : destination;
        if (g.isBlank(column, row)) {
            continue;
        }
        // Centres the pixmap in the cell using the integer midpoint of the cell's edges.
        const int x = (g.columnLeft(column) + g.columnRight(column)) / 2 - m_ball.width() / 2;
        const int y = (g.rowTop(row) + g.rowBottom(row)) / 2 - m_ball.height() / 2;
        painter.drawPixmap(x, y, m_ball);
    }
}

// ---- The mouse --------------------------------------------------------------------------------------

void CMatrixCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // The pressed cell may be columnCount or rowCount when the press lies right of or below
        // the cells.
        m_pressedCell = QPoint(m_geometry->columnAt(at.x()), m_geometry->rowAt(at.y()));
    }
    QWidget::mousePressEvent(event);
}

void CMatrixCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const QPoint cell(m_geometry->columnAt(at.x()), m_geometry->rowAt(at.y()));
    const QPoint pressed = m_pressedCell;
    // A release belongs to the press before it only once.
    m_pressedCell = QPoint(-1, -1);
    TMemAPIBasic* api = memoryAPI();
    CPatchMatrix* owner = grid();
    // A click counts only when press and release hit the same cell, so dragging from one cell to
    // another changes nothing.
    if (cell != pressed || m_geometry->isBlank(cell.x(), cell.y()) || api == nullptr || owner == nullptr) {
        return;
    }
    // When the grid's confirmation is refused, nothing is toggled and mousePress is not emitted.
    if (!owner->confirmChange(this, CPatchMatrix::kAskWhenSet)) {
        return;
    }
    // The memory API's event filter sees the release first; when it handles it, mousePress is
    // still emitted but the cell is not toggled.
    const bool handled = api->eventFilter(owner, event);
    emit mousePress();
    if (!handled) {
        toggleCell(cell.x(), cell.y());
    }
    // On a click into an unfocused grid, the clicked column is stored in savedColumn before the
    // grid takes the focus.
    if (!owner->hasFocus()) {
        m_geometry->savedColumn = cell.x();
        owner->setFocus(Qt::MouseFocusReason);
    }
}

// ---- Tracking ---------------------------------------------------------------------------------------

void CMatrixCanvas::setTimerEnable(bool on)
{
    m_tracking = on;
    CPatchMatrix* owner = grid();
    if (owner == nullptr) {
        return;
    }
    // The two grids of an insert pair start and stop tracking together.
    if (CPatchMatrix* partner = owner->insertPartner()) {
        partner->matrixCanvas()->m_tracking = on;
    }
}

bool CMatrixCanvas::countsAsShown(bool* partnerHadFocus) const
{
    *partnerHadFocus = false;
    CPatchMatrix* owner = grid();
    if (owner == nullptr) {
        return false;
    }
    CPatchMatrix* partner = owner->insertPartner();
    QWidget* page = owner->parentWidget();
    // In a pair, each grid sits one widget deeper, so its page is the grid's grandparent.
    if (partner != nullptr && page != nullptr) {
        page = page->parentWidget();
    }
    // A partner with the focus counts as shown, and the flag tells trackPointer to take the focus
    // over when the pointer moves this grid's cursor.
    if (partner != nullptr && partner->hasFocus()) {
        *partnerHadFocus = true;
        return true;
    }
    // Only a page whose parent is a QStackedWidget is checked against the stack.
    auto* stack = page != nullptr ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    if (stack == nullptr) {
        // A grid outside a page stack tracks while it is shown.
        return owner->isVisible();
    }
    // Inside a stack only the current page tracks.
    return stack->currentWidget() == page;
}

void CMatrixCanvas::timerEvent(QTimerEvent* event)
{
    // Other timers and paused tracking are ignored.
    if (event->timerId() == m_timerId && m_tracking) {
        trackPointer(QCursor::pos());
    }
}

void CMatrixCanvas::trackPointer(const QPoint& global)
{
    bool partnerHadFocus = false;
    CPatchMatrix* owner = grid();
    if (owner == nullptr || !countsAsShown(&partnerHadFocus) || owner->colTitleCanvas()->popup()->isVisible()
        || owner->rowTitleCanvas()->popup()->isVisible()) {
        return;
    }
    // The distance is measured from the last pointer position recorded by any canvas.
    const int dx = s_lastPointer.x() - global.x();
    const int dy = s_lastPointer.y() - global.y();
    CMatrixView* view = owner->matrixView();
    // A pointer outside the scroll view's visible viewport leaves the cursor and the recorded
    // position unchanged.
    if (!view->viewport()->geometry().contains(view->mapFromGlobal(global))) {
        return;
    }
    // Example: after a keyboard move, with the last recorded pointer at (100, 100), a pointer at
    // (102, 99) is ignored and the keyboard cursor stays; one at (103, 100) resumes tracking.
    if (m_keyboardMove && std::abs(dx) <= kKeyboardSlack && std::abs(dy) <= kKeyboardSlack) {
        return;
    }
    m_keyboardMove = false;
    const QPoint at = mapFromGlobal(global);
    // In the margin right of or below the cells these give columnCount or rowCount, so the cursor
    // may stand beyond the last cell, which toggleCell rejects.
    const int column = m_geometry->columnAt(at.x());
    const int row = m_geometry->rowAt(at.y());
    if (column != m_geometry->cursorColumn || row != m_geometry->cursorRow) {
        // The focus moves from the partner to this grid only when the cursor actually changes
        // cell.
        if (partnerHadFocus) {
            owner->setFocus(Qt::OtherFocusReason);
        }
        const int oldColumn = m_geometry->cursorColumn;
        const int oldRow = m_geometry->cursorRow;
        m_geometry->cursorColumn = column;
        m_geometry->cursorRow = row;
        cursorMoved(oldColumn, oldRow, true);
    }
    // Recorded only by a step that got past the checks above.
    s_lastPointer = global;
}
