/*
 * Bridges the editor to the host's MIDI port services. refreshPortLists frees and re-reads both
 * port lists and rebuilds the uuid-to-text maps that the accessor methods search. selectPort finds
 * a uuid in those lists and has the connection service acquire, move or release the grant. It then
 * records the selection and publishes the output id in an atomic that sendMIDI reads from any
 * thread. Outgoing messages become one SysEx event on the sink, numbered by a process-wide
 * counter.
 */
#include "link/port/input_output.h"

#include "hostsdk/mp_event.h"
#include "hostsdk/mp_event_sink.h"
#include "hostsdk/mp_midi_connection.h"
#include "hostsdk/mp_midi_port_list.h"
#include "link/memapi/mem_api_basic.h"
#include "platform/debug_trace.h"
#include "platform/task_memory.h"

#include <span>

namespace {

// The editor's class id: how the host's connection service knows the client that holds a port.
constexpr CLSID kEditorClassId{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};

constexpr std::uint8_t kSysexStart = 0xF0;

// One counter for every link of the process, so that no two events carry the same number.
std::atomic<std::uint64_t> g_sequence{0};

QString portText(const MPPortEntry& entry)
{
    // The host's id, a semicolon and the name: id 3 named "Port A" gives "3;Port A";
    // portUuidByText matches exactly this form.
    return QString::number(entry.id) + QLatin1Char(';') + fromOleString(entry.name);
}

// The entries of a list as the host filled it; a list without entries counts as empty.
std::span<const MPPortEntry> entriesOf(const MPPortList& list)
{
    // A null entry pointer or a count of zero or less yields an empty span, so every loop over the
    // list does nothing.
    if (list.entries == nullptr || list.count <= 0) {
        return {};
    }
    return {list.entries, static_cast<size_t>(list.count)};
}

template <class Interface>
Interface* queryService(IUnknown* host, REFIID iid)
{
    if (host == nullptr) {
        return nullptr;
    }
    void* service = nullptr;
    // A successful query hands over a reference, which releaseServices gives back with Release().
    if (FAILED(host->QueryInterface(iid, &service))) {
        return nullptr;
    }
    return static_cast<Interface*>(service);
}

} // namespace

TInputOutput::TInputOutput(TMIDILinkOwner* owner, IMPEventSink* sink)
    : m_sink(sink)
    , m_owner(owner)
{
    refreshPortLists();
}

TInputOutput::~TInputOutput()
{
    debugTrace("TInputOutput::~TInputOutput called");
    // Ports are released before releaseServices, because releasePort only talks to the host while
    // m_connection is still held.
    releasePort(m_inputSelection);
    releasePort(m_outputSelection);
    freePortList(m_inputList);
    freePortList(m_outputList);
    // From here on, receiveMIDI and sendMIDI find no reader and return 0 or false.
    m_reader.store(nullptr, std::memory_order_release);
    releaseServices();
}

void TInputOutput::release()
{
    delete this;
}

std::uint64_t TInputOutput::nextSequenceNumber()
{
    // Only reads; the fetch_add in sendMIDI is the one step that advances the counter.
    return g_sequence.load(std::memory_order_acquire);
}

// ---- Port lists ------------------------------------------------------------------------------------

void TInputOutput::freePortList(MPPortList& list)
{
    for (const MPPortEntry& entry : entriesOf(list)) {
        CoTaskMemFree(entry.name);
    }
    CoTaskMemFree(list.entries);
    // The reset leaves entries null and count zero, so a later free of the same list frees nothing
    // but a null block.
    list = MPPortList{};
}

void TInputOutput::releaseServices()
{
    if (m_connection != nullptr) {
        m_connection->Release();
        m_connection = nullptr;
    }
    if (m_portList != nullptr) {
        m_portList->Release();
        m_portList = nullptr;
    }
}

void TInputOutput::refreshPortLists()
{
    freePortList(m_inputList);
    freePortList(m_outputList);
    m_inputMap.clear();
    m_outputMap.clear();
    // Services are released and asked for anew; with no owner or no host object both stay null and
    // both lists stay empty.
    releaseServices();

    IUnknown* host = m_owner != nullptr ? m_owner->hostObject() : nullptr;
    m_portList = queryService<IMPMIDIPortList>(host, IID_IMPMIDIPortList);
    if (m_portList != nullptr) {
        // A list the host could not fill stays empty (whatever it left in it is freed).
        if (FAILED(m_portList->MPGetPorts(kMPPortInput, &m_inputList))) {
            freePortList(m_inputList);
        }
        if (FAILED(m_portList->MPGetPorts(kMPPortOutput, &m_outputList))) {
            freePortList(m_outputList);
        }
    }
    m_connection = queryService<IMPMIDIConnection>(host, IID_IMPMIDIConnection);

    for (const MPPortEntry& entry : entriesOf(m_inputList)) {
        m_inputMap.insert(toQUuid(entry.uuid), portText(entry));
    }
    for (const MPPortEntry& entry : entriesOf(m_outputList)) {
        m_outputMap.insert(toQUuid(entry.uuid), portText(entry));
    }
}

// ---- Selection ---------------------------------------------------------------------------------------

bool TInputOutput::findPort(const QUuid& uuid, bool output, std::int32_t* id) const
{
    const GUID wanted = fromQUuid(uuid);
    for (const MPPortEntry& entry : entriesOf(output ? m_outputList : m_inputList)) {
        if (entry.uuid == wanted) {
            if (id != nullptr) {
                *id = entry.id;
            }
            return true;
        }
    }
    if (id != nullptr) {
        *id = 0;
    }
    return false;
}

