/*
 * Runs a library list whose rows mirror the entries of one library kind. The rows are read through
 * an operator chosen by kind and by console or file mode, beside a document built over the disk
 * data and the memory API. The window hands over the memory API, disk data, dialogs and kind; each
 * of these rebuilds or reconnects the operator or document. reloadRows then copies every entry's
 * title, state and shown links into m_rows, which the delegate paints. Commands check the
 * selection, take the one-slot guard, turn the operator's result into a message and, for store,
 * clear and protect, group their changes for undo. Mouse handling starts title edits on a second
 * plain click and opens the patch chooser on scene link columns.
 */
#include "windows/library_setup/library_list/library_list.h"

#include "windows/library_setup/library_document/library_list_document.h"
#include "windows/library_setup/library_list/lib_list_item.h"
#include "windows/library_setup/library_list/lib_title_edit.h"
#include "windows/library_setup/operators/lib_operator_file_amx.h"
#include "windows/library_setup/operators/lib_operator_file_gen.h"
#include "windows/library_setup/operators/lib_operator_file_scene.h"
#include "windows/library_setup/operators/lib_operator_int_amx.h"
#include "windows/library_setup/operators/lib_operator_int_gen.h"
#include "windows/library_setup/operators/lib_operator_int_scene.h"
#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/editor_shell.h"
#include "link/memapi/mem_api_basic.h"
#include "memory/base/mem_result.h"
#include "ui_support/shell_dialogs.h"
#include "widgets/controls/choosers/popup.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>

// Only errorMessageIndex logs to this category, for operator results that have no text.
Q_LOGGING_CATEGORY(lcLibraryList, "calvan.library.list")

namespace {

// The message texts, indexed by EMessage. The assert ties the table's length to kMessageCount, so
// libraryErrorText and showLibraryError cannot read past its end.
const char* const kMessages[] = {
#include "windows/library_setup/library_list/library_messages.inc"
};
static_assert(std::size(kMessages) == CLibraryList::kMessageCount);

// The row count the constructor creates through setRowNumber.
constexpr int kDefaultRows = 20;
// Library kinds: checkCurrentTarget gives gate and compressor an extra input-channel check, and
// createOperator gives kinds 1 to 8 the general operators.
constexpr int kGateKind = 2;
constexpr int kCompKind = 3;
constexpr int kFirstGenKind = 1;
constexpr int kLastGenKind = 8;
// The elements whose channel counts say which input channels have a gate and a compressor.
constexpr int kInputGateElement = 29;
constexpr int kInputCompElement = 30;
// The target kind of input channels, as CLibOperatorBasic::targetKind reports it.
constexpr int kInputChannels = 0;
// The chooser sits one pixel right of the delegate's link columns (258 and 308) and is exactly as
// wide as they are.
constexpr int kChooserInputX = 259;
constexpr int kChooserOutputX = 309;
constexpr int kChooserWidth = 30;
constexpr int kTrackInterval = 50;
const QColor kListBase(29, 26, 43);
const QColor kListText(165, 207, 211);

// Sets the same colours in the active, inactive and disabled groups, so the list looks alike with
// or without focus. Highlight and HighlightedText swap text and ground, so a selected row shows
// ground-coloured text on text-coloured fill.
QPalette listPalette(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, kListBase);
        palette.setColor(group, QPalette::Text, kListText);
        palette.setColor(group, QPalette::Highlight, kListText);
        palette.setColor(group, QPalette::HighlightedText, kListBase);
        palette.setColor(group, QPalette::Window, Qt::black);
    }
    return palette;
}

} // namespace

// Shared by every list. A release or a double-click on any list clears it.
bool CLibraryList::s_dragActive = false;

QString CLibraryList::libraryErrorText(int n)
{
    // Any n outside the table, kNoMessage (-1) included, gives an empty text instead of an
    // out-of-range read.
    return n >= 0 && n < kMessageCount ? QString::fromLatin1(kMessages[n]) : QString();
}

