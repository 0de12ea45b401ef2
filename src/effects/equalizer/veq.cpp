/*
 * Builds the equaliser editor from its widget and property tables, then wires each dial to its
 * readout, the close bar, the flat button, the zoom buttons and the low and high type dials.
 * initEditor records the open and closed heights that the close bar switches between.
 * layoutGraphSection moves the bar and background only after a toggle has cleared m_layoutApplied,
 * so refreshes that call it again don't shift them twice. A press on the flat button pushes one
 * group undo snapshot of the listed controls before the graph flattens, and the button's timer
 * runs the defaults while it is held.
 */
#include "effects/equalizer/veq.h"

#include "effects/equalizer/veq_graph.h"
#include "link/memapi/mem_api_basic.h"
#include "ui_support/utilities_undo.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/hotspot_label.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QTimer>

#include <vector>

namespace {

// The widget and property rows come from included tables; build, applyGeometry and apply all read
// them.
constexpr FormWidgetRow kWidgets[] = {
#include "effects/equalizer/veq_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "effects/equalizer/veq_properties.inc"
};

// The response graph is the form's own class.
QWidget* makeGraph(QWidget* parent, const char* name)
{
    return new CVEQGraph(parent, name);
}

// Maps the class name used in the widget table to makeGraph, so that the builder can create the
// graph.
constexpr FormWidgetMaker kOwnMakers[] = {
    {"CVEQGraph", makeGraph},
};

// Dial to the label that shows its value text.
constexpr std::pair<const char*, const char*> kValueLabels[] = {
    {"volumeDialQ1", "Q1Label"}, {"volumeDialQ2", "Q2Label"}, {"volumeDialQ3", "Q3Label"}, {"volumeDialQ4", "Q4Label"},
    {"volumeDialF1", "F1_Label"}, {"volumeDialF2", "F2Label"}, {"volumeDialF3", "F3_Label"}, {"volumeDialF4", "F4_Label"},
    {"volumeDialF5", "F5_Label"}, {"volumeDialF6", "F6_Label"}, {"volumeDialG1", "G1Label"}, {"volumeDialG2", "G2Label"},
    {"volumeDialG3", "G3Label"}, {"volumeDialG4", "G4Label"}, {"volumeDialG5", "G5Label"}, {"volumeDialG6", "G6Label"},
    {"volumeDialL", "volInLabel"}, {"volumeDialR", "volOutLabel"},
};

// The controls of the flat button's undo step, in order (the graph last).
constexpr const char* kFlatUndoControls[] = {
    "volumeDialLC", "volumeDialQ1", "volumeDialQ2", "volumeDialQ3", "volumeDialQ4", "volumeDialHC",
    "sw1Toggle",    "sw2Toggle",    "sw3Toggle",    "sw4Toggle",    "sw5Toggle",    "sw6Toggle",
    "volumeDialL",  "volumeDialR",  "typeToggle",   "VEQGraphBG",
};

// Set at 8 points as the window's type in the constructor; showReadout starts from that type.
const char* const kFont = "Ostrel Dot Font 1";
// The smallest type a readout takes for a text wider than itself, in pixels.
constexpr int kSmallestPixels = 6;

// The console right-aligns its value texts in fixed columns ("+  9.0dB", "160 Hz"): the narrow
// readouts show them without the blanks ("+9.0dB", "160Hz").
QString readoutText(const QString& text)
{
    // Works on a copy, because remove changes its string in place. For example, "+  9.0dB" becomes
    // "+9.0dB".
    return QString(text).remove(QLatin1Char(' '));
}

// Shows a value text whole: in the window's type when it fits the readout, else (a Q of 10 and
// above, a frequency in kHz) in an outline type from the readout's height down to kSmallestPixels,
// the largest that fits its width.
void showReadout(CLabelDisplay* readout, const QString& text, const QFont& windowType)
{
    QFont type = windowType;
    // The check reads type each time, so it measures with the size the loop has just set.
    const auto fits = [&] { return QFontMetrics(type).horizontalAdvance(text) <= readout->width(); };
    if (!fits()) {
        // Outline rendering lets the type take the arbitrary pixel sizes that the loop tries.
        type.setStyleStrategy(QFont::ForceOutline);
        // Tries sizes from one pixel above the readout's height down to kSmallestPixels. With a
        // height of 12 it tries 13, 12, ... 6. If nothing fits, 6 stays set.
        for (int pixels = readout->height() + 1; pixels >= kSmallestPixels; --pixels) {
            type.setPixelSize(pixels);
            if (fits())
                break;
        }
    }
    // Setting the font only when it differs means an unchanged font isn't set again on every value
    // change.
    if (type != readout->font())
        readout->setFont(type);
    readout->setText(text);
}

} // namespace

