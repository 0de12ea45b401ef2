/*
 * Builds and runs a patch grid made of column and row title frames with their canvases and a
 * scroll view holding the cell canvas, all sharing one MatrixGeometry owned by the grid. Property
 * setters change the geometry or a canvas, then rerun layout so that the frames, the view and the
 * canvas follow the new counts and sizes. Scroll positions flow from the view's bars to the title
 * canvases and out again as the grid's own scroll signals. process and matrixChanged move values
 * between the memory API and the canvas's lines, and the key and focus handlers drive a cell
 * cursor kept in the geometry.
 */
#include "windows/library_setup/patch/patch_matrix.h"

#include "link/memapi/mem_api_basic.h"
#include "link/texts/param_value_record.h"
#include "memory/tables/named_address_registry.h"
#include "widgets/confirmation_service.h"
#include "widgets/controls/bound_control.h"
#include "windows/library_setup/patch/col_title_canvas.h"
#include "windows/library_setup/patch/col_title_view.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/matrix_view.h"
#include "windows/library_setup/patch/patch_eater.h"
#include "windows/library_setup/patch/row_title_canvas.h"
#include "windows/library_setup/patch/row_title_view.h"

#include <QDataStream>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>

namespace {

// Object names of the two insert grids. insertPartner looks up the sibling by the other name.
const QString kInsertOutputGrid = QStringLiteral("cPatchMatrix3");
const QString kInsertInputGrid = QStringLiteral("cPatchMatrix4");
// The insert output grid's window, which must not take the focus from its grids.
constexpr int kInsertWindowLevels = 6;

// Copies only the parent's Window colour into the widget's palette, so every other role stays the
// widget's own. With no parent, the palette is left alone.
void takeParentBackground(QWidget* widget, const QWidget* parent)
{
    if (parent == nullptr) {
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, parent->palette().color(QPalette::Window));
    widget->setPalette(palette);
}

} // namespace

