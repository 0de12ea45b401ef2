/*
 * Reacts to device-parameter changes for the selected-channel window and writes the user's choices
 * back. Watchers created by createReactionWatchers, createNameObserver and createInsertOutWatchers
 * feed their valueChanged signals into the handle_* slots. Those slots retitle labels, swap
 * chooser tables, select entries and show or hide buttons. The chooser slots run the other way,
 * pushing an undo snapshot and then writing the watchers. The key-in, solo and pair-mode handlers
 * share the watcher arrays filled here, so those arrays must be created before any handler can
 * run, and each handler returns early on a null entry or a missing API.
 */
#include "windows/selected_channel/window/selected_channel.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_undo.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"
#include "windows/selected_channel/window/insert_out_patch.h"
#include "windows/selected_channel/window/named_parameter.h"

#include <QBuffer>
#include <QLabel>

#include <cstdlib>
#include <vector>

namespace {

// Only the first 96 channels get a gate key-in or a solo-status check.
constexpr int kReactingInputChannels = 96;
// The first 48 of those channels follow pair-mode watcher 0 and the rest follow watcher 1.
constexpr int kPairModeBlock = 48;
constexpr int kKeyInChannelsPerTable = 12;
// Key-in chooser tables are numbered from here, one table per 12 channels, with a second run of 10
// tables used while pairing is on.
constexpr int kFirstKeyInTable = 1000;
constexpr int kPairedKeyInTables = 10;
constexpr int kKeyInAuxEntries = 12;
constexpr int kFirstChannelChooserTable = 50;
constexpr int kNameLastParameter = 19;

// Key-in sources.
constexpr int kKeyInSelf = 0;
constexpr int kKeyInChannel = 1;
constexpr int kKeyInAux = 2;

const char* const kGateTypes[] = {"GATE", "DUCKING"};
const char* const kCompTypes[] = {"COMP", "EXPANDER", "COMPANDER(H)", "COMPANDER(S)"};
// Comp types from index 2 up use the compander gain table for the output-gain dial.
constexpr int kFirstCompanderType = 2;
constexpr int kCompanderGainTable = 91;
constexpr int kGainTable = 90;

// These dials are refreshed whenever the sample rate changes.
constexpr const char* kTimeDials[] = {"inut_delay_time", "gate_attack", "gate_decay",
                                      "gate_hold",       "comp_attack", "comp_release"};

const QString kNameAddress = QStringLiteral(
    "FEkInputChannelName/kChannelNameShort1;08FEkBusModuleName/kBusModuleNameShort1;0CFEkAUXModuleName/"
    "kAUXModuleNameShort1;08FEkMatrixModuleName/kMatrixModuleNameShort1;02FEkStereoOutModuleName/"
    "kStOutModuleNameShort1;60FEkSetupRemoteUDFBCName");

constexpr const char* kKeyInAddresses[] = {"FEkInputGate/kGateKeyIn", "FEkInputGate/kGateKeyCh",
                                           "FEkInputGate/kGateKeyAUX"};
constexpr const char* kSoloAddresses[] = {
    "FEkSetupSoloChOn/kSoloChTotalOn",
    "FEkSetupSoloChOn/kSoloChSafe",
    ("FEkInputChannelDSPOn/kChannelOn;08FEkBusChannelDSPOn/kChannelOn;0CFEkAUXChannelDSPOn/kChannelOn;"
     "08FEkMatrixChannelDSPOn/kChannelOn;02FEkStereoChannelDSPOn/kChannelOn"),
    "00kSetupSolo/kSoloStatus",
    "00kBackupSolo/kSoloInOutGlobal",
};
// Indices into m_soloWatchers, in the same order as kSoloAddresses.
enum SoloWatcher : int { kSoloed, kSoloSafe, kProcessedOn, kSoloStatus, kSoloMode };
constexpr const char* kPairModeAddresses[] = {"00kScenePairMode/kPairMode", "01kScenePairMode/kPairMode"};
constexpr const char* kInsertOutAddresses[] = {
    "FEkSlotOutput/kSlotOut1",  "FEkSlotOutput/kSlotOut2",  "FEkSlotOutput/kSlotOut3",
    "FEkSlotOutput/kSlotOut4",  "FEkSlotOutput/kSlotOut5",  "FEkSlotOutput/kSlotOut6",
    "FEkSlotOutput/kSlotOut7",  "FEkSlotOutput/kSlotOut8",  "FEkSlotOutput/kSlotOut9",
    "FEkSlotOutput/kSlotOut10", "FEkSlotOutput/kSlotOut11", "FEkSlotOutput/kSlotOut12",
    "FEkSlotOutput/kSlotOut13", "FEkSlotOutput/kSlotOut14", "FEkSlotOutput/kSlotOut15",
    "FEkSlotOutput/kSlotOut16", "FEkOmniOutput/kOmniOut",   "FEkDigital2trOut/kDigital2trOutIndex",
    "FEkEffectInput/kEffectIn1", "FEkEffectInput/kEffectIn2", "FEkEffectInput/kEffectIn3",
    "FEkEffectInput/kEffectIn4", "FEkEffectInput/kEffectIn5", "FEkEffectInput/kEffectIn6",
    "FEkEffectInput/kEffectIn7", "FEkEffectInput/kEffectIn8",
};

// The compressor and insert elements of each channel kind, and the first channel of the kind.
struct OrderElements {
    const char* comp;
    const char* insert;
    int firstChannel;
};
// Rows are indexed directly by channel kind, so their order must match the kinds from
// kInputChannel to kStereoChannel.
constexpr OrderElements kOrderElements[] = {
    {"kInputComp", "kInputInsert", 0},    {"kBusComp", "kBusInsert", 96},
    {"kAUXComp", "kAUXInsert", 104},      {"kMatrixComp", "kMatrixInsert", 116},
    {"kStereoComp", "kStereoInsert", 124},
};

const char* const kInFaderGroup[] = {"radioA", "radioB", "radioC", "radioD", "radioE", "radioF", "radioG", "radioH"};
const char* const kInMuteGroup[] = {"radioI", "radioJ", "radioK", "radioL", "radioM", "radioN", "radioO", "radioP"};
const char* const kOutFaderGroup[] = {"radioQ", "radioR", "radioS", "radioT"};
const char* const kOutMuteGroup[] = {"radioU", "radioV", "radioW", "radioX"};

// Treats a missing watcher and a watcher still holding kUnknownValue both as 0, so callers can
// compare the result against plain numbers.
int flag(CSimpleNotifier* watcher)
{
    if (watcher == nullptr)
        return 0;
    const int value = watcher->value();
    return value == CSimpleNotifier::kUnknownValue ? 0 : value;
}

} // namespace