int CLibraryList::errorMessageIndex(int result, EStoreKind store)
{
    // Example: kMemErrNoData from a store gives kMsgNothingToStore; from any other operation it
    // gives kMsgEmpty.
    switch (result) {
    case kMemOk: return kNoMessage;
    case kMemErrNoData: return store == kStoreOperation ? kMsgNothingToStore : kMsgEmpty;
    case kMemErrNoSpace: return kMsgNoCapacity;
    case kMemErrEffectPlacement: return kMsgEffectUnavailable;
    case kMemErrProtected: return kMsgProtected;
    case kMemErrKind: return kMsgDifferentKinds;
    case kMemErrReadOnly: return kMsgReadOnly;
    // An entry whose record fails its checksum, its size or its layout version cannot be used.
    case kMemErrBadData:
    case kMemErrSize:
    case kMemErrNoLayout: return kMsgDamaged;
    default:
        // Unknown codes are only logged and give kNoMessage, so showLibraryError then shows
        // nothing.
        qCDebug(lcLibraryList) << "An error occurred by this library operation" << result;
        return kNoMessage;
    }
}

CLibraryList::CLibraryList(QWidget* parent, const char* name)
    : QListWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // listPalette takes the widget's current palette and overrides only the list colours.
    setPalette(listPalette(palette()));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The view's automatic drag start is off. Drops are accepted both on the list and on its
    // viewport, where drop events arrive.
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::ClickFocus);
    setUniformItemSizes(true);
    // The delegate gets this list and paints each row from rowView.
    setItemDelegate(new CLibListItem(this));
    // A placeholder document with no disk data and no API, so m_document is never null: setDialogs
    // and the session slots use it without a check. setDiskData replaces it.
    m_document = std::make_unique<CLibraryListDocument>(nullptr, nullptr);

    m_titleEdit = new CLibTitleEdit(viewport(), "libTitleEdit");
    // An accepted edit writes the title. An aborted edit, a press on the scroll slider or a change
    // of current row hides the editor without writing.
    connect(m_titleEdit, &CNameEditor::acceptEdit, this, &CLibraryList::editCREnter);
    connect(m_titleEdit, &CNameEditor::abortEdit, this, &CLibraryList::editFocusOut);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &CLibraryList::editFocusOut);
    connect(this, &QListWidget::currentRowChanged, this, &CLibraryList::editFocusOut);

    m_patchChooser = new CPopup(viewport(), "libPatchChooser");
    m_patchChooser->hide();
    // The chooser's labels are "-" followed by 0 to 32, laid out six to a row.
    m_patchChooser->setLabels(QStringLiteral(
        "-;0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32"));
    m_patchChooser->setColumnsCount(6);
    m_patchChooser->setLabelSize(QSize(44, 15));
    m_patchChooser->setFlat(true);
    QPalette chooserColours = m_patchChooser->palette();
    chooserColours.setColor(QPalette::Button, kListText);
    chooserColours.setColor(QPalette::Window, kListText);
    m_patchChooser->setPalette(chooserColours);
    m_patchChooser->setButtonTextColor(kListBase);
    connect(m_patchChooser, qOverload<int>(&CPopup::selectionChanged), this, &CLibraryList::patchSelected);
    connect(m_patchChooser, &CPopup::closePopup, this, &CLibraryList::closedPatchPopup);

    // Started once here and left running; each timeout calls trackDrag.
    m_trackTimer = new QTimer(this);
    m_trackTimer->setInterval(kTrackInterval);
    connect(m_trackTimer, &QTimer::timeout, this, &CLibraryList::trackDrag);
    m_trackTimer->start();

    // This runs last, once the editor exists, because setCurrentRow(0) emits currentRowChanged
    // into editFocusOut.
    setRowNumber(kDefaultRows);
}

CLibraryList::~CLibraryList()
{
    // Members are destroyed in reverse order, which would take m_document before m_operator.
    // Resetting here destroys the operator first, while the list it was given as owner is still
    // whole.
    m_operator.reset();
}

// ---- Properties -----------------------------------------------------------------------------------------

void CLibraryList::setRowNumber(int rows)
{
    // A negative count, or the count already held, changes nothing. Otherwise every item is
    // rebuilt, so the selection is lost. Row 0 becomes current and clicked; with 0 rows the
    // clicked row is -1.
    if (rows == count() || rows < 0) {
        return;
    }
    clear();
    for (int row = 0; row < rows; ++row) {
        addItem(new QListWidgetItem());
    }
    // Fresh empty views, one per item, which reloadRows then fills from the operator.
    m_rows.assign(size_t(rows), RowView());
    reloadRows();
    m_clickedRow = rows > 0 ? 0 : -1;
    m_lastReleasedRow = -1;
    if (rows > 0) {
        setCurrentRow(0);
    }
}

