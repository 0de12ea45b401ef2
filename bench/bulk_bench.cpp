// The editor's own cost of the bulk transfer: one dump block built and one received, and a whole
// console synchronisation in each direction against an emulator that answers at once (no block
// interval, no spacing). Beside them, the floor the protocol itself sets for the same run: the
// 10 ms spacing after the library operations and blocks the editor sends, the block interval (200 ms
// by default) after every dump block the editor sends, and the bytes on a 31,250 bit/s wire.
#include "cable_output.h"
#include "emulator/console_emulator.h"
#include "emulator/midi_endpoint.h"
#include "emulator/midi_port_pair.h"
#include "link/bulk/bulk_types.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr double kWireBytesPerSecond = 31250.0 / 10.0;

void BM_DumpBlockBuild(benchmark::State& state)
{
    Bytes data(Bulk::kMaxBlock);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = uint8_t(i * 31);
    }
    for (auto _ : state) {
        Bytes message = Bulk::dumpMessage(0, 'Q', 300, data, 0);
        benchmark::DoNotOptimize(message.data());
    }
    const double wireSeconds = double(Bulk::dumpMessage(0, 'Q', 300, data, 0).size()) / kWireBytesPerSecond;
    state.counters["wire_ms_per_block"] = wireSeconds * 1000.0;
    state.counters["interval_ms_per_block"] = TMemAPIBasic::kDefaultSysexInterval;
}
BENCHMARK(BM_DumpBlockBuild);

// A full block of plug-in card data: checked, decoded, reassembled; the third block stores the whole.
void BM_DumpBlockReceive(benchmark::State& state)
{
    TMemAPI api(nullptr);
    const Bytes card(3 * Bulk::kMaxBlock, 0x5A);
    std::vector<Bytes> blocks;
    for (int block = 0; block < 3; ++block) {
        blocks.push_back(Bulk::dumpMessage(0, 'N', 0, card, block));
    }
    size_t next = 0;
    for (auto _ : state) {
        const Bytes& message = blocks[next];
        benchmark::DoNotOptimize(api.receiveMessage(int(message.size()), message.data()));
        next = (next + 1) % blocks.size();
    }
}
BENCHMARK(BM_DumpBlockReceive);

// A whole synchronisation (everything) against an unthrottled emulator.
void runSync(benchmark::State& state, bool toConsole)
{
    TMidiPortPair pair;
    TConsoleEmulator console;
    console.setHeartbeatInterval(0);
    console.setMeterInterval(0);
    console.setTimeInterval(0);
    pair.attachConsole(&console);
    // The editor's messages: all of them, its dump blocks, and its data messages (library blocks and
    // operations), after each of which it keeps the spacing.
    std::atomic<qint64> messages{0};
    std::atomic<qint64> dumps{0};
    std::atomic<qint64> spaced{0};
    std::atomic<qint64> wireBytes{0};
    QObject::connect(&console, &TConsoleEmulator::messageHandled,
                     [&](const QByteArray& message, TConsoleEmulator::EReceiveResult) {
                         ++messages;
                         wireBytes += message.size();
                         const uint8_t statusClass = message.size() > 2 ? uint8_t(message[2]) & 0xF0 : 0xFF;
                         if (statusClass == Sysex::kClassBulkDump) {
                             ++dumps;
                         } else if (statusClass == Sysex::kClassData) {
                             ++spaced;
                         }
                     });
    QObject::connect(&console, &TConsoleEmulator::messageSent,
                     [&](const QByteArray& message) { wireBytes += message.size(); });
    {
        auto api = std::make_unique<TMemAPI>(nullptr);
        api->setMidiOutput(new BenchCableOutput(pair.editorSide()));
        QObject::connect(pair.editorSide(), &TMidiEndpoint::received, api.get(), [&api](const QByteArray& message) {
            api->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
        });
        api->setSysexInterval(0);
        api->setOperationSpacing(0);
        int runs = 0;
        for (auto _ : state) {
            messages = 0;
            dumps = 0;
            spaced = 0;
            wireBytes = 0;
            std::atomic<bool> done{false};
            int result = 0;
            std::thread worker([&] {
                result = toConsole ? api->transmitToConsole(true, nullptr, nullptr)
                                   : api->receiveFromConsole(true, nullptr, nullptr);
                done.store(true);
            });
            while (!done.load()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            worker.join();
            QCoreApplication::processEvents();
            if (result != 0) {
                state.SkipWithError("synchronisation failed");
                break;
            }
            ++runs;
        }
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
        (void)runs;
    }
    // The floor of the same run on the wire: every dump block the editor sends waits the block
    // interval, every library block and operation it sends the 10 ms spacing (requests and the
    // console's messages wait nothing), and every byte in either direction takes 320 us.
    const double intervalSeconds = double(dumps.load()) * TMemAPIBasic::kDefaultSysexInterval / 1000.0;
    const double spacingSeconds = double(spaced.load()) * TMemAPI::kDefaultOperationSpacing / 1000.0;
    state.counters["messages"] = double(messages.load());
    state.counters["dump_blocks"] = double(dumps.load());
    state.counters["floor_interval_s"] = intervalSeconds + spacingSeconds;
    state.counters["floor_wire_s"] = double(wireBytes.load()) / kWireBytesPerSecond;
}

void BM_SyncEditorToConsole(benchmark::State& state)
{
    runSync(state, true);
}
BENCHMARK(BM_SyncEditorToConsole)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SyncConsoleToEditor(benchmark::State& state)
{
    runSync(state, false);
}
BENCHMARK(BM_SyncConsoleToEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("calvan.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
