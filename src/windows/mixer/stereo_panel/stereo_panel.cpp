/*
 * Builds the console's master-section panel from compiled-in tables and, once postInitialize hands
 * it the memory API, keeps it in step with the console. The constructor lays out widgets, texts
 * and named addresses and wires the fader text and the stereo/surround switch. postInitialize then
 * makes the watchers before binding the panel, because that binding also binds them. After that,
 * changes to surround mode or bus assignment rebind the surround meters to the buses carrying
 * their roles. The scene, select, on-key and online watchers each refresh one display.
 */
#include "windows/mixer/stereo_panel/stereo_panel.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/button_group.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/radio_button.h"

#include <QLabel>

namespace {

// Widget rows built by m_form.build and placed again by applyGeometry once the texts are set.
constexpr FormWidgetRow kWidgets[] = {
#include "windows/mixer/stereo_panel/stereo_panel_widgets.inc"
};

// Translatable property rows: each value goes through tr and is applied in languageChange.
constexpr FormPropertyRow kProperties[] = {
#include "windows/mixer/stereo_panel/stereo_panel_properties.inc"
};

// Named-address rows applied after the texts on every languageChange, before postInitialize binds
// anything.
constexpr FormPropertyRow kBindings[] = {
#include "windows/mixer/stereo_panel/stereo_panel_bindings.inc"
};

// Role code → meter for surround modes 1 (3-1), 2 (5.1) and 3 (6.1).
constexpr std::array<std::array<const char*, 7>, 3> kRoleMeters = {{
    {"meter_3_1_L", "meter_3_1_R", "meter_3_1_C", "meter_3_1_S", "", "", ""},
    {"meter_5_1_L", "meter_5_1_R", "meter_5_1_LS", "meter_5_1_RS", "meter_5_1_C", "meter_5_1_LFE", ""},
    {"meter_6_1_L", "meter_6_1_R", "meter_6_1_LS", "meter_6_1_RS", "meter_6_1_C", "meter_6_1_BS", "meter_6_1_LFE"},
}};
// The buses read under each surround mode, and the assignment parameter of each.
constexpr std::array<int, 3> kRoleCount = {4, 6, 7};
// Indexed by surround mode minus one, like kRoleMeters, and joined to a bus number in
// makeWatchers.
constexpr std::array<const char*, 3> kBusAssignParameters = {"kSurr31BusAssign", "kSurr51BusAssign", "kSurr61BusAssign"};
// Index 0 is the stereo meter frame, shown for mode 0 or any mode outside 1-3; indexes 1-3 are the
// frames of surround modes 1-3.
constexpr std::array<const char*, 4> kMeterFrames = {"StSurrMeter1", "StSurrMeter2", "StSurrMeter3", "StSurrMeter4"};

// The family applied to the whole panel at point size 8 in the constructor.
const char* const kFont = "Ostrel Dot Font 1";

} // namespace

StereoPanel::StereoPanel(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this)
{
    // Without a name the object name falls back to the class name.
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("StereoPanel"));
    setFont(QFont(QString::fromLatin1(kFont), 8));
    m_form.build(kWidgets);
    // Texts are set before applyGeometry so the layout pass sees them, and the resize then keeps
    // the designed size unless the minimum size hint is larger.
    languageChange();
    m_form.applyGeometry(kWidgets);
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connect(formWidget<CFader>(QStringLiteral("master_stereo_fader")), &CFader::textualValueChange,
            formWidget<CLabelDisplay>(QStringLiteral("fader_display")), &CLabelDisplay::setText);
    connect(formWidget<CRadioButton>(QStringLiteral("stereoRadioButton")), &QAbstractButton::clicked, this,
            &StereoPanel::setStereoMode);
    connect(formWidget<CRadioButton>(QStringLiteral("surrRadioButton")), &QAbstractButton::clicked, this,
            &StereoPanel::setSurroundMode);
}

StereoPanel::~StereoPanel() = default;

ButtonGroup* StereoPanel::buttonGroup() const
{
    return formWidget<ButtonGroup>(QStringLiteral("buttonGroup"));
}

// Every button under the panel ends with empty text, whatever text the property rows gave it,
// because the clearing loop runs last.
void StereoPanel::languageChange()
{
    setWindowTitle(tr("Form1"));
    for (const FormPropertyRow& row : kProperties) {
        QWidget* widget = m_form.widget(QString::fromLatin1(row.name));
        m_form.applyProperty(widget, row.property, tr(row.value));
    }
    m_form.apply(kBindings);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setText(QString());
}