void CLibraryList::setIndexWidth(int width)
{
    m_indexWidth = width;
    // The title editor starts right after the index column, so a new width moves it.
    placeTitleEditor();
    viewport()->update();
}

void CLibraryList::setTriMarkImg(const QPixmap& picture)
{
    m_triMark = picture;
    if (!m_triMark.isNull() && !m_triMark.hasAlphaChannel()) {
        // A picture without alpha gets a mask that Qt's heuristic derives from its corner colour,
        // so that colour paints as transparent.
        m_triMark.setMask(m_triMark.createHeuristicMask());
    }
}

void CLibraryList::setCrossMarkImg(const QPixmap& picture)
{
    m_crossMark = picture;
    // Same masking as the triangle mark.
    if (!m_crossMark.isNull() && !m_crossMark.hasAlphaChannel()) {
        m_crossMark.setMask(m_crossMark.createHeuristicMask());
    }
}

void CLibraryList::setIndexOrigin(int origin)
{
    m_indexOrigin = origin;
    viewport()->update();
}

// ---- Set-up -----------------------------------------------------------------------------------------------

// The document is made again with the memory API: the window hands the API over once, right after
// construction and before any file has been opened.
void CLibraryList::setMemoryAPI(TMemAPIBasic* api)
{
    m_api = api;
    if (m_operator) {
        m_operator->setMemoryAPI(api);
    }
    setDiskData(m_diskData);
    // Every row is read again, now that the operator can reach the memory.
    reloadRows();
}

void CLibraryList::setDiskData(LibraryDiskData* document)
{
    // Only connections from a different, earlier disk data to this list are cut; handing over the
    // same object keeps its connections.
    if (m_diskData != nullptr && m_diskData != document) {
        disconnect(m_diskData, nullptr, this, nullptr);
    }
    m_diskData = document;
    // A new document each time: the old one and its connections go with the replaced pointer, so
    // the dialogs, signals and library kind must all be set on the new one again.
    m_document = std::make_unique<CLibraryListDocument>(document, m_api);
    m_document->setDialogs(m_dialogs);
    connect(m_document.get(), &CLibraryListDocument::titleChange, this, &CLibraryList::titleChange);
    connect(m_document.get(), &CLibraryListDocument::protectChanged, this, &CLibraryList::protectChanged);
    connect(m_document.get(), &CLibraryListDocument::rowsChanged, this, &CLibraryList::reloadRows);
    if (m_operator) {
        m_operator->setUndoHolder(document);
    }
    // A kind of -1 means setLibraryKind has not run yet, so there is no kind to pass on.
    if (m_kind >= 0) {
        m_document->setLibraryKind(m_kind, m_internalMode ? CLibraryListDocument::kConsoleMode
                                                          : CLibraryListDocument::kFileMode);
    }
}

void CLibraryList::setDialogs(NS_Utilities::IShellDialogs* dialogs)
{
    m_dialogs = dialogs;
    m_document->setDialogs(dialogs);
}

NS_Utilities::IShellDialogs& CLibraryList::dialogs() const
{
    return m_dialogs != nullptr ? *m_dialogs : NS_Utilities::standardShellDialogs();
}

// Scene, automix and kinds 1 to 8 each get a console or a file operator. Any other kind gets null,
// which every row query reads as an empty row and every command as nothing to do.
std::unique_ptr<CLibOperatorBasic> CLibraryList::createOperator(int kind, bool internalMode)
{
    if (kind == CLibOperatorBasic::kSceneKind) {
        // Wrapping in the base unique_ptr gives both arms of the conditional one type.
        return internalMode ? std::unique_ptr<CLibOperatorBasic>(std::make_unique<CLibOperatorIntScene>(this))
                            : std::make_unique<CLibOperatorFileScene>(this);
    }
    if (kind >= kFirstGenKind && kind <= kLastGenKind) {
        return internalMode ? std::unique_ptr<CLibOperatorBasic>(std::make_unique<CLibOperatorIntGen>(this, kind))
                            : std::make_unique<CLibOperatorFileGen>(this, kind);
    }
    if (kind == CLibOperatorBasic::kAutomixKind) {
        return internalMode ? std::unique_ptr<CLibOperatorBasic>(std::make_unique<CLibOperatorIntAmx>(this))
                            : std::make_unique<CLibOperatorFileAmx>(this);
    }
    return nullptr;
}

