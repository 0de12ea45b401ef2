#pragma once

#include "hostsdk/mp_event_filter.h"
#include "hostsdk/mp_event_sink.h"
#include "hostsdk/mp_host_capabilities.h"
#include "hostsdk/mp_midi_connection.h"
#include "hostsdk/mp_midi_port_list.h"
#include "hostsdk/mp_notification_sink.h"
#include "platform/connection_point.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

// The stand-in host's object as plug-ins see it: the object handed to IMPInitialise::MPConnect. It
// offers the host's services - the MIDI port lists, port grants, capabilities, the connection point
// for host notifications - and is the event sink through which plug-ins send MIDI.
//
// MIDI ports are registered by whoever provides them (the built-in console emulator): an input port
// delivers what arrives on it to every plug-in's event filter (deliver), an output port hands what
// plug-ins send on it to its sender.
//
// The object lives as long as the host; its reference count is informational. Port lists and grants
// change on the user-interface thread; deliver runs on the MIDI thread of the port, MPSendEvents on
// any thread.
class THostObject : public IMPMIDIPortList,
                    public IMPMIDIConnection,
                    public IMPHostCapabilities,
                    public IConnectionPointContainer,
                    public IConnectionPoint,
                    public IMPEventSink {
public:
    // The host's capability word (MPGetFlags).
    static constexpr DWORD kHostFlags = 0x1;

    struct Port {
        int id = 0;
        QUuid uuid;
        QString name;
        bool output = false;
    };
    using Sender = std::function<void(const QByteArray& message)>;

    THostObject();
    ~THostObject();

    THostObject(const THostObject&) = delete;
    THostObject& operator=(const THostObject&) = delete;

    // The host object as IUnknown.
    IUnknown* unknown() { return static_cast<IMPMIDIPortList*>(this); }

    // Adds a port to its direction's list (listed in the order added: the first is the default).
    // An output port's sender receives every message sent on it, F0 first.
    void addPort(const Port& port, Sender sender = {});
    // Removes a port and tells the advised plug-ins that the configuration changed.
    void removePort(int id);
    QList<Port> ports(bool output) const;

    // Plug-ins whose event filters receive incoming events; the host holds a reference to each.
    void addEventFilter(IMPEventFilter* filter, DWORD contextFlags);
    void removeEventFilter(IMPEventFilter* filter);
    // Hands one complete message (F0 ... F7) that arrived on an input port to every event filter as a
    // batch of one event. Any thread; the MIDI thread of the port.
    void deliver(int portId, const QByteArray& message);
    // Messages handed to deliver() whose delivery has ended, so far.
    qint64 deliveredCount() const { return m_delivered.load(std::memory_order_acquire); }

    // Tells every advised notification sink that the port configuration changed.
    void notifyPortConfigurationChanged();

    // Grants held: port uuid to the number of clients holding it.
    std::map<QUuid, int> grants() const;
    int adviseCount() const;
    // Messages sent by plug-ins so far, and those refused (no such output port).
    int sentCount() const;
    int refusedCount() const;

    // ---- IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ---- IMPMIDIPortList
    HRESULT MPGetPorts(int direction, MPPortList* list) override;
    // ---- IMPMIDIConnection
    HRESULT MPConnectPort(int operation, const GUID* port, DWORD reserved1, const GUID* client, IUnknown* owner,
                          DWORD reserved2) override;
    // ---- IMPHostCapabilities
    HRESULT MPGetFlags(DWORD* flags) override;
    // ---- IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // ---- IConnectionPoint (the host's notifications)
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    // ---- IMPEventSink
    HRESULT MPSendEvents(MPEvent* events, int count) override;

private:
    struct Filter {
        IMPEventFilter* filter;
        DWORD flags;
    };

    mutable QMutex m_mutex;
    std::vector<Port> m_ports;            // guarded by m_mutex
    std::map<int, Sender> m_senders;      // guarded by m_mutex
    // The port each client holds in each direction (client, output).
    std::map<std::pair<IUnknown*, bool>, QUuid> m_holds; // guarded by m_mutex
    std::map<DWORD, IMPNotificationSink*> m_sinks; // guarded by m_mutex
    DWORD m_nextCookie = 1;               // guarded by m_mutex
    int m_sent = 0;                       // guarded by m_mutex
    int m_refused = 0;                    // guarded by m_mutex
    // The filters have a mutex of their own: a batch is delivered under it, so a filter is never
    // released while it works.
    mutable QMutex m_filterMutex;
    std::vector<Filter> m_filters;        // guarded by m_filterMutex
    std::atomic<qint64> m_delivered{0};
    std::atomic<LONG> m_refCount{1};
};
