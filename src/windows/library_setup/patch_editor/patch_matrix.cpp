/*
 * Builds and runs the Patch Editor window: a tab widget over a stack of five pages, patch grids
 * and guarded library buttons created from included tables, the INSERT page's layout, and the
 * EFFECT page on page 3. The constructor builds in a fixed order, because each step finds widgets
 * that earlier steps made, either by index or by object name. postInitialize binds the window to a
 * memory API once, pushes both pair-mode switches to every grid, and then initializes the effect
 * page. Buttons open grid and editor libraries, clear patches or run an auto setup after
 * confirmation; changing tab shows the matching page and focuses its first grid.
 */
#include "windows/library_setup/patch_editor/patch_matrix.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/simple_notifier.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/in_patch_library.h"
#include "memory/libraries/out_patch_library.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/chrome/decoration_panel.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "widgets/chrome/sw_guard.h"
#include "widgets/confirmation_service.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "windows/library_setup/patch/patch_matrix.h"
#include "windows/library_setup/patch_editor/lvn_patch_effect.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One patch grid. page is an index into m_pages; the three table ids, ball picture, direction and
// output patch are handed to the grid; the flags choose anchoring, a hidden vertical scroll bar
// and no row titles.
struct GridRow {
    const char* name;
    int page;
    const char* address;
    int rowTable;
    int colTable;
    int matrixTable;
    const char* ball;
    CPatchMatrix::ConnectDirection direction;
    bool anchored;
    bool verticalScrollOff;
    bool withoutRowTitles;
    int outputPatch;
};

// Row order is the grid index. connectWidgets and buildInsertPage take grids 0-4 by position
// (input, output, insert output, insert input, and the grid opened by cOnOffButton9), and
// languageChange binds grid i to row i's address.
constexpr GridRow kGrids[] = {
#define GRID(name, page, address, rowTable, colTable, matrixTable, ball, direction, anchored, vOff, noRows, output) \
    {name, page, address, rowTable, colTable, matrixTable, ball, CPatchMatrix::direction, anchored, vOff, noRows, output},
#include "windows/library_setup/patch_editor/patch_editor_grids.inc"
#undef GRID
};

// One library button: a guard width pixels wide at x, y on a page, anchored marginRight from the
// right edge, with the button centred inside it.
struct ButtonRow {
    int page;
    const char* guard;
    int x;
    int y;
    int width;
    int marginRight;
    const char* button;
    const char* off;
    const char* on;
};

constexpr ButtonRow kButtons[] = {
#define BUTTON(page, guard, x, y, width, marginRight, button, off, on) {page, guard, x, y, width, marginRight, button, off, on},
#include "windows/library_setup/patch_editor/patch_editor_buttons.inc"
#undef BUTTON
};

// Stack order follows this list, so index 2 is the INSERT page and index 3 the effect page.
const char* const kPageNames[] = {"page", "page_2", "page_3", "page_4", "page_5"};
constexpr int kEffectPage = 3;
const QColor kWindowColour(170, 170, 170);
const QColor kFrameColour(33, 20, 66);
const QColor kFrameTextColour(222, 223, 222);
constexpr int kGuardHeight = 14;
// The scene's pair-mode switches of inputs 1-48 (channel 0) and 49-96 (channel 1).
constexpr int kMatrixScenePairMode = 4;
constexpr int kPairModeParameter = 0;
// The request to show the window maximized, which the window answers by filling the workspace with its
// frame instead.
constexpr QEvent::Type kShowMaximizedEvent = QEvent::Type(28);