void CLibraryList::setLibraryKind(int kind)
{
    // The title edit is dropped first, since the row it covers may soon show another entry. The
    // old operator is destroyed before the new one is made.
    editFocusOut();
    m_operator.reset();
    m_kind = kind;
    // Uses the mode set by the last setInternalMode, so a mode change takes effect only here.
    m_operator = createOperator(kind, m_internalMode);
    if (m_operator) {
        m_operator->setMemoryAPI(m_api);
        m_operator->setUndoHolder(m_diskData);
        // libraryChanged redraws one row; libraryMoved selects the moved range.
        connect(m_operator.get(), &CLibOperatorBasic::libraryChanged, this, &CLibraryList::redrawLibrary);
        connect(m_operator.get(), &CLibOperatorBasic::libraryMoved, this, &CLibraryList::updateSelection);
    }
    m_document->setLibraryKind(kind, m_internalMode ? CLibraryListDocument::kConsoleMode
                                                    : CLibraryListDocument::kFileMode);
    reloadRows();
}

CLibOperatorBasic* CLibraryList::partnerOperator() const
{
    // m_partner is a QPointer, so a destroyed partner reads null here.
    return m_partner != nullptr ? m_partner->libraryOperator() : nullptr;
}

void CLibraryList::openEffectEditor(bool, int unit)
{
    // The dedicated-only flag is unused. The editor opens only when an API is set and it has an
    // editor shell.
    IEditorShell* shell = m_api != nullptr ? m_api->editorShell() : nullptr;
    if (shell != nullptr) {
        shell->openDedicatedEffectEditor(unit);
    }
}

// ---- Rows -----------------------------------------------------------------------------------------------

int CLibraryList::entryOfRow(int row) const
{
    // Rows reach the operator only through rowToEntry; -1 when there is no operator.
    return m_operator ? m_operator->rowToEntry(row) : -1;
}

bool CLibraryList::rowHasData(int row)
{
    return m_operator && m_operator->hasData(entryOfRow(row));
}

int CLibraryList::rowStatus(int row)
{
    if (!m_operator || row < 0 || row >= count()) {
        return kRowNoData;
    }
    const int entry = entryOfRow(row);
    if (!m_operator->hasData(entry)) {
        return kRowNoData;
    }
    // The order of these tests sets the priority: a damaged entry reports damaged even if it is
    // read-only or protected, and a read-only protected entry reports read-only.
    if (m_operator->isDamaged(entry)) {
        return kRowDamaged;
    }
    if (m_operator->isReadOnly(entry)) {
        return kRowReadOnly;
    }
    return m_operator->isProtected(entry) ? kRowProtected : kRowWritable;
}

QString CLibraryList::titleOfRow(int row)
{
    return m_operator ? m_operator->title(entryOfRow(row)) : QString();
}

void CLibraryList::setRowTitle(int row, const QString& text)
{
    if (!m_operator || row < 0 || row >= count()) {
        return;
    }
    // Padded with spaces or cut to exactly 16 characters: "Piano" gets 11 trailing spaces, and a
    // 20-character text loses its last 4.
    m_operator->setTitle(entryOfRow(row), text.leftJustified(kTitleLength, QLatin1Char(' '), true));
    reloadRow(row);
}

int CLibraryList::inputPatchLink(int row)
{
    return m_operator ? m_operator->inputPatchLink(entryOfRow(row)) : 0;
}

int CLibraryList::outputPatchLink(int row)
{
    return m_operator ? m_operator->outputPatchLink(entryOfRow(row)) : 0;
}

const CLibraryList::RowView& CLibraryList::rowView(int row) const
{
    static const RowView kEmpty;
    // Outside the rows a shared empty view comes back, so any index can be painted without a
    // bounds check.
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : kEmpty;
}

void CLibraryList::reloadRow(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size()) {
        return;
    }
    RowView& view = m_rows[size_t(row)];
    view.title = titleOfRow(row);
    view.status = rowStatus(row);
    // Links stay 0 while the link columns are hidden; setPatchLinkShow reloads every row when that
    // changes.
    view.inputLink = m_patchLinkShow ? inputPatchLink(row) : 0;
    view.outputLink = m_patchLinkShow ? outputPatchLink(row) : 0;
    repaintRow(row);
}

void CLibraryList::reloadRows()
{
    // Resized first, so a change in item count since the last load cannot index past m_rows.
    m_rows.resize(size_t(count()));
    for (int row = 0; row < count(); ++row) {
        reloadRow(row);
    }
    viewport()->update();
}

