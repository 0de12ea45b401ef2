/*
 * Shows the surround panner of one input channel, with its divergence and LFE dials and a name
 * editor, and follows the console's surround mode and bus assignment. The constructor wires the
 * form's widgets to each other and to the channel tracker; init fixes the window flags and size.
 * postInitialize takes the memory API once, clamps the tracked channel to an input and binds the
 * panner, dials, name observer and channel popup to it. It also makes watchers for the surround
 * mode, every bus assignment and two pair modes. Mode changes re-run stereoModeChange, which shows
 * the labels and preset keys the mode tables list. The preset keys write both panner coordinates
 * as one undoable change.
 */
#include "windows/mixer/surround_editor/surround_editor.h"

#include "link/memapi/editor_event_filter.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/panner/surround.h"
#include "widgets/controls/panner/surround_panel.h"

#include <QBuffer>
#include <QLabel>

namespace {

// The label that is shown under a mode, the format whose "%1" becomes a 1-based bus number, and
// the output code that the bus must carry.
struct ModeLabelRow {
    int mode;
    const char* label;
    const char* format;
    int output;
};

// A preset key that is shown under a mode.
struct ModeKeyRow {
    int mode;
    const char* key;
};

constexpr ModeLabelRow kModeLabels[] = {
#include "windows/mixer/surround_editor/surround_mode_labels.inc"
};

constexpr ModeKeyRow kModeKeys[] = {
#include "windows/mixer/surround_editor/surround_mode_keys.inc"
};

// Every bus label and preset key is hidden at the start of each stereoModeChange and shown again
// only through the mode tables.
const char* const kBusLabels[] = {"txt_L", "txt_C", "txt_R", "txt_Ls", "txt_Bs", "txt_Rs", "txt_LFE"};
const char* const kSpeakerKeys[] = {"se_TOPCENTER",   "se_TOPRIGHT",      "se_TOPLEFT",
                                    "se_BOTTOMRIGHT", "se_BOTTOMLEFT",    "se_BOTTOMCENTER",
                                    "se_BOTTOMRIGHT_2", "se_BOTTOMLEFT_2", "se_BOTTOMCENTER_2"};
// One parameter per surround mode 1-3; createBusAssignmentNotifiers puts the bus's two hex digits
// in front.
const char* const kBusAssignAddresses[] = {"kSetupSurrBusAssign/kSurr31BusAssign",
                                           "kSetupSurrBusAssign/kSurr51BusAssign",
                                           "kSetupSurrBusAssign/kSurr61BusAssign"};
// Several named addresses joined by semicolons, handed whole to the name observer and bound to the
// shown channel.
const char* const kNameAddress = "FEkInputChannelName/kChannelNameShort1;08FEkBusModuleName/kBusModuleNameShort1;"
                                 "0CFEkAUXModuleName/kAUXModuleNameShort1;08FEkMatrixModuleName/"
                                 "kMatrixModuleNameShort1;02FEkStereoOutModuleName/kStOutModuleNameShort1";

// The buses a mode's outputs go to, and the bus-assignment parameter of the mode: (0, 0) outside
// the surround modes.
struct ModeBuses {
    // The parameter index passed to getValue(kBusAssignElement, parameter, bus).
    int parameter;
    // Buses 0 to count-1 are searched for an output; 0 means no search.
    int count;
};

constexpr ModeBuses busesOf(int mode)
{
    switch (mode) {
    case 1:
        return {0, 4};
    case 2:
        return {1, 6};
    case 3:
        return {2, 7};
    default:
        return {0, 0};
    }
}

// The Qt 3 window-flag bits the window adds: stays on top, static contents, no erase on repaint.
constexpr unsigned kAddedFlags = 0xC01000;
// init tests only these two bits of kAddedFlags: one becomes the stays-on-top hint, the other the
// static-contents attribute.
constexpr unsigned kStaysOnTop = 0x1000;
constexpr unsigned kStaticContents = 0x400000;

// Applied to the channel popup as the last step of postInitialize.
constexpr int kChannelColumns = 12;

} // namespace

