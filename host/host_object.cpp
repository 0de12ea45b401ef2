/*
 * The host object that plug-ins connect to. It lists MIDI ports, records which port each client
 * holds, passes outgoing system-exclusive events to per-port senders, fans incoming messages out
 * to the registered event filters, and notifies advised sinks when ports are removed. m_mutex
 * guards ports, senders, holds, sinks and counters, while m_filterMutex guards the filter list.
 * Sinks and senders are called with m_mutex released, and filters are called while m_filterMutex
 * is held. The reference count only counts; the object's owner decides its lifetime.
 */
#include "host_object.h"

#include "hostsdk/mp_filter_context.h"
#include "platform/task_memory.h"

#include <QMutexLocker>

#include <cstring>
#include <new>

namespace {

// One batch of incoming events as a plug-in's filter reads it. Each read hands out a copy of the
// event whose data block (task memory) then belongs to the reader's caller.
class TBatchReader final : public IMPEventReader {
public:
    // The events are copied, but their data pointers still point into the caller's buffer, which
    // only has to outlive the filter call.
    explicit TBatchReader(std::vector<MPEvent> events)
        : m_events(std::move(events))
    {
    }

    // Answers only IUnknown, and adds no reference, since references are not counted.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // Lives on the host's stack for one call.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT MPFirstEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) override
    {
        return read(0, position, event, more, mask);
    }

    HRESULT MPNextEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) override
    {
        // A null position means the previous read found nothing, so there is no next event.
        if (!position || !*position)
            return E_INVALIDARG;
        // A position holds the index plus one, which is exactly the index to continue from: after
        // event 0 the position is 1, and the search resumes at index 1.
        const std::size_t next = reinterpret_cast<std::uintptr_t>(*position);
        return read(next, position, event, more, mask);
    }

private:
    // Positions are the index of the event plus one, so that null means none.
    HRESULT read(std::size_t index, MPPosition* position, MPEvent* event, DWORD* more, DWORD mask)
    {
        if (!position || !event || !more)
            return E_POINTER;
        // Events whose type shares no bit with mask are skipped; a mask of 0 skips them all.
        while (index < m_events.size() && (m_events[index].type & mask) == 0)
            ++index;
        if (index >= m_events.size()) {
            *position = nullptr;
            *more = 0;
            return S_FALSE;
        }
        const MPEvent& source = m_events[index];
        *event = source;
        // A zero-length event gets null data rather than the source pointer, so every pointer
        // handed out belongs to the caller.
        event->data = nullptr;
        if (source.length > 0) {
            event->data = static_cast<BYTE*>(CoTaskMemAlloc(source.length));
            if (!event->data)
                return E_OUTOFMEMORY;
            std::memcpy(event->data, source.data, source.length);
        }
        *position = reinterpret_cast<MPPosition>(index + 1);
        *more = index + 1 < m_events.size() ? 1 : 0;
        return S_OK;
    }

    std::vector<MPEvent> m_events;
};

} // namespace

THostObject::THostObject() = default;

THostObject::~THostObject()
{
    // Drops the references taken by addEventFilter and Advise.
    for (const Filter& filter : m_filters)
        filter.filter->Release();
    for (const auto& [cookie, sink] : m_sinks)
        sink->Release();
}

// ---- Ports -------------------------------------------------------------------------------------------

void THostObject::addPort(const Port& port, Sender sender)
{
    QMutexLocker locker(&m_mutex);
    m_ports.push_back(port);
    // Only ports given a sender can be sent to; a port without one is only listed.
    if (sender)
        m_senders[port.id] = std::move(sender);
}

void THostObject::removePort(int id)
{
    {
        QMutexLocker locker(&m_mutex);
        std::erase_if(m_ports, [id](const Port& port) { return port.id == id; });
        m_senders.erase(id);
    }
    // Sinks are notified with the mutex released; notifyPortConfigurationChanged takes it itself.
    notifyPortConfigurationChanged();
}

QList<THostObject::Port> THostObject::ports(bool output) const
{
    QMutexLocker locker(&m_mutex);
    QList<Port> list;
    for (const Port& port : m_ports) {
        if (port.output == output)
            list.append(port);
    }
    return list;
}

