// A whole console synchronisation at the default spacing over a port pair in wire-rate mode (31,250
// bit/s, ten bit times per byte, a sender held until its message is on the wire), beside the floor the
// protocol sets for the same run: every byte that crossed either wire, plus the pauses the editor
// keeps after its own messages where the protocol asks for them (the operation spacing after each
// library block, protect and clear it sends, the block interval after each dump block it sends).
// Parameter changes, requests and the console's answers have no pause of their own.
//
// Besides the time, the floor and the excess (in per cent of the floor), the run is taken apart along
// its timeline of messages, each counted from when its sender handed it over to when the send
// returned with its last byte on the wire, in per cent of the floor:
// - editor turnaround: the wires idle before the editor's next message, after a message of the
//   console's or one of its own that asks no pause (reading the answer, making the next message);
// - console turnaround: the same before a message of the console's (the emulator's part);
// - pause oversleep: how much longer than the protocol's pause the wires stayed idle after a message
//   that asks for one;
// - line overshoot: how much longer than its wire time a message held the line, its waiting for the
//   other wire taken off (late wake-ups of the emulated line);
// - rest: before the first and after the last message.
//
// A run takes as long as the wire needs (tens of seconds): run it on its own, on an idle machine.
#include "emulator/console_emulator.h"
#include "emulator/midi_endpoint.h"
#include "emulator/midi_port_pair.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The pause the protocol asks of the editor after one of its messages: the block interval after a dump
// block, the operation spacing after a library block and after a library operation (protect, clear).
// A parameter change asks none.
enum class Pause { kNone, kSpacing, kInterval };

Pause pauseAfterEditorMessage(const QByteArray& message)
{
    if (message.size() < 6 || uint8_t(message[0]) != Sysex::kStart || uint8_t(message[1]) != Sysex::kManufacturer) {
        return Pause::kNone;
    }
    const uint8_t statusClass = uint8_t(message[2]) & 0xF0;
    if (statusClass == Sysex::kClassBulkDump && uint8_t(message[3]) == Sysex::kBulkModelGroup) {
        return Pause::kInterval;
    }
    if (statusClass != Sysex::kClassData || uint8_t(message[3]) != Sysex::kModelGroup) {
        return Pause::kNone;
    }
    const uint8_t area = uint8_t(message[4]);
    const uint8_t function = uint8_t(message[5]);
    const bool libraryBlock = area == Sysex::kAreaByteOther && function == Sysex::kFunctionLibraryBlock;
    // A parameter message of area 1 has the area (1) where a library operation has its group.
    const bool libraryOperation = area == Sysex::kAreaByteScene
        && (function == Sysex::kLibraryGroupEntries || function == Sysex::kLibraryGroupScene);
    return libraryBlock || libraryOperation ? Pause::kSpacing : Pause::kNone;
}

// One message on a wire: when its sender handed it over and when the send returned.
struct Sent {
    Clock::time_point handedOver;
    Clock::time_point returned;
    qsizetype bytes;
    bool fromEditor;
    Pause pause;
};

class Timeline {
public:
    void add(const Sent& sent)
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_sent.push_back(sent);
    }
    void reset()
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_sent.clear();
    }
    std::vector<Sent> messages() const
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        return m_sent;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
};

class CableOutput : public TMIDIProxyInOut {
public:
    CableOutput(TMidiEndpoint* endpoint, Timeline& timeline)
        : m_endpoint(endpoint)
        , m_timeline(timeline)
    {
    }
    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int length, const UINT8* data) override
    {
        const QByteArray message(reinterpret_cast<const char*>(data), length);
        const Clock::time_point handedOver = Clock::now();
        m_endpoint->send(message);
        m_timeline.add({handedOver, Clock::now(), message.size(), true, pauseAfterEditorMessage(message)});
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    TMidiEndpoint* m_endpoint;
    Timeline& m_timeline;
};

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The run taken apart (seconds).
struct Breakdown {
    double wire = 0;
    double pauses = 0;
    double editorTurnaround = 0;
    double consoleTurnaround = 0;
    double pauseOversleep = 0;
    double lineOvershoot = 0;
    double rest = 0;
    qint64 bytes = 0;
    int editorMessages = 0;
    int spaced = 0;
    int dumpBlocks = 0;
};

