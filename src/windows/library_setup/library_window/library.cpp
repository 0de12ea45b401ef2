/*
 * Builds and runs the library window: a decorated frame with a tab strip holding two library
 * panels side by side, plus a column beside it with a unit label and the STORE, RECALL, CLEAR,
 * UNDO and PROTECT buttons. The file panel has open, close, save and save-as buttons; the console
 * panel is titled as internal data. Both panels' lists share one disk document owned here and are
 * made each other's partner, so a drop on either can reach the other. A tab change goes through
 * changeTab, which first lets the file list ask to save and then reconfigures both panels from a
 * per-tab table. The commands stop early until postInitialize has installed the memory API, and
 * each wraps its dialogs and list work in beginModal and endModal.
 */
#include "windows/library_setup/library_window/library.h"

#include "windows/library_setup/library_list/library_list.h"
#include "windows/library_setup/library_window/library_panel.h"
#include "windows/library_setup/library_window/library_pictures.h"
#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/editor_settings.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/shell_dialogs.h"
#include "widgets/chrome/decoration_panel.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "widgets/confirmation_service.h"
#include "widgets/controls/buttons/on_off_button.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>

namespace {

// One row per tab: the library kind; then, for the file panel and the console panel, the first
// index number, the row count, and whether protect marks and patch links show; and last, whether
// the unit label shows.
struct TabRow {
    int tab;
    int kind;
    int fileOrigin;
    int fileRows;
    bool fileProtect;
    bool fileLinks;
    int consoleOrigin;
    int consoleRows;
    bool consoleProtect;
    bool consoleLinks;
    bool unitLabel;
};

// Filled from the included table through the TAB macro, one row per tab in tab order, because
// changeTab and configurePanels index it by tab number. The static_assert keeps the count at
// kTabCount.
constexpr TabRow kTabs[] = {
#define TAB(tab, kind, fo, fr, fp, fl, co, cr, cp, cl, unit) {tab, kind, fo, fr, fp, fl, co, cr, cp, cl, unit},
#include "windows/library_setup/library_window/library_tabs.inc"
#undef TAB
};
static_assert(std::size(kTabs) == Library::kTabCount);

// Tab titles in tab order, separated by semicolons; the constructor sets them, and languageChange
// sets them again.
const char* const kTabTitles = "Scene;Channel;Gate;Compressor;Equalizer;Input Patch;Output Patch;Effect;GEQ;Automix";
const QColor kWindowColour(170, 170, 170);
const QColor kLabelColour(222, 223, 222);
// Compared with a list's libraryKind(). Scene and automix keep the protect button, effect recalls
// ask the panel first, and automix commands need the console online.
constexpr int kAutomixKind = 11;
constexpr int kEffectKind = 6;
constexpr int kSceneKind = 0;
constexpr int kPanelWidth = 380;
// The request to show the window maximized, which the window answers by stretching its frame to the
// workspace's height at its fixed width.
constexpr QEvent::Type kShowMaximizedEvent = QEvent::Type(28);

// Auto-fill makes the widget paint its palette's window colour behind its children; without it the
// palette colour would not be drawn.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Each button takes three consecutive pictures: off, tracking and on. The store button, starting
// at 15, uses 15, 16 and 17. The button's size is fixed to its off picture.
COnOffButton* makeButton(QWidget* parent, const char* name, int firstPicture, bool toggle)
{
    auto* button = new COnOffButton(parent, name);
    button->setCheckable(toggle);
    button->setText(QString());
    button->setOffState(LibraryPictures::picture(firstPicture));
    button->setTrackingState(LibraryPictures::picture(firstPicture + 1));
    button->setOnState(LibraryPictures::picture(firstPicture + 2));
    button->setFixedSize(LibraryPictures::picture(firstPicture).size());
    return button;
}

} // namespace