std::map<QUuid, int> THostObject::grants() const
{
    QMutexLocker locker(&m_mutex);
    std::map<QUuid, int> grants;
    // Counts the holders of each port uuid, across both directions.
    for (const auto& [holder, uuid] : m_holds)
        ++grants[uuid];
    return grants;
}

int THostObject::adviseCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_sinks.size());
}

int THostObject::sentCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_sent;
}

int THostObject::refusedCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_refused;
}

// ---- Incoming events ---------------------------------------------------------------------------------

void THostObject::addEventFilter(IMPEventFilter* filter, DWORD contextFlags)
{
    if (!filter)
        return;
    // This reference is dropped by removeEventFilter or by the destructor.
    filter->AddRef();
    QMutexLocker locker(&m_filterMutex);
    m_filters.push_back({filter, contextFlags});
}

void THostObject::removeEventFilter(IMPEventFilter* filter)
{
    IMPEventFilter* removed = nullptr;
    {
        QMutexLocker locker(&m_filterMutex);
        for (auto it = m_filters.begin(); it != m_filters.end(); ++it) {
            if (it->filter == filter) {
                // Only the first matching entry is removed, so a filter added twice needs two
                // removals.
                removed = it->filter;
                m_filters.erase(it);
                break;
            }
        }
    }
    // Released outside the lock.
    if (removed)
        removed->Release();
}

void THostObject::deliver(int portId, const QByteArray& message)
{
    // Plug-ins receive a system-exclusive message without its leading F0.
    if (message.size() < 2 || static_cast<uchar>(message.at(0)) != 0xF0) {
        // A message that is not system-exclusive, or is a lone F0, is counted as delivered but
        // reaches no filter.
        m_delivered.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    MPEvent event;
    event.type = kMPEventSysEx;
    event.portId = static_cast<DWORD>(portId);
    event.marker = 1;
    event.length = static_cast<DWORD>(message.size() - 1);
    // Points into message without copying; each read copies the data out, so message only has to
    // live through this call.
    event.data = reinterpret_cast<BYTE*>(const_cast<char*>(message.constData() + 1));

    {
        QMutexLocker locker(&m_filterMutex);
        for (const Filter& filter : m_filters) {
            // Each filter gets a fresh reader, so one filter's reading does not affect the next,
            // with the context flags it was added with.
            TBatchReader reader({event});
            MPFilterContext context;
            context.flags = filter.flags;
            filter.filter->MPFilterEvents(&reader, &context);
        }
    }
    // Counted only after every filter has returned.
    m_delivered.fetch_add(1, std::memory_order_acq_rel);
}

void THostObject::notifyPortConfigurationChanged()
{
    std::vector<IMPNotificationSink*> sinks;
    {
        QMutexLocker locker(&m_mutex);
        for (const auto& [cookie, sink] : m_sinks) {
            // A reference is taken under the lock, so an Unadvise during notification cannot free
            // a sink before it has been called.
            sink->AddRef();
            sinks.push_back(sink);
        }
    }
    for (IMPNotificationSink* sink : sinks) {
        sink->MPNotify(&MPNOTIFY_PortConfigurationChanged);
        sink->Release();
    }
}

// ---- IUnknown ----------------------------------------------------------------------------------------

HRESULT THostObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown maps to the IMPMIDIPortList base, so every IUnknown request returns the same
    // pointer.
    if (iid == IID_IUnknown || iid == IID_IMPMIDIPortList)
        *object = static_cast<IMPMIDIPortList*>(this);
    else if (iid == IID_IMPMIDIConnection)
        *object = static_cast<IMPMIDIConnection*>(this);
    else if (iid == IID_IMPHostCapabilities)
        *object = static_cast<IMPHostCapabilities*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IConnectionPoint)
        *object = static_cast<IConnectionPoint*>(this);
    if (!*object)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG THostObject::AddRef()
{
    return ULONG(++m_refCount);
}

ULONG THostObject::Release()
{
    return ULONG(--m_refCount);
}

// ---- Services ----------------------------------------------------------------------------------------