CPatchMatrix::CPatchMatrix(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_geometry(std::make_unique<MatrixGeometry>())
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    m_geometry->owner = this;
    // The insert input grid starts with no cursor column. toggleCursorCell does nothing while the
    // column is negative.
    if (objectName() == kInsertInputGrid) {
        m_geometry->cursorColumn = -1;
    }
    // Tracking delivers pointer moves without a pressed button, which the grid's own
    // mouseMoveEvent ignores.
    setMouseTracking(true);
    if (objectName() == kInsertOutputGrid) {
        // Climbs six parents up to the window around the insert output grid. If the chain ends
        // sooner, no focus policy changes.
        QWidget* window = this;
        for (int level = 0; level < kInsertWindowLevels && window != nullptr; ++level) {
            window = window->parentWidget();
        }
        if (window != nullptr && window->focusPolicy() != Qt::NoFocus) {
            window->setFocusPolicy(Qt::NoFocus);
        }
    }
    // The filter is a child of the grid but watches the parent, so each parent resize can refit an
    // anchored grid. The destructor uninstalls it again.
    m_eater = new TPatchEater(this);
    if (parent != nullptr) {
        parent->installEventFilter(m_eater);
    }
    // Each part gets the shared geometry before any layout runs, because every layout reads its
    // sizes and counts from there.
    m_colView = new CColTitleView(this, "colTitleView");
    m_colCanvas = new CColTitleCanvas(m_geometry.get(), m_colView, "colTitleCanvas");
    m_rowView = new CRowTitleView(this, "rowTitleView");
    m_rowCanvas = new CRowTitleCanvas(m_geometry.get(), m_rowView, "rowTitleCanvas");
    m_view = new CMatrixView(m_geometry.get(), this, "matrixView");
    // The cell canvas goes into the view's viewport. setWidget hands ownership of it to the scroll
    // area.
    m_canvas = new CMatrixCanvas(m_geometry.get(), m_view->viewport(), "matrixCanvas");
    m_view->setWidget(m_canvas);
    takeParentBackground(this, parent);
    takeParentBackground(m_colView, parent);
    takeParentBackground(m_rowView, parent);
    setAutoFillBackground(true);
    // Starting title texts, set before the first layout so the parts are sized with titles in
    // place.
    m_rowCanvas->setTitleText(QStringLiteral("CH;16;NUM"));
    m_colCanvas->setTitleText(QStringLiteral("BUS;16;NUM"));
    layoutColTitles();
    layoutRowTitles();
    layoutGrid();
    // The view's combined position signal feeds back into contentsXYMoving, which splits it into
    // the X and Y signals. Each axis then moves its title canvas and is re-emitted as the grid's
    // scroll signal.
    connect(m_view, &CMatrixView::contentsMoving, m_view, &CMatrixView::contentsXYMoving);
    connect(m_view, &CMatrixView::contentsXMoving, m_colCanvas, &CColTitleCanvas::sltHorScroll);
    connect(m_view, &CMatrixView::contentsXMoving, this, &CPatchMatrix::hScrollForInternal);
    connect(m_view, &CMatrixView::contentsYMoving, m_rowCanvas, &CRowTitleCanvas::sltVerScroll);
    connect(m_view, &CMatrixView::contentsYMoving, this, &CPatchMatrix::vScrollForInternal);
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CPatchMatrix::~CPatchMatrix()
{
    if (parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(m_eater);
    }
    detach();
    // The parts share the geometry: they go before it.
    delete m_colCanvas;
    delete m_colView;
    delete m_rowCanvas;
    delete m_rowView;
    // The cell canvas is not deleted here: it belongs to the scroll view since setWidget and goes
    // with it.
    delete m_view;
}

// ---- Properties ---------------------------------------------------------------------------------------

int CPatchMatrix::rowTitlesTableId() const
{
    return m_rowCanvas->tableId();
}

int CPatchMatrix::colTitlesTableId() const
{
    return m_colCanvas->tableId();
}

int CPatchMatrix::matrixTableId() const
{
    return m_canvas->tableId();
}

QString CPatchMatrix::rowTitles() const
{
    return m_rowCanvas->titleText();
}

QString CPatchMatrix::colTitles() const
{
    return m_colCanvas->titleText();
}

QPixmap CPatchMatrix::ballImg() const
{
    return m_canvas->ballImage();
}

QColor CPatchMatrix::colTitleFGColor() const
{
    return m_colCanvas->fgColor();
}

QColor CPatchMatrix::colTitleBGColor() const
{
    return m_colCanvas->bgColor();
}

QColor CPatchMatrix::rowTitle1BGColor() const
{
    return m_rowCanvas->title1BGColor();
}

QColor CPatchMatrix::rowTitle1FGColor() const
{
    return m_rowCanvas->title1FGColor();
}

QColor CPatchMatrix::rowTitle2BGColor() const
{
    return m_rowCanvas->title2BGColor();
}

QColor CPatchMatrix::rowTitle2FGColor() const
{
    return m_rowCanvas->title2FGColor();
}

CPatchMatrix::ScrollBarSwMode CPatchMatrix::vScrollBarSw() const
{
    // AsNeeded, and any other policy, reads back as Auto.
    switch (m_view->verticalScrollBarPolicy()) {
    case Qt::ScrollBarAlwaysOff:
        return AlwaysOff;
    case Qt::ScrollBarAlwaysOn:
        return AlwaysOn;
    default:
        return Auto;
    }
}

CPatchMatrix::ScrollBarSwMode CPatchMatrix::hScrollBarSw() const
{
    switch (m_view->horizontalScrollBarPolicy()) {
    case Qt::ScrollBarAlwaysOff:
        return AlwaysOff;
    case Qt::ScrollBarAlwaysOn:
        return AlwaysOn;
    default:
        return Auto;
    }
}

void CPatchMatrix::setColTitles(const QString& text)
{
    m_colCanvas->setTitleText(text);
    // New column titles can change the column count, so the counts are refreshed before the
    // layouts, which size everything from them.
    countLines();
    layoutRowTitles();
    layoutColTitles();
    layoutGrid();
    fitViewToGrid();
    m_colCanvas->update();
    m_canvas->update();
    update();
}

void CPatchMatrix::setRowTitles(const QString& text)
{
    m_rowCanvas->setTitleText(text);
    countLines();
    layoutRowTitles();
    layoutGrid();
    m_rowCanvas->update();
    update();
}

void CPatchMatrix::setBallImg(const QPixmap& picture)
{
    // Works on a copy. A non-null picture gets a mask from Qt's heuristic, which masks out the
    // background colour taken from its corners.
    QPixmap ball = picture;
    if (!ball.isNull()) {
        ball.setMask(ball.createHeuristicMask(true));
    }
    m_canvas->setBallImage(ball);
}

void CPatchMatrix::setSignalDirection(ConnectDirection direction)
{
    m_geometry->signalDirection = MatrixGeometry::ConnectDirection(direction);
}

void CPatchMatrix::setColTitleFGColor(const QColor& colour)
{
    m_colCanvas->setFGColor(colour);
}

void CPatchMatrix::setColTitleBGColor(const QColor& colour)
{
    m_colCanvas->setBGColor(colour);
    update();
}

void CPatchMatrix::setRowTitle1BGColor(const QColor& colour)
{
    m_rowCanvas->setTitle1BGColor(colour);
}

void CPatchMatrix::setRowTitle1FGColor(const QColor& colour)
{
    m_rowCanvas->setTitle1FGColor(colour);
}

void CPatchMatrix::setRowTitle2BGColor(const QColor& colour)
{
    m_rowCanvas->setTitle2BGColor(colour);
}

void CPatchMatrix::setRowTitle2FGColor(const QColor& colour)
{
    m_rowCanvas->setTitle2FGColor(colour);
}

void CPatchMatrix::setCellSize(int size)
{
    m_geometry->cellSize = size;
    layoutAll();
    update();
}

void CPatchMatrix::setColTitleHeight(int height)
{
    m_geometry->colTitleHeight = height;
    layoutAll();
    update();
}

void CPatchMatrix::setRowTitle1Width(int width)
{
    m_geometry->rowTitle1Width = width;
    // The view is refitted first because the row title area width it subtracts has just changed.
    fitViewToGrid();
    layoutAll();
    m_rowCanvas->update();
    update();
}

void CPatchMatrix::setRowTitle2Width(int width)
{
    m_geometry->rowTitle2Width = width;
    fitViewToGrid();
    layoutAll();
    m_rowCanvas->update();
    update();
}

void CPatchMatrix::setScrollBarMode(QWidget* view, Qt::Orientation orientation, ScrollBarSwMode mode)
{
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
    // An unknown mode leaves both policies unchanged. The callers in this file pass m_view, the
    // CMatrixView that the cast expects.
    if (!CMatrixView::scrollBarPolicy(int(mode), &policy)) {
        return;
    }
    auto* area = static_cast<CMatrixView*>(view);
    if (orientation == Qt::Vertical) {
        area->setVerticalScrollBarPolicy(policy);
    } else {
        area->setHorizontalScrollBarPolicy(policy);
    }
}

void CPatchMatrix::setVScrollBarSw(ScrollBarSwMode mode)
{
    setScrollBarMode(m_view, Qt::Vertical, mode);
}

void CPatchMatrix::setHScrollBarSw(ScrollBarSwMode mode)
{
    setScrollBarMode(m_view, Qt::Horizontal, mode);
}

void CPatchMatrix::setAnchor(bool on)
{
    // Turning anchoring on sizes the grid at once, and from then on TPatchEater refits it on every
    // parent resize. Turning it off keeps the current size.
    m_anchor = on;
    if (on) {
        fitToParent();
    }
    update();
}

void CPatchMatrix::setAnchorMarginRight(int margin)
{
    m_anchorMarginRight = margin;
    if (m_anchor) {
        fitToParent();
    }
}

void CPatchMatrix::setAnchorMarginBottom(int margin)
{
    m_anchorMarginBottom = margin;
    if (m_anchor) {
        fitToParent();
    }
}

// ---- Layout -------------------------------------------------------------------------------------------

void CPatchMatrix::countLines()
{
    // The column count comes from the column titles and the row count from the row titles.
    m_geometry->columnCount = m_colCanvas->titleCount();
    m_geometry->rowCount = m_rowCanvas->titleCount();
}

void CPatchMatrix::layoutColTitles()
{
    const MatrixGeometry& g = *m_geometry;
    // The column title frame spans all columns and the column title height, and sits to the right
    // of the row title area.
    const QSize size(g.allColumnsWidth(), g.colTitleAreaHeight());
    m_colView->setGeometry(QRect(QPoint(g.rowTitleAreaWidth(), 0), size));
    // The canvas stays where the cells are scrolled to.
    m_colCanvas->setGeometry(QRect(QPoint(-m_view->horizontalScrollBar()->value(), 0), size));
    // The frame is then cut to the viewport size, so titles beyond the visible cells are clipped.
    fitTitleFramesToViewport();
}

void CPatchMatrix::layoutRowTitles()
{
    const MatrixGeometry& g = *m_geometry;
    const QSize size(g.rowTitleAreaWidth(), g.allRowsHeight());
    m_rowView->setGeometry(QRect(QPoint(0, g.colTitleAreaHeight()), size));
    // Same for rows: a vertical scroll of 30 places the row title canvas at y = -30 in its frame.
    m_rowCanvas->setGeometry(QRect(QPoint(0, -m_view->verticalScrollBar()->value()), size));
    fitTitleFramesToViewport();
}

void CPatchMatrix::layoutGrid()
{
    const MatrixGeometry& g = *m_geometry;
    // The viewport takes the parent's background, so any space beyond the cells matches the
    // surroundings.
    takeParentBackground(m_view->viewport(), parentWidget());
    m_view->setFrameShape(QFrame::NoFrame);
    // The view sits below the column titles and right of the row titles. The canvas spans every
    // cell, and the view scrolls across it.
    m_view->move(g.rowTitleAreaWidth(), g.colTitleAreaHeight());
    m_canvas->resize(g.allColumnsWidth(), g.allRowsHeight());
    countLines();
}

void CPatchMatrix::layoutAll()
{
    layoutRowTitles();
    layoutColTitles();
    layoutGrid();
}

void CPatchMatrix::fitViewToGrid()
{
    // Example: a 500 by 300 grid with a 120-pixel row title area and a 60-pixel column title area
    // gives a 380 by 240 view.
    m_view->resize(width() - m_geometry->rowTitleAreaWidth(), height() - m_geometry->colTitleAreaHeight());
}

void CPatchMatrix::fitTitleFramesToViewport()
{
    const QSize viewport = m_view->viewport()->size();
    m_colView->resize(viewport.width(), m_colView->height());
    m_rowView->resize(m_rowView->width(), viewport.height());
}

void CPatchMatrix::fitToParent()
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    // Keeps the right and bottom margins to the parent's edges: a parent 800 wide, the grid at x =
    // 20 and a margin of 10 give a width of 770.
    resize(parent->width() - m_anchorMarginRight - x(), parent->height() - m_anchorMarginBottom - y());
}

