/*
 * Builds the editor for the shown effect unit in one pass. The first call takes the memory API
 * from the first unit button, and wireOnce then connects unit, load, sample-rate and watcher
 * signals a single time. Each build sets m_effectUnit, then m_working, and every later step reads
 * both through unitValue and effectType. Panels and watchers are bound to the unit, and titles,
 * dial slots and meters are shown or hidden to match. Anything left hidden is then released from
 * the API.
 */
#include "effects/generic/generic_editor.h"

#include "effects/frame/effect_editor_frame.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_param_info.h"
#include "link/memapi/mem_api.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "memory/tables/named_address_registry.h"
#include "widgets/button_group.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/panner/surround.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QSignalBlocker>

#include <array>
#include <string>

// QtWarningMsg is the category's default threshold, so the qCDebug build trace stays silent unless
// logging rules enable it.
Q_LOGGING_CATEGORY(lcGenericBuild, "calvan.effects.generic.build", QtWarningMsg)

// Building the editor for one effect unit: which groups the unit's effect type uses, what each dial
// is bound to and how it is labelled, the special panels bound to the unit, the meter panels and
// the title area.

using namespace EffectElements;

namespace {

// Named address of the unit selection, watched only outside slave mode, where a change calls
// handle_unitChange.
const QString kUnitSelection = QStringLiteral("00kBackupKeySelect/kKeySelectEffUnit");
const QString kDisappeared = QStringLiteral("This Effect Disappeared!");
// Each dial's value-text table id is 4096 + 256 * unit + slot. Unit 2, slot 5 gives 4096 + 512 + 5
// = 4613. Slots stay below 132, which is under 256, so ids of different units never overlap.
constexpr int kValueTextKeyBase = 4096;
constexpr int kValueTextKeyUnitStep = 256;
// Only the low byte of the stored effect type counts. For example 0x131 reads as 0x31 (49).
constexpr int kTypeMask = 0xFF;
// The name observer covers parameters 0 through 15 of the title address.
constexpr int kNameFirstParameter = 0;
constexpr int kNameLastParameter = 15;

// The panels that the build binds to the unit as wholes, in binding order (watchers are bound in
// between, see bindPanelsToUnit).
constexpr const char* kUnitPanelsBeforeWatchers[] = {
    "bypassButton", "tempoMIDIClockButton", "soloGroup", "GR_51", "radioInOutMeterGroup",
    "plyRecGroup",  "largeMeter",           "smallMeter", "GR",
};
constexpr const char* kUnitPanelsAfterWatchers[] = {
    "NEXOR5Group", "FlatButton", "FRotGroup", "posSurround", "erSurround", "revSurround",
};

// The panels that a build may hide; a hidden one is released from the memory API.
constexpr const char* kHideablePanels[] = {
    "mix_bypass", "tempoGroup", "plyRecGroup", "rev51Group", "triggerGroup", "soloGroup", "GR",
    "GR_51", "NEXOR5Group", "FRotGroup", "largeMeter", "smallMeter", "radioInOutMeterGroup",
    "radioButtonGroup", "radioButtonGroupPervo",
};

// Reads the model's Latin-1 text, trims both ends and collapses inner runs of whitespace to one
// blank.
QString simplified(const char* text)
{
    return QString::fromLatin1(text).simplified();
}

} // namespace

// ---- The build ------------------------------------------------------------------------------------

void genericEditor::buildUI(int unit)
{
    // m_api stays null when effect_1 is missing or has no TMemAPI, so the build returns with
    // nothing done and the next call tries again.
    if (m_api == nullptr) {
        auto* first = formWidget<CRadioButton>(QStringLiteral("effect_1"));
        auto* api = first != nullptr ? dynamic_cast<TMemAPI*>(first->memoryAPI()) : nullptr;
        if (api == nullptr)
            return;
        m_api = api;
        // Reached only on the call that first sets m_api, so the connections are made once.
        wireOnce(*api);
    }
    TMemAPI& api = *m_api;
    // This must come before every step below, because unitValue and effectType read m_effectUnit.
    m_effectUnit = m_slave ? unit : api.currentEffectUnit();
    const int shown = m_effectUnit;
    // m_working must be known before the labels, slots and meters, which all show or hide on it.
    updateEffectState(shown);
    qCDebug(lcGenericBuild) << "build for unit" << shown << "type" << effectType() << "working" << m_working;
    bindPanelsToUnit(api, shown);
    updateEffectLabels(shown);
    buildParameterSlots(shown);
    updateMeterGroups(shown);
    updateLibraryButton();
    // Runs last, after every visibility decision, because it releases whatever is hidden at this
    // point.
    releaseHiddenPanels();
    setFrzPrgBarMax(api.getValue(kBackupCurrentFs, kCurrentFs, 0));
    // Both handlers are called with 0 so the freeze bar and the meter source refresh for the new
    // unit.
    handle_FrzPrgBarChanged(0);
    handle_FxMeterInOutChanged(0);
}

