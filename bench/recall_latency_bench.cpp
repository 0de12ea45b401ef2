// A whole-mix recall at the console as the memory API meets it: the console's channel runs (every
// parameter of the inputs' level, on, pan, dynamics, EQ, delay and sends, 96 channels each) received on
// a "MIDI" thread, until every observer of the 24 strips of a layer shows its new value on the
// user-interface thread (the benchmark's main thread). The time column is the mean; the counters give
// the median and the 90th percentile of single recalls, and "transmit thread ms" the processor time
// the threads other than these two (the transmit thread) spent per recall, up to the end of the
// transmit thread's next round (which a user's next write would start).
#include "midi_thread.h"
#include "whole_mix.h"

#include "emulator/console_emulator.h"
#include "link/memapi/mem_api.h"
#include "link/observers/mem_proxy_basic.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kLayerStrips = 24;

using Clock = std::chrono::steady_clock;

// An observer of one value that reads it on refresh, as a bound control does.
class ValueObserver : public QObject, public TMemProxyBasic {
public:
    ValueObserver(TMemAPI& api, int element, int param, int channel)
        : m_api(api)
        , m_element(element)
        , m_param(param)
        , m_channel(channel)
    {
        api.registerObserver(this, TMemAPIBasic::makeObserverKey(element, param, channel), nullptr);
        process(nullptr, procRefresh, 0);
    }
    void process(const UINT8*, int, UInt32) override { m_shown = m_api.getValue(m_element, m_param, m_channel); }
    int shown() const { return m_shown; }

private:
    TMemAPI& m_api;
    const int m_element;
    const int m_param;
    const int m_channel;
    int m_shown = -1;
};

// Processor time of this process's threads other than the given ones, in nanoseconds (from the
// scheduler's per-thread statistics).
long long otherThreadsCpu(const std::vector<long>& excluded)
{
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (std::find(excluded.begin(), excluded.end(), task.toLong()) != excluded.end()) {
            continue;
        }
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly)) {
            total += stat.readAll().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

std::vector<QByteArray> recallMessages(TConsoleEmulator& console, int mix)
{
    std::vector<QByteArray> messages;
    const QMetaObject::Connection connection = QObject::connect(
        &console, &TConsoleEmulator::messageSent, [&messages](const QByteArray& message) { messages.push_back(message); });
    WholeMix::recallAtConsole(console, mix);
    QObject::disconnect(connection);
    return messages;
}

// Runs events until done() holds; false after the time-out.
bool runEventsUntil(const std::function<bool()>& done)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

void BM_WholeMixRecallToObservers(benchmark::State& state)
{
    TMemAPI api(nullptr);
    QCoreApplication::processEvents(); // the transmit thread is created
    TConsoleEmulator console;
    const std::vector<WholeMix::Address> addresses = WholeMix::addresses(console.memory());
    std::vector<QByteArray> recalls[2];
    std::vector<int> targets[2];
    for (int mix = 0; mix < 2; ++mix) {
        recalls[mix] = recallMessages(console, mix);
        for (const WholeMix::Address& address : addresses) {
            for (int channel = 0; channel < kLayerStrips; ++channel) {
                targets[mix].push_back(console.memory().element(address.element)->value(channel, address.param));
            }
        }
    }
    std::vector<std::unique_ptr<ValueObserver>> observers;
    for (const WholeMix::Address& address : addresses) {
        for (int channel = 0; channel < kLayerStrips; ++channel) {
            observers.push_back(std::make_unique<ValueObserver>(api, address.element, address.param, channel));
        }
    }
    MidiThread midi;
    std::atomic<long> midiThreadId{0};
    midi.post([&midiThreadId] { midiThreadId = long(syscall(SYS_gettid)); });
    const auto recall = [&](int mix) {
        std::atomic<bool> received{false};
        midi.post([&, mix] {
            for (const QByteArray& message : recalls[mix]) {
                api.receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
            }
            received = true;
        });
        return runEventsUntil([&] {
            if (!received.load()) {
                return false;
            }
            for (size_t i = 0; i < observers.size(); ++i) {
                if (observers[i]->shown() != targets[mix][i]) {
                    return false;
                }
            }
            return true;
        });
    };
    // Mix 1 first, so that the first timed recall (mix 0) changes every value.
    if (!recall(1)) {
        state.SkipWithError("the observers do not show the recalled mix");
        return;
    }
    const std::vector<long> excluded = {long(syscall(SYS_gettid)), midiThreadId.load()};
    std::vector<double> samples;
    int mix = 0;
    long long cpu = 0;
    for (auto _ : state) {
        const long long cpuBefore = otherThreadsCpu(excluded);
        const Clock::time_point start = Clock::now();
        if (!recall(mix)) {
            state.SkipWithError("the observers do not show the recalled mix");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed * 1e3);
        // The transmit thread's next round (a user's next write starts one) handles what the recall
        // left to it.
        const int rounds = api.completedMemAPITaskRounds();
        api.wakeExistingMemAPITask();
        if (!runEventsUntil([&] { return api.completedMemAPITaskRounds() > rounds; })) {
            state.SkipWithError("the transmit thread does not finish its round");
            return;
        }
        cpu += otherThreadsCpu(excluded) - cpuBefore;
        mix = 1 - mix;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double fraction) {
        return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
    };
    state.counters["median ms"] = at(0.5);
    state.counters["p90 ms"] = at(0.9);
    state.counters["values"] = double(addresses.size() * 96);
    state.counters["observers"] = double(observers.size());
    state.counters["transmit thread ms"] = double(cpu) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_WholeMixRecallToObservers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