void CPatchMatrix::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view follows every resize of the grid, less the title areas and 3 and 2 more pixels.
    m_view->resize(width() - m_geometry->rowTitleAreaWidth() - 3, height() - m_geometry->colTitleAreaHeight() - 2);
}

// Paints the corner above the row titles: a double-framed box in the column title background, two
// double lines at one and two cell heights, and a filled triangle covering the lower-left half of
// the band.
void CPatchMatrix::paintEvent(QPaintEvent* event)
{
    (void)event;
    const MatrixGeometry& g = *m_geometry;
    const int c = g.cellSize;
    const int width = g.rowTitleAreaWidth();
    const int height = g.colTitleAreaHeight();
    const QColor foreground = palette().color(foregroundRole());
    QPainter painter(this);
    painter.setPen(foreground);
    painter.setBrush(m_colCanvas->bgColor());
    painter.drawRect(QRect(0, 0, width - 1, height - 1));
    painter.drawRect(QRect(0, 1, width - 2, height - 3));
    for (int y : {c + 2, 2 * c + 4}) {
        painter.drawLine(0, y, width - 1, y);
        painter.drawLine(0, y + 1, width - 1, y + 1);
    }
    // With cellSize 16 and colTitleHeight 60, the lines lie at y = 18/19 and 36/37 and the
    // triangle reaches y = 60 + 32 + 6 = 98.
    const int bandBottom = g.colTitleHeight + 2 * c + 6;
    painter.setBrush(foreground);
    painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(1, bandBottom), QPoint(width, bandBottom)}));
}