int CLibraryList::rowAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : -1;
}

QRect CLibraryList::rowRect(int row) const
{
    return row >= 0 && row < count() ? visualItemRect(item(row)) : QRect();
}

void CLibraryList::repaintRow(int row)
{
    const QRect rect = rowRect(row);
    // An invalid row gives an empty rect from rowRect and is skipped.
    if (rect.isValid()) {
        viewport()->update(rect);
    }
}

// ---- Slots --------------------------------------------------------------------------------------------

void CLibraryList::redrawLibrary(int row)
{
    reloadRow(row);
    // A change to the current row may change its protect state, so the window hears of it.
    if (row == currentRow()) {
        emit protectChanged();
    }
}

void CLibraryList::updateSelection(int row, int rows)
{
    // Both lists lose their selection. Rows row to row+rows-1, cut at the end, are then selected,
    // and this list takes focus. Example: row 18 with rows 5 in a 20-row list selects 18 and 19.
    if (m_partner != nullptr) {
        m_partner->clearSelection();
    }
    clearSelection();
    if (row < 0 || row >= count()) {
        return;
    }
    // NoUpdate moves the current row without selecting; the loop below does the selecting. The
    // move still ends any title edit through currentRowChanged.
    setCurrentRow(row, QItemSelectionModel::NoUpdate);
    for (int r = row; r < std::min(row + rows, count()); ++r) {
        item(r)->setSelected(true);
    }
    setFocus(Qt::OtherFocusReason);
}

void CLibraryList::setPatchLinkShow(bool on)
{
    m_patchLinkShow = on;
    reloadRows();
}

void CLibraryList::setInternalMode(bool on)
{
    m_internalMode = on;
}

void CLibraryList::newSession()
{
    m_document->newSession();
}

void CLibraryList::eraseCurrentDocument()
{
    m_document->eraseCurrentDocument();
}

void CLibraryList::dirtyDocument(int index)
{
    m_document->dirtyDocument(index);
}

bool CLibraryList::querySaveLibrary(bool noCancel)
{
    return m_document->querySaveLibrary(this, noCancel);
}

// ---- Messages -----------------------------------------------------------------------------------------

void CLibraryList::showLibraryError(int n)
{
    if (n < 0 || n >= kMessageCount) {
        return;
    }
    // When an API is set, the box runs between trackModalDialog(false) and trackModalDialog(true).
    // Without an API the caption is the window's title.
    const QString caption = m_api != nullptr ? m_api->mainCaption() : window()->windowTitle();
    if (m_api != nullptr) {
        m_api->trackModalDialog(false);
    }
    dialogs().critical(this, caption, libraryErrorText(n));
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
}

bool CLibraryList::askYes(const QString& text)
{
    const QString caption = m_api != nullptr ? m_api->mainCaption() : window()->windowTitle();
    if (m_api != nullptr) {
        m_api->trackModalDialog(false);
    }
    // Only an explicit Yes gives true.
    const bool yes = dialogs().question(this, caption, text, false) == NS_Utilities::IShellDialogs::kYes;
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
    return yes;
}

// ---- Selection tests -------------------------------------------------------------------------------------

QList<quint16> CLibraryList::selectedRowList() const
{
    QList<quint16> rows;
    // Walks every item rather than selectedItems(), so the rows come out in row order.
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected()) {
            rows.append(quint16(row));
        }
    }
    return rows;
}

int CLibraryList::selectedCount() const
{
    return int(selectedItems().size());
}

bool CLibraryList::selectionWritable()
{
    const QList<quint16> rows = selectedRowList();
    // Protected rows are checked across the whole selection before read-only ones, so a selection
    // holding both shows kMsgProtected, and only one message is ever shown.
    for (const quint16 row : rows) {
        if (rowStatus(row) == kRowProtected) {
            showLibraryError(kMsgProtected);
            return false;
        }
    }
    for (const quint16 row : rows) {
        if (rowStatus(row) == kRowReadOnly) {
            showLibraryError(kMsgReadOnly);
            return false;
        }
    }
    return true;
}

bool CLibraryList::selectionHasData()
{
    // True at the first row with data. An empty selection, or one of empty rows only, shows
    // kMsgEmpty.
    for (const quint16 row : selectedRowList()) {
        if (rowHasData(row)) {
            return true;
        }
    }
    showLibraryError(kMsgEmpty);
    return false;
}

