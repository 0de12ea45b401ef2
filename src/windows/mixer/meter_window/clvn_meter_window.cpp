/*
 * Runs the meter window: five pages in a stack, selected through a tab picture switcher. When the
 * memory API arrives, the meter rows are cloned from template meters and every meter is bound to
 * an index. After that, two meter-mode watchers and two pair-mode watchers rebind meters in place.
 * A mode change keeps each meter's index and swaps its address, reduction flag and page picture. A
 * pair-mode change remaps the indexes of one 48-meter block on the input page. m_api must be set
 * before any watcher is made, and each watcher's current value is applied before it is connected.
 */
#include "windows/mixer/meter_window/clvn_meter_window.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pair_mode.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/displays/meter_rows.h"
#include "widgets/controls/displays/pixmap_switcher.h"

#include <QAbstractButton>
#include <QStackedWidget>

namespace {

constexpr FormWidgetRow kWidgets[] = {
#include "windows/mixer/meter_window/meter_window_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "windows/mixer/meter_window/meter_window_properties.inc"
};

constexpr FormPropertyRow kBindings[] = {
#include "windows/mixer/meter_window/meter_window_bindings.inc"
};

// Chooses which cloning routine a row uses; kDirect binds the template itself and makes no copies.
enum class MeterRowBuilder { kRow, kGrouped, kBlocked, kNumbered, kDirect };

struct MeterRowSpec {
    // Object name of the template meter the row is built from.
    const char* templ;
    MeterRowBuilder builder;
    // first and count are the row's starting index and meter count. a and b are extra arguments
    // whose meaning and order depend on the builder.
    int first;
    int count;
    int a;
    int b;
};

constexpr MeterRowSpec kRows[] = {
#include "windows/mixer/meter_window/meter_window_rows.inc"
};

// Page order here sets tab numbers: tab 0 is the input page, tab 1 the master page.
constexpr std::array<const char*, CLVNMeterWindow::kPageCount> kPages = {
    "WPageInputCH", "WPageMaster", "WPageEffect1_8", "WPageEffect1_2", "WPageStereo"};
// Frame k holds page k's meters and background; pageFrame looks frames up by page number.
constexpr std::array<const char*, CLVNMeterWindow::kPageCount> kFrames = {
    "input_meter_frame", "master_meter_frame", "effectInOut1_8_frame", "efffect_inOut_frame_1_2", "frame5"};

// The meter modes: level, compressor gain reduction, gate gain reduction (input page only).
constexpr std::array<const char*, 3> kModeAddresses = {
    "FEkMeterInputRaw/kMeterChannel;08FEkMeterBusRaw/kMeterChannel;0CFEkMeterAUXRaw/kMeterChannel;"
    "08FEkMeterMatrixRaw/kMeterChannel;02FEkMeterStereoRaw/kMeterChannel",
    "FEkMeterInputRaw/kMeterCompGR;08FEkMeterBusRaw/kMeterCompGR;0CFEkMeterAUXRaw/kMeterCompGR;"
    "08FEkMeterMatrixRaw/kMeterCompGR;02FEkMeterStereoRaw/kMeterCompGR",
    "FEkMeterInputRaw/kMeterGateGR",
};

// Each of the two pair-mode blocks covers 48 input-page indexes.
constexpr int kPairBlock = 48;
const char* const kFont = "Ostrel Dot Font 1";

int bindIndex(const CMeter* meter)
{
    // A meter's bind index is its channel plus its segment offset; rebinding reuses it so a meter
    // stays at its place.
    return meter->channel() + meter->segmentOffset();
}

} // namespace

CLVNMeterWindow::CLVNMeterWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("CLVNMeterWindow"));
    setFont(QFont(QString::fromLatin1(kFont), 8));
    m_form.build(kWidgets);
    auto* stack = widgetStack();
    for (const char* page : kPages)
        stack->addWidget(m_form.widget(QString::fromLatin1(page)));
    for (const char* display : {"positionDisplay1", "positionDisplay2"})
        m_form.widget(QString::fromLatin1(display))->lower();
    languageChange();
    m_form.applyGeometry(kWidgets);
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    auto* tabs = formWidget<CPixmapSwitcher>(QStringLiteral("tabSwitcher"));
    // The switcher reports tab choices, and changeTab writes the page back to it.
    connect(tabs, &CPixmapSwitcher::indexChanged, this, &CLVNMeterWindow::tabChanged);
    connect(this, &CLVNMeterWindow::changeTab, tabs, &CPixmapSwitcher::setCurrentImage);
    init();
}

