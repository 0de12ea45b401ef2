#include "link/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/midi_proxy_in_out.h"
#include "link/sync_selection.h"
#include "link/sysex_protocol.h"
#include "memory/named_address_registry.h"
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
    deleteOwnedObject();
    killUndo();
    delete std::exchange(m_offlineTimer, nullptr);
}

void TMemAPIBasic::resetMemory()
{
    stopMemAPITask();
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

// Snapshots are kept and applied once parameter undo is in place; until then a snapshot handed over
// is released at once, so nothing leaks and no step is offered that could not be applied.
bool TMemAPIBasic::pushUndoSnapshot(QBuffer* snapshot, bool toUndoList, bool flushRedo, bool arg)
{
    (void)toUndoList;
    (void)flushRedo;
    (void)arg;
    delete snapshot;
    return false;
}

void TMemAPIBasic::applyUndoStep(bool undo)
{
    (void)undo;
}

const QList<QBuffer*>& TMemAPIBasic::undoList() const
{
    return m_undoList;
}

const QList<QBuffer*>& TMemAPIBasic::redoList() const
{
    return m_redoList;
}

void TMemAPIBasic::killUndo()
{
    qDeleteAll(std::exchange(m_undoList, {}));
    qDeleteAll(std::exchange(m_redoList, {}));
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

// ---- Synchronisation -------------------------------------------------------------------------------

// A synchronisation runs with the bulk-transfer thread and its progress dialog; until they are in place
// a selection handed over is released and the request refused.
int TMemAPIBasic::synchronize(bool toConsole, SyncSelection* selection)
{
    (void)toConsole;
    delete selection;
    return E_FAIL;
}

int TMemAPIBasic::synchronizeLibraryEntry(bool toConsole, int library, int channelKind, int index, bool flag)
{
    auto* selection = new SyncSelection;
    const int number = currentDataEntryNumber(library, channelKind, index, flag) & 0xFFFF;
    (*selection)[libraryLetter(library)].insert(number, true);
    return synchronize(toConsole, selection);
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