// Walks the messages in the order they were handed over. The wires are busy from a message's start
// (its hand-over, or the end of the message before it when that came later) to its return; what lies
// between is idle and charged to whoever sends next, or to the pause the message before asked for.
Breakdown takeApart(std::vector<Sent> sent, Clock::time_point start, Clock::time_point end, int spacingMs,
                    int intervalMs)
{
    std::sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.handedOver < b.handedOver; });
    Breakdown parts;
    Clock::time_point busyUntil = start;
    const Sent* last = nullptr; // the message whose end busyUntil is
    for (const Sent& message : sent) {
        const double wire = seconds(TMidiEndpoint::wireTime(message.bytes, TMidiEndpoint::kMidiBitsPerSecond));
        parts.wire += wire;
        parts.bytes += message.bytes;
        if (message.fromEditor) {
            ++parts.editorMessages;
            parts.spaced += message.pause == Pause::kSpacing ? 1 : 0;
            parts.dumpBlocks += message.pause == Pause::kInterval ? 1 : 0;
        }
        const Clock::time_point begins = std::max(message.handedOver, busyUntil);
        const double idle = seconds(begins - busyUntil);
        if (last == nullptr) {
            parts.rest += idle;
        } else if (last->fromEditor && last->pause != Pause::kNone) {
            const double pause = (last->pause == Pause::kSpacing ? spacingMs : intervalMs) / 1000.0;
            parts.pauseOversleep += idle - pause;
        } else if (message.fromEditor) {
            parts.editorTurnaround += idle;
        } else {
            parts.consoleTurnaround += idle;
        }
        parts.lineOvershoot += seconds(message.returned - begins) - wire;
        if (message.returned > busyUntil) {
            busyUntil = message.returned;
            last = &message;
        }
    }
    parts.pauses = parts.spaced * spacingMs / 1000.0 + parts.dumpBlocks * intervalMs / 1000.0;
    // A pause asked for by the last message ends the run with it.
    if (last != nullptr && last->fromEditor && last->pause != Pause::kNone) {
        const double pause = (last->pause == Pause::kSpacing ? spacingMs : intervalMs) / 1000.0;
        parts.pauseOversleep += seconds(end - busyUntil) - pause;
    } else {
        parts.rest += seconds(end - busyUntil);
    }
    return parts;
}

void runWireSync(benchmark::State& state, bool toConsole)
{
    TMidiPortPair pair;
    pair.setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    TConsoleEmulator console;
    console.setHeartbeatInterval(0);
    console.setMeterInterval(0);
    console.setTimeInterval(0);
    Timeline timeline;
    // The console's messages are timed around the port pair's own connection: the first slot runs
    // before the send, the second after it.
    Clock::time_point consoleHandedOver;
    QObject::connect(&console, &TConsoleEmulator::messageSent, [&](const QByteArray&) { consoleHandedOver = Clock::now(); });
    pair.attachConsole(&console);
    QObject::connect(&console, &TConsoleEmulator::messageSent, [&](const QByteArray& message) {
        timeline.add({consoleHandedOver, Clock::now(), message.size(), false, Pause::kNone});
    });
    auto api = std::make_unique<TMemAPI>(nullptr);
    api->setMidiOutput(new CableOutput(pair.editorSide(), timeline));
    QObject::connect(pair.editorSide(), &TMidiEndpoint::received, api.get(), [&api](const QByteArray& message) {
        api->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
    });
    QCoreApplication::processEvents(); // the transmit thread starts before the run
    const int spacing = api->operationSpacing();
    const int interval = api->sysexInterval();
    double time = 0.0;
    Breakdown parts;
    for (auto _ : state) {
        timeline.reset();
        std::atomic<bool> done{false};
        int result = 0;
        const Clock::time_point start = Clock::now();
        std::thread worker([&] {
            result = toConsole ? api->transmitToConsole(true, nullptr, nullptr)
                               : api->receiveFromConsole(true, nullptr, nullptr);
            done.store(true);
            // Wakes the loop below, which sleeps until an event comes.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        while (!done.load()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const Clock::time_point end = Clock::now();
        worker.join();
        time = seconds(end - start);
        state.SetIterationTime(time);
        QCoreApplication::processEvents();
        if (result != 0) {
            state.SkipWithError("synchronisation failed");
            break;
        }
        parts = takeApart(timeline.messages(), start, end, spacing, interval);
    }
    api->stopMemAPITask();
    api->setMidiOutput(nullptr);
    const double floor = parts.wire + parts.pauses;
    const auto percent = [floor](double part) { return floor > 0 ? part / floor * 100.0 : 0.0; };
    state.counters["time_s"] = time;
    state.counters["floor_s"] = floor;
    state.counters["excess_pct"] = percent(time - floor);
    state.counters["editor_turnaround_pct"] = percent(parts.editorTurnaround);
    state.counters["console_turnaround_pct"] = percent(parts.consoleTurnaround);
    state.counters["pause_oversleep_pct"] = percent(parts.pauseOversleep);
    state.counters["line_overshoot_pct"] = percent(parts.lineOvershoot);
    state.counters["rest_pct"] = percent(parts.rest);
    state.counters["wire_bytes"] = double(parts.bytes);
    state.counters["editor_messages"] = double(parts.editorMessages);
    state.counters["spaced"] = double(parts.spaced);
    state.counters["dump_blocks"] = double(parts.dumpBlocks);
}

void BM_WireSyncEditorToConsole(benchmark::State& state)
{
    runWireSync(state, true);
}
BENCHMARK(BM_WireSyncEditorToConsole)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_WireSyncConsoleToEditor(benchmark::State& state)
{
    runWireSync(state, false);
}
BENCHMARK(BM_WireSyncConsoleToEditor)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("calvan.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