// ---- Watchers --------------------------------------------------------------------------------------

void SelectedChannel::createReactionWatchers()
{
    // Every watcher is made with channel -1 and no slot, and is wired by an explicit connect
    // afterwards.
    const auto make = [this](const char* address) {
        return createNotifier(m_api, this, QString::fromLatin1(address), -1, nullptr);
    };
    m_gateTypeWatcher = make("FEkInputGate/kGateType");
    connect(m_gateTypeWatcher, &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_gateTypeChange);
    m_compTypeWatcher = make("FEkInputComp/kCompType;08FEkBusComp/kCompType;0CFEkAUXComp/kCompType;"
                             "08FEkMatrixComp/kCompType;02FEkStereoComp/kCompType");
    connect(m_compTypeWatcher, &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_compTypeChange);
    // The loops fill each watcher array from the address table at the same index, so each table
    // needs at least as many entries as its array.
    for (size_t i = 0; i < m_keyInWatchers.size(); ++i) {
        m_keyInWatchers.at(i) = make(kKeyInAddresses[i]);
        connect(m_keyInWatchers.at(i), &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_gateKeyInChange);
    }
    for (size_t i = 0; i < m_soloWatchers.size(); ++i) {
        m_soloWatchers.at(i) = make(kSoloAddresses[i]);
        connect(m_soloWatchers.at(i), &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_soloStatusChanged);
    }
    for (size_t i = 0; i < m_pairModeWatchers.size(); ++i) {
        m_pairModeWatchers.at(i) = make(kPairModeAddresses[i]);
        connect(m_pairModeWatchers.at(i), &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_pairModeChanged);
    }
    // A user choice in the key-in chooser is written back through handle_gateKeyInSelect.
    connect(formWidget<CPopup>(QStringLiteral("popupMenu_2")), qOverload<int, CPopup*>(&CPopup::selectionChanged), this,
            &SelectedChannel::handle_gateKeyInSelect);
}