// ---- Binding ------------------------------------------------------------------------------------------

void CPatchMatrix::setNamedAddress(const QString& address)
{
    // The proxy and all three canvases get the same address, so the grid and its parts follow the
    // same memory.
    TMemProxy::setNamedAddress(address);
    m_colCanvas->setNamedAddress(address);
    m_rowCanvas->setNamedAddress(address);
    m_canvas->setNamedAddress(address);
}

void CPatchMatrix::attach()
{
    // Nothing is laid out without a valid address, an active binding and a memory API. Otherwise
    // the counts and every layout are redone, and the view is refitted to the grid.
    if (!isValidAddress() || !isActive() || memoryAPI() == nullptr) {
        return;
    }
    layoutRowTitles();
    layoutGrid();
    countLines();
    layoutAll();
    fitViewToGrid();
    m_canvas->update();
    update();
}

void CPatchMatrix::process(const UINT8* data, int operation, UInt32 extra)
{
    TMemAPIBasic* api = memoryAPI();
    if (!isActive() || !isValidAddress() || api == nullptr) {
        return;
    }
    if (BoundControl::repostedOffThread(*this)) {
        return;
    }
    const MatrixLine line = m_canvas->line(int(extra >> 16));
    MemAddress address;
    // An invalid line, or one without a memory address, ends the call with nothing written.
    if (!line.isValid() || !api->elementAddress(line.element, line.parameter, &address)) {
        return;
    }
    // The value starts as the line's current value. Store records that value, and operations not
    // listed here write it back unchanged.
    int value = api->getValue(line.element, line.parameter, line.channel);
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    switch (operation) {
    case procSetDefault:
        value = api->defaultValue(elementIndex(), parameter(), channel());
        break;
    case procRestore:
        if (stream != nullptr) {
            ParamValueRecord record;
            // A record that cannot be read, or that names another element or parameter, leaves the
            // current value in place.
            if (record.read(stream) && record.matches(element(), parameter())) {
                value = record.value;
            }
        }
        break;
    case procStore:
        if (stream != nullptr) {
            ParamValueRecord record;
            record.fromProxy(ParamAddress{address.element, line.parameter, line.channel, address.area}, value, stream,
                             -1);
        }
        break;
    default:
        break;
    }
    // Refresh only reads. Every other operation writes the value back to the line, but only while
    // reentrancy is zero.
    if (operation != procRefresh && reentrancy() == 0) {
        api->setValue(line.element, line.parameter, line.channel, value, api->allMarks(), 1);
    }
}

