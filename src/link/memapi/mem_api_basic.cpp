#include "link/memapi/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/memapi/sync_selection.h"
#include "link/notifiers/simple_notifier.h"
#include "link/sysex/sysex_protocol.h"
#include "link/texts/undo_history.h"
#include "memory/tables/named_address_registry.h"
#include "platform/hresult.h"

#include <QBuffer>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <span>
#include <utility>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

constexpr int kEffectUnitCount = 8;

// Lowers a counter that is above zero; a counter at zero stays there.
void lowerCounter(std::atomic<int>& counter)
{
    int value = counter.load(std::memory_order_acquire);
    while (value > 0 && !counter.compare_exchange_weak(value, value - 1, std::memory_order_acq_rel)) {
    }
}

} // namespace

TMemAPIBasic::TMemAPIBasic(const QString& name, IMIDIPortAccessor* portAccessor)
    : m_appServer(CAppServer::Instance())
    , m_portAccessor(portAccessor)
{
    setObjectName(name);
    m_settings.setModifiedHandler([this] { markDocumentModified(); });
    createUndoHistory();
}

TMemAPIBasic::~TMemAPIBasic()
{
    shutDown();
    m_appServer.release();
}

// ---- Lifecycle -------------------------------------------------------------------------------------

void TMemAPIBasic::shutDown()
{
    {
        Locker locker(&m_lock);
        m_closing.store(true, std::memory_order_release);
        if (m_shutDownDone.exchange(true)) {
            return;
        }
    }
    stopMemAPITask();
    // Every transmit thread has ended before the hubs go, also one that a stop under the lock left.
    joinRetiredTasks();
    clearObservers();

    setMidiOutput(nullptr);
    setPortAccessor(nullptr);
    delete m_layerNotifier.data();
    deleteUndoResetWatchers();
    deleteOwnedObject();
    killUndo();
    delete std::exchange(m_offlineTimer, nullptr);
}

void TMemAPIBasic::resetMemory()
{
    stopMemAPITask();
    // The layer notifier keeps the last layer it announced: its refresh, posted, re-reads the layer
    // once the reset has run, so that the current layer and the windows follow the reset value and a
    // later selection of the old layer is announced again.
    if (m_layerNotifier) {
        postObserverEvent(m_layerNotifier.data());
    }
}

// No parent: the memory API may live on another thread than the user-interface thread, where the
// notifier is made; shut-down deletes it.
CSimpleNotifier* TMemAPIBasic::layerNotifier()
{
    if (m_layerNotifier.isNull() && !isClosing()) {
        m_layerNotifier = createNotifier(this, nullptr, QStringLiteral("00kBackupKeySelect/kKeySelectLayer"), 0,
                                         nullptr);
    }
    return m_layerNotifier.data();
}

CSimpleNotifier* TMemAPIBasic::sampleRateNotifier()
{
    static const char* const kUndoResetAddresses[] = {
        "00kSceneSurroundMode/kSurroundMode",  "00kScenePairMode/kPairMode",
        "00kScenePanMode/kPanModeAUX0102",     "00kScenePanMode/kPanModeAUX0304",
        "00kScenePanMode/kPanModeAUX0506",     "00kScenePanMode/kPanModeAUX0708",
        "00kScenePanMode/kPanModeAUX0910",     "00kScenePanMode/kPanModeAUX1112",
        "00kScenePanMode/kPanModeChannel",     "00kSceneDelayMode/kDelayMode",
    };
    if (m_sampleRateNotifier.isNull() && !isClosing()) {
        m_sampleRateNotifier = makeUndoResetWatcher(QStringLiteral("00kBackupCurrentFs/kCurrentFs"));
        if (m_undoResetWatchers.empty()) {
            for (const char* address : kUndoResetAddresses)
                m_undoResetWatchers.emplace_back(makeUndoResetWatcher(QString::fromLatin1(address)));
        }
    }
    return m_sampleRateNotifier.data();
}

// Without parent, as the layer notifier; shut-down deletes it.
CSimpleNotifier* TMemAPIBasic::makeUndoResetWatcher(const QString& address)
{
    CSimpleNotifier* watcher = createNotifier(this, nullptr, address, 0, nullptr);
    if (watcher != nullptr)
        connect(watcher, &CSimpleNotifier::valueChanged, this, [this] { killUndo(); });
    return watcher;
}

void TMemAPIBasic::deleteUndoResetWatchers()
{
    delete m_sampleRateNotifier.data();
    for (const QPointer<CSimpleNotifier>& watcher : std::exchange(m_undoResetWatchers, {}))
        delete watcher.data();
}

void TMemAPIBasic::deleteOwnedObject()
{
    delete m_ownedObject.data();
    m_ownedObject = nullptr;
}

void TMemAPIBasic::setOwnedObject(QObject* object)
{
    if (m_ownedObject.data() != object) {
        delete m_ownedObject.data();
    }
    m_ownedObject = object;
}

// ---- Undo --------------------------------------------------------------------------------------

namespace {

// What the undo lists read and write: the memory API's own value access. Undo writes are a user's
// writes (every mark, sent to the console).
class UndoValueAccess : public IUndoValueAccess {
public:
    explicit UndoValueAccess(TMemAPIBasic& api) : m_api(api) {}

    int elementIndex(int area, int areaElement) const override { return m_api.elementIndex(area, areaElement); }
    int getValue(int element, int parameter, int channel) const override
    {
        return m_api.getValue(element, parameter, channel);
    }
    int setValue(int element, int parameter, int channel, int value) override
    {
        return m_api.setValue(element, parameter, channel, value, m_api.allMarks(), 1);
    }
    // The windows follow the restored selection through the event queue, after the whole step.
    void selectedChannelRestored() override { TMarshallEvent::post(&m_api, &announceSelectedChannel); }

private:
    static void announceSelectedChannel(TMemAPIBasic* api) { emit api->channelChanged(api->selectedChannel()); }