CLVNMeterWindow::~CLVNMeterWindow() = default;

QStackedWidget* CLVNMeterWindow::widgetStack() const
{
    return formWidget<QStackedWidget>(QStringLiteral("meterWidgetStack"));
}

QWidget* CLVNMeterWindow::pageFrame(int page) const
{
    if (page < 0 || page >= kPageCount)
        return nullptr;
    return m_form.widget(QString::fromLatin1(kFrames[size_t(page)]));
}

void CLVNMeterWindow::init()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_StaticContents);
    setFixedSize(size());
    m_pageIds.clear();
    // Stores each page's stack index in kPages order, so tabChanged can turn a tab number into a
    // stack index.
    for (const char* page : kPages)
        m_pageIds.append(widgetStack()->indexOf(m_form.widget(QString::fromLatin1(page))));
    // -1 matches no page, so the first valid tab report always switches pages.
    m_currentPage = -1;
    // Both blocks start unpaired, so an initial pair value of 0 causes no rebinding.
    m_pairModes = {0, 0};
}

void CLVNMeterWindow::languageChange()
{
    setWindowTitle(tr("Meter"));
    for (const FormPropertyRow& row : kProperties)
        m_form.applyProperty(m_form.widget(QString::fromLatin1(row.name)), row.property, tr(row.value));
    m_form.apply(kBindings);
    // Every button except the two choosers loses its text.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindChildrenRecursively)) {
        if (button->objectName() != QLatin1String("cPopup1") && button->objectName() != QLatin1String("cPopup1_2"))
            button->setText(QString());
    }
}

void CLVNMeterWindow::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    // Uses the parameter directly, since m_api is still null here; setting m_api afterwards lets
    // watch() work.
    buildMeterRows(api);
    m_api = &api;
    // Bound at once; each watcher's current value is applied before it is connected.
    CSimpleNotifier* input = watch("00kSetupMeterSetup/kMeterSetupModeInput", 0);
    handle_meterModeInputChange(input->value());
    connect(input, &CSimpleNotifier::valueChanged, this, &CLVNMeterWindow::handle_meterModeInputChange);
    CSimpleNotifier* master = watch("00kSetupMeterSetup/kMeterSetupModeMaster", 0);
    handle_meterModeMasterChange(master->value());
    connect(master, &CSimpleNotifier::valueChanged, this, &CLVNMeterWindow::handle_meterModeMasterChange);
    for (int block = 0; block < 2; ++block) {
        // Block 0 watches the first pair-mode address and block 1 the second;
        // handle_pairModeChange reads the block back from the watcher's channel.
        CSimpleNotifier* pair = watch(block == 0 ? "00kScenePairMode/kPairMode" : "01kScenePairMode/kPairMode", block);
        handle_pairModeChange(pair->value(), pair);
        connect(pair, &CSimpleNotifier::valueChangedObj, this, &CLVNMeterWindow::handle_pairModeChange);
    }
}

CSimpleNotifier* CLVNMeterWindow::watch(const char* address, int index)
{
    // No slot is given; callers connect the watcher's signals themselves.
    return createNotifier(m_api, this, QString::fromLatin1(address), index, nullptr);
}

// The copies are children of the template's frame.
void CLVNMeterWindow::buildMeterRows(TMemAPIBasic& memoryAPI)
{
    TMemAPIBasic* api = &memoryAPI;
    for (const MeterRowSpec& row : kRows) {
        auto* templ = formWidget<CMeter>(QString::fromLatin1(row.templ));
        // Copies go into the template's parent frame, so they belong to that page's frame.
        QWidget* frame = templ->parentWidget();
        switch (row.builder) {
        case MeterRowBuilder::kRow:
            cloneMeterRow(frame, api, templ, row.first, row.count);
            break;
        case MeterRowBuilder::kGrouped:
            cloneMeterRowGrouped(frame, api, templ, row.first, row.count, row.a);
            break;
        case MeterRowBuilder::kBlocked:
            cloneMeterRowBlocked(frame, api, templ, row.first, row.count, row.a, row.b);
            break;
        case MeterRowBuilder::kNumbered:
            cloneMeterRowNumbered(frame, api, templ, row.first, row.b, row.count, row.a);
            break;
        case MeterRowBuilder::kDirect:
            api->bindMemoryProxies(templ, row.first);
            break;
        }
    }
}