HRESULT THostObject::MPGetPorts(int direction, MPPortList* list)
{
    if (!list || (direction != kMPPortInput && direction != kMPPortOutput))
        return E_INVALIDARG;
    const QList<Port> ports = this->ports(direction == kMPPortOutput);
    list->count = 0;
    list->entries = nullptr;
    if (ports.isEmpty())
        return S_OK;
    // Task memory: the caller owns the entries and each name string. Placement new constructs each
    // entry before it is filled.
    auto* entries = static_cast<MPPortEntry*>(CoTaskMemAlloc(sizeof(MPPortEntry) * std::size_t(ports.size())));
    if (!entries)
        return E_OUTOFMEMORY;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        MPPortEntry* entry = new (&entries[i]) MPPortEntry;
        entry->id = ports[i].id;
        entry->uuid = fromQUuid(ports[i].uuid);
        entry->name = toCoTaskMemString(ports[i].name);
    }
    list->count = std::int32_t(ports.size());
    list->entries = entries;
    return S_OK;
}

HRESULT THostObject::MPConnectPort(int operation, const GUID* port, DWORD, const GUID*, IUnknown* owner, DWORD)
{
    if (!port)
        return E_INVALIDARG;
    const QUuid uuid = toQUuid(*port);
    QMutexLocker locker(&m_mutex);
    const auto found = std::find_if(m_ports.begin(), m_ports.end(), [&](const Port& p) { return p.uuid == uuid; });
    switch (operation) {
    case kMPPortAcquire:
    case kMPPortMove:
        // A client holds one port per direction: acquiring or moving names the port it holds now.
        if (found == m_ports.end())
            return E_INVALIDARG;
        // Keyed by owner and direction: an owner acquiring a second output port replaces its
        // first.
        m_holds[{owner, found->output}] = uuid;
        return S_OK;
    case kMPPortRelease:
        // Drops the owner's first hold on that port; releasing a port that is not held still
        // succeeds.
        for (auto it = m_holds.begin(); it != m_holds.end(); ++it) {
            if (it->first.first == owner && it->second == uuid) {
                m_holds.erase(it);
                break;
            }
        }
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

HRESULT THostObject::MPGetFlags(DWORD* flags)
{
    if (!flags)
        return E_POINTER;
    *flags = kHostFlags;
    return S_OK;
}

HRESULT THostObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    if (iid != IID_IMPNotificationSink) {
        *point = nullptr;
        return E_NOINTERFACE;
    }
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT THostObject::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    void* notification = nullptr;
    // The reference QueryInterface added is the one kept in m_sinks, and it is released by
    // Unadvise or by the destructor.
    if (FAILED(sink->QueryInterface(IID_IMPNotificationSink, &notification)) || !notification)
        return E_NOINTERFACE;
    QMutexLocker locker(&m_mutex);
    *cookie = m_nextCookie++;
    m_sinks[*cookie] = static_cast<IMPNotificationSink*>(notification);
    return S_OK;
}

HRESULT THostObject::Unadvise(DWORD cookie)
{
    IMPNotificationSink* sink = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_sinks.find(cookie);
        if (it == m_sinks.end())
            return E_INVALIDARG;
        sink = it->second;
        m_sinks.erase(it);
    }
    // Released outside the lock, like the notification calls.
    sink->Release();
    return S_OK;
}

HRESULT THostObject::MPSendEvents(MPEvent* events, int count)
{
    if (!events || count < 0)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    for (int i = 0; i < count; ++i) {
        const MPEvent& event = events[i];
        Sender sender;
        {
            QMutexLocker locker(&m_mutex);
            // Only system-exclusive events to a port with a sender, with data or a length of 0,
            // are sent; all others are counted as refused.
            if (const auto it = m_senders.find(int(event.portId)); it != m_senders.end()
                && event.type == kMPEventSysEx && (event.data || event.length == 0)) {
                // A copy of the sender is taken so that it runs without the mutex held, even if
                // the port is removed meanwhile.
                sender = it->second;
                ++m_sent;
            } else {
                ++m_refused;
            }
        }
        if (!sender) {
            // A refused event does not stop the ones after it; the result is E_FAIL if any event
            // was refused.
            result = E_FAIL;
            continue;
        }
        // Plug-ins pass system-exclusive data without its leading F0, so it is put back: an event
        // of length 3 becomes a 4-byte message.
        QByteArray message(1, char(0xF0));
        message.append(reinterpret_cast<const char*>(event.data), qsizetype(event.length));
        sender(message);
    }
    return result;
}