bool CLibraryList::selectionReadOnly()
{
    // True, after its message, when any selected row is read-only.
    for (const quint16 row : selectedRowList()) {
        if (rowStatus(row) == kRowReadOnly) {
            showLibraryError(kMsgReadOnly);
            return true;
        }
    }
    return false;
}

bool CLibraryList::selectionProtected()
{
    // Only the first selected row with data decides, without a message. rowHasData has already
    // checked the operator, so dereferencing it is covered.
    for (const quint16 row : selectedRowList()) {
        if (rowHasData(row)) {
            return m_operator->isProtected(entryOfRow(row));
        }
    }
    return false;
}

bool CLibraryList::selectionUsable()
{
    for (const quint16 row : selectedRowList()) {
        if (rowStatus(row) == kRowDamaged) {
            showLibraryError(kMsgDamaged);
            return false;
        }
    }
    return true;
}

bool CLibraryList::checkSingleSelection()
{
    // Zero or one selected rows pass. More show a fixed text rather than one from the table.
    if (selectedCount() <= 1) {
        return true;
    }
    const QString caption = m_api != nullptr ? m_api->mainCaption() : window()->windowTitle();
    if (m_api != nullptr) {
        m_api->trackModalDialog(false);
    }
    dialogs().critical(this, caption, QStringLiteral("This operation requires single selection."));
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
    return false;
}

// ---- Commands -----------------------------------------------------------------------------------------

// The gate and compressor libraries hold data of input channels that have the processor only.
bool CLibraryList::checkCurrentTarget()
{
    // Without an operator or an API every target passes.
    if (!m_operator || m_api == nullptr) {
        return true;
    }
    const uint32_t target = m_operator->currentTarget();
    const bool input = CLibOperatorBasic::targetKind(target) == kInputChannels;
    const int index = CLibOperatorBasic::targetIndex(target);
    // A gate needs an input-channel target below the gate channel count, so any non-input target
    // is refused. A compressor refuses only input targets at or past its count. Example: with 48
    // gate channels, input 47 passes and input 48 shows kMsgNoGate.
    if (m_kind == kGateKind && !(input && index < m_api->channelCount(kInputGateElement))) {
        showLibraryError(kMsgNoGate);
        return false;
    }
    if (m_kind == kCompKind && input && index >= m_api->channelCount(kInputCompElement)) {
        showLibraryError(kMsgNoComp);
        return false;
    }
    return true;
}

void CLibraryList::storeSelection(int)
{
    // The argument is unused. The selected rows go through rowsToEntries; the first entry is then
    // stored from the current target and the rest are copied from it, all in one undo group.
    QList<quint16> entries = selectedRowList();
    if (entries.isEmpty() || !m_operator || !checkCurrentTarget()) {
        return;
    }
    // A command already running, for instance behind one of its message boxes, holds the guard,
    // and this one then does nothing.
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    m_operator->rowsToEntries(entries);
    m_operator->beginUndoGroup(nullptr);
    int result = m_operator->storeFromCurrent(entries.first());
    // A failed first store skips the copies. The result, success included, goes to
    // showLibraryError, where kNoMessage shows nothing.
    if (result == kMemOk && entries.size() > 1) {
        result = m_operator->copyEntryToMany(m_operator.get(), entries.first(), entries.mid(1));
    }
    m_operator->endUndoGroup(nullptr);
    showLibraryError(errorMessageIndex(result, kStoreOperation));
}

void CLibraryList::recallRow(int row, int marks)
{
    if (!m_operator || !checkCurrentTarget()) {
        return;
    }
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    // No undo group here. The marks go to the operator unchanged, and success maps to no message.
    showLibraryError(errorMessageIndex(m_operator->recallToCurrent(entryOfRow(row), marks), kOtherOperation));
}

void CLibraryList::clearSelectedEntries()
{
    if (!m_operator) {
        return;
    }
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    // Each selected entry is cleared but keeps its protection, all in one undo group; no message
    // follows.
    m_operator->beginUndoGroup(nullptr);
    for (const quint16 row : selectedRowList()) {
        m_operator->clearEntry(entryOfRow(row), CLibOperatorBasic::kKeepProtection);
    }
    m_operator->endUndoGroup(nullptr);
    reloadRows();
}