void CPatchMatrix::matrixChanged(int ignored, int value)
{
    (void)ignored;
    TMemAPIBasic* api = memoryAPI();
    // Nothing is written while reentrancy is nonzero, without an API, or with a negative element
    // index.
    if (reentrancy() > 0 || api == nullptr || elementIndex() < 0) {
        return;
    }
    api->setValue(elementIndex(), parameter(), channel(), value, api->allMarks(), 1);
}

// ---- Slots --------------------------------------------------------------------------------------------

void CPatchMatrix::setRowTitlesTableId(int id)
{
    m_rowCanvas->loadTable(id);
}

void CPatchMatrix::setColTitlesTableId(int id)
{
    m_colCanvas->loadTable(id);
}

void CPatchMatrix::setMatrixTableId(int id)
{
    m_canvas->loadTable(id);
}

void CPatchMatrix::handlePairModeChange(int pairBank1, int pairBank2)
{
    // Only the title canvases are repainted for the new banks.
    m_geometry->pairBank1 = pairBank1;
    m_geometry->pairBank2 = pairBank2;
    m_colCanvas->update();
    m_rowCanvas->update();
}

void CPatchMatrix::openInPatchLib()
{
    if (TMemAPIBasic* api = memoryAPI())
        api->editor_InPatchLibrary(-1);
}

void CPatchMatrix::openOutPatchLib()
{
    if (TMemAPIBasic* api = memoryAPI())
        api->editor_OutPatchLibrary(-1);
}

void CPatchMatrix::setVScroll(int y)
{
    m_view->verticalScrollBar()->setValue(y);
}

void CPatchMatrix::setHScroll(int x)
{
    m_view->horizontalScrollBar()->setValue(x);
}

void CPatchMatrix::moveVerticalCursor(int row)
{
    m_canvas->moveVerticalCursor(row);
}

void CPatchMatrix::h_vc(int ignored)
{
    (void)ignored;
    m_canvas->update();
}

bool CPatchMatrix::isInsertPairGrid() const
{
    return objectName() == kInsertOutputGrid || objectName() == kInsertInputGrid;
}

CPatchMatrix* CPatchMatrix::insertPartner() const
{
    if (!isInsertPairGrid() || parentWidget() == nullptr) {
        return nullptr;
    }
    const QString other = objectName() == kInsertOutputGrid ? kInsertInputGrid : kInsertOutputGrid;
    // Only direct children of the same parent are searched, so an insert grid placed anywhere else
    // is not found.
    return parentWidget()->findChild<CPatchMatrix*>(other, Qt::FindDirectChildrenOnly);
}

