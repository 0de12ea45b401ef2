/*
 * Keeps the channel that a one-channel window shows in step with the console's selected channel.
 * Console refreshes through process, the memory API's channelChanged signal and the stepping slots
 * all end in changeChannel. That method checks the channel and stores it. With no re-entrancy
 * raised, it writes the console's selection and re-binds an enclosing surround editor. It then
 * reports the channel and its fixed name. Calls from other threads are posted to the
 * user-interface thread before any member is read, and heartbeats through setMixerOnline restart a
 * timer whose expiry reports the connection lost.
 */
#include "widgets/controls/hardware_widget.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/name_observer.h"

#include <QPixmap>
#include <QPointer>
#include <QTimerEvent>

namespace {

const char* const kKeySelectAddress =
    "00kBackupKeySelect/kKeySelectSelCh;0800kBackupKeySelect/kKeySelectSelCh;"
    "0C00kBackupKeySelect/kKeySelectSelCh;0800kBackupKeySelect/kKeySelectSelCh;"
    "0200kBackupKeySelect/kKeySelectSelCh;1800kBackupKeySelect/kKeySelectSelRmt1;"
    "1800kBackupKeySelect/kKeySelectSelRmt2;1800kBackupKeySelect/kKeySelectSelRmt3;"
    "1800kBackupKeySelect/kKeySelectSelRmt4";
const char* const kNameAddress = "FEkInputChannelName;08FEkBusModuleName;0CFEkAUXModuleName;08FEkMatrixModuleName;"
                                 "02FEkStereoOutModuleName;60FEkSetupRemoteUDFBCName";
// The highest channel a step may reach; accepts still limits the stored channel to the input or
// mix range.
constexpr int kLastChannel = 221;
constexpr int kBlockSize = 48;
// The class name of the window whose controls follow the tracker's channel.
const char* const kSurroundEditorClass = "SurroundEditor";

// Plain functions for TMarshallEvent to call once the posted event reaches the user-interface
// thread.
void changeChannelLater(CHardwareWidget* tracker, int channel)
{
    tracker->changeChannel(channel);
}

void setMixerOnlineLater(CHardwareWidget* tracker)
{
    tracker->setMixerOnline();
}

} // namespace

CHardwareWidget::CHardwareWidget(QWidget* parent, const char* name)
    : QWidget(parent)
{
    (void)name;
    TMemProxy::setNamedAddress(QString::fromLatin1(kKeySelectAddress));
    m_nameObserver = new TNameObserver(this, QString::fromLatin1(kNameAddress), 0, TNameObserver::kShortNameLastParameter);
    connect(m_nameObserver, &TNameObserver::nameChange, this, &CHardwareWidget::handle_nameChange);
}

CHardwareWidget::~CHardwareWidget()
{
    delete m_nameObserver;
    if (m_heartbeatTimer != 0) {
        killTimer(m_heartbeatTimer);
    }
    detach();
}

void CHardwareWidget::setMemoryAPI(TMemAPIBasic* api, int index)
{
    // While an API is bound, later calls keep both the API and the channel unchanged.
    if (memoryAPI() != nullptr) {
        return;
    }
    TMemProxyBasic::setMemoryAPI(api, index);
    if (m_localMode) {
        m_channel = index;
    } else {
        setConnectionState(true);
    }
}

void CHardwareWidget::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr || m_localMode) {
        return;
    }
    // The guard raises the re-entrancy counter during registration, so a refresh handled meanwhile
    // changes the shown channel without writing it back or re-binding.
    ReentrancyGuard guard(*this);
    api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel()), nullptr);
    setActive(true);
}

int CHardwareWidget::currentChannel() const
{
    if (m_localMode && m_channel >= 0) {
        return m_channel;
    }
    const TMemAPIBasic* api = memoryAPI();
    return api != nullptr ? api->selectedChannel() : m_channel;
}

void CHardwareWidget::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    TMemAPIBasic* api = memoryAPI();
    if (m_localMode || operation != procRefresh || api == nullptr) {
        return;
    }
    if (!isGuiThread()) {
        // Nothing is read off the user-interface thread; the memory API is asked to post the
        // notification to the tracker instead.
        api->postObserverEvent(this);
        return;
    }
    changeChannel(api->selectedChannel());
}

bool CHardwareWidget::accepts(int channel) const
{
    // Example: with onlyInputs, 96 is refused; without it, 125 is accepted and 126 refused. The
    // present channel is refused too, so a repeat emits nothing.
    return channel >= 0 && channel < (m_onlyInputs ? kInputChannels : kMixChannels) && channel != m_channel;
}

// Off the user-interface thread nothing of the tracker is read: the call is carried there first.
void CHardwareWidget::changeChannel(int channel)
{
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &changeChannelLater, channel);
        return;
    }
    if (!accepts(channel)) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    m_channel = channel;
    // The counter is read again after the console write, so re-binding is skipped if the write
    // left it raised.
    if (reentrancy() == 0) {
        if (m_following && !m_localMode) {
            api->selectChannel(channel);
        }
        if (reentrancy() == 0) {
            rebindSurroundEditor(channel);
        }
    }
    emit channelChanged(m_channel);
    QString text;
    QPixmap picture;
    api->formatValue(m_channel, kChannelNameTable, text, picture, m_channel, 0);
    emit channelRomName(text);
}