void CLibraryList::protectSelectedEntries(bool on)
{
    if (!m_operator) {
        return;
    }
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    // Protection is grouped by the disk data's undo macro. Without disk data the changes still
    // happen, only ungrouped.
    if (m_diskData != nullptr) {
        m_diskData->beginUndoMacro();
    }
    for (const quint16 row : selectedRowList()) {
        m_operator->setProtected(entryOfRow(row), on);
    }
    if (m_diskData != nullptr) {
        m_diskData->endUndoMacro();
    }
    reloadRows();
}

void CLibraryList::undoLast()
{
    if (m_diskData == nullptr || !m_diskData->hasUndo()) {
        return;
    }
    OperationGuard guard(m_guard);
    if (!guard) {
        return;
    }
    m_diskData->undoLast();
    reloadRows();
    // The partner reloads as well, since the step undone may have changed its rows.
    if (m_partner != nullptr) {
        m_partner->reloadRows();
    }
}

// ---- Title editing ----------------------------------------------------------------------------------------

void CLibraryList::startTitleEdit(int row)
{
    // No edit while checkAutomixIdle refuses. The editor is placed, filled with the stored title
    // and fully selected, so typing replaces it.
    if (m_api != nullptr && !m_api->checkAutomixIdle()) {
        return;
    }
    m_clickedRow = row;
    placeTitleEditor();
    m_titleEdit->setText(rowView(row).title);
    m_titleEdit->show();
    m_titleEdit->selectAll();
    m_titleEdit->setFocus(Qt::OtherFocusReason);
}

void CLibraryList::placeTitleEditor()
{
    const QRect rect = rowRect(m_clickedRow);
    // Starts 2 px right of the index column and 2 px down, one font line tall. Example: index
    // width 20 and a row whose rect starts at (0, 34) put it at (22, 36). An invalid row gives an
    // empty rect, which puts it at the top.
    m_titleEdit->setGeometry(m_indexWidth + rect.left() + 2, rect.top() + 2, viewport()->width() - m_indexWidth - 2,
                             fontMetrics().height());
}

void CLibraryList::editCREnter()
{
    if (!m_titleEdit->isVisible()) {
        return;
    }
    // Focus is read before hiding, since hiding the focused editor moves focus; the list takes
    // focus back only if the editor had it.
    const bool hadFocus = m_titleEdit->hasFocus();
    m_titleEdit->hide();
    if (currentItem() != nullptr) {
        setRowTitle(m_clickedRow, m_titleEdit->text());
    }
    repaintRow(m_clickedRow);
    if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
}

// Hidden without a change: the list's multi-row selection leaves no single item to finish the edit on.
void CLibraryList::editFocusOut()
{
    if (m_titleEdit != nullptr && m_titleEdit->isVisible()) {
        // Signals are blocked while hiding, so nothing the editor emits as it goes reaches its
        // connected slots.
        m_titleEdit->blockSignals(true);
        m_titleEdit->hide();
        m_titleEdit->blockSignals(false);
        setFocus(Qt::OtherFocusReason);
    }
}

// ---- Patch links ----------------------------------------------------------------------------------------

void CLibraryList::pressOnLinkColumn(const QPoint& position)
{
    const int row = rowAt(position);
    if (row < 0) {
        return;
    }
    m_clickedRow = row;
    // A press at or past kOutputLinkX edits the output link. Only a writable row opens the
    // chooser; each other state shows its message instead.
    m_chooserForOutput = position.x() >= kOutputLinkX;
    switch (rowStatus(row)) {
    case kRowNoData: showLibraryError(kMsgEmpty); return;
    case kRowProtected: showLibraryError(kMsgProtected); return;
    case kRowReadOnly: showLibraryError(kMsgReadOnly); return;
    case kRowDamaged: showLibraryError(kMsgDamaged); return;
    default: break;
    }
    const QRect rect = rowRect(row);
    // The chooser opens at its column's x, 2 px below the row's top and one row high, preset to
    // the row's current link.
    m_patchChooser->setGeometry(m_chooserForOutput ? kChooserOutputX : kChooserInputX, rect.top() + 2, kChooserWidth,
                                rect.height());
    m_patchChooser->setSelectText(m_chooserForOutput ? outputPatchLink(row) : inputPatchLink(row));
    m_patchChooser->show();
    m_patchChooser->dynamicPopup();
}