void CLVNMeterWindow::tabChanged(int page)
{
    // A report of the page already shown, or of a page outside 0 to 4, does nothing.
    if (page == m_currentPage || page < 0 || page >= m_pageIds.size())
        return;
    m_currentPage = page;
    widgetStack()->setCurrentIndex(m_pageIds[page]);
    emit changeTab(page);
}

QString CLVNMeterWindow::modeAddress(int mode)
{
    const bool known = mode >= 0 && mode < int(kModeAddresses.size());
    // Any mode outside 0 to 2 falls back to level metering: mode 5 gets the mode-0 addresses.
    return QString::fromLatin1(kModeAddresses[size_t(known ? mode : 0)]);
}

bool CLVNMeterWindow::modeReduction(int mode)
{
    return mode == 1 || mode == 2;
}

void CLVNMeterWindow::setMeterMode(QWidget* page, int mode)
{
    if (m_api == nullptr || page == nullptr)
        return;
    const QString address = modeAddress(mode);
    const bool reduction = modeReduction(mode);
    // Each meter keeps its index; only its address and reduction flag change, and then it is bound
    // again at that index.
    for (CMeter* meter : page->findChildren<CMeter*>()) {
        const int index = bindIndex(meter);
        meter->detach();
        meter->setNamedAddress(address);
        meter->setReductionMode(reduction);
        m_api->bindMemoryProxies(meter, index);
    }
}

void CLVNMeterWindow::handle_meterModeInputChange(int mode)
{
    QWidget* frame = pageFrame(kInputPage);
    setMeterMode(frame, mode);
    // Mode 0 loads the level picture, and every other mode the gain-reduction picture.
    CachedBackground::setWindowPicture(
        frame, NS_Utilities::loadPixmap(mode == 0 ? QStringLiteral("MeterCLVNInputCH_2.png") : QStringLiteral("MeterCLVNInputCHGR_2.png")));
}

void CLVNMeterWindow::handle_meterModeMasterChange(int mode)
{
    QWidget* frame = pageFrame(kMasterPage);
    setMeterMode(frame, mode);
    CachedBackground::setWindowPicture(
        frame, NS_Utilities::loadPixmap(mode == 0 ? QStringLiteral("MeterCLVNMaster_2.png") : QStringLiteral("MeterCLVNMasterGR_2.png")));
}

// Each call maps the meters' current indexes, so switching on and off alternate; the stored value
// keeps a repeated value from mapping twice.
void CLVNMeterWindow::handle_pairModeChange(int value, CSimpleNotifier* watcher)
{
    if (watcher == nullptr)
        return;
    const int block = watcher->channel();
    // Only blocks 0 and 1 count, and a value equal to the stored one does nothing.
    if (block < 0 || block > 1 || value == m_pairModes[size_t(block)])
        return;
    // Block 0 covers indexes 0 to 47, block 1 covers 48 to 95. For block 1 with value 1, meters 48
    // to 95 are remapped in pair mode.
    rebindMeters(pageFrame(kInputPage), kPairBlock * block, kPairBlock * block + kPairBlock, value != 0);
    m_pairModes[size_t(block)] = value;
}

void CLVNMeterWindow::rebindMeters(QWidget* page, int first, int end, bool pairMode)
{
    if (m_api == nullptr || page == nullptr)
        return;
    for (CMeter* meter : page->findChildren<CMeter*>()) {
        const int index = bindIndex(meter);
        // The range is half-open, so a meter at index end is left alone.
        if (index < first || index >= end)
            continue;
        meter->detach();
        m_api->bindMemoryProxies(meter, NS_Utilities::mapPairModeIndex(index, pairMode, true, true));
    }
}