void SelectedChannel::createNameObserver(int channel)
{
    // The observer is made once; later calls keep the existing binding and ignore the new channel.
    if (m_nameObserver != nullptr)
        return;
    m_nameObserver = new TNameObserver(this, kNameAddress, 0, kNameLastParameter);
    connect(m_nameObserver, &TNameObserver::nameChange, this, &SelectedChannel::chName_bridge);
    auto* editor = formWidget<CNameEditor>(QStringLiteral("customname_display"));
    connect(editor, &CNameEditor::acceptEdit, this, &SelectedChannel::handle_fixNameEdit);
    connect(editor, &CNameEditor::abortEdit, this, &SelectedChannel::handle_abortNameEdit);
    // Binding comes last, after the name and edit signals are connected.
    bindNotifier(m_api, m_nameObserver, m_api->bindingChannelOf(channel));
}

void SelectedChannel::createInsertOutWatchers()
{
    // Each of the 26 addresses calls helpAssign, which makes one watcher per channel. Every one of
    // them calls handle_InsertOutChange, so a change on any slot or effect output refreshes the
    // chooser.
    for (const char* address : kInsertOutAddresses)
        helpAssign(formWidget(QStringLiteral("popupMenu_2_3")), address, SLOT(handle_InsertOutChange(int)));
    connect(formWidget<CPopup>(QStringLiteral("popupMenu_2_3")), qOverload<int, CPopup*>(&CPopup::selectionChanged),
            this, &SelectedChannel::handle_InsertOutSelect);
}

// One watcher per channel of the address's element, the address's channel pair replaced by the
// channel's in upper-case hexadecimal.
void SelectedChannel::helpAssign(QObject*, const char* address, const char* slot)
{
    if (m_api == nullptr || address == nullptr)
        return;
    const QString text = QString::fromLatin1(address);
    int channels = 0;
    {
        // A temporary notifier bound on channel 0 is used only to learn the element index. The
        // channel count then comes from that element; an unresolved address gives 0 channels and
        // so no watchers.
        CSimpleNotifier probe;
        probe.setNamedAddress(QStringLiteral("00") + text.mid(2));
        bindNotifier(m_api, &probe, 0);
        channels = probe.elementIndex() >= 0 ? m_api->channelCount(probe.elementIndex()) : 0;
    }
    for (int channel = 0; channel < channels; ++channel) {
        // For example, channel 10 of "FEkSlotOutput/kSlotOut1" becomes "0AkSlotOutput/kSlotOut1".
        const QString named = QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper() + text.mid(2);
        createNotifier(m_api, this, named, channel, slot);
    }
}

// ---- Type labels -------------------------------------------------------------------------------------

void SelectedChannel::handle_gateTypeChange(int type)
{
    // Out-of-range types show "WRONG" instead of indexing past the table.
    const bool known = type >= 0 && type < int(std::size(kGateTypes));
    formWidget<QLabel>(QStringLiteral("sc_gate_type"))->setText(QString::fromLatin1(known ? kGateTypes[type] : "WRONG"));
}

void SelectedChannel::handle_compTypeChange(int type)
{
    const bool known = type >= 0 && type < int(std::size(kCompTypes));
    formWidget<QLabel>(QStringLiteral("sc_comp_type"))->setText(QString::fromLatin1(known ? kCompTypes[type] : "WRONG"));
    auto* gain = formWidget<CDial>(QStringLiteral("comp_outgain"));
    // The table is switched before updateValue, so the dial redraws its current value through the
    // new table.
    gain->setTableId(known && type >= kFirstCompanderType ? kCompanderGainTable : kGainTable);
    gain->updateValue(false);
}