HRESULT TInputOutput::connectPort(int operation, const QUuid& port)
{
    const GUID guid = fromQUuid(port);
    IUnknown* editor = m_owner != nullptr ? m_owner->editorObject() : nullptr;
    // Every caller checks m_connection before reaching here.
    return m_connection->MPConnectPort(operation, &guid, 0, &kEditorClassId, editor, 0);
}

void TInputOutput::selectPort(const QUuid& uuid, bool output)
{
    MIDIPortSelection& selection = output ? m_outputSelection : m_inputSelection;
    std::int32_t id = 0;
    const bool found = findPort(uuid, output, &id);
    // Held and found moves the grant only when the uuid changed. Held but not found releases the
    // old port. Found but not held acquires, keeping acquired only if the host agreed. Without a
    // connection service a found port simply counts as acquired. E.g. an output uuid missing from
    // a refreshed list releases the grant and stores id 0, so sendMIDI sends nothing.
    bool acquired = selection.acquired;
    if (m_connection != nullptr) {
        if (acquired && found) {
            if (uuid != selection.uuid) {
                connectPort(kMPPortMove, uuid);
            }
        } else if (acquired) {
            connectPort(kMPPortRelease, selection.uuid);
            acquired = false;
        } else if (found) {
            acquired = SUCCEEDED(connectPort(kMPPortAcquire, uuid));
        }
    } else {
        acquired = found;
    }
    // The uuid is kept even when it is not in the list, so selectedPort reports what was asked for
    // while the id is 0.
    selection.uuid = uuid;
    selection.id = found ? id : 0;
    selection.acquired = acquired;
    if (output) {
        // Only the output id is published, since sendMIDI reads it from other threads without the
        // selection.
        m_outputPortId.store(selection.id, std::memory_order_release);
    }
}

void TInputOutput::releasePort(MIDIPortSelection& selection)
{
    if (m_connection != nullptr && selection.acquired) {
        connectPort(kMPPortRelease, selection.uuid);
    }
    selection = MIDIPortSelection{};
    // The address tells which direction is released, so the destructor also zeroes the published
    // output id.
    if (&selection == &m_outputSelection) {
        m_outputPortId.store(0, std::memory_order_release);
    }
}

void TInputOutput::selectedPort(QUuid* out, int direction)
{
    if (out != nullptr) {
        *out = selection(direction != 0).uuid;
    }
}

int TInputOutput::selectPorts(const QUuid& input, const QUuid& output)
{
    selectPort(input, false);
    selectPort(output, true);
    return 0;
}

// ---- Messages --------------------------------------------------------------------------------------

void TInputOutput::setMIDIReader(TMemAPIBasic* reader)
{
    m_reader.store(reader, std::memory_order_release);
}

int TInputOutput::receiveMIDI(int length, const UINT8* data)
{
    TMemAPIBasic* reader = midiReader();
    return reader != nullptr ? reader->receiveMIDI(length, data) : 0;
}

bool TInputOutput::sendMIDI(int length, const UINT8* data)
{
    TMemAPIBasic* reader = midiReader();
    const std::int32_t port = m_outputPortId.load(std::memory_order_acquire);
    if (reader == nullptr || !reader->isUserOnline() || m_sink == nullptr || port == 0) {
        return false;
    }
    // The host takes the message without its leading F0.
    if (data == nullptr || length < 2 || data[0] != kSysexStart) {
        return false;
    }
    MPEvent event;
    event.type = kMPEventSysEx;
    event.portId = static_cast<DWORD>(port);
    // fetch_add returns the value before the increment, so the events of all links in the process
    // are numbered 0, 1, 2 and on.
    event.sequence = g_sequence.fetch_add(1, std::memory_order_acq_rel);
    event.marker = 1;
    // A 10-byte message F0 … F7 becomes a 9-byte event starting at data[1].
    event.length = static_cast<DWORD>(length - 1);
    // The host only reads the block, and only during the call.
    event.data = const_cast<BYTE*>(data + 1);
    // Only S_OK counts as taken; any other code, success codes included, gives false.
    return m_sink->MPSendEvents(&event, 1) == S_OK;
}

// ---- Port texts --------------------------------------------------------------------------------------

void TInputOutput::portUuidByText(QUuid* out, const QString& text, bool output)
{
    if (out == nullptr) {
        return;
    }
    const QMap<QUuid, QString>& map = output ? m_outputMap : m_inputMap;
    // Linear scan over values; if two ports share a text, the one whose uuid sorts first in the
    // map wins.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == text) {
            *out = it.key();
            return;
        }
    }
    *out = QUuid();
}

void TInputOutput::portTextByUuid(QString* out, const QUuid& uuid)
{
    if (out == nullptr) {
        return;
    }
    // The input map is searched first, so a uuid present in both gets its input text.
    if (const auto input = m_inputMap.constFind(uuid); input != m_inputMap.cend()) {
        *out = input.value();
    } else if (const auto output = m_outputMap.constFind(uuid); output != m_outputMap.cend()) {
        *out = output.value();
    } else {
        *out = QString::fromLatin1(kUnknownPortName);
    }
}

int TInputOutput::portCount(bool output)
{
    return static_cast<int>((output ? m_outputMap : m_inputMap).size());
}

QMap<QUuid, QString> TInputOutput::portMap(bool output)
{
    return output ? m_outputMap : m_inputMap;
}