// connectForm runs before init. init clears m_api, so postInitialize can bind the window only
// after it.
SurroundEditor::SurroundEditor(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : SurroundEditorForm(parent, name, flags)
{
    connectForm();
    init();
}

SurroundEditor::~SurroundEditor() = default;

void SurroundEditor::init()
{
    // Clearing the API and the pair-mode watchers is what lets a later postInitialize run its full
    // set-up again.
    m_api = nullptr;
    if ((kAddedFlags & kStaysOnTop) != 0 && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    if ((kAddedFlags & kStaticContents) != 0)
        setAttribute(Qt::WA_StaticContents);
    // Fixes the window at the form's size at this moment.
    setFixedSize(width(), height());
    m_pairModeA = nullptr;
    m_pairModeB = nullptr;
}

// Pure widget-to-widget wiring that needs no memory API. The mode popup drives both the panel's
// layout and stereoModeChange, and a popup pick moves the tracker, which echoes its channel back
// into the popup.
void SurroundEditor::connectForm()
{
    auto* tracker = formWidget<CHardwareWidget>("HARDWARE");
    auto* channels = formWidget<CPopup>("se_channelPopup");
    auto* modes = formWidget<CPopup>("se_stereo_mode_popup");
    connect(tracker, &CHardwareWidget::channelChanged, channels, &CPopup::setSelection);
    connect(formWidget<COnOffButton>("se_channel_next"), &QAbstractButton::pressed, tracker,
            &CHardwareWidget::nextChannel);
    connect(formWidget<COnOffButton>("se_channel_prev"), &QAbstractButton::pressed, tracker,
            &CHardwareWidget::prevChannel);
    connect(modes, qOverload<int>(&CPopup::selectionChanged), formWidget<CSurroundPanel>("se_surroundPanel"),
            &CSurroundPanel::changeSurroundMode);
    connect(modes, qOverload<int>(&CPopup::selectionChanged), this, &SurroundEditor::stereoModeChange);
    connect(tracker, &CHardwareWidget::channelCustomName, formWidget<CNameEditor>("chName_display"),
            &CNameEditor::setText);
    connect(formWidget<CDial>("se_lfe_dial"), &CImageDial::textualValueChange,
            formWidget<CLabelDisplay>("se_lfe_display"), &CLabelDisplay::setText);
    // The divergence displays show the dials' raw values.
    auto* divDisplay = formWidget<CLabelDisplay>("se_div_display");
    connect(formWidget<CDial>("se_div_dial"), &QAbstractSlider::valueChanged, divDisplay,
            [divDisplay](int value) { divDisplay->setText(QString::number(value)); });
    auto* rearDisplay = formWidget<CLabelDisplay>("se_divr_display");
    connect(formWidget<CDial>("se_divr_dial"), &QAbstractSlider::valueChanged, rearDisplay,
            [rearDisplay](int value) { rearDisplay->setText(QString::number(value)); });
    connect(channels, qOverload<int>(&CPopup::selectionChanged), tracker, &CHardwareWidget::changeChannel);
    connect(formWidget<CSurround>("se_surround_widget"), &CSurround::textualPositionChange,
            formWidget<QLabel>("textLabel1"), &QLabel::setText);
    // The three "_2" keys run the same bottom presets as their counterparts, so both sets of
    // bottom keys send the same coordinates.
    const std::pair<const char*, void (SurroundEditor::*)()> presets[] = {
        {"se_TOPLEFT", &SurroundEditor::setTOPLEFT},           {"se_TOPRIGHT", &SurroundEditor::setTOPRIGHT},
        {"se_TOPCENTER", &SurroundEditor::setTOPCENTER},       {"se_BOTTOMLEFT", &SurroundEditor::setBOTTOMLEFT},
        {"se_BOTTOMRIGHT", &SurroundEditor::setBOTTOMRIGHT},   {"se_BOTTOMCENTER", &SurroundEditor::setBOTTOMCENTER},
        {"se_BOTTOMLEFT_2", &SurroundEditor::setBOTTOMLEFT},   {"se_BOTTOMRIGHT_2", &SurroundEditor::setBOTTOMRIGHT},
        {"se_BOTTOMCENTER_2", &SurroundEditor::setBOTTOMCENTER},
    };
    for (const auto& [key, slot] : presets)
        connect(formWidget<COnOffButton>(key), &QAbstractButton::pressed, this, slot);
}

// A second call with m_api already set does nothing. stereoModeChange is applied from the stored
// mode before the notifier exists, because setLabels reads m_api, which must be set first. Every
// control is bound to one channel, forced to 0 when the tracker holds no input channel.
void SurroundEditor::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    m_nameObserver = nullptr;
    m_api = &api;
    stereoModeChange(api.getValue(kSurroundModeElement, 0, 0));
    createNotifier(&api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0, SLOT(stereoModeChange(int)));

    auto* tracker = formWidget<CHardwareWidget>("HARDWARE");
    int channel = tracker->currentChannel();
    if (channel >= kInputChannels || channel < 0) {
        channel = 0;
        tracker->setChannelSilently(0);
    }
    // m_nameObserver was just cleared, so a new observer is made on each set-up that gets this
    // far.
    if (m_nameObserver == nullptr)
        m_nameObserver = new TNameObserver(this, QString::fromLatin1(kNameAddress), 0,
                                           TNameObserver::kShortNameLastParameter);
    // Needs the observer made just above; with a null observer its nameChange connection would
    // have nothing to attach to.
    connectPostInitialize();
    api.bindMemoryProxies(m_nameObserver, channel);
    api.bindMemoryProxies(formWidget(QStringLiteral("se_surround_widget")), channel);
    for (const char* control : {"se_div_dial", "se_divr_dial", "se_lfe_dial", "se_div_link"})
        api.bindMemoryProxies(formWidget(QString::fromLatin1(control)), channel);

    // The pair-mode watchers are made unbound with index -1 and bound to index 0 only at the end,
    // after the channel popup is bound.
    createBusAssignmentNotifiers();
    m_pairModeA = createNotifier(&api, this, QStringLiteral("00kScenePairMode/kPairMode"), -1,
                                 SLOT(handle_pairModeChanged()));
    m_pairModeB = createNotifier(&api, this, QStringLiteral("01kScenePairMode/kPairMode"), -1,
                                 SLOT(handle_pairModeChanged()));

    auto* channels = formWidget<CPopup>("se_channelPopup");
    api.bindMemoryProxies(channels, channel);
    formWidget<CPopup>("se_stereo_mode_popup")->setConfirmKind(CPopup::kSurroundModeChooser);
    channels->setConfirmKind(CPopup::kChannelChooser);
    channels->setButtonTextColor(QColor(255, 170, 0));
    api.bindMemoryProxies(m_pairModeA, 0);
    api.bindMemoryProxies(m_pairModeB, 0);
    channels->setColumnsCount(kChannelColumns);
}

// Qt::UniqueConnection keeps a repeated set-up from connecting a slot twice. A click on the
// divergence link clears the API's undo.
void SurroundEditor::connectPostInitialize()
{
    auto* name = formWidget<CNameEditor>("chName_display");
    connect(m_nameObserver, &TNameObserver::nameChange, this, &SurroundEditor::chName_bridge, Qt::UniqueConnection);
    connect(name, &CNameEditor::acceptEdit, this, &SurroundEditor::handle_fixNameEdit, Qt::UniqueConnection);
    connect(name, &CNameEditor::abortEdit, this, &SurroundEditor::handle_abortNameEdit, Qt::UniqueConnection);
    connect(formWidget<COnOffButton>("se_div_link"), &QAbstractButton::clicked, m_api, &TMemAPIBasic::killUndo,
            Qt::UniqueConnection);
}

// Bus n's assignment in each mode; "%02X" of the bus addresses its channel.
void SurroundEditor::createBusAssignmentNotifiers()
{
    // Makes 3 × 8 = 24 notifiers bound to index 0. Bus 3 under the 5.1 address, for example, gives
    // "03kSetupSurrBusAssign/kSurr51BusAssign".
    for (const char* address : kBusAssignAddresses) {
        for (int bus = 0; bus < 8; ++bus) {
            const QString named = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper()
                                  + QString::fromLatin1(address);
            createNotifier(m_api, this, named, 0, SLOT(handle_surroundModeChange(int)));
        }
    }
}

// Everything optional is hidden first, and then only the rows whose mode matches are shown, so
// leaving a mode never leaves its labels or keys behind. The argument may come from the popup or
// from the console.
void SurroundEditor::stereoModeChange(int mode)
{
    for (const char* label : kBusLabels)
        formWidget(QString::fromLatin1(label))->hide();
    for (const char* key : kSpeakerKeys)
        formWidget(QString::fromLatin1(key))->hide();
    formWidget(QStringLiteral("se_divr_dial"))->hide();
    formWidget(QStringLiteral("se_divr_display"))->hide();
    formWidget(QStringLiteral("se_div_link"))->hide();
    for (const ModeLabelRow& row : kModeLabels) {
        if (row.mode != mode)
            continue;
        auto* label = formWidget<QLabel>(row.label);
        label->show();
        setLabels(row.format, *label, row.output);
    }
    for (const ModeKeyRow& row : kModeKeys) {
        if (row.mode == mode)
            formWidget(QString::fromLatin1(row.key))->show();
    }
    auto* rearDial = formWidget<CDial>("se_divr_dial");
    auto* rearDisplay = formWidget(QStringLiteral("se_divr_display"));
    auto* link = formWidget(QStringLiteral("se_div_link"));
    // The rear divergence dial, its display and the link key exist only under 6.1; elsewhere they
    // are hidden and disabled.
    const bool sixOne = mode == CSurroundPanel::T6_1Channel;
    rearDial->setVisible(sixOne);
    rearDisplay->setVisible(sixOne);
    rearDial->setEnabled(sixOne);
    rearDial->setDisableDblBuffering(sixOne);
    link->setEnabled(sixOne);
    link->setVisible(sixOne);
}

// The bus is looked up under the console's stored mode, not the mode being shown. The lowest bus
// carrying the output wins. In mode 1, output 2 with bus 3 assigned 2 turns "%1" into "4". If no
// bus carries the output, or the output is past the mode's count, the text stays as it was.
void SurroundEditor::setLabels(const char* format, QLabel& label, int output)
{
    if (m_api == nullptr)
        return;
    const ModeBuses buses = busesOf(m_api->getValue(kSurroundModeElement, 0, 0));
    if (output < 0 || output >= buses.count)
        return;
    for (int bus = 0; bus < buses.count; ++bus) {
        if (m_api->getValue(kBusAssignElement, buses.parameter, bus) == output) {
            label.setText(tr(format).replace(QStringLiteral("%1"), QString::number(bus + 1)));
            return;
        }
    }
}

// The value of the changed assignment is ignored; every label is worked out again from the stored
// mode.
void SurroundEditor::handle_surroundModeChange(int unused)
{
    (void)unused;
    if (m_api != nullptr)
        stereoModeChange(m_api->getValue(kSurroundModeElement, 0, 0));
}

// The tracker answers the console's selection while it follows it; when that is no input channel,
// the channel the tracker holds itself (set to 0 when the window opened on another channel) is the
// one shown, as for the tracker's own stepping.
int SurroundEditor::trackedChannel() const
{
    auto* tracker = formWidget<CHardwareWidget>("HARDWARE");
    const int tracked = tracker->currentChannel();
    return tracked >= 0 && tracked < kInputChannels ? tracked : tracker->ownChannel();
}

// Prefers the tracker's input channel, then the popup's choice, and gives -1 when neither is an
// input. Callers must then skip the write.
int SurroundEditor::shownChannel() const
{
    const int tracked = trackedChannel();
    if (tracked >= 0 && tracked < kInputChannels)
        return tracked;
    const int chosen = formWidget<CPopup>("se_channelPopup")->selection();
    return chosen >= 0 && chosen < kInputChannels ? chosen : -1;
}

// Both coordinates go out as one paired change, so neither the console nor an observer sees the
// new x with the old y, and the change reaches the console like a drag of the panner.
void SurroundEditor::setCoordinate(int x, int y)
{
    if (m_api == nullptr)
        return;
    if (auto* panner = formWidget<CSurround>("se_surround_widget"))
        m_api->pushUndoSnapshot(makeUndoSnapshot(panner, 0), true, true, false);
    const int channel = shownChannel();
    if (channel < 0)
        return;
    m_api->setValuesTogether(kSurroundElement, channel, {{kSurroundX, x}, {kSurroundY, y}}, m_api->allMarks(), 1);
}

void SurroundEditor::setTOPLEFT()
{
    // Negative x is left and positive y is top; each preset puts the panner at a corner or edge
    // midpoint of the ±kLimit square.
    setCoordinate(-CSurround::kLimit, CSurround::kLimit);
}

void SurroundEditor::setTOPCENTER()
{
    setCoordinate(0, CSurround::kLimit);
}

void SurroundEditor::setTOPRIGHT()
{
    setCoordinate(CSurround::kLimit, CSurround::kLimit);
}

void SurroundEditor::setBOTTOMRIGHT()
{
    setCoordinate(CSurround::kLimit, -CSurround::kLimit);
}

void SurroundEditor::setBOTTOMCENTER()
{
    setCoordinate(0, -CSurround::kLimit);
}

void SurroundEditor::setBOTTOMLEFT()
{
    setCoordinate(-CSurround::kLimit, -CSurround::kLimit);
}

// Only long-name changes reach the editor; short-name updates are dropped.
void SurroundEditor::chName_bridge(bool shortName, const QString& name)
{
    if (!shortName)
        formWidget<CNameEditor>("chName_display")->setText(name);
}

// The long name is written only when the text was edited, and the modified flag is cleared so the
// same text is not written twice.
void SurroundEditor::handle_fixNameEdit()
{
    auto* editor = formWidget<CNameEditor>("chName_display");
    if (m_nameObserver == nullptr || editor == nullptr)
        return;
    if (editor->isModified()) {
        m_nameObserver->setName(false, editor->text());
        editor->setModified(false);
    }
    giveUpNameFocus();
}

void SurroundEditor::handle_abortNameEdit()
{
    auto* editor = formWidget<CNameEditor>("chName_display");
    if (m_nameObserver == nullptr || editor == nullptr)
        return;
    // Throws the edit away by restoring the observer's current long name.
    editor->setText(m_nameObserver->getName(false));
    editor->setModified(false);
    giveUpNameFocus();
}

// Moves focus to the window only when the editor holds it, so other widgets keep their focus.
void SurroundEditor::giveUpNameFocus()
{
    auto* editor = formWidget<CNameEditor>("chName_display");
    if (editor->hasFocus()) {
        editor->clearFocus();
        setFocus();
    }
}

void SurroundEditor::handle_pairModeChanged()
{
    if (m_pairModeA == nullptr || m_pairModeB == nullptr)
        return;
    auto* channels = formWidget<CPopup>("se_channelPopup");
    // The popup's name table depends on both pair modes. With values 0 and 1, A = 1 and B = 0
    // gives offset 1, B alone gives 2, and both give 3. The shown channel's text is then selected
    // again in the new table.
    channels->setTableId(kChannelNameTable + m_pairModeA->value() + 2 * m_pairModeB->value());
    const int channel = shownChannel();
    if (channel >= 0)
        channels->setSelectText(channel);
}