void genericEditor::wireOnce(TMemAPI& api)
{
    // In slave mode the eight unit buttons lose their named addresses and effect_1 is checked.
    // Unit changes then come through the unit group's clicked signal instead of the selection
    // watcher.
    if (m_slave) {
        for (int number = 1; number <= 8; ++number) {
            auto* button = formWidget<CRadioButton>(QStringLiteral("effect_%1").arg(number));
            button->setNamedAddress(QString());
        }
        formWidget<CRadioButton>(QStringLiteral("effect_1"))->setChecked(true);
        // currentUnitGroup() is null until setCalvan or setPervo has run. UniqueConnection keeps a
        // repeated call from doubling the slot.
        if (ButtonGroup* group = currentUnitGroup())
            connect(group, &ButtonGroup::clicked, this, &genericEditor::handle_radioButtonGroup, Qt::UniqueConnection);
    } else {
        // Dropping any earlier connection first leaves exactly one effectLoaded connection, even
        // if this code runs again.
        disconnect(&api, qOverload<int>(&TMemAPIBasic::effectLoaded), this, nullptr);
        connect(&api, qOverload<int>(&TMemAPIBasic::effectLoaded), this, &genericEditor::effectLoaded);
        m_unitWatcher = createNotifier(&api, this, kUnitSelection, 0, nullptr);
        connect(m_unitWatcher.data(), &CSimpleNotifier::valueChanged, this, &genericEditor::handle_unitChange);
    }
    if (CSimpleNotifier* rate = api.sampleRateNotifier())
        connect(rate, &CSimpleNotifier::valueChanged, this, &genericEditor::handle_sampleFreqChanged,
                Qt::UniqueConnection);
    // Only watchers that do not yet exist are created.
    createWatchers(api);
}

// Creates a notifier for one named address and routes each value change to the given slot. The
// notifier is given this editor as an argument.
CSimpleNotifier* genericEditor::makeWatcher(TMemAPIBasic& api, const char* address, void (genericEditor::*slot)(int))
{
    CSimpleNotifier* watcher = createNotifier(&api, this, QString::fromLatin1(address), 0, nullptr);
    connect(watcher, &CSimpleNotifier::valueChanged, this, slot);
    return watcher;
}

// Each watcher is created only while its pointer is null, so repeated calls add nothing. Meter
// position and surround mode both feed handle_FxMeterInOutChanged.
void genericEditor::createWatchers(TMemAPIBasic& api)
{
    if (m_utilityWatcher.isNull())
        m_utilityWatcher = makeWatcher(api, "FEkEffect/kEffectUtility", &genericEditor::handle_utilityChanged);
    if (m_typeWatcher.isNull())
        m_typeWatcher = makeWatcher(api, "FEkEffect/kEffectType", &genericEditor::handle_effectTypeChanged);
    if (m_roomSizeWatcher.isNull())
        m_roomSizeWatcher = makeWatcher(api, "FEkEffect/kEffectParam6", &genericEditor::handle_ZEPHRSizeChanged);
    if (m_recTimerWatcher.isNull())
        m_recTimerWatcher = makeWatcher(api, "FEkBackupEffect/kEffectRecTimer", &genericEditor::handle_FrzPrgBarChanged);
    if (m_meterPosWatcher.isNull())
        m_meterPosWatcher =
            makeWatcher(api, "FEkBackupEffect/kEffectMeterPos", &genericEditor::handle_FxMeterInOutChanged);
    if (m_surroundModeWatcher.isNull())
        m_surroundModeWatcher =
            makeWatcher(api, "00kSceneSurroundMode/kSurroundMode", &genericEditor::handle_FxMeterInOutChanged);
}

// The watchers are rebound with their signals blocked: the build that rebinds them is the reaction
// their change would ask for.
void genericEditor::bindPanelsToUnit(TMemAPIBasic& api, int unit)
{
    for (const char* name : kUnitPanelsBeforeWatchers)
        api.bindMemoryProxies(formWidget(QString::fromLatin1(name)), unit);
    // The surround-mode watcher is not in this list and is not rebound per unit.
    for (CSimpleNotifier* watcher : {m_utilityWatcher.data(), m_typeWatcher.data(), m_roomSizeWatcher.data(),
                                     m_recTimerWatcher.data(), m_meterPosWatcher.data()}) {
        // The blocker is scoped to one loop pass, so each watcher's signals come back on as soon
        // as it is rebound.
        const QSignalBlocker blocker(watcher);
        api.bindMemoryProxies(watcher, unit);
    }
    for (const char* name : kUnitPanelsAfterWatchers)
        api.bindMemoryProxies(formWidget(QString::fromLatin1(name)), unit);
}