// ---- The question, the keys and the focus -------------------------------------------------------------

bool CPatchMatrix::confirmChange(QWidget* parent, EAsk ask)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return false;
    }
    // With kAskWhenSet and the PatchConfirmation setting at 0, the change goes ahead without any
    // dialog.
    if (ask == kAskWhenSet && api->settings().value(TEditorSettings::PatchConfirmation).toInt() == 0) {
        return true;
    }
    // Modal tracking is off while the question is open and is turned back on afterwards. With
    // kAskWhenSet, the canvas timer pauses inside that same span.
    api->trackModalDialog(false);
    if (ask == kAskWhenSet) {
        m_canvas->setTimerEnable(false);
    }
    const bool yes = ConfirmationService::current().confirm(parent, api->mainCaption(), tr("Change Patch?"));
    if (ask == kAskWhenSet) {
        m_canvas->setTimerEnable(true);
    }
    api->trackModalDialog(true);
    return yes;
}

void CPatchMatrix::clearPatch()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    if (confirmChange(this, kAskAlways)) {
        // The destination axis decides how many lines are cleared: columns when columns are
        // destinations, rows otherwise. Each line gets source -1, then the values are reloaded and
        // the canvas repainted once after the loop.
        const int lines = m_geometry->columnsAreDestinations() ? m_geometry->columnCount : m_geometry->rowCount;
        for (int line = 0; line < lines; ++line) {
            m_canvas->setLineSource(line, -1);
        }
        m_canvas->reloadMemoryAPIValues();
        m_canvas->update();
    }
    // Focus returns to the grid whether or not the change was confirmed.
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

bool CPatchMatrix::event(QEvent* event)
{
    // Tab passes the focus inside the insert pair instead of along the window's focus chain.
    if (event->type() == QEvent::KeyPress && isInsertPairGrid()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void CPatchMatrix::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored, so a held key toggles the cell once instead of on and off.
        if (!event->isAutoRepeat()) {
            toggleCursorCell();
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // If the sibling is missing, the Tab is still consumed and focus stays put.
        if (CPatchMatrix* partner = insertPartner()) {
            partner->setFocus(Qt::TabFocusReason);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCursorByKey(event->key());
        break;
    default:
        break;
    }
    // Every key is accepted, unhandled ones included, so none passes on to the parent.
    event->accept();
}

void CPatchMatrix::toggleCursorCell()
{
    // Toggles only after a Yes and while a column is selected. A negative column, as on a fresh
    // insert input grid, toggles nothing.
    if (confirmChange(this, kAskWhenSet) && m_geometry->cursorColumn >= 0) {
        m_canvas->toggleCell(m_geometry->cursorColumn, m_geometry->cursorRow);
    }
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CPatchMatrix::moveCursorByKey(int key)
{
    // Turns the arrow into a one-step move: Left gives (-1, 0) and Down gives (0, 1).
    const int columns = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int rows = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    m_canvas->moveCursorBy(columns, rows);
    const MatrixGeometry& g = *m_geometry;
    // A negative cursor column scrolls as column 0.
    const int column = std::max(0, g.cursorColumn);
    switch (key) {
    // Right and Down bring the far edge of the cell into view, and the other keys bring its near
    // edge, so the view moves with the direction of travel.
    case Qt::Key_Right:
        m_view->ensureVisible(g.columnRight(column), g.rowTop(g.cursorRow));
        break;
    case Qt::Key_Down:
        m_view->ensureVisible(g.columnLeft(column), g.rowBottom(g.cursorRow));
        break;
    default:
        m_view->ensureVisible(g.columnLeft(column), g.rowTop(g.cursorRow));
        break;
    }
}

void CPatchMatrix::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus brings back the column saved when focus was lost, and the zero move makes the canvas
    // apply it.
    m_geometry->cursorColumn = m_geometry->savedColumn;
    m_canvas->moveCursorBy(0, 0);
}

void CPatchMatrix::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Saved so that focusInEvent can restore it, whatever the column has become in the meantime.
    m_geometry->savedColumn = m_geometry->cursorColumn;
}

void CPatchMatrix::mouseMoveEvent(QMouseEvent* event)
{
    (void)event;
}
