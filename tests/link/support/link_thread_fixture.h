#pragma once

// Helpers for the tests of the transmit thread, the observers, the online state and the meters:
// waiting for the memory API and the console to finish what is under way, expiring a timer without
// waiting for it, a receiver that records its
// process() calls, and MIDI outputs that record what they send or send it down an in-process cable.
#include "emulator/console_emulator.h"
#include "emulator/midi_endpoint.h"
#include "emulator/midi_port_pair.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/observers/mem_proxy_basic.h"
#include "mem_api_drain.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace LinkTest {

using Bytes = std::vector<uint8_t>;

// Makes an active timer expire now, as if its interval had passed, and keeps its interval: a handler
// that starts the timer again starts it with the interval it had. False when the timer was not
// running or did not fire.
inline bool expire(QTimer* timer)
{
    if (timer == nullptr || !timer->isActive()) {
        return false;
    }
    const int interval = timer->interval();
    bool fired = false;
    // Connected after the timer's own handlers, so it runs after them within the same expiry.
    const QMetaObject::Connection restore = QObject::connect(timer, &QTimer::timeout, [&] {
        fired = true;
        timer->setInterval(interval);
    });
    timer->start(0);
    const bool ok = waitUntil([&] { return fired; });
    QObject::disconnect(restore);
    return ok;
}

// A bound object that records its process() calls.
class RecordingReceiver : public QObject, public TMemProxyBasic {
public:
    struct Call {
        Bytes data; // the first dataBytes bytes, when data was given
        int operation;
        QThread* thread;
    };

    explicit RecordingReceiver(int dataBytes = 0)
        : m_dataBytes(dataBytes)
    {
    }

    void process(const UINT8* data, int operation, UInt32 extra) override
    {
        (void)extra;
        QMutexLocker locker(&m_mutex);
        Call call{{}, operation, QThread::currentThread()};
        if (data != nullptr) {
            call.data.assign(data, data + m_dataBytes);
        }
        m_calls.push_back(std::move(call));
        if (onProcess) {
            onProcess();
        }
    }

    std::vector<Call> calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    int count() const
    {
        QMutexLocker locker(&m_mutex);
        return int(m_calls.size());
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_calls.clear();
    }

    std::function<void()> onProcess;

private:
    const int m_dataBytes;
    mutable QMutex m_mutex;
    std::vector<Call> m_calls;
};

// What a LoggingOutput sent, shared with the test because the memory API owns the output.
struct SentLog {
    struct Message {
        Bytes bytes;
        QThread* thread;
    };

    mutable QMutex mutex;
    std::vector<Message> sent;

    std::vector<Bytes> messages() const
    {
        QMutexLocker locker(&mutex);
        std::vector<Bytes> result;
        for (const Message& message : sent) {
            result.push_back(message.bytes);
        }
        return result;
    }
    std::vector<Message> all() const
    {
        QMutexLocker locker(&mutex);
        return sent;
    }
    int count() const
    {
        QMutexLocker locker(&mutex);
        return int(sent.size());
    }
    void clear()
    {
        QMutexLocker locker(&mutex);
        sent.clear();
    }
};

class LoggingOutput : public TMIDIProxyInOut {
public:
    explicit LoggingOutput(std::shared_ptr<SentLog> log)
        : m_log(std::move(log))
    {
    }

    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int length, const UINT8* data) override
    {
        QMutexLocker locker(&m_log->mutex);
        m_log->sent.push_back({Bytes(data, data + length), QThread::currentThread()});
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    std::shared_ptr<SentLog> m_log;
};

// Sends down the editor's end of an in-process cable; any thread.
class CableOutput : public TMIDIProxyInOut {
public:
    explicit CableOutput(TMidiEndpoint* endpoint)
        : m_endpoint(endpoint)
    {
    }

    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int length, const UINT8* data) override
    {
        m_endpoint->send(QByteArray(reinterpret_cast<const char*>(data), length));
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    TMidiEndpoint* m_endpoint;
};

// The console emulator on the other end of an in-process cable, driven by hand (every interval 0).
// Declare it before the memory API it is connected to, so that the memory API, which owns the
// cable's output, goes first.
class ConsoleCable {
public:
    ConsoleCable()
    {
        console.setHeartbeatInterval(0);
        console.setMeterInterval(0);
        console.setTimeInterval(0);
        pair.attachConsole(&console);
        QObject::connect(&console, &TConsoleEmulator::messageHandled,
                         [this](const QByteArray& message, TConsoleEmulator::EReceiveResult) {
                             if (isMarker(message)) {
                                 ++m_markersAtConsole;
                                 return;
                             }
                             atConsole.push_back(Bytes(message.begin(), message.end()));
                         });
        // Connected before any reader of the editor's end: when a marker arrives there, the
        // messages before it have been read.
        QObject::connect(pair.editorSide(), &TMidiEndpoint::received, &m_markerContext,
                         [this](const QByteArray& message) {
                             if (isMarker(message)) {
                                 ++m_markersAtEditor;
                             }
                         });
    }

    // The memory API sends down the cable, and what arrives from the console goes to its reader.
    void connect(TMemAPI& api)
    {
        api.setMidiOutput(new CableOutput(pair.editorSide()));
        QObject::connect(pair.editorSide(), &TMidiEndpoint::received, &api, [&api](const QByteArray& message) {
            api.receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
        });
    }

    // Sends bytes as the console would.
    void sendFromConsole(const Bytes& message)
    {
        pair.consoleSide()->send(QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size())));
    }

    // Messages the console received that start with the given bytes.
    std::vector<Bytes> receivedStartingWith(const Bytes& prefix) const
    {
        std::vector<Bytes> result;
        for (const Bytes& message : atConsole) {
            if (message.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), message.begin())) {
                result.push_back(message);
            }
        }
        return result;
    }

    // A round trip over the cable: a marker goes to the console and, once the console has handled
    // it, another comes back. When it is back, the console has handled everything sent to it before
    // the call, and the editor's end has delivered everything the console sent before its answers
    // to those. The markers are another maker's messages, which neither side acts on; they are not
    // recorded in atConsole. False when the deadline passed.
    bool roundTrip()
    {
        const int sentAtConsole = m_markersAtConsole;
        pair.editorSide()->send(kMarker);
        if (!waitUntil([&] { return m_markersAtConsole > sentAtConsole; })) {
            return false;
        }
        const int sentAtEditor = m_markersAtEditor;
        pair.consoleSide()->send(kMarker);
        return waitUntil([&] { return m_markersAtEditor > sentAtEditor; });
    }

    // Lets the memory API and the console finish what is under way: what the memory API had to
    // send reaches the console, the console's answers are read, and what they changed is notified.
    bool drain(TMemAPIBasic& api) { return LinkTest::drain(api) && roundTrip() && LinkTest::drain(api); }

    TMidiPortPair pair;
    TConsoleEmulator console;
    std::vector<Bytes> atConsole;

private:
    static bool isMarker(const QByteArray& message) { return message == kMarker; }

    // A system-exclusive message of the non-commercial manufacturer number.
    inline static const QByteArray kMarker = QByteArray::fromHex("F07D43616C76616EF7");
    QObject m_markerContext; // goes before the pair, and with it the marker connection
    int m_markersAtConsole = 0;
    int m_markersAtEditor = 0;
};

} // namespace LinkTest