Library::Library(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_document(std::make_unique<LibraryDiskData>())
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("Library"));
    setBackground(this, kWindowColour);
    setFont(QFont(QStringLiteral("Ostrel Dot Font 1")));
    // buildWidgets must run before connectWidgets and languageChange, which use the widgets it
    // creates.
    buildWidgets();
    connectWidgets();
    languageChange();
    resize(QSize(kWidth, kHeight).expandedTo(minimumSizeHint()));
    // The width is pinned, since minimum and maximum width are both kWidth; the height may range
    // from kMinimumHeight to kMaximumHeight.
    setMinimumSize(kWidth, kMinimumHeight);
    setMaximumSize(kWidth, kMaximumHeight);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_filePanel->list()->setInternalMode(false);
    // Partners in both directions, so a drop on either list can reach the other list's selection
    // and operator.
    m_filePanel->list()->setPartnerList(m_consolePanel->list());
    m_consolePanel->list()->setPartnerList(m_filePanel->list());
    m_tabs->setTitleString(QString::fromLatin1(kTabTitles));
    // Both lists get the same document, which this window owns.
    for (CLibraryPanel* panel : {m_filePanel, m_consolePanel}) {
        panel->list()->setDiskData(m_document.get());
    }
}

// The file list offers to save a modified document (without Cancel) before the document goes.
Library::~Library()
{
    // Both lists are asked before anything goes. The panels are deleted before the document is
    // reset, so no list is left holding the document.
    for (CLibraryPanel* panel : {m_filePanel, m_consolePanel}) {
        panel->list()->querySaveLibrary(true);
    }
    delete m_filePanel;
    delete m_consolePanel;
    m_document.reset();
}

