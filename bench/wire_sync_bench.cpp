// A whole console synchronisation at the default spacing over a port pair in wire-rate mode (31,250
// bit/s, ten bit times per byte, a sender held until its message is on the wire), beside the floor the
// protocol sets for the same run: every byte that crossed either wire, plus the pauses the editor
// keeps between its own messages (the 10 ms spacing after each library block and library operation it
// sends, the block interval of 200 ms after each dump block it sends). Requests and the console's
// answers have no pause of their own. Prints the time, the floor and the excess in per cent.
//
// A run takes as long as the wire needs (tens of seconds): run it on its own, on an idle machine.
#include "emulator/console_emulator.h"
#include "emulator/midi_endpoint.h"
#include "emulator/midi_port_pair.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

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

// What crossed the wires in one run, and the pauses the editor owed after its own messages.
struct WireTally {
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> editorMessages{0};
    std::atomic<qint64> editorDumpBlocks{0};
    std::atomic<qint64> editorSpacedMessages{0};

    void reset()
    {
        bytes = 0;
        editorMessages = 0;
        editorDumpBlocks = 0;
        editorSpacedMessages = 0;
    }

    void countEditorMessage(const QByteArray& message)
    {
        bytes += message.size();
        ++editorMessages;
        const uint8_t statusClass = message.size() > 2 ? uint8_t(message[2]) & 0xF0 : 0xFF;
        if (statusClass == Sysex::kClassBulkDump) {
            ++editorDumpBlocks;
        } else if (statusClass == Sysex::kClassData) {
            ++editorSpacedMessages;
        }
    }

    double floorSeconds(int spacingMs, int intervalMs) const
    {
        const double wire = double(bytes.load()) * TMidiEndpoint::kBitTimesPerByte / TMidiEndpoint::kMidiBitsPerSecond;
        return wire + double(editorSpacedMessages.load()) * spacingMs / 1000.0
            + double(editorDumpBlocks.load()) * intervalMs / 1000.0;
    }
};

void runWireSync(benchmark::State& state, bool toConsole)
{
    TMidiPortPair pair;
    pair.setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    TConsoleEmulator console;
    console.setHeartbeatInterval(0);
    console.setMeterInterval(0);
    console.setTimeInterval(0);
    pair.attachConsole(&console);
    WireTally tally;
    QObject::connect(pair.consoleSide(), &TMidiEndpoint::received,
                     [&](const QByteArray& message) { tally.countEditorMessage(message); });
    QObject::connect(pair.editorSide(), &TMidiEndpoint::received,
                     [&](const QByteArray& message) { tally.bytes += message.size(); });
    auto api = std::make_unique<TMemAPI>(nullptr);
    api->setMidiOutput(new CableOutput(pair.editorSide()));
    QObject::connect(pair.editorSide(), &TMidiEndpoint::received, api.get(), [&api](const QByteArray& message) {
        api->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
    });
    QCoreApplication::processEvents(); // the transmit thread starts before the run
    const int spacing = api->operationSpacing();
    const int interval = api->sysexInterval();
    double seconds = 0.0;
    for (auto _ : state) {
        tally.reset();
        std::atomic<bool> done{false};
        int result = 0;
        QElapsedTimer timer;
        timer.start();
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
        worker.join();
        seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        QCoreApplication::processEvents();
        if (result != 0) {
            state.SkipWithError("synchronisation failed");
            break;
        }
    }
    api->stopMemAPITask();
    api->setMidiOutput(nullptr);
    const double floor = tally.floorSeconds(spacing, interval);
    state.counters["time_s"] = seconds;
    state.counters["floor_s"] = floor;
    state.counters["excess_pct"] = floor > 0 ? (seconds - floor) / floor * 100.0 : 0.0;
    state.counters["wire_bytes"] = double(tally.bytes.load());
    state.counters["editor_messages"] = double(tally.editorMessages.load());
    state.counters["spaced"] = double(tally.editorSpacedMessages.load());
    state.counters["dump_blocks"] = double(tally.editorDumpBlocks.load());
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