// The order matters: the watchers must exist before bindMemoryProxies(this, 0) so that binding
// reaches them. The fader is then bound a second time with index 124, the stereo channel. The
// surround switch is set from the bound mode before its own notifier is made.
void StereoPanel::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    m_api = &api;
    auto* tracker = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    connect(tracker, &CHardwareWidget::connectionChanged, this, &StereoPanel::handleConnectionChange);
    // Sets the indicator once at start-up; afterwards the tracker's connectionChanged signal keeps
    // it current.
    handleConnectionChange(tracker->isOnline() ? 1 : 0);
    makeWatchers();
    api.connectOnlineChanged(this, SLOT(handle_onlineOfflineMenuItem(bool)));
    connect(formWidget<COnOffButton>(QStringLiteral("master_online_indicator")), &QAbstractButton::clicked, this,
            &StereoPanel::handleButtonStateChanged);
    api.bindMemoryProxies(this, 0);
    api.bindMemoryProxies(formWidget(QStringLiteral("master_stereo_fader")), kStereoChannel);
    handleSurroundChanged(surroundMode());
    createNotifier(&api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0,
                   SLOT(handleSurroundChanged(int)));
}

CSimpleNotifier* StereoPanel::watch(const char* address, const char* slot)
{
    return createNotifier(m_api, this, QString::fromLatin1(address), -1, slot);
}

// Made unbound: the panel's binding binds them with everything else, and their first values arrive
// while it refreshes.
void StereoPanel::makeWatchers()
{
    m_sceneLastWatcher = watch("00kBackupMemoryScene/kMemSceneLast", SLOT(handleSceneChange(int)));
    m_sceneEditWatcher = watch("00kBackupMemoryScene/kMemSceneEditFlag", SLOT(handleSceneChange(int)));
    watch("00kBackupKeySelect/kKeySelectSelCh", SLOT(handleSelectChange(int)));
    m_modeWatcher = watch("00kSceneSurroundMode/kSurroundMode", SLOT(handle_surroundModeChanged(int)));
    // Makes 3 × 8 = 24 watchers, one per mode and bus. Bus 5 under the 5.1 parameter, for example,
    // gives "05kSetupSurrBusAssign/kSurr51BusAssign". All of them lead to the same full
    // recomputation.
    for (int bus = 0; bus < kBusCount; ++bus) {
        for (size_t mode = 0; mode < kBusAssignParameters.size(); ++mode) {
            const QString address = QStringLiteral("0%1kSetupSurrBusAssign/%2").arg(bus).arg(QLatin1String(kBusAssignParameters[mode]));
            m_busAssignWatchers[mode][size_t(bus)] =
                createNotifier(m_api, this, address, -1, SLOT(handle_SetupSurrBusAssign(int)));
        }
    }
    m_stereoOnWatcher = watch("00kStereoChannelDSPOn/kChannelOn", SLOT(handleGroupMasterMuteChanged()));
}

int StereoPanel::surroundMode() const
{
    // Reads 0 (stereo) while the watchers do not exist yet.
    return m_modeWatcher != nullptr ? m_modeWatcher->value() : 0;
}

const std::array<const char*, 7>& StereoPanel::roleMeters(int mode)
{
    // Out-of-range modes are clamped rather than rejected: mode 0 or below gives the 3-1 set, and
    // mode 5 clamps to 3 and gives the 6.1 set at index 2.
    return kRoleMeters[size_t(qBound(1, mode, 3) - 1)];
}

// The new value is ignored: one bus's change can move several roles, so every meter of the current
// mode is worked out again.
void StereoPanel::handle_SetupSurrBusAssign(int value)
{
    (void)value;
    handle_surroundModeChanged(surroundMode());
}

// Each surround meter shows the bus that carries its role; when two buses carry one role the higher
// bus wins, and a role no bus carries keeps the bus of its own number. Codes outside the mode's
// roles are passed by.
void StereoPanel::handle_surroundModeChanged(int mode)
{
    for (const char* frame : kMeterFrames)
        formWidget(QString::fromLatin1(frame))->hide();
    // Also covers calls that come before postInitialize, when no API exists to rebind with.
    if (mode < 1 || mode > 3 || m_api == nullptr) {
        formWidget(QString::fromLatin1(kMeterFrames[0]))->show();
        return;
    }
    const size_t set = size_t(mode - 1);
    std::array<int, kBusCount> busOfRole{0, 1, 2, 3, 4, 5, 6, 7};
    // Later buses overwrite earlier ones. In mode 2, if buses 2 and 5 both report code 2, role 2
    // ends on bus 5. If no bus reports code 4, role 4 stays on bus 4. A code of 7 or -1 is
    // skipped.
    for (int bus = 0; bus < kRoleCount[set]; ++bus) {
        CSimpleNotifier* watcher = m_busAssignWatchers[set][size_t(bus)];
        const int code = watcher != nullptr ? watcher->value() : bus;
        if (code >= 0 && code < kRoleCount[set])
            busOfRole[size_t(code)] = bus;
    }
    for (int role = 0; role < kRoleCount[set]; ++role)
        rebindMeter(formWidget<CMeter>(QString::fromLatin1(kRoleMeters[set][size_t(role)])), busOfRole[size_t(role)]);
    // The frame is shown only after all of its meters are rebound.
    formWidget(QString::fromLatin1(kMeterFrames[size_t(mode)]))->show();
}