// The order matters: build creates the named widgets that languageChange's property writes and
// connectForm's lookups need, and finishConstruction comes last.
VeQ::VeQ(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(530, kFullHeight), kToolFlags)
    , m_form(this, kOwnMakers)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    buildWidgets();
    languageChange();
    connectForm();
    finishConstruction(name);
}

VeQ::~VeQ() = default;

CVEQGraph* VeQ::graph() const
{
    // Looks the graph up by object name on each call.
    return formWidget<CVEQGraph>(QStringLiteral("VEQGraphBG"));
}

void VeQ::buildWidgets()
{
    m_form.build(kWidgets);
    graph()->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void VeQ::languageChange()
{
    setWindowTitle(tr("Quorvel5"));
    // Reapplies the whole property table, so texts and pictures follow a language change. Writes
    // that a widget refuses collect in refusedProperties.
    m_form.apply(kProperties);
}

void VeQ::connectForm()
{
    // The readout is the context object, so each connection ends when its readout is destroyed.
    // font() is read when the signal arrives, not when the connection is made.
    for (const auto& [dial, label] : kValueLabels) {
        auto* readout = formWidget<CLabelDisplay>(QString::fromLatin1(label));
        connect(formWidget<CDial>(QString::fromLatin1(dial)), &CDial::textualValueChange, readout,
                [this, readout](const QString& text) { showReadout(readout, readoutText(text), font()); });
    }
    connect(formWidget<CHotspotLabel>(QStringLiteral("closeBarLabel")), &CHotspotLabel::hotspotClicked, this,
            &VeQ::handleCloseBar);
    auto* flat = formWidget<CToggleControl>(QStringLiteral("flatToggle"));
    // A press starts flattening and the hold timer; the release stops the timer, so the defaults
    // follow only while the button is held.
    connect(flat, &CToggleControl::pressed, this, &VeQ::startFlatSeq);
    connect(flat, &CToggleControl::released, this, &VeQ::resetFlatTimer);
    connect(formWidget<CToggleControl>(QStringLiteral("zoomInButton")), &CToggleControl::pushed, graph(),
            &CVEQGraph::doZoomIn);
    connect(formWidget<CToggleControl>(QStringLiteral("zoomOutButton")), &CToggleControl::pushed, graph(),
            &CVEQGraph::doZoomOut);
    auto* low = formWidget<CDial>(QStringLiteral("volumeDialLC"));
    // The low dial's type drives both the G1 readout's visibility and the graph's band-1 gain
    // display; the high dial does the same for band 6.
    connect(low, &CDial::valueChanged, this, &VeQ::handleChageLowFilterType);
    connect(low, &CDial::valueChanged, graph(), &CVEQGraph::setG1Status);
    auto* high = formWidget<CDial>(QStringLiteral("volumeDialHC"));
    connect(high, &CDial::valueChanged, this, &VeQ::handleChangeHighFilterType);
    connect(high, &CDial::valueChanged, graph(), &CVEQGraph::setG6Status);
}

// The switches start off without writing: nothing is bound yet.
void VeQ::initEditor()
{
    // Marking the layout as applied keeps the first refreshWhileWorking from moving the bar. The
    // heights come from the built window: 400 open gives 400 - 192 = 208 closed.
    m_layoutApplied = true;
    m_fullHeight = height();
    m_closedHeight = m_fullHeight - kSectionHeight;
    m_closed = false;
    setFixedSize(width(), m_fullHeight);
    for (const char* name : {"sw1Toggle", "sw2Toggle", "sw3Toggle", "sw4Toggle", "sw5Toggle", "sw6Toggle",
                             "driveCleanToggle", "typeToggle"})
        formWidget<CToggleControl>(QString::fromLatin1(name))->setState(false);
    m_form.applyGeometry(kWidgets);
}

void VeQ::postInitialize(TMemAPIBasic& api)
{
    CEffectEditorFrame::postInitialize(api);
    graph()->update();
}

void VeQ::refreshWhileWorking()
{
    // Mappings need the API's value ranges, so they are built once an API exists; later calls
    // return early.
    if (TMemAPIBasic* api = memoryAPI())
        graph()->buildParamMappings(*api);
    layoutGraphSection();
    applyFixedSize();
}

void VeQ::layoutGraphSection()
{
    auto* bar = formWidget<QWidget>(QStringLiteral("closeBarLabel"));
    auto* background = formWidget<QWidget>(QStringLiteral("backGround"));
    // Negative when closing, so the bar moves up and the background shrinks by 192; opening
    // reverses both.
    const int shift = m_closed ? -kSectionHeight : kSectionHeight;
    // Only right after a toggle. Refreshes also call this method, and moving again would shift the
    // bar twice.
    if (!m_layoutApplied) {
        bar->move(bar->x(), bar->y() + shift);
        background->setFixedHeight(background->height() + shift);
    }
    for (const char* name : {"VEQGraphBG", "zoomOutButton", "zoomInButton"})
        formWidget<QWidget>(QString::fromLatin1(name))->setVisible(!m_closed);
    m_layoutApplied = true;
}

void VeQ::applyFixedSize()
{
    setFixedSize(width(), m_closed ? m_closedHeight : m_fullHeight);
}

void VeQ::handleCloseBar()
{
    // Clearing m_layoutApplied lets layoutGraphSection apply the shift exactly once for this
    // toggle.
    m_closed = !m_closed;
    m_layoutApplied = false;
    layoutGraphSection();
    applyFixedSize();
}

void VeQ::setBarStatus(bool closed)
{
    // Toggling only on a real change keeps a repeated view state from flipping the section back.
    if (closed == m_closed)
        return;
    handleCloseBar();
}

void VeQ::startFlatSeq()
{
    // Without an API the undo step is skipped, but the timer still starts and the graph still
    // flattens.
    if (TMemAPIBasic* api = memoryAPI()) {
        std::vector<TMemProxy*> proxies;
        for (const char* name : kFlatUndoControls)
            proxies.push_back(dynamic_cast<TMemProxy*>(formWidget(QString::fromLatin1(name))));
        // A null snapshot pushes nothing.
        if (QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(proxies.data(), int(proxies.size()), 0))
            api->pushUndoSnapshot(snapshot, true, true, false);
    }
    // The timer starts before the flat, so a button held for the whole interval then runs
    // doDefault.
    setFlatTimer();
    graph()->doFlat();
}

void VeQ::setFlatTimer()
{
    // Created once and parented to the window; the QPointer becomes null if the timer is deleted.
    if (m_flatTimer == nullptr) {
        m_flatTimer = new QTimer(this);
        connect(m_flatTimer, &QTimer::timeout, graph(), &CVEQGraph::doDefault);
    }
    // An active timer is not restarted, so a second press doesn't delay the pending doDefault. A
    // QTimer repeats by default, which makes doDefault run again on every interval while the
    // button is held.
    if (!m_flatTimer->isActive())
        m_flatTimer->start(m_flatInterval);
}

void VeQ::resetFlatTimer()
{
    // Only stops the timer; the same timer serves the next press.
    if (m_flatTimer != nullptr)
        m_flatTimer->stop();
}

void VeQ::showOuterGain(const char* dial, const char* label, int type)
{
    // Types above 1 count as having a gain. Type 2 enables and shows the gain dial's readout; type
    // 0 or 1 disables the dial and hides the readout.
    const bool shelf = type > 1;
    auto* gainDial = formWidget<QWidget>(QString::fromLatin1(dial));
    auto* gainLabel = formWidget<CLabelDisplay>(QString::fromLatin1(label));
    gainDial->setEnabled(shelf);
    gainLabel->setEnabled(shelf);
    gainLabel->setVisible(shelf);
    if (shelf)
        gainLabel->setText(gainLabel->text());
}

void VeQ::handleChageLowFilterType(int type)
{
    // The low band's outer gain is G1.
    showOuterGain("volumeDialG1", "G1Label", type);
}

void VeQ::handleChangeHighFilterType(int type)
{
    // The high band's outer gain is G6.
    showOuterGain("volumeDialG6", "G6Label", type);
}
