// A fader drag at the memory API with a port whose send blocks until the message is on the cable (the
// emulated cable in wire-rate mode, 31,250 bit/s: 4.5 ms for a parameter change): 300 writes of one
// fader on the user-interface thread (the benchmark's main thread), 8 ms apart, each timed from the
// call until it returns, which is what the window waits for. The counters give the median, the 99th
// percentile and the longest write, and the messages that reached the console's end per drag.
#include "cable_output.h"
#include "emulator/midi_endpoint.h"
#include "emulator/midi_port_pair.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "memory/elements/element.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInputFader = 27;
constexpr int kMoves = 300;
constexpr auto kMoveInterval = std::chrono::milliseconds(8);

// Runs events until the deadline without sleeping.
void spinEventsUntil(Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Waits in the event loop, as a window waits for the next mouse move, handling what arrives.
void runEventsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_FaderDragWithBlockingPortAtTheMemoryApi(benchmark::State& state)
{
    TMidiPortPair pair;
    pair.setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    qint64 received = 0;
    QObject::connect(pair.consoleSide(), &TMidiEndpoint::received, [&received](const QByteArray&) { ++received; });
    TMemAPI api(nullptr);
    api.setMidiOutput(new BenchCableOutput(pair.editorSide()));
    QCoreApplication::processEvents(); // the transmit thread is created
    std::vector<double> writes;
    for (auto _ : state) {
        double total = 0;
        for (int move = 1; move <= kMoves; ++move) {
            const int phase = move % 100;
            const int value = 100 + 8 * (phase <= 50 ? phase : 100 - phase);
            const Clock::time_point start = Clock::now();
            api.setValue(kInputFader, 0, 0, value, int(MarkMasks::kAll), 1);
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            writes.push_back(took * 1e3);
            total += took;
            if (state.range(0) == 0) {
                runEventsUntil(start + kMoveInterval);
            } else {
                spinEventsUntil(start + kMoveInterval);
            }
        }
        state.SetIterationTime(total / kMoves);
    }
    // The last changes reach the console's end.
    runEventsUntil(Clock::now() + std::chrono::milliseconds(100));
    api.stopMemAPITask();
    api.setMidiOutput(nullptr);
    std::sort(writes.begin(), writes.end());
    const auto at = [&writes](double fraction) {
        return writes[std::min(writes.size() - 1, size_t(fraction * double(writes.size())))];
    };
    state.counters["median ms"] = at(0.5);
    state.counters["p99 ms"] = at(0.99);
    state.counters["max ms"] = writes.back();
    state.counters["sent per drag"] = double(received) / double(state.iterations());
}
// Argument 0: the thread waits in its event loop between moves, as a window does. Argument 1: it spins
// through its events instead; to the scheduler it is then a processor hog, which on a busy machine
// loses the processor for a time slice now and then, in the middle of a write too.
BENCHMARK(BM_FaderDragWithBlockingPortAtTheMemoryApi)->ArgName("spinning")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