void genericEditor::updateEffectState(int unit)
{
    // The unit counts as working only when its utility value is exactly 1. It is false while no
    // API is known.
    m_working = m_api != nullptr && m_api->getValue(kEffect, kEffectUtility, unit) == 1;
}

// Reads the parameter for the unit held in m_effectUnit. It gives 0 when no API is known.
int genericEditor::unitValue(int element, int parameter) const
{
    return m_api != nullptr ? m_api->getValue(element, parameter, m_effectUnit) : 0;
}

int genericEditor::effectType() const
{
    return unitValue(kEffect, kEffectType) & kTypeMask;
}

// ---- Title area -------------------------------------------------------------------------------------

void genericEditor::updateEffectLabels(int unit)
{
    QWidget* title = formWidget(QStringLiteral("libraryGroup"));
    auto* message = formWidget<QLabel>(QStringLiteral("validMessageBox"));
    // A unit that is not working gets only the message. The early return also leaves the name
    // observer unbound.
    if (!m_working) {
        title->hide();
        message->setText(kDisappeared);
        message->show();
        return;
    }
    title->show();
    message->hide();
    // The zero-filled 13-byte buffer gives the model room for the type name, and simplified reads
    // it up to its first zero byte.
    std::array<char, 13> typeName{};
    m_api->getEffectTypeName(unit, typeName);
    formWidget<QLabel>(QStringLiteral("effectLabel1"))->setText(simplified(typeName.data()));
    if (m_nameObserver.isNull()) {
        m_nameObserver = new TNameObserver(this, QStringLiteral("FEkEffect/kEffectTitle1"), kNameFirstParameter,
                                           kNameLastParameter);
        connect(m_nameObserver.data(), &TNameObserver::nameChange, this, &genericEditor::effectNameEdit_bridge);
        auto* edit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
        connect(edit, &CNameEditor::acceptEdit, this, &genericEditor::handle_fixNameEdit);
        connect(edit, &CNameEditor::abortEdit, this, &genericEditor::handle_abortNameEdit);
    }
    m_api->bindMemoryProxies(m_nameObserver.data(), unit);
    // Same scheme as the type name, with 9 zero-filled bytes for the in/out text of the current
    // type.
    std::array<char, 9> inOut{};
    m_api->formatEffectInOut(effectType(), inOut);
    formWidget<QLabel>(QStringLiteral("effectLabel2"))->setText(simplified(inOut.data()));
}

void genericEditor::updateLibraryButton()
{
    // In slave mode the disabled library button is shown and the active one is hidden.
    formWidget(QStringLiteral("ge_libraryButton"))->setVisible(!m_slave);
    formWidget(QStringLiteral("ge_libraryButtonDisable"))->setVisible(m_slave);
}

// ---- UI slots -------------------------------------------------------------------------------------

GenericSlots::SlotWidgets genericEditor::slotWidgetNames(int slot) const
{
    return GenericSlots::slotWidgetNames(slot);
}

GenericSlots::EAnswer genericEditor::resolveSlotAddress(int type, int slot, GenericSlots::SlotAddress& address) const
{
    return GenericSlots::resolveSlotAddress(type, slot, address);
}

// Gives "0", then the unit, then "<elementKey>/<parameterKey>". Unit 3 with keys E and P gives
// "03E/P".
QString genericEditor::slotNamedAddress(int unit, const GenericSlots::SlotAddress& address) const
{
    MemAddress memAddress;
    std::string elementKey;
    std::string parameterKey;
    // An empty address is returned when there is no API, the model has no memory address for the
    // pair, or the registry has no names for it.
    if (m_api == nullptr || !m_api->elementAddress(address.element, address.parameter, &memAddress)
        || !namedAddressNames(memAddress, elementKey, parameterKey)) {
        return {};
    }
    return QStringLiteral("0%1%2/%3")
        .arg(unit)
        .arg(QString::fromStdString(elementKey), QString::fromStdString(parameterKey));
}

void genericEditor::buildParameterSlots(int unit)
{
    const int type = effectType();
    // Every one of the 132 slots is visited, including 32-63, whose group names the form may lack.
    // Those are skipped inside buildSlot.
    for (int slot = 0; slot < GenericSlots::kSlotCount; ++slot)
        buildSlot(*m_api, unit, type, slot);
    formWidget(QStringLiteral("mix_bypass"))->setVisible(m_working);
}