// ---- Gate key-in chooser -----------------------------------------------------------------------------

void SelectedChannel::handle_gateKeyInChange(int)
{
    const int channel = windowChannel();
    // Channels outside 0..95 leave the chooser as it is.
    if (m_api == nullptr || channel < 0 || channel >= kReactingInputChannels)
        return;
    const bool paired = flag(m_pairModeWatchers.at(channel < kPairModeBlock ? 0 : 1)) > 0;
    auto* chooser = formWidget<CPopup>(QStringLiteral("popupMenu_2"));
    // For example, channel 50 with the upper pair mode on gets table 1000 + 50/12 + 10 = 1014.
    chooser->setTableId(kFirstKeyInTable + channel / kKeyInChannelsPerTable + (paired ? kPairedKeyInTables : 0));
    // Entry 0 is the channel itself. Entries from 1 hold key channels and entries from 13 hold AUX
    // sources. Source 1 with key channel 5 gives entry 6; source 2 with AUX 3 gives 3 + 12 + 1 =
    // 16.
    const int source = flag(m_keyInWatchers[0]);
    int entry = source;
    if (source == kKeyInChannel)
        entry = flag(m_keyInWatchers[1]) + 1;
    else if (source == kKeyInAux)
        entry = flag(m_keyInWatchers[2]) + kKeyInChannelsPerTable + 1;
    showKeyInEntry(entry);
}

void SelectedChannel::showKeyInEntry(int entry)
{
    auto* chooser = formWidget<CPopup>(QStringLiteral("popupMenu_2"));
    // The two calls always pass different entries, so the final entry is set straight after a
    // different one.
    chooser->setSelectText(entry == 0 ? 1 : 0);
    chooser->setSelectText(entry);
}

// An entry past the AUX entries writes nothing and so leaves no undo step.
void SelectedChannel::handle_gateKeyInSelect(int entry, CPopup*)
{
    if (m_api == nullptr)
        return;
    // All three watchers must exist, because the snapshot and the writes below use each of them.
    for (CSimpleNotifier* watcher : m_keyInWatchers) {
        if (watcher == nullptr)
            return;
    }
    CSimpleNotifier* keyChannel = m_keyInWatchers[1];
    // The entry count for key channels comes from the key-channel parameter's maximum. A maximum
    // of 11 gives 12 channels, so entries 13 to 24 map to AUX 0 to 11, and 25 and above are
    // ignored.
    const int channels =
        m_api->maximumValue(keyChannel->elementIndex(), keyChannel->parameter(), keyChannel->channel()) + 1;
    if (entry > channels + kKeyInAuxEntries)
        return;
    // The cached values are brought up to date first, so that no write is skipped as unchanged.
    for (CSimpleNotifier* watcher : m_keyInWatchers)
        watcher->value();
    TMemProxy* proxies[] = {m_keyInWatchers[0], m_keyInWatchers[1], m_keyInWatchers[2]};
    // The snapshot is taken before any write, so one undo step restores source, key channel and
    // AUX together.
    if (QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(proxies, int(std::size(proxies)), 0))
        m_api->pushUndoSnapshot(snapshot, true, true, false);
    // Only the source is written for the channel itself. A key channel or AUX choice writes the
    // source and then the matching index, which leaves the other index unchanged.
    if (entry <= 0) {
        m_keyInWatchers[0]->setValue(kKeyInSelf);
    } else if (entry <= channels) {
        m_keyInWatchers[0]->setValue(kKeyInChannel);
        m_keyInWatchers[1]->setValue(entry - 1);
    } else {
        m_keyInWatchers[0]->setValue(kKeyInAux);
        m_keyInWatchers[2]->setValue(entry - channels - 1);
    }
}