void CLibraryList::patchSelected(int link)
{
    if (!m_operator || m_clickedRow < 0) {
        return;
    }
    // The link goes to the entry of the row the chooser opened on, in the column chosen at the
    // press.
    const int entry = entryOfRow(m_clickedRow);
    if (m_chooserForOutput) {
        m_operator->setOutputPatchLink(entry, link);
    } else {
        m_operator->setInputPatchLink(entry, link);
    }
    reloadRow(m_clickedRow);
}

void CLibraryList::closedPatchPopup()
{
    m_patchChooser->hide();
}

// ---- Events -------------------------------------------------------------------------------------------

// Tab goes to the partner list, not along the window's focus chain.
bool CLibraryList::event(QEvent* event)
{
    // QWidget::event would use Tab to move focus before keyPressEvent saw it, so Tab and Backtab
    // are sent there directly.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QListWidget::event(event);
}

void CLibraryList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Space is eaten without effect. Tab, Backtab, Left and Right move focus to the partner, or do
    // nothing without one.
    case Qt::Key_Space: event->accept(); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_partner != nullptr) {
            m_partner->setFocus(Qt::TabFocusReason);
        }
        event->accept();
        return;
    default: QListWidget::keyPressEvent(event);
    }
}

void CLibraryList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    emit getFocus(true);
}

void CLibraryList::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    emit getFocus(false);
}

void CLibraryList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // Only while focused inside the panel named librarypanel_right and with a selection. The first
    // selected row with data decides; a selection of empty rows emits false. This is emitted on
    // every such paint.
    if (hasFocus() && parentWidget() != nullptr && parentWidget()->objectName() == QLatin1String("librarypanel_right")) {
        const QList<quint16> rows = selectedRowList();
        if (!rows.isEmpty()) {
            const RowView* first = nullptr;
            for (const quint16 row : rows) {
                if (rowView(row).status != kRowNoData) {
                    first = &rowView(row);
                    break;
                }
            }
            emit protectStateShown(first != nullptr && first->status == kRowProtected);
        }
    }
}

void CLibraryList::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The editor follows the viewport's new width.
    placeTitleEditor();
}

void CLibraryList::scrollContentsBy(int dx, int dy)
{
    // Any scroll drops a title edit, since the editor would no longer sit over its row.
    editFocusOut();
    QListWidget::scrollContentsBy(dx, dy);
}

void CLibraryList::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The press position is kept for the drag distance check. On scene lists with links shown,
        // a press in the link columns goes to the chooser, which sets the clicked row itself. The
        // base handler runs afterwards, so the selection changes after this.
        m_drag.pressed = true;
        m_drag.pressPosition = position;
        m_pressedOnViewport = true;
        if (m_patchLinkShow && m_kind == CLibOperatorBasic::kSceneKind && position.x() >= kInputLinkX) {
            pressOnLinkColumn(position);
        } else if (const int row = rowAt(position); row >= 0) {
            m_clickedRow = row;
        }
    }
    QListWidget::mousePressEvent(event);
}

void CLibraryList::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection is already updated when the row's selected
    // state is read below.
    QListWidget::mouseReleaseEvent(event);
    m_drag.pressed = false;
    s_dragActive = false;
    if (event->button() != Qt::LeftButton || !m_pressedOnViewport) {
        return;
    }
    m_pressedOnViewport = false;
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    if (row < 0) {
        return;
    }
    m_clickedRow = row;
    // The previous release's row is compared before m_lastReleasedRow is overwritten. Example: a
    // release on row 3 that leaves it selected, then a second plain release on row 3 as the only
    // selected row, outside the link columns, starts the edit; a release on an unselected row
    // resets the count.
    const bool secondClick = row == m_lastReleasedRow;
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0;
    const bool outsideLinks = !m_patchLinkShow || position.x() < kInputLinkX;
    const bool selected = item(row)->isSelected();
    m_lastReleasedRow = selected ? row : -1;
    if (!secondClick || !selected || !plain || !outsideLinks || selectedCount() != 1) {
        return;
    }
    // A protected or read-only row shows its padlock or mark; a damaged one says why it keeps its title.
    switch (rowStatus(row)) {
    case kRowWritable: startTitleEdit(row); break;
    case kRowDamaged: showLibraryError(kMsgDamaged); break;
    default: break;
    }
}

void CLibraryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click ends drag tracking the same way a release does.
    m_drag.pressed = false;
    s_dragActive = false;
    QListWidget::mouseDoubleClickEvent(event);
}