void genericEditor::buildSlot(TMemAPI& api, int unit, int type, int slot)
{
    const GenericSlots::SlotWidgets names = slotWidgetNames(slot);
    auto* group = formWidget<QFrame>(names.group);
    // QLabel derives from QFrame, so a label that carries a group's name would pass the cast. Such
    // labels and missing groups are skipped.
    if (group == nullptr || qobject_cast<QLabel*>(group) != nullptr)
        return;
    GenericSlots::SlotAddress address;
    const GenericSlots::EAnswer answer = resolveSlotAddress(type, slot, address);
    // An unused slot is hidden and skips labelling and binding.
    if (api.isEffectParameterUnused(unit, slot)) {
        group->hide();
        return;
    }
    // Special slots name their text label "None", so for them no label is normally found and none
    // is set.
    if (auto* text = group->findChild<QLabel*>(names.textLabel)) {
        EffectParamInfo info;
        const bool named = api.effectParameterInfo(&info, address.element, address.parameter, unit, EffectParamInfo::kName);
        // Shows "DOH" when the model gives no name for the parameter.
        text->setText(named ? simplified(info.name.data()) : QStringLiteral("DOH"));
    }
    auto* dial = group->findChild<CDial*>();
    // Only a bound slot that has a dial gets a table id, companion offset and address. kGroupOnly
    // and unbound answers leave the dial as it was.
    if (answer == GenericSlots::kBound && dial != nullptr) {
        dial->setTableId(kValueTextKeyBase + kValueTextKeyUnitStep * unit + slot);
        dial->setSubAddressOffset(address.companion);
        bindSlotControl(api, *dial, slotNamedAddress(unit, address));
        dial->updateValue(false);
    }
    // Shown only for a working unit, so releaseHiddenPanels frees every group of a non-working
    // one.
    group->setVisible(m_working);
}

void genericEditor::bindSlotControl(TMemAPIBasic& api, TMemProxy& control, const QString& address)
{
    // An active control is detached before it takes its new address.
    if (control.isActive())
        control.detach();
    control.setNamedAddress(address);
    {
        // The guard is scoped to the setMemoryAPI call alone and is released before the refresh
        // below.
        TMemProxy::ReentrancyGuard guard(control);
        control.setMemoryAPI(&api, -1);
    }
    control.process(nullptr, procRefresh, 0);
}

// ---- Meters ---------------------------------------------------------------------------------------

void genericEditor::updateMeterGroups(int unit)
{
    QWidget* large = formWidget(QStringLiteral("largeMeter"));
    QWidget* small = formWidget(QStringLiteral("smallMeter"));
    QWidget* reduction = formWidget(QStringLiteral("GR"));
    QWidget* reduction51 = formWidget(QStringLiteral("GR_51"));
    QWidget* source = formWidget(QStringLiteral("radioInOutMeterGroup"));
    // A non-working unit hides every meter panel, and these are then released as hidden panels.
    if (!m_working) {
        for (QWidget* panel : {large, small, reduction, reduction51, source})
            panel->hide();
        return;
    }
    // Units 0 and 1 show the large meter and all other units the small one. Unit 4, for example,
    // shows the small meter.
    large->setVisible(unit == 0 || unit == 1);
    small->setVisible(unit != 0 && unit != 1);
    const int type = effectType();
    // Gain reduction shows for type 49, and the 5.1 gain reduction for types 50 and 51.
    reduction->setVisible(type == 49);
    reduction51->setVisible(type == 50 || type == 51);
    source->show();
}

void genericEditor::updateMeter(int value)
{
    // Values 0 and 2 hide the small meter and 1 shows it. Any other value leaves it as it is.
    if (value == 0 || value == 2)
        formWidget(QStringLiteral("smallMeter"))->hide();
    else if (value == 1)
        formWidget(QStringLiteral("smallMeter"))->show();
}

// ---- Releasing hidden groups ------------------------------------------------------------------------

void genericEditor::releaseHiddenPanels()
{
    // A dial group counts as hidden when hidden itself, so each group that buildSlot hid is
    // released.
    for (int number = 1; number <= kDialGroups; ++number) {
        if (QFrame* group = dialGroup(number); group->isHidden())
            releaseTree(group);
    }
    for (const char* name : kHideablePanels) {
        if (QWidget* panel = formWidget(QString::fromLatin1(name)); panel->isHidden())
            releaseTree(panel);
    }
}

// Every bound control of the tree forgets its memory API, so that nothing (a reset, an undo
// snapshot, a stray event) reaches the parameter it was bound to; dials, whose addresses the build
// gives, also forget their address. The next build that shows the panel binds it again.
void genericEditor::releaseTree(QObject* root)
{
    // The root is added to its descendants so that a bound root, such as a single button, is
    // released too.
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.append(root);
    for (QObject* object : std::as_const(objects)) {
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        if (proxy == nullptr)
            continue;
        if (qobject_cast<CDial*>(object) != nullptr)
            proxy->setNamedAddress(QString());
        // Detaching comes before clearing the API. Clearing happens under the reentrancy guard, as
        // in bindSlotControl.
        proxy->detach();
        TMemProxy::ReentrancyGuard guard(*proxy);
        proxy->setMemoryAPI(nullptr, -1);
    }
}