// The meter is detached before its address changes and then bound with the bus as its index. Bus 5
// gives "05kMeterBusRaw/kMeterChannel" with two hex digits.
void StereoPanel::rebindMeter(CMeter* meter, int bus)
{
    meter->detach();
    meter->setNamedAddress(QStringLiteral("%1kMeterBusRaw/kMeterChannel").arg(bus, 2, 16, QLatin1Char('0')));
    m_api->bindMemoryProxies(meter, bus);
}

// The stored scene is shown one lower, padded to two digits. lastScene 5 gives " 04", 12 gives "
// 11", and 0 gives the " Ud" text. A trailing '.' marks an edited scene, and a space otherwise.
QString StereoPanel::sceneText(int lastScene, bool edited)
{
    const int n = lastScene - 1;
    const QChar end = edited ? QLatin1Char('.') : QLatin1Char(' ');
    if (n < 0)
        return QStringLiteral(" Ud") + end;
    return QStringLiteral(" %1%2").arg(n < 10 ? QStringLiteral("0") : QString()).arg(n) + end;
}

void StereoPanel::handleSceneChange(int value)
{
    (void)value;
    // Both watchers are read together, so nothing is shown until makeWatchers has made both of
    // them.
    if (m_sceneLastWatcher == nullptr || m_sceneEditWatcher == nullptr)
        return;
    formWidget<QLabel>(QStringLiteral("scene_display"))
        ->setText(sceneText(m_sceneLastWatcher->value(), m_sceneEditWatcher->value() != 0));
}

// The select key follows the selection through its own binding; a selected stereo channel is only
// shown, never written back.
void StereoPanel::handleSelectChange(int channel)
{
    // Any other selected channel leaves the select key alone.
    if (channel == kStereoChannel || channel == kStereoChannel + 1)
        formWidget<COnOffButton>(QStringLiteral("master_select"))->handleStateChangedSilent(channel);
}

void StereoPanel::setSurroundMode()
{
    applySoundMode(kSoundSurround);
}

void StereoPanel::setStereoMode()
{
    applySoundMode(kSoundStereo);
}

// The editor's sound mode (setting 12); the mixer windows follow its announcement.
void StereoPanel::applySoundMode(int mode)
{
    if (m_api != nullptr)
        m_api->setSoundMode(mode == kSoundSurround ? kSoundSurround : kSoundStereo);
}

void StereoPanel::handleConnectionChange(int connected)
{
    // The indicator is lit only when all four hold, so it stays dark before postInitialize. A
    // connected tracker alone is not enough either: the user must be online too.
    const bool on = connected != 0 && formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"))->isOnline() &&
                    m_api != nullptr && m_api->isUserOnline();
    formWidget<COnOffButton>(QStringLiteral("master_online_indicator"))->setChecked(on);
}

// Reached from the API's online announcement and from a click on the indicator. The API is set
// first so that the indicator check reads the new online state.
void StereoPanel::handle_onlineOfflineMenuItem(bool on)
{
    if (m_api != nullptr)
        m_api->setOnline(on);
    handleConnectionChange(on ? 1 : 0);
}

void StereoPanel::handleButtonStateChanged()
{
    // Passes on the checked state the click has just toggled, which turns a click into a request
    // to go online or offline.
    handle_onlineOfflineMenuItem(formWidget<COnOffButton>(QStringLiteral("master_online_indicator"))->isChecked());
}

void StereoPanel::handleGroupMasterMuteChanged()
{
    if (m_stereoOnWatcher == nullptr)
        return;
    const bool on = m_stereoOnWatcher->value() != 0;
    // Exactly one of the two on-key pictures is visible at any time.
    formWidget(QStringLiteral("on"))->setVisible(on);
    formWidget(QStringLiteral("onGray"))->setVisible(!on);
}

void StereoPanel::handleSurroundChanged(int mode)
{
    // Only mode 0 counts as stereo: the usable surround radio is swapped for its disabled twin,
    // and the view switch and the editor's sound mode are forced to stereo. A nonzero mode only
    // re-enables the surround radio and leaves the chosen view as it is.
    const bool stereo = mode == 0;
    formWidget(QStringLiteral("surrRadioButtonDisable"))->setVisible(stereo);
    formWidget(QStringLiteral("surrRadioButton"))->setVisible(!stereo);
    if (stereo) {
        buttonGroup()->setButton(0);
        setStereoMode();
    }
}