// A point size of 0 or less keeps the font's default size.
QFont dotFont(int number, int pointSize)
{
    QFont font(QStringLiteral("Ostrel Dot Font %1").arg(number));
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The tracking and on states share one picture, and the button is not checkable, so it acts as a
// push button.
COnOffButton* makeButton(QWidget* parent, const char* name, const char* off, const char* on)
{
    auto* button = new COnOffButton(parent, name);
    button->setCheckable(false);
    button->setText(QString());
    button->setOffState(NS_Utilities::loadPixmap(QString::fromLatin1(off)));
    button->setTrackingState(NS_Utilities::loadPixmap(QString::fromLatin1(on)));
    button->setOnState(NS_Utilities::loadPixmap(QString::fromLatin1(on)));
    return button;
}

// A library button centred in its guard.
void placeInGuard(CSwGuard* guard, COnOffButton* button)
{
    // Uses integer halves: a 38-wide button in a 45-wide guard sits at x = 3.
    button->move((guard->width() - button->width()) / 2, (guard->height() - button->height()) / 2);
}

// Looks through the mixer memory's libraries for one of type Library; no mixer memory counts as no
// library.
template <class Library>
bool holdsLibrary(const TMemAPI& api)
{
    const CMixerMemory* memory = api.mixerMemory();
    if (memory == nullptr) {
        return false;
    }
    for (CLibraryBase* library : memory->libraries()) {
        if (dynamic_cast<Library*>(library) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

PatchMatrix::PatchMatrix(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("PatchMatrix"));
    setMinimumSize(736, 497);
    setMaximumSize(32767, 32767);
    setBackground(this, kWindowColour);
    setFont(dotFont(1, 8));
    setFocusPolicy(Qt::NoFocus);
    // The order matters. Buttons and grids are parented to the pages, the INSERT page moves grids
    // 2 and 3 into its splitter, and languageChange and connectWidgets look up labels and buttons
    // by object name, so they run after every widget exists.
    buildPages();
    buildButtons();
    buildGrids();
    buildInsertPage();
    m_effectPage = new CLVNPatchEffect(m_pages[kEffectPage], "patchEffect");
    m_effectPage->setGeometry(2, 10, 675, 422);
    languageChange();
    // The final size is at least 737 x 642, or larger if the size hint asks for it.
    resize(QSize(737, 642).expandedTo(minimumSizeHint()));
    connectWidgets();
    connect(m_effectPage->libraryButton(), &QAbstractButton::clicked, this, &PatchMatrix::doLibOpen_Effects);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

PatchMatrix::~PatchMatrix() = default;

template <class T>
T* PatchMatrix::child(const char* name) const
{
    return findChild<T*>(QString::fromLatin1(name));
}

void PatchMatrix::buildPages()
{
    auto* panel = new CDecorationPanel(this, "cDecorationPanel1");
    panel->setArea2visible(false);
    panel->setAlignClient(true);
    m_tabs = new COstTabWidget(panel, "cOstTabWidget1");
    m_tabs->setGeometry(10, 16, 717, 611);
    setBackground(m_tabs, kWindowColour);
    m_tabs->setFont(dotFont(3, 0));
    m_stack = new QStackedWidget(m_tabs);
    m_stack->setObjectName(QStringLiteral("widgetStack1"));
    m_stack->setGeometry(13, 24, 694, 577);
    m_stack->setFont(dotFont(1, 0));
    m_stack->setFocusPolicy(Qt::NoFocus);
    // Each page is added to the stack and to m_pages in the same order, so both share one index.
    for (const char* pageName : kPageNames) {
        auto* page = new QWidget(m_stack);
        page->setObjectName(QString::fromLatin1(pageName));
        m_stack->addWidget(page);
        m_pages.append(page);
    }
    m_tabs->setAnchorMarginBottom(15);
    m_tabs->setAnchor(true);
    m_tabs->setWidgetStackMarginBottom(10);
    m_tabs->setWidgetStackAnchor(true);
}

void PatchMatrix::buildButtons()
{
    for (const ButtonRow& row : kButtons) {
        // Every button row uses the same guard height of 14; only the position, width and right
        // margin vary.
        auto* guard = new CSwGuard(m_pages[row.page], row.guard);
        guard->setGeometry(row.x, row.y, row.width, kGuardHeight);
        guard->setAnchorMarginRight(row.marginRight);
        guard->setAnchorRight(true);
        placeInGuard(guard, makeButton(guard, row.button, row.off, row.on));
    }
}

void PatchMatrix::buildGrids()
{
    // A row's flags act independently; grids without the anchored flag get no geometry here.
    for (const GridRow& row : kGrids) {
        auto* grid = new CPatchMatrix(m_pages[row.page], row.name);
        grid->setMouseTracking(true);
        grid->setFocusPolicy(Qt::ClickFocus);
        grid->setRowTitlesTableId(row.rowTable);
        grid->setColTitlesTableId(row.colTable);
        grid->setMatrixTableId(row.matrixTable);
        grid->setBallImg(NS_Utilities::loadPixmap(QString::fromLatin1(row.ball)));
        grid->setSignalDirection(row.direction);
        grid->setOutputPatch(row.outputPatch);
        if (row.verticalScrollOff) {
            grid->setMinimumSize(0, 0);
            grid->setVScrollBarSw(CPatchMatrix::AlwaysOff);
        }
        if (row.withoutRowTitles) {
            grid->setRowTitle1Width(0);
            grid->setRowTitle2Width(0);
        }
        if (row.anchored) {
            grid->setGeometry(2, 50, 691, 526);
            grid->setAnchorMarginRight(1);
            grid->setAnchorMarginBottom(1);
            grid->setAnchor(true);
        }
        m_grids.append(grid);
    }
}

void PatchMatrix::buildInsertPage()
{
    // Page 2 is laid out top to bottom: 24 pixels of space, a row of heads, and then the insert
    // grids filling the rest.
    QWidget* page = m_pages[2];
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("pageLayout"));
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(6);
    pageLayout->addSpacing(24);
    auto* heads = new QHBoxLayout();
    heads->setObjectName(QStringLiteral("layout1"));
    heads->setContentsMargins(0, 0, 0, 0);
    heads->setSpacing(6);
    // The row reads: 160 pixels of space, the INSERT OUTPUT label (at most 70 wide), the OUTPUT
    // PATCH frame, a stretching gap, the INPUT PATCH frame, the INSERT INPUT label, and 20 pixels
    // of space.
    heads->addSpacing(160);
    auto label = [page](const char* name) {
        auto* text = new QLabel(page);
        text->setObjectName(QString::fromLatin1(name));
        text->setScaledContents(true);
        return text;
    };
    // Each frame is a fixed 140 x 20 box with its title at the left and a 45-wide guard at x 80
    // holding the library button. The names are passed in so that connectWidgets and
    // languageChange can find these widgets.
    auto frame = [page](const char* name, const char* guardName, const char* buttonName, const char* labelName) {
        auto* box = new QFrame(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumSize(140, 20);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        box->setFrameShape(QFrame::NoFrame);
        setBackground(box, kFrameColour);
        auto* title = new QLabel(box);
        title->setObjectName(QString::fromLatin1(labelName));
        title->setGeometry(5, 1, 70, 20);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, kFrameTextColour);
        title->setPalette(palette);
        auto* guard = new CSwGuard(box, guardName);
        guard->setGeometry(80, 4, 45, kGuardHeight);
        placeInGuard(guard, makeButton(guard, buttonName, "4350_CHgt_4-1.png", "4351_CHgt_4-2.png"));
        return box;
    };
    QLabel* outputs = label("textLabel1_2");
    outputs->setMaximumWidth(70);
    heads->addWidget(outputs);
    heads->addWidget(frame("frame1", "cSwGuard8", "io_open_outpatch_library", "textLabel4_2"));
    // The empty label only keeps the two frames apart: it takes what room is left, however little.
    QLabel* gap = label("textLabel1_3");
    gap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    heads->addWidget(gap, 1);
    heads->addWidget(frame("frame2", "cSwGuard7", "io_open_inpatch_library", "textLabel3_2"));
    heads->addWidget(label("textLabel2_2"));
    heads->addSpacing(20);
    pageLayout->addLayout(heads, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("splitter1"));
    // Adding the grids reparents them to the splitter. They stay descendants of page 2, which
    // aboutToShowPage relies on when it looks for the page's grid.
    splitter->addWidget(m_grids[2]);
    splitter->addWidget(m_grids[3]);
    // The grids take every pixel the heads leave.
    pageLayout->addWidget(splitter, 1);
}

void PatchMatrix::connectWidgets()
{
    // These positions follow the kGrids rows.
    CPatchMatrix* inputs = m_grids[0];
    CPatchMatrix* outputs = m_grids[1];
    CPatchMatrix* insertOut = m_grids[2];
    CPatchMatrix* insertIn = m_grids[3];
    CPatchMatrix* direct = m_grids[4];
    auto clicked = [this](const char* name) { return child<COnOffButton>(name); };
    connect(m_tabs, &COstTabWidget::tabChanged, m_stack, &QStackedWidget::setCurrentIndex);
    // The two insert grids mirror each other: each passes its vertical scroll and line cursor to
    // the other, which keeps their rows aligned.
    connect(insertIn, &CPatchMatrix::vScrollSignal, insertOut, &CPatchMatrix::setVScroll);
    connect(clicked("cOnOffButton3"), &QAbstractButton::clicked, inputs, &CPatchMatrix::openInPatchLib);
    connect(clicked("cOnOffButton6"), &QAbstractButton::clicked, outputs, &CPatchMatrix::openOutPatchLib);
    connect(clicked("io_open_inpatch_library"), &QAbstractButton::clicked, insertIn, &CPatchMatrix::openInPatchLib);
    connect(clicked("io_open_outpatch_library"), &QAbstractButton::clicked, insertOut, &CPatchMatrix::openOutPatchLib);
    // Some buttons drive two actions: the grid's own library and the window's library editor.
    connect(clicked("cOnOffButton9"), &QAbstractButton::clicked, direct, &CPatchMatrix::openOutPatchLib);
    connect(clicked("cOnOffButton9"), &QAbstractButton::clicked, this, &PatchMatrix::doLibOpen_OutputPatch);
    connect(clicked("io_open_inpatch_library"), &QAbstractButton::clicked, this, &PatchMatrix::doLibOpen_InputPatch);
    connect(clicked("io_open_outpatch_library"), &QAbstractButton::clicked, this, &PatchMatrix::doLibOpen_OutputPatch);
    connect(clicked("autoSetupInputButton"), &QAbstractButton::clicked, this, &PatchMatrix::autoSetupInput);
    connect(clicked("autoSetupOutputButton"), &QAbstractButton::clicked, this, &PatchMatrix::autoSetupOutput);
    // A page shown through the stack, whatever caused the change, gets its first grid focused.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this](int index) { aboutToShowPage(m_stack->widget(index)); });
    connect(clicked("allClearInputButton"), &QAbstractButton::clicked, inputs, &CPatchMatrix::clearPatch);
    connect(clicked("allClearOutputButton"), &QAbstractButton::clicked, outputs, &CPatchMatrix::clearPatch);
    connect(insertOut, &CPatchMatrix::lineCursorMoveSignal, insertIn, &CPatchMatrix::moveVerticalCursor);
    connect(insertIn, &CPatchMatrix::lineCursorMoveSignal, insertOut, &CPatchMatrix::moveVerticalCursor);
    connect(insertOut, &CPatchMatrix::vScrollSignal, insertIn, &CPatchMatrix::setVScroll);
}

void PatchMatrix::languageChange()
{
    setWindowTitle(tr("Patch Editor"));
    child<QLabel>("textLabel1_2")->setText(tr("INSERT OUTPUT"));
    auto* insertInput = child<QLabel>("textLabel2_2");
    insertInput->setText(tr("INSERT INPUT"));
    // A label with scaled contents may be squeezed below its text; this one has the room to spare.
    insertInput->setMinimumWidth(insertInput->fontMetrics().horizontalAdvance(insertInput->text()) + 8);
    insertInput->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    child<QLabel>("textLabel4_2")->setText(tr("OUTPUT PATCH"));
    child<QLabel>("textLabel3_2")->setText(tr("INPUT PATCH"));
    // Every button in the window, including those built from kButtons, has its text cleared and
    // shows only pictures.
    for (COnOffButton* button : findChildren<COnOffButton*>()) {
        button->setText(QString());
    }
    // Grid i is bound to the address in row i of kGrids.
    for (int number = 0; number < kGridCount; ++number) {
        m_grids[number]->setNamedAddress(QString::fromLatin1(kGrids[number].address));
    }
}

// ---- The memory API -----------------------------------------------------------------------------------

void PatchMatrix::postInitialize(TMemAPIBasic& api)
{
    // A second call is ignored, so the notifiers and the effect page are set up only once.
    if (m_api != nullptr) {
        return;
    }
    m_api = &api;
    createNotifier(&api, this, QStringLiteral("00kScenePairMode/kPairMode"), 0, SLOT(handle_pairModeChange(int)));
    createNotifier(&api, this, QStringLiteral("01kScenePairMode/kPairMode"), 1, SLOT(handle_pairModeChange(int)));
    // The direct call pushes the current pair modes before any change arrives; the effect page is
    // initialized after that, with this window.
    handle_pairModeChange(0);
    m_effectPage->postInitialize(api, this);
}

void PatchMatrix::handle_pairModeChange(int ignored)
{
    (void)ignored;
    if (m_api == nullptr) {
        return;
    }
    // Unlike the effect page, this passes the raw switch values on to every grid without reducing
    // them to 0 or 1.
    const int first = m_api->getValue(kMatrixScenePairMode, kPairModeParameter, 0);
    const int second = m_api->getValue(kMatrixScenePairMode, kPairModeParameter, 1);
    for (CPatchMatrix* grid : m_grids) {
        grid->handlePairModeChange(first, second);
    }
}

void PatchMatrix::autoSetupInput()
{
    autoSetup(kInputPatch);
}

void PatchMatrix::autoSetupOutput()
{
    autoSetup(kOutputPatch);
}

void PatchMatrix::autoSetup(EPatch patch)
{
    // Auto setup needs the full TMemAPI and the matching patch library in mixer memory; without
    // either, the button does nothing.
    auto* api = dynamic_cast<TMemAPI*>(m_api);
    if (api == nullptr) {
        return;
    }
    const bool held = patch == kInputPatch ? holdsLibrary<CInPatchLibrary>(*api) : holdsLibrary<COutPatchLibrary>(*api);
    if (!held) {
        return;
    }
    // Modal-dialog tracking is off only while the confirmation is open, and it is turned back on
    // whether or not the patch was reset.
    api->trackModalDialog(false);
    if (ConfirmationService::current().confirm(this, api->mainCaption(), tr("Change Patch?"))) {
        if (patch == kInputPatch) {
            api->resetInputPatch();
        } else {
            api->resetOutputPatch();
        }
    }
    api->trackModalDialog(true);
    // Focus then goes to the grid of the patch in question: grid 0 for input, grid 1 for output.
    CPatchMatrix* grid = m_grids[patch == kInputPatch ? 0 : 1];
    if (!grid->hasFocus()) {
        grid->setFocus(Qt::OtherFocusReason);
    }
}

void PatchMatrix::doLibOpen_Effects()
{
    // All three library openers do nothing before postInitialize has stored an API.
    if (m_api != nullptr)
        m_api->editor_EffectLibrary(-1);
}

void PatchMatrix::doLibOpen_InputPatch()
{
    if (m_api != nullptr)
        m_api->editor_InPatchLibrary(-1);
}

void PatchMatrix::doLibOpen_OutputPatch()
{
    if (m_api != nullptr)
        m_api->editor_OutPatchLibrary(-1);
}

// ---- Tabs and pages -----------------------------------------------------------------------------------

CPatchMatrix* PatchMatrix::grid(int number) const
{
    // Numbers are 1-based: grid(1) is m_grids[0], and 0 or anything above kGridCount gives null.
    return number >= 1 && number <= kGridCount ? m_grids[number - 1] : nullptr;
}

int PatchMatrix::viewState() const
{
    // A negative current tab, meaning none, is reported as tab 0.
    return m_tabs->currentTab() < 0 ? 0 : m_tabs->currentTab();
}

void PatchMatrix::setViewState(int tab)
{
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    // After the tab changes, the page is also prepared directly, so its first grid gets focus.
    m_tabs->changeTab(tab);
    initTabs(tab);
}

void PatchMatrix::initTabs(int id)
{
    if (id < 0 || id >= kTabCount) {
        return;
    }
    // The tab number is used as a stack index, which matches the order in which the pages were
    // added.
    aboutToShowPage(m_stack->widget(id));
}

void PatchMatrix::aboutToShowPage(QWidget* page)
{
    if (page == nullptr) {
        return;
    }
    // The first grid in the form's order: the splitter of the INSERT page keeps its children in an
    // order of its own.
    for (CPatchMatrix* grid : m_grids) {
        // isAncestorOf searches all descendants, so grids inside the INSERT page's splitter still
        // count for page 2.
        if (page->isAncestorOf(grid)) {
            grid->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool PatchMatrix::event(QEvent* event)
{
    // The event is consumed even when there is no frame to resize; any other event goes to
    // QWidget.
    if (event->type() == kShowMaximizedEvent) {
        QWidget* frame = parentWidget();
        if (frame != nullptr && frame->parentWidget() != nullptr) {
            // The frame, not this widget, is moved to the top-left corner and sized to fill its
            // own parent.
            frame->move(0, 0);
            frame->resize(frame->parentWidget()->size());
        }
        return true;
    }
    return QWidget::event(event);
}
