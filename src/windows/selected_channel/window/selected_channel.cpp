/*
 * Drives the selected-channel window: it follows a channel given by the console or by its own
 * tracker, lays the form out for that channel's kind, and rebinds every control to it.
 * postInitialize wires the window to the memory API and picks the channel source.
 * handleChannelChange stores each new channel in the atomic and then either lays it out at once
 * (for the first channel) or restarts the single-shot timer, whose timeout runs
 * handleChannelAssignment. That method calls relayout only when the kind differs from
 * m_laidOutKind, then rebinds and refreshes. Library and pairing requests go to the memory API and
 * its editor shell.
 */
#include "windows/selected_channel/window/selected_channel.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/channel_mapping.h"
#include "link/memapi/editor_shell.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "windows/selected_channel/window/insert_out_patch.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSelectedChannel, "calvan.windows.selected_channel")

namespace {

// The last remote channel. kindOfChannel's range check stops at this value, so its loop never runs
// past kKindEnds.
constexpr int kLastChannel = 221;
// The first channel of each kind after the inputs; the kind is the index of the first bound above
// the channel.
constexpr int kKindEnds[] = {96, 104, 116, 124, 126, kLastChannel + 1};

constexpr int kDirectOutTable = 24;
constexpr int kInputPatchTable = 19;
constexpr int kChannelChooserTextColour[] = {255, 170, 0};

struct ChooserKind {
    const char* chooser;
    int confirmKind;
};
// Each row gives a chooser its confirmation kind. postInitialize applies the rows to the form's
// choosers.
constexpr ChooserKind kChooserKinds[] = {
    {"popupMenu", 100},
    {"popupMenu_2_4", 200},
    {"popupMenu_2_3", CPopup::kInsertOutChooser},
    {"sourcePopup_2", 600},
    {"cPopup7", CPopup::kChannelChooser},
};

// The choosers whose open grid a channel change closes.
constexpr const char* kChoosers[] = {"popupMenu",     "popupMenu_2",   "popupMenu_2_2", "popupMenu_2_2_2", "popupMenu_2_3",
                                     "popupMenu_2_4", "popupMenu_2_5", "cPopup7",       "sourcePopup_2"};

constexpr const char* kLibraryButtons[][2] = {
    {"gate_libraryButton", "gate_libraryButtonDisable"},
    {"eq_libraryButton", "eq_libraryButtonDisable"},
    {"comp_libraryButton", "comp_libraryButtonDisable"},
    {"cs_libraryButton", "cs_libraryButtonDisable"},
};

// A function-local static, created with the QMessageBox default on first use. setCriticalMessage
// replaces it through the reference returned here.
SelectedChannel::CriticalMessage& criticalMessage()
{
    static SelectedChannel::CriticalMessage message = [](QWidget* parent, const QString& caption,
                                                         const QString& text) {
        QMessageBox::critical(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    return message;
}

} // namespace

void SelectedChannel::setCriticalMessage(CriticalMessage message)
{
    // An empty function puts back the QMessageBox default, so doPairing always has something to
    // call.
    criticalMessage() = message ? std::move(message) : CriticalMessage([](QWidget* parent, const QString& caption,
                                                                           const QString& text) {
        QMessageBox::critical(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
    });
}

SelectedChannel::SelectedChannel(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : SelectedChannelForm(parent, name, flags)
{
    init();
}

SelectedChannel::~SelectedChannel()
{
    // QPointer turns into null when Qt has already deleted the widget, so deleting a cover that is
    // already gone does nothing.
    for (QPointer<QWidget>& cover : m_covers)
        delete cover.data();
    delete m_faderPanelShield.data();
    // After this, the atomic again holds the same value it holds before the first channel.
    m_channel.store(-1, std::memory_order_release);
}

void SelectedChannel::init()
{
    auto* nameEditor = formWidget<CNameEditor>(QStringLiteral("customname_display"));
    QPalette colours = nameEditor->palette();
    // Only the active and inactive groups are recoloured; the disabled group keeps the editor's
    // own palette.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, QColor(57, 62, 76));
        colours.setColor(group, QPalette::Window, QColor(57, 62, 76));
        colours.setColor(group, QPalette::Highlight, QColor(145, 255, 255));
        colours.setColor(group, QPalette::HighlightedText, QColor(49, 50, 119));
    }
    nameEditor->setPalette(colours);

    m_laidOutKind = kNoChannel;
    // The window starts as wide as its three panels side by side and as tall as the fader panel.
    // relayout changes the height for remote channels.
    setFixedWidth(formWidget(QStringLiteral("channelMatrix"))->width() + formWidget(QStringLiteral("frame21"))->width()
                  + formWidget(QStringLiteral("faderPanel"))->width());
    setFixedHeight(formWidget(QStringLiteral("faderPanel"))->height());
    setFaderScale(false);
    setFaderMuteQXEnabled(false);
    formWidget<StateDisplayWidget>(QStringLiteral("stateKneeWidth"))->setValue(0);
    // Single-shot, so each restart in handleChannelChange leads to at most one layout.
    timer()->setSingleShot(true);
    buildAuxSendObjects();
}

int SelectedChannel::kindOfChannel(int channel)
{
    if (channel < 0 || channel > kLastChannel)
        return kNoChannel;
    int kind = 0;
    // Walks to the first bound above the channel. For 110: 96 and 104 are not above it, 116 is, so
    // the kind is 2 (AUX). For 221 the loop stops at 222, giving kind 5.
    while (channel >= kKindEnds[kind])
        ++kind;
    return kind;
}

int SelectedChannel::channelKind(int channel) const
{
    return kindOfChannel(channel);
}

bool SelectedChannel::isLocalChannelMode() const
{
    const auto* tracker = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    return tracker != nullptr && tracker->isLocalMode();
}

void SelectedChannel::setLocalChannelMode(bool on)
{
    if (auto* tracker = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE")))
        tracker->setLocalMode(on);
}

QVariant SelectedChannel::channelId() const
{
    if (!isLocalChannelMode())
        return {};
    return formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"))->currentChannel();
}

// ---- Set-up ------------------------------------------------------------------------------------------

void SelectedChannel::postInitialize(TMemAPIBasic& api)
{
    // UniqueConnection keeps a repeated call from connecting the timeout twice, which would lay
    // out twice per change.
    connect(timer(), &QTimer::timeout, this, &SelectedChannel::handleChannelAssignment, Qt::UniqueConnection);
    // Reset before the m_api check, so a repeated call forgets the channel even though it returns
    // straight after.
    m_channel.store(-1, std::memory_order_release);
    if (m_api != nullptr)
        return;
    m_api = &api;
    // Created here, not in the constructor, because it resolves its named parameters through the
    // memory API.
    m_insertOut = std::make_unique<InsertOutPatch>(api);
    setAuto(false);
    formWidget<CPopup>(QStringLiteral("sourcePopup_2"))->setTableId(kDirectOutTable);
    formWidget<CPopup>(QStringLiteral("popupMenu"))->setTableId(kInputPatchTable);

    createAuxWatchers();
    createReactionWatchers();

    for (const ChooserKind& row : kChooserKinds)
        formWidget<CPopup>(QString::fromLatin1(row.chooser))->setConfirmKind(row.confirmKind);
    auto* channels = formWidget<CPopup>(QStringLiteral("cPopup7"));
    channels->setButtonTextColor(
        QColor(kChannelChooserTextColour[0], kChannelChooserTextColour[1], kChannelChooserTextColour[2]));

    auto* tracker = formWidget<CHardwareWidget>(QStringLiteral("HARDWARE"));
    connectChannelSource(tracker);
    // Without a tracker there is no channel to show yet, and -1 also reaches createNameObserver.
    const int trackerChannel = tracker != nullptr ? tracker->currentChannel() : -1;
    if (tracker != nullptr) {
        if (tracker->isLocalMode()) {
            channels->setHardwareWidget(tracker);
            channels->setSelectText(trackerChannel);
        }
        // A channel of -1 equals the freshly reset atomic, so handleChannelChange ignores it and
        // no layout runs.
        handleChannelChange(trackerChannel);
    }
    createNameObserver(trackerChannel);
    if (CSimpleNotifier* sampleRate = api.sampleRateNotifier())
        connect(sampleRate, &CSimpleNotifier::valueChanged, this, &SelectedChannel::handle_sampleFreqChanged);
    createInsertOutWatchers();
    setChannelChooserTable();

    // Clicking either link button discards the memory API's undo history.
    for (const char* link : {"linkOnOffButton", "linkOnOffButton_2"})
        connect(formWidget<COnOffButton>(QString::fromLatin1(link)), &QAbstractButton::clicked, &api,
                &TMemAPIBasic::killUndo);
}

void SelectedChannel::connectChannelSource(CHardwareWidget* tracker)
{
    // In local mode the window hears only its tracker; otherwise it follows the channel selected
    // on the console through the memory API.
    if (tracker != nullptr && tracker->isLocalMode())
        connect(tracker, &CHardwareWidget::channelChanged, this, &SelectedChannel::handleChannelChange);
    else
        connect(m_api, &TMemAPIBasic::channelChanged, this, &SelectedChannel::handleChannelChange);
}

// ---- Following the channel ---------------------------------------------------------------------------

void SelectedChannel::postedChannelChange(SelectedChannel* window, int channel)
{
    window->handleChannelChange(channel);
}

void SelectedChannel::handleChannelChange(int channel)
{
    // Checked before the thread test, so a repeated channel is dropped without being posted to the
    // user-interface thread.
    if (channel == m_channel.load(std::memory_order_acquire))
        return;
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &SelectedChannel::postedChannelChange, channel);
        return;
    }
    if (m_api == nullptr)
        return;
    // The atomic is -1 before the first channel. That case is laid out synchronously and skips
    // both closing the chooser grids and the debounce.
    const bool first = m_channel.load(std::memory_order_acquire) < 0;
    // Stopping first means a timeout already pending cannot lay out the channel being replaced.
    // Every change in a burst restarts the full interval.
    timer()->stop();
    m_channel.store(channel, std::memory_order_release);
    if (first) {
        handleChannelAssignment();
        return;
    }
    closeChooserGrids();
    timer()->start(m_debounceInterval);
}

void SelectedChannel::closeChooserGrids()
{
    for (const char* name : kChoosers) {
        // Only a chooser whose grid is open returns one, and that grid is cancelled, not
        // confirmed.
        if (CPopupItem* grid = formWidget<CPopup>(QString::fromLatin1(name))->grid())
            grid->cancelClose();
    }
}

// ---- Layout ------------------------------------------------------------------------------------------

void SelectedChannel::handleChannelAssignment()
{
    // Read at timeout time, so after a burst this is the last channel stored.
    const int channel = windowChannel();
    if (channel < 0 || m_api == nullptr)
        return;
    const int kind = channelKind(channel);
    // A channel above 221 has no kind: the layout and the type labels stay as they are, but
    // bindToChannel still runs.
    if (kind != kNoChannel && kind != m_laidOutKind) {
        m_laidOutKind = kind;
        relayout(kind);
    }
    if (kind == kInputChannel) {
        bindWatcher(m_gateTypeWatcher, channel);
        // The label is set from the watcher's current value, so it matches the new channel without
        // waiting for a change notification.
        handle_gateTypeChange(m_gateTypeWatcher->value());
    }
    // Inputs, buses, AUX, matrices and stereo all have a compressor type; remote channels do not.
    if (kind >= kInputChannel && kind <= kStereoChannel) {
        bindWatcher(m_compTypeWatcher, channel);
        handle_compTypeChange(m_compTypeWatcher->value());
    }
    // Every control, watcher and the name observer under the window follow the channel; a control
    // with nothing to show for this kind of channel hides itself.
    bindToChannel(*m_api, channel);
    ++m_assignments;
    refreshAfterLayout(kind);
}

void SelectedChannel::relayout(int kind)
{
    // Every section setter is called with a value derived from the kind alone, so the result does
    // not depend on the previous layout.
    const bool input = kind == kInputChannel;
    const bool matrixOrStereo = kind == kMatrixChannel || kind == kStereoChannel;
    setGatePanelEnabled(input);
    setSmallFaderPanel(kind);
    setDelayControlsEnabled(!input);
    setPhaseControlsEnabled(!input);
    setInputPatchEnabled(!input);
    setSolo(kind == kStereoChannel);
    setPair(matrixOrStereo);
    setFaderMuteQXEnabled(!input);
    setFaderScale(input);
    matrixSetVisible(kind == kMatrixChannel);
    setLink(matrixOrStereo);
    setRemote(kind == kRemoteChannel);
    // A remote channel is as tall as the channel selector plus the remote panel; every other kind
    // is as tall as the fader panel.
    if (kind == kRemoteChannel)
        setFixedHeight(formWidget(QStringLiteral("channel_select"))->height()
                       + formWidget(QStringLiteral("remoteChannel"))->height());
    else
        setFixedHeight(formWidget(QStringLiteral("faderPanel"))->height());
    // No kind covers the compressor: matrices leave its cover as it is, which is none.
    if (kind != kMatrixChannel)
        setCompPanelEnabled(true);
    // These five sections are reset the same way for every kind.
    setDelayBtnControlEnabled(false);
    setDelayRoundControlEnabled(false);
    setPairA_P(false);
    setInsertControlsEnabled(false);
    setDirect(false);
    formWidget(QStringLiteral("directBlankGroup"))->setVisible(input);
}

void SelectedChannel::bindWatcher(CSimpleNotifier* watcher, int channel)
{
    if (watcher != nullptr)
        bindNotifier(m_api, watcher, m_api->bindingChannelOf(channel));
}

void SelectedChannel::refreshAfterLayout(int kind)
{
    // These handlers ignore their argument; they re-read the memory API for the new channel.
    handle_gateKeyInChange(0);
    handle_InsertOutChange(0);
    handle_soloStatusChanged();
    updateOrderPopup();
    if (kind == kInputChannel)
        handle_auxSendObjChanged(windowChannel());
    updateLibraryButtons();
}

// ---- Library windows ---------------------------------------------------------------------------------

void SelectedChannel::updateLibraryButtons()
{
    // A window in local channel mode shows the disabled variant of each library button; one that
    // follows the console shows the working button.
    const bool local = isLocalChannelMode();
    for (const auto& pair : kLibraryButtons) {
        formWidget(QString::fromLatin1(pair[0]))->setVisible(!local);
        formWidget(QString::fromLatin1(pair[1]))->setVisible(local);
    }
}

void SelectedChannel::doLibrary()
{
    if (m_api != nullptr)
        m_api->editor_ChannelLibrary(-1);
}

void SelectedChannel::doGateLibrary()
{
    if (m_api != nullptr)
        m_api->editor_GateLibrary(-1);
}

void SelectedChannel::doCompLibrary()
{
    if (m_api != nullptr)
        m_api->editor_CompLibrary(-1);
}

void SelectedChannel::doEQLibrary()
{
    if (m_api != nullptr)
        m_api->editor_EqLibrary(-1);
}

// ---- Pairing -----------------------------------------------------------------------------------------

void SelectedChannel::doPairing(int channel)
{
    // Channels from 220 upward are refused before the modal tracking is touched.
    constexpr int kFirstRefusedChannel = 220;
    if (m_api == nullptr || channel >= kFirstRefusedChannel)
        return;
    // Modal tracking is switched off for the message box or dialog and switched back on
    // afterwards, on every path past the first check.
    m_api->trackModalDialog(false);
    int index = 0;
    const int kind = m_api->kindOfChannel(windowChannel(), &index);
    if (kind == ChannelMapping::kKindAUX && auxFollowsSurround(index)) {
        // The AUX index here starts at 0, so the pair's first AUX number is odd. Index 4 or 5
        // gives first = 5 and the message "AUX5 and AUX6".
        const int first = (index & ~1) + 1;
        criticalMessage()(this, m_api->mainCaption(),
                          tr("AUX%1 and AUX%2 are Follow Surround.").arg(first).arg(first + 1));
    } else if (auto* shell = dynamic_cast<QObject*>(m_api->editorShell())) {
        // The dialog is invoked by name, so the shell needs no known type here. If it has no such
        // method, only a warning is logged. If the shell is not a QObject, nothing is shown at
        // all.
        if (!QMetaObject::invokeMethod(shell, "doPairingDialog", Q_ARG(int, channel),
                                       Q_ARG(QWidget*, static_cast<QWidget*>(this))))
            qCWarning(lcSelectedChannel) << "the editor shell has no pairing dialog";
    }
    m_api->trackModalDialog(true);
}