// ---- Insert-out chooser ------------------------------------------------------------------------------

int SelectedChannel::getInsertOutPatch()
{
    return m_api != nullptr && m_insertOut != nullptr ? m_insertOut->getInsertOutPatch(*m_api, windowChannel()) : 0;
}

bool SelectedChannel::clearInsertOutPatch()
{
    return m_api != nullptr && m_insertOut != nullptr && m_insertOut->clearInsertOutPatch(*m_api, windowChannel());
}

void SelectedChannel::handle_InsertOutChange(int)
{
    if (m_api == nullptr)
        return;
    // The absolute value is shown, so a negative patch value selects the same entry as its
    // positive one.
    formWidget<CPopup>(QStringLiteral("popupMenu_2_3"))->setSelectText(std::abs(getInsertOutPatch()));
}

void SelectedChannel::handle_InsertOutSelect(int entry, CPopup* chooser)
{
    if (m_api == nullptr || m_insertOut == nullptr || chooser == nullptr)
        return;
    const int value = chooser->valueOfEntry(entry);
    // An entry whose value does not decode to a valid patch is ignored, except entry 0, which
    // means no patch.
    if (!m_insertOut->decodeInsertOutIndex(value).isValid() && entry != 0)
        return;
    // Any existing patch is cleared before the new one is written. Choosing entry 0 clears and
    // stops there.
    if (getInsertOutPatch() != 0 || entry == 0)
        clearInsertOutPatch();
    if (entry == 0)
        return;
    m_insertOut->writeInsertOutPatch(*m_api, windowChannel(), value);
}

// ---- Order cover, sample rate, solo and pair mode -----------------------------------------------------

// The cover follows the channel the window shows.
void SelectedChannel::updateOrderPopup()
{
    // The popup's grid is kept open even when there is no API to read from.
    if (CPopupItem* grid = formWidget<CPopup>(QStringLiteral("popupMenu_2_2_2"))->grid())
        grid->cancelClose();
    if (m_api == nullptr)
        return;
    const int channel = windowChannel();
    const int kind = channelKind(channel);
    // A channel kind outside input to stereo falls back to the input elements at index 0. A bus
    // channel 100 reads index 100 - 96 = 4, provided channelKind reports the bus kind for it.
    const OrderElements& elements =
        kOrderElements[kind >= kInputChannel && kind <= kStereoChannel ? kind : kInputChannel];
    const int index = kind >= kInputChannel && kind <= kStereoChannel ? channel - elements.firstChannel : 0;
    const int compPosition = NamedParameter(*m_api, elements.comp, "kCompLocComp").read(*m_api, index);
    const int insertPosition = NamedParameter(*m_api, elements.insert, "kInsertLocInsert").read(*m_api, index);
    // The order control is covered while the compressor and insert sit at different positions.
    formWidget(QStringLiteral("order_disable"))->setVisible(compPosition != insertPosition);
}

void SelectedChannel::handle_sampleFreqChanged(int)
{
    for (const char* name : kTimeDials)
        formWidget<CDial>(QString::fromLatin1(name))->updateValue(false);
}

void SelectedChannel::handle_soloStatusChanged()
{
    if (m_api == nullptr)
        return;
    for (CSimpleNotifier* watcher : m_soloWatchers) {
        if (watcher == nullptr)
            return;
    }
    // With processing off the button is always grey.
    const int processedOn = flag(m_soloWatchers[kProcessedOn]);
    bool normal = processedOn != 0;
    // For input channels with solo status 1 in mode 0 or 3, the button stays normal only while the
    // channel is soloed or solo-safe.
    if (normal && windowChannel() < kReactingInputChannels && flag(m_soloWatchers[kSoloStatus]) == 1) {
        const int mode = flag(m_soloWatchers[kSoloMode]);
        if (mode == 0 || mode == 3)
            normal = flag(m_soloWatchers[kSoloed]) != 0 || flag(m_soloWatchers[kSoloSafe]) != 0;
    }
    formWidget(QStringLiteral("onButton"))->setVisible(normal);
    formWidget(QStringLiteral("onButton_Gray"))->setVisible(!normal);
}