void Library::buildWidgets()
{
    // The decoration starts at the window's base size and hosts everything else; buildButtonColumn
    // sets its layout.
    m_decoration = new CDecorationPanel(this, "cDecorationPanel1");
    m_decoration->setGeometry(0, 0, kWidth, kHeight);
    m_decoration->setFocusPolicy(Qt::NoFocus);
    m_decoration->setAlignClient(true);
    m_decoration->setStoreSwVisible(true);

    m_tabs = new COstTabWidget(m_decoration, "cOstTabWidget2");
    m_tabs->setFont(QFont(QStringLiteral("Ostrel Dot Font 3")));
    m_tabs->setTabWidth(78);
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackground(m_tabs, kWindowColour);

    m_filePanel = new CLibraryPanel(m_tabs, "librarypanel_left");
    m_filePanel->setFixedWidth(kPanelWidth);
    m_filePanel->setFileInfoShow(true);
    m_filePanel->setProtectShow(true);
    m_filePanel->setPatchLinkShow(true);
    m_filePanel->setListY(80);
    // These row counts, the console's index origin and the show flags hold only until a tab
    // change, when configurePanels sets them from the tab table.
    m_filePanel->setRowNumber(99);
    m_consolePanel = new CLibraryPanel(m_tabs, "librarypanel_right");
    m_consolePanel->setFixedWidth(kPanelWidth);
    m_consolePanel->setProtectShow(true);
    m_consolePanel->setPatchLinkShow(true);
    m_consolePanel->setListY(80);
    m_consolePanel->setRowNumber(100);
    m_consolePanel->setIndexOrigin(0);
    for (CLibraryPanel* panel : {m_filePanel, m_consolePanel}) {
        panel->setTriMarkImg(LibraryPictures::picture(LibraryPictures::kTriMark));
        panel->setCrossMarkImg(LibraryPictures::picture(LibraryPictures::kCrossMark));
        panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    // Four file buttons spaced 49 pixels apart. Each picture number starts a group of three, and
    // connectWidgets finds the buttons again by these object names.
    const char* const fileButtons[] = {"cOnOffButton21", "cOnOffButton22", "cOnOffButton23", "cOnOffButton24"};
    const int filePictures[] = {9, 12, 3, 6};
    const int fileXs[] = {11, 60, 109, 158};
    for (int i = 0; i < 4; ++i) {
        COnOffButton* button = makeButton(m_filePanel, fileButtons[i], filePictures[i], false);
        button->move(fileXs[i], 27);
    }
    m_fileName = new QLabel(m_filePanel);
    m_fileName->setObjectName(QStringLiteral("textLabel1_7"));
    m_fileName->setGeometry(8, 9, 193, 14);
    setBackground(m_fileName, kLabelColour);

    // The two panels sit side by side inside the tab widget, each at its fixed width.
    auto* panels = new QHBoxLayout(m_tabs);
    panels->setContentsMargins(11, 11 + 22, 11, 11);
    panels->setSpacing(10);
    panels->addWidget(m_filePanel);
    panels->addWidget(m_consolePanel);

    buildButtonColumn();
}

void Library::buildButtonColumn()
{
    m_unitLabel = new QLabel(m_decoration);
    m_unitLabel->setObjectName(QStringLiteral("textLabel_ch"));
    m_unitLabel->setFixedSize(38, 18);
    setBackground(m_unitLabel, kLabelColour);
    m_unitLabel->setFrameStyle(QFrame::Box);
    m_unitLabel->setLineWidth(2);
    m_unitLabel->setAlignment(Qt::AlignCenter);
    // PROTECT is the only checkable button of the five.
    m_store = makeButton(m_decoration, "store_button", 15, false);
    m_recall = makeButton(m_decoration, "recall_button", 18, false);
    m_clear = makeButton(m_decoration, "clear_button", 21, false);
    m_undo = makeButton(m_decoration, "undo_button", 24, false);
    m_protect = makeButton(m_decoration, "protect_button", 27, true);

    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    column->addSpacing(52);
    column->addWidget(m_unitLabel, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(m_store, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(m_recall, 0, Qt::AlignHCenter);
    column->addSpacing(54);
    column->addWidget(m_clear, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(m_undo, 0, Qt::AlignHCenter);
    column->addSpacing(27);
    column->addWidget(m_protect, 0, Qt::AlignHCenter);
    // The closing stretch holds the column to the top when the window grows taller.
    column->addStretch(1);

    auto* tabColumn = new QVBoxLayout();
    tabColumn->setSpacing(0);
    tabColumn->addSpacing(16);
    tabColumn->addWidget(m_tabs, 1);
    tabColumn->addSpacing(16);

    // The tab column takes all extra width; the button column keeps its natural width.
    auto* row = new QHBoxLayout(m_decoration);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(12);
    row->addLayout(tabColumn, 1);
    row->addLayout(column);
    row->addSpacing(4);
}

void Library::connectWidgets()
{
    // A press on the decoration or on either panel comes back as mousePressedOnLibWindow, which
    // both panels take in fixTitle.
    connect(m_decoration, &CDecorationPanel::mousePressed, this, &Library::mousePressed_bridge);
    connect(m_consolePanel, &CLibraryPanel::mousePressed, this, &Library::mousePressed_bridge);
    connect(m_filePanel, &CLibraryPanel::mousePressed, this, &Library::mousePressed_bridge);
    connect(this, &Library::mousePressedOnLibWindow, m_consolePanel, &CLibraryPanel::fixTitle);
    connect(this, &Library::mousePressedOnLibWindow, m_filePanel, &CLibraryPanel::fixTitle);
    connect(m_protect, &QAbstractButton::clicked, this, &Library::btnProtectClick);
    // Looks the file buttons up by the object names given in buildWidgets. A name out of step
    // gives a null sender and no connection.
    auto fileButton = [this](const char* name) {
        return m_filePanel->findChild<COnOffButton*>(QString::fromLatin1(name));
    };
    connect(fileButton("cOnOffButton21"), &QAbstractButton::clicked, m_filePanel, &CLibraryPanel::btnOpenClick);
    connect(fileButton("cOnOffButton22"), &QAbstractButton::clicked, m_filePanel, &CLibraryPanel::btnCloseClick);
    connect(fileButton("cOnOffButton23"), &QAbstractButton::clicked, m_filePanel, &CLibraryPanel::btnSaveClick);
    connect(fileButton("cOnOffButton24"), &QAbstractButton::clicked, m_filePanel, &CLibraryPanel::btnSaveAsClick);
    connect(m_store, &QAbstractButton::clicked, this, &Library::btnStoreClick);
    connect(m_recall, &QAbstractButton::clicked, this, &Library::btnRecallClick);
    connect(m_clear, &QAbstractButton::clicked, this, &Library::btnClearClick);
    connect(m_undo, &QAbstractButton::clicked, this, &Library::btnUndoClick);
    connect(m_filePanel, &CLibraryPanel::titleChange, this, &Library::changeFileName);
    // CLEAR also reaches both panels' setItemClear. Qt calls slots in connection order, so
    // btnClearClick runs before them.
    connect(m_clear, &QAbstractButton::clicked, m_consolePanel, &CLibraryPanel::setItemClear);
    connect(m_clear, &QAbstractButton::clicked, m_filePanel, &CLibraryPanel::setItemClear);
    // A user tab change reaches the console panel and changeTab. changeTab's tabChanged then
    // reaches the tab widget and both panels, so the console panel hears of the change twice. A
    // refused change re-emits the old tab, which moves them all back.
    connect(m_tabs, &COstTabWidget::tabChanged, m_consolePanel, &CLibraryPanel::changeTab);
    connect(m_tabs, &COstTabWidget::tabChanged, this, &Library::changeTab);
    connect(this, &Library::tabChanged, m_tabs, &COstTabWidget::changeTab);
    connect(this, &Library::tabChanged, m_filePanel, &CLibraryPanel::changeTab);
    connect(this, &Library::tabChanged, m_consolePanel, &CLibraryPanel::changeTab);
    for (CLibraryPanel* panel : {m_filePanel, m_consolePanel}) {
        connect(panel, &CLibraryPanel::getFocus, this, &Library::listFocusProxy);
        // Each panel can set the protect button's checked state directly.
        connect(panel, &CLibraryPanel::updateProtectControl, m_protect, &QAbstractButton::setChecked);
        connect(panel->list(), &QListWidget::itemSelectionChanged, this, &Library::listSelChangedProxy);
    }
}

void Library::setDialogs(NS_Utilities::IShellDialogs* dialogs)
{
    m_dialogs = dialogs;
    m_filePanel->list()->setDialogs(dialogs);
    m_consolePanel->list()->setDialogs(dialogs);
}

NS_Utilities::IShellDialogs& Library::dialogs() const
{
    // Falls back to the standard shell dialogs when setDialogs was not called or was given null.
    return m_dialogs != nullptr ? *m_dialogs : NS_Utilities::standardShellDialogs();
}

void Library::languageChange()
{
    setWindowTitle(QStringLiteral("Library"));
    m_tabs->setTitleString(QString::fromLatin1(kTabTitles));
    // Clears the text of every button, since the buttons show pictures only.
    for (COnOffButton* button : findChildren<COnOffButton*>()) {
        button->setText(QString());
    }
    m_fileName->setText(QString());
    m_consolePanel->setLibTitleString(QStringLiteral("INTERNAL DATA"));
    // The question mark stays until postInitialize reports the effect unit.
    m_unitLabel->setText(QStringLiteral("?"));
}

// ---- Set-up ---------------------------------------------------------------------------------------------

void Library::postInitialize(TMemAPIBasic& api)
{
    // Runs once; later calls are ignored, whatever API they pass.
    if (m_api != nullptr) {
        return;
    }
    m_api = &api;
    m_filePanel->setMemoryAPI(&api);
    m_consolePanel->setMemoryAPI(&api);
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSize(8);
    for (QWidget* widget : {static_cast<QWidget*>(m_filePanel), static_cast<QWidget*>(m_consolePanel),
                            static_cast<QWidget*>(m_fileName)}) {
        widget->setFont(small);
    }
    CSimpleNotifier* unit =
        createNotifier(&api, this, QStringLiteral("00kBackupKeySelect/kKeySelectEffUnit"), 0, nullptr);
    // The unit comes from the notifier, or from the API when the notifier reports kUnknownValue;
    // later changes arrive through valueChanged.
    handle_unitChange(unit->value() == CSimpleNotifier::kUnknownValue ? api.currentEffectUnit() : unit->value());
    connect(unit, &CSimpleNotifier::valueChanged, this, &Library::handle_unitChange);
    showStoreSwitches();
    connect(&api, &TMemAPIBasic::onlineStateChanged, this, &Library::onlineChanged);
}

void Library::redrawLibList()
{
    // Reloads the rows and protect status of both panels, console first.
    m_consolePanel->list()->reloadRows();
    m_filePanel->list()->reloadRows();
    m_consolePanel->reloadProtectStatus();
    m_filePanel->reloadProtectStatus();
}

// ---- Tabs ---------------------------------------------------------------------------------------------------

void Library::changeTab(int tab)
{
    // A repeat of the current tab, or an index outside 0 to kTabCount - 1, is ignored; this also
    // ends the echo that tabChanged sends back through the tab widget.
    if (tab == m_currentTab || tab < 0 || tab >= kTabCount) {
        return;
    }
    // true keeps the current tab, just as it keeps the window open in closeEvent. Re-emitting the
    // current tab moves the tab widget and panels back to it.
    if (queryCloseLibrary(false)) {
        emit tabChanged(m_currentTab);
        return;
    }
    m_currentTab = tab;
    emit tabChanged(tab);
    // The unit label is hidden during the reconfigure and shown again only where the new tab's row
    // asks for it.
    m_unitLabel->hide();
    configurePanels(tab);
    m_unitLabel->setVisible(kTabs[tab].unitLabel);
    m_protect->show();
    // The kind is read after configurePanels has set it on the console list.
    const bool focused = m_filePanel->list()->hasFocus() || m_consolePanel->list()->hasFocus();
    const int kind = m_consolePanel->list()->libraryKind();
    updateButtons(focused, kind, m_api != nullptr && m_api->isConsoleOnline());
    updateProtectButton(focused, kind);
}

void Library::configurePanels(int tab)
{
    const TabRow& row = kTabs[tab];
    m_filePanel->setIndexOrigin(row.fileOrigin);
    m_filePanel->setRowNumber(row.fileRows);
    m_filePanel->setProtectShow(row.fileProtect);
    m_filePanel->setPatchLinkShow(row.fileLinks);
    m_filePanel->list()->setLibraryKind(row.kind);
    m_consolePanel->setIndexOrigin(row.consoleOrigin);
    m_consolePanel->setRowNumber(row.consoleRows);
    m_consolePanel->setProtectShow(row.consoleProtect);
    m_consolePanel->setPatchLinkShow(row.consoleLinks);
    m_consolePanel->list()->setLibraryKind(row.kind);
}

void Library::updateProtectButton(bool listHasFocus, int kind)
{
    // Kinds other than scene and automix hide PROTECT. For those two it shows when a list has
    // focus and otherwise stays as it was, which after changeTab means shown.
    if (kind != kSceneKind && kind != kAutomixKind) {
        m_protect->hide();
    } else if (listHasFocus) {
        m_protect->show();
    }
}

void Library::updateButtons(bool, int, bool) {}

void Library::showStoreSwitches()
{
    m_decoration->setStoreSwVisible(true);
    m_recall->show();
    m_store->show();
}

void Library::hideStoreSwitches()
{
    m_decoration->setStoreSwVisible(false);
    m_recall->hide();
    m_store->hide();
}

bool Library::queryCloseLibrary(bool noCancel)
{
    return m_filePanel->list()->querySaveLibrary(noCancel);
}

// The file panel is tried first. A list counts only if it has focus and at least one selected row,
// and both outputs are null when neither does.
bool Library::focusedList(CLibraryPanel*& panel, CLibraryList*& list)
{
    panel = nullptr;
    list = nullptr;
    for (CLibraryPanel* side : {m_filePanel, m_consolePanel}) {
        if (side->list()->hasFocus() && side->list()->selectedCount() > 0) {
            panel = side;
            list = side->list();
            return true;
        }
    }
    return false;
}

// ---- Small slots ------------------------------------------------------------------------------------------

void Library::performRecall() {}
void Library::onlineChanged(bool) {}
void Library::listFocusProxy(bool) {}
void Library::listSelChangedProxy() {}

void Library::mousePressed_bridge()
{
    emit mousePressedOnLibWindow();
}

void Library::handle_unitChange(int unit)
{
    // Shown one-based: unit 0 reads 1.
    m_unitLabel->setText(QString::number(unit + 1));
}

void Library::changeFileName(const QString& name)
{
    m_fileName->setText(QLatin1Char(' ') + name);
}

// ---- Commands ---------------------------------------------------------------------------------------------

void Library::beginModal()
{
    // With no API both halves do nothing, so the pair may wrap calls made before postInitialize.
    if (m_api != nullptr) {
        m_api->trackModalDialog(false);
    }
}

void Library::endModal()
{
    if (m_api != nullptr) {
        m_api->trackModalDialog(true);
    }
}

void Library::warn(const QString& text)
{
    beginModal();
    // m_api is read for the caption; every caller here checks it first.
    dialogs().warning(this, m_api->mainCaption(), text);
    endModal();
}

bool Library::askStore()
{
    // A StoreConfirmation setting of 0 stores without asking.
    if (m_api->settings().value(TEditorSettings::StoreConfirmation).toInt() == 0) {
        return true;
    }
    beginModal();
    const bool yes = dialogs().question(this, m_api->mainCaption(), QStringLiteral("Storing. - Are you sure ?"), false) ==
                     NS_Utilities::IShellDialogs::kYes;
    endModal();
    return yes;
}

// Yes and No, No being the default and the escape button.
bool Library::askRecall(int number)
{
    // A RecallConfirmation setting of 0 recalls without asking; otherwise the confirmation service
    // asks, quoting the displayed number.
    if (m_api->settings().value(TEditorSettings::RecallConfirmation).toInt() == 0) {
        return true;
    }
    beginModal();
    const bool yes = ConfirmationService::current().confirm(
        this, m_api->mainCaption(), QStringLiteral("Recalling No. %1 - Are you sure ?").arg(number));
    endModal();
    return yes;
}

void Library::wakeTransmit()
{
    m_api->wakeExistingMemAPITask();
}

// The steps STORE and RECALL share: a focused list, a committed title, a memory API, automix idle
// and, on the automix tab, the console online.
bool Library::commandPrologue(CLibraryPanel*& panel, CLibraryList*& list)
{
    // The checks run in this order and stop at the first failure. Of these, only the missing focus
    // and the offline automix case show a warning here.
    if (!focusedList(panel, list)) {
        if (m_api != nullptr) {
            warn(QStringLiteral("Library is not Selected."));
        }
        return false;
    }
    list->editFocusOut();
    if (m_api == nullptr || !m_api->checkAutomixIdle()) {
        return false;
    }
    if (list->libraryKind() == kAutomixKind && !m_api->isConsoleOnline()) {
        warn(QStringLiteral("This does not work when offline."));
        return false;
    }
    return true;
}

void Library::btnStoreClick()
{
    CLibraryPanel* panel = nullptr;
    CLibraryList* list = nullptr;
    if (!commandPrologue(panel, list)) {
        return;
    }
    // Automix stores take a single row, which the list checks.
    if (list->libraryKind() == kAutomixKind && !list->checkSingleSelection()) {
        return;
    }
    // Stores only to a writable selection the user confirmed; the memory task is woken whether or
    // not anything was stored.
    if (list->selectionWritable() && askStore()) {
        beginModal();
        list->storeSelection(m_api->allMarks());
        endModal();
    }
    wakeTransmit();
}

void Library::btnRecallClick()
{
    CLibraryPanel* panel = nullptr;
    CLibraryList* list = nullptr;
    if (!commandPrologue(panel, list)) {
        return;
    }
    // The current row is both the row recalled and, plus the index origin, the number asked about:
    // origin 1 and row 4 ask about No. 5. The tests run left to right and stop at the first that
    // fails; effect libraries also need the panel's confirmSacrifice.
    const int row = list->currentRow();
    if (list->checkSingleSelection() && list->selectionHasData() && list->selectionUsable() &&
        askRecall(list->indexOrigin() + row) &&
        (list->libraryKind() != kEffectKind || panel->confirmSacrifice(row))) {
        beginModal();
        list->recallRow(row, m_api->allMarks());
        endModal();
    }
    wakeTransmit();
}

// The checks come first and may show their messages; the clear itself runs without a message box.
// The operators take the memory API's lock around each access themselves.
void Library::btnClearClick()
{
    CLibraryPanel* panel = nullptr;
    CLibraryList* list = nullptr;
    if (!focusedList(panel, list)) {
        if (m_api != nullptr) {
            warn(QStringLiteral("Library is not Selected."));
        }
        return;
    }
    list->editFocusOut();
    if (m_api == nullptr || !m_api->checkAutomixIdle()) {
        return;
    }
    // Unlike STORE and RECALL, this skips the offline test for automix; it needs a writable
    // selection that holds data.
    if (list->selectionWritable() && list->selectionHasData()) {
        beginModal();
        list->clearSelectedEntries();
        endModal();
    }
    wakeTransmit();
}

void Library::btnUndoClick()
{
    if (m_api == nullptr || !m_api->checkAutomixIdle()) {
        return;
    }
    beginModal();
    // Undo acts on the console list only; both lists and both protect states are reloaded after
    // it.
    m_consolePanel->list()->undoLast();
    endModal();
    redrawLibList();
}

// The button has toggled already; without a list to act on it goes back.
void Library::btnProtectClick()
{
    CLibraryPanel* panel = nullptr;
    CLibraryList* list = nullptr;
    if (!focusedList(panel, list)) {
        m_protect->toggle();
        if (m_api != nullptr) {
            warn(QStringLiteral("Library is not Selected."));
        }
        return;
    }
    list->editFocusOut();
    if (m_api == nullptr) {
        m_protect->toggle();
        return;
    }
    if (!m_api->checkAutomixIdle()) {
        return;
    }
    // Flips the selection's current protected state, but only for a selection that holds data, is
    // not read-only and is usable. The panel's protect status is reloaded in any case.
    if (list->selectionHasData() && !list->selectionReadOnly() && list->selectionUsable()) {
        beginModal();
        list->protectSelectedEntries(!list->selectionProtected());
        endModal();
    }
    panel->reloadProtectStatus();
}

// ---- Window events ----------------------------------------------------------------------------------------

bool Library::event(QEvent* event)
{
    if (event->type() == kShowMaximizedEvent) {
        QWidget* frame = parentWidget();
        // The frame moves to the top of its own parent and takes that parent's height at its own
        // width; the event counts as handled even with no frame.
        if (frame != nullptr && frame->parentWidget() != nullptr) {
            frame->move(frame->x(), 0);
            frame->resize(frame->width(), frame->parentWidget()->height());
        }
        return true;
    }
    return QWidget::event(event);
}

void Library::closeEvent(QCloseEvent* event)
{
    // A true answer from queryCloseLibrary keeps the window open.
    if (queryCloseLibrary(false)) {
        event->ignore();
    } else {
        event->accept();
    }
}