    TMemAPIBasic& m_api;
};

} // namespace

void TMemAPIBasic::createUndoHistory()
{
    m_undoAccess = std::make_unique<UndoValueAccess>(*this);
    m_undoHistory = std::make_unique<TUndoHistory>(*m_undoAccess);
    connect(m_undoHistory.get(), &TUndoHistory::undoStackChange, this, &TMemAPIBasic::undoStackChange);
    connect(m_undoHistory.get(), &TUndoHistory::undoStackRebuild, this, &TMemAPIBasic::undoStackRebuild);
    connect(m_undoHistory.get(), &TUndoHistory::undoStackFlushRedo, this, &TMemAPIBasic::undoStackFlushRedo);
}

bool TMemAPIBasic::pushUndoSnapshot(QBuffer* snapshot, bool toUndoList, bool flushRedo, bool arg)
{
    return m_undoHistory->pushUndoSnapshot(snapshot, toUndoList, flushRedo, arg);
}

void TMemAPIBasic::applyUndoStep(bool undo)
{
    m_undoHistory->applyUndoStep(undo);
}

const QList<QBuffer*>& TMemAPIBasic::undoList() const
{
    return m_undoHistory->undoList();
}

const QList<QBuffer*>& TMemAPIBasic::redoList() const
{
    return m_undoHistory->redoList();
}

void TMemAPIBasic::doUndo()
{
    applyUndoStep(true);
}

void TMemAPIBasic::doRedo()
{
    applyUndoStep(false);
}

void TMemAPIBasic::killUndo()
{
    m_undoHistory->clear();
    if (!isClosing()) {
        emit undoStackRebuild();
    }
}

// ---- Protocol helpers and the MIDI link --------------------------------------------------------------

UINT8 TMemAPIBasic::checksum(const UINT8* data, int length) const
{
    if (data == nullptr || length <= 0) {
        return 0;
    }
    return Sysex::checksum(std::span<const uint8_t>(data, static_cast<size_t>(length)));
}

void TMemAPIBasic::setMidiOutput(TMIDIProxyInOut* output)
{
    // The old link goes under the lock, so that no sender still holds it once it is destroyed.
    Locker locker(&m_lock);
    if (m_midiOutput == output) {
        return;
    }
    delete std::exchange(m_midiOutput, output);
}

TMIDIProxyInOut* TMemAPIBasic::midiOutput() const
{
    Locker locker(&m_lock);
    return m_midiOutput;
}

IMIDIPortAccessor* TMemAPIBasic::portAccessor() const
{
    Locker locker(&m_lock);
    return m_portAccessor;
}

void TMemAPIBasic::setPortAccessor(IMIDIPortAccessor* accessor)
{
    Locker locker(&m_lock);
    m_portAccessor = accessor;
}

// ---- Effect unit -----------------------------------------------------------------------------------

int TMemAPIBasic::currentEffectUnit() const
{
    int unit = effectUnitOverride();
    if (unit < 0) {
        MemAddress address;
        unit = lookupNamedAddress(address, "kBackupKeySelect", "kKeySelectEffUnit")
            ? getValue(elementIndex(address.area, address.element), address.param, 0)
            : 0;
    }
    return std::clamp(unit, 0, kEffectUnitCount - 1);
}

// ---- Notification control --------------------------------------------------------------------------

void TMemAPIBasic::beginDeferredNotification()
{
    Locker locker(&m_lock);
    m_deferralCount.fetch_add(1, std::memory_order_acq_rel);
}

void TMemAPIBasic::endDeferredNotification()
{
    Locker locker(&m_lock);
    lowerCounter(m_deferralCount);
}

void TMemAPIBasic::beginHoldNotifications()
{
    Locker locker(&m_lock);
    m_holdCount.fetch_add(1, std::memory_order_acq_rel);
}

void TMemAPIBasic::endHoldNotifications()
{
    Locker locker(&m_lock);
    lowerCounter(m_holdCount);
}

// The caller holds no lock, so that the observers told after the writes run with the lock free.
int TMemAPIBasic::setValuesTogether(int element, int channel, std::initializer_list<std::pair<int, int>> values,
                                    int marks, int send)
{
    int result = 0;
    {
        Locker locker(&m_lock);
        beginHoldNotifications();
        for (const auto& [parameter, value] : values) {
            const int written = setValue(element, parameter, channel, value, marks, send);
            result = result != 0 ? result : written;
        }
        endHoldNotifications();
    }
    if (holdCount() > 0 || values.size() == 0) {
        return result;
    }
    bool first = true;
    for (const auto& [parameter, value] : values) {
        (void)value;
        if (deferralCount() > 0) {
            postNotifyChange(element, parameter, channel);
        } else if (first) {
            notifyChange(element, parameter, channel);
        } else if (hasMemAPITask()) {
            notifyObservers(element, parameter, channel);
        }
        first = false;
    }
    return result;
}

void TMemAPIBasic::setSysexInterval(int milliseconds)
{
    if (milliseconds >= 0 && milliseconds <= kMaxSysexInterval) {
        m_sysexInterval.store(milliseconds, std::memory_order_relaxed);
    }
}

// ---- Transmission and notification -------------------------------------------------------------------

void TMemAPIBasic::postNotifyChange(int element, int parameter, int channel)
{
    if (isClosing()) {
        return;
    }
    TMarshallEvent::post(this, &TMemAPIBasic::deferredNotifyChange, element, parameter, channel);
}

void TMemAPIBasic::deferredNotifyChange(TMemAPIBasic* api, int element, int parameter, int channel)
{
    api->notifyChange(element, parameter, channel);
}
