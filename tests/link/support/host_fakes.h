/*
 * Fakes the host's side of the MIDI port link, with services whose references the tests read back.
 * FakeHost hands out its FakePortList and FakeConnection through QueryInterface, and each hand-out
 * adds a reference that the link must give back. FakeOwner presents that host and a separate
 * editor object to the link. FakeSink takes the events the link sends and either keeps copies or
 * passes each one to a forward function. Tests fill the port lists per direction and set or read
 * the connection's calls and result through public fields.
 */
#pragma once

// A stand-in for the host's side of the MIDI port link: a host object offering the port list and
// connection services, an event sink, and the editor object as the link's owner.
#include "hostsdk/mp_event_sink.h"
#include "hostsdk/mp_midi_connection.h"
#include "hostsdk/mp_midi_port_list.h"
#include "link/port/input_output.h"
#include "platform/task_memory.h"

#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <new>
#include <vector>

namespace HostFakes {

using Bytes = std::vector<uint8_t>;

inline constexpr GUID kEditorClass{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};

// Only the first field depends on n: portUuid(1) has 0x51000001 and portUuid(2) has 0x51000002,
// with the rest fixed, so distinct n give distinct and repeatable port ids.
inline QUuid portUuid(int n)
{
    return QUuid(0x51000000u + uint(n), 0x1234, 0x5678, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78);
}

struct Port {
    int id;
    QUuid uuid;
    QString name;
};

// A reference count that the tests read back: every service a link takes must be released.
class Counted {
public:
    ULONG addRef() { return ULONG(++m_references); }
    ULONG release() { return ULONG(--m_references); }
    int references() const { return m_references; }

private:
    // Starts at 1, the holder's own reference, so after a link has released everything it took,
    // references() is back to 1.
    std::atomic<int> m_references{1};
};

class FakePortList : public IMPMIDIPortList, public Counted {
public:
    std::vector<Port> ports[2];

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT MPGetPorts(int direction, MPPortList* list) override
    {
        // Output requests read ports[1] and every other direction reads ports[0]; the entries
        // array and each name are task memory for the caller to free, and each entry is
        // constructed in place before it is filled.
        const std::vector<Port>& source = ports[direction == kMPPortOutput ? 1 : 0];
        list->count = int32_t(source.size());
        list->entries = static_cast<MPPortEntry*>(CoTaskMemAlloc(sizeof(MPPortEntry) * source.size()));
        for (size_t i = 0; i < source.size(); ++i) {
            new (&list->entries[i]) MPPortEntry;
            list->entries[i].id = source[i].id;
            list->entries[i].uuid = fromQUuid(source[i].uuid);
            list->entries[i].name = toCoTaskMemString(source[i].name);
        }
        return S_OK;
    }
};

struct ConnectCall {
    int operation;
    QUuid port;
    QUuid client;
    IUnknown* owner;
    bool operator==(const ConnectCall&) const = default;
};

class FakeConnection : public IMPMIDIConnection, public Counted {
public:
    std::vector<ConnectCall> calls;
    // Returned from every connect call, so a test can make the host refuse a connection.
    HRESULT result = S_OK;

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT MPConnectPort(int operation, const GUID* port, DWORD, const GUID* client, IUnknown* owner, DWORD) override
    {
        // Keeps operation, port, client and owner for comparison with ConnectCall values; the two
        // DWORD arguments are not recorded.
        calls.push_back({operation, toQUuid(*port), toQUuid(*client), owner});
        return result;
    }
};

class FakeHost : public IUnknown {
public:
    FakePortList portList;
    FakeConnection connection;
    bool offersPortList = true;
    bool offersConnection = true;

    // Hands out a service only while its offer flag is set, adding a reference first, so both a
    // missing service and an unreleased one can be tested; any other request gets null and
    // E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid == IID_IMPMIDIPortList && offersPortList) {
            portList.AddRef();
            *object = static_cast<IMPMIDIPortList*>(&portList);
            return S_OK;
        }
        if (iid == IID_IMPMIDIConnection && offersConnection) {
            connection.AddRef();
            *object = static_cast<IMPMIDIConnection*>(&connection);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // The host object itself is not reference counted.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

struct SentEvent {
    MPEvent event;
    Bytes data;
};

class FakeSink : public IMPEventSink {
public:
    std::vector<SentEvent> events;
    HRESULT result = S_OK;
    // When set, each event is passed on here instead of being kept.
    std::function<void(const MPEvent&)> forward;

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT MPSendEvents(MPEvent* sent, int count) override
    {
        for (int i = 0; i < count; ++i) {
            if (forward) {
                forward(sent[i]);
            } else {
                // The length bytes are copied during the call, so the record keeps them whatever
                // the sender later does with its buffer; result is returned after all count
                // events, whether forwarded or kept.
                events.push_back({sent[i], Bytes(sent[i].data, sent[i].data + sent[i].length)});
            }
        }
        return result;
    }
};

class FakeOwner : public TMIDILinkOwner {
public:
    explicit FakeOwner(IUnknown* host)
        : m_host(host)
    {
    }
    IUnknown* hostObject() const override { return m_host; }
    IUnknown* editorObject() override { return &editor; }

    FakeHost editor; // stands for the editor object; only its address matters

private:
    IUnknown* m_host;
};

} // namespace HostFakes