// The walk stops at the first top-level widget: a tracker never re-binds another window.
void CHardwareWidget::rebindSurroundEditor(int channel)
{
    QWidget* editor = isWindow() ? nullptr : parentWidget();
    while (editor != nullptr && !editor->inherits(kSurroundEditorClass)) {
        editor = editor->isWindow() ? nullptr : editor->parentWidget();
    }
    if (editor == nullptr) {
        return;
    }
    // QPointer makes the posted call do nothing if the memory API is deleted before it runs.
    QPointer<TMemAPIBasic> api = memoryAPI();
    TMarshallEvent::post(editor, std::function<void()>([api, editor, channel] {
        if (api != nullptr) {
            api->bindMemoryProxies(editor, channel);
        }
    }));
}

bool CHardwareWidget::pairMode(int block) const
{
    return memoryAPI()->getValue(kPairModeElement, 0, block) != 0;
}

int CHardwareWidget::steppingChannel() const
{
    const int c = currentChannel();
    // With onlyInputs, a console selection of 96 or above is ignored and stepping starts from the
    // tracker's own channel.
    return m_onlyInputs && c >= kInputChannels ? m_channel : c;
}

int CHardwareWidget::nextInOrder(int c, bool paired)
{
    // Paired example: 0 goes to 2, 46 wraps to 1, 47 jumps to 48, 94 wraps to 49, and 95 goes to
    // 96.
    if (!paired || c >= 95) {
        return c + 1;
    }
    switch (c) {
    case 46:
        return 1;
    case 47:
        return 48;
    case 94:
        return 49;
    default:
        return c + 2;
    }
}

int CHardwareWidget::previousInOrder(int c, bool paired)
{
    // Paired example: 48 goes to 47, 1 to 46, 49 to 94, 96 to 95, and 0 gives -2, which
    // prevChannel refuses.
    if (!paired || c > 96) {
        return c - 1;
    }
    switch (c) {
    case 96:
        return 95;
    case 49:
        return 94;
    case 48:
        return 47;
    case 1:
        return 46;
    default:
        return c - 2;
    }
}

void CHardwareWidget::nextChannel()
{
    if (memoryAPI() == nullptr) {
        return;
    }
    const int c = steppingChannel();
    // The pair mode comes from the block of c + 1: 46 reads block 0, while 47 reads block 1
    // because 48 / 48 = 1.
    const bool paired = c <= 94 && pairMode((c + 1) / kBlockSize);
    const int next = nextInOrder(c, paired);
    // Steps beyond the accepted range but within kLastChannel still reach finishStep, where
    // changeChannel refuses them.
    if (next > kLastChannel) {
        return;
    }
    finishStep(next);
}

void CHardwareWidget::prevChannel()
{
    if (memoryAPI() == nullptr) {
        return;
    }
    const int c = steppingChannel();
    const bool paired = c <= 96 && pairMode((c - 1) / kBlockSize);
    const int previous = previousInOrder(c, paired);
    if (previous < 0) {
        return;
    }
    finishStep(previous);
}

// The console's selection is sent again afterwards, also when the step was refused.
void CHardwareWidget::finishStep(int channel)
{
    changeChannel(channel);
    if (m_following) {
        memoryAPI()->selectChannel(currentChannel());
    }
}

void CHardwareWidget::setConnectionState(bool on)
{
    if (m_following == on) {
        return;
    }
    m_following = on;
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    if (on) {
        if (m_localMode) {
            return;
        }
        connect(api, &TMemAPIBasic::mixerOnline, this, &CHardwareWidget::setMixerOnline, Qt::UniqueConnection);
        connect(api, &TMemAPIBasic::channelChanged, this, &CHardwareWidget::changeChannel, Qt::UniqueConnection);
    } else {
        disconnect(api, &TMemAPIBasic::mixerOnline, this, &CHardwareWidget::setMixerOnline);
        disconnect(api, &TMemAPIBasic::channelChanged, this, &CHardwareWidget::changeChannel);
    }
}

void CHardwareWidget::setMixerOnline()
{
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &setMixerOnlineLater);
        return;
    }
    // Each heartbeat restarts the timer, so it fires only after a full offline interval without
    // heartbeats, and each heartbeat reports online again.
    if (m_heartbeatTimer != 0) {
        killTimer(m_heartbeatTimer);
    }
    const TMemAPIBasic* api = memoryAPI();
    m_heartbeatTimer = startTimer(api != nullptr ? api->offlineInterval() : TMemAPIBasic::kDefaultOfflineInterval);
    m_online = true;
    emit connectionChanged(1);
}

// The timer keeps running: without heartbeats the loss is reported again every interval.
void CHardwareWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_heartbeatTimer) {
        QWidget::timerEvent(event);
        return;
    }
    m_online = false;
    emit connectionChanged(0);
}

void CHardwareWidget::handle_nameChange(bool shortName, const QString& name)
{
    const QString stripped = name.trimmed();
    if (shortName) {
        emit channelCustomNameShort(stripped);
    } else {
        emit channelCustomName(stripped);
    }
}