void SelectedChannel::handle_pairModeChanged()
{
    // A pair-mode change alters both the key-in table range and the channel-chooser table, so both
    // are recomputed.
    handle_gateKeyInChange(0);
    setChannelChooserTable();
}

void SelectedChannel::setChannelChooserTable()
{
    if (m_pairModeWatchers[0] == nullptr || m_pairModeWatchers[1] == nullptr)
        return;
    const int lower = flag(m_pairModeWatchers[0]) > 0 ? 1 : 0;
    const int upper = flag(m_pairModeWatchers[1]) > 0 ? 1 : 0;
    auto* chooser = formWidget<CPopup>(QStringLiteral("cPopup7"));
    // The two pair flags select one of four tables: 50 with neither on, 51 lower only, 52 upper
    // only, 53 both.
    chooser->setTableId(kFirstChannelChooserTable + lower + 2 * upper);
    int channel = windowChannel();
    // With no window channel, the selection follows the hardware tracker's channel, or 0 if that
    // widget is absent.
    if (channel < 0) {
        const auto* tracker = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
        channel = tracker != nullptr ? tracker->currentChannel() : 0;
    }
    chooser->setSelectText(channel);
}

// ---- Channel name ------------------------------------------------------------------------------------

void SelectedChannel::chName_bridge(bool shortName, const QString& name)
{
    // Only the long name is mirrored into the editor; short-name changes are ignored.
    if (!shortName)
        formWidget<CNameEditor>(QStringLiteral("customname_display"))->setText(name);
}

void SelectedChannel::handle_fixNameEdit()
{
    auto* editor = formWidget<CNameEditor>(QStringLiteral("customname_display"));
    if (m_nameObserver == nullptr || editor == nullptr)
        return;
    // The name is written only if the text was edited, so accepting an untouched editor writes
    // nothing.
    if (editor->isModified())
        m_nameObserver->setName(false, editor->text());
    // Focus moves to the window so the editor leaves edit mode after accepting.
    // handle_abortNameEdit does the same after restoring the observer's long name.
    if (editor->hasFocus()) {
        editor->clearFocus();
        setFocus();
    }
}

void SelectedChannel::handle_abortNameEdit()
{
    auto* editor = formWidget<CNameEditor>(QStringLiteral("customname_display"));
    if (m_nameObserver == nullptr || editor == nullptr)
        return;
    editor->setText(m_nameObserver->getName(false));
    if (editor->hasFocus()) {
        editor->clearFocus();
        setFocus();
    }
}

// ---- Group undo --------------------------------------------------------------------------------------

void SelectedChannel::pushGroupUndo(const char* const* names, int count)
{
    if (m_api == nullptr)
        return;
    // Each named widget is cast to TMemProxy; a widget that is not one adds a null entry to the
    // list passed to the snapshot.
    std::vector<TMemProxy*> proxies;
    for (int i = 0; i < count; ++i)
        proxies.push_back(dynamic_cast<TMemProxy*>(formWidget(QString::fromLatin1(names[i]))));
    if (QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(proxies.data(), int(proxies.size()), 0))
        m_api->pushUndoSnapshot(snapshot, true, true, false);
}

// The four group pushers differ only in their radio-button list: eight names for the input groups
// and four for the output groups.
void SelectedChannel::pushUndo_InFaderGrp()
{
    pushGroupUndo(kInFaderGroup, int(std::size(kInFaderGroup)));
}

void SelectedChannel::pushUndo_InMuteGrp()
{
    pushGroupUndo(kInMuteGroup, int(std::size(kInMuteGroup)));
}

void SelectedChannel::pushUndo_OutFaderGrp()
{
    pushGroupUndo(kOutFaderGroup, int(std::size(kOutFaderGroup)));
}

void SelectedChannel::pushUndo_OutMuteGrp()
{
    pushGroupUndo(kOutMuteGroup, int(std::size(kOutMuteGroup)));
}
