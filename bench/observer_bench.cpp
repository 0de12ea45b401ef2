// How long a parameter change received from the console takes to reach its observer's process() on
// the user-interface thread, and how fast a burst of changes is absorbed: the reader runs on a
// "MIDI" thread of its own, the observers on the benchmark's main thread, as in the editor.
#include "midi_thread.h"
#include "link/memapi/mem_api.h"
#include "link/observers/mem_proxy_basic.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>
#include <QObject>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kInputFader = 27;
constexpr int kChannels = 96;

using Clock = std::chrono::steady_clock;

// An observer that reads the value it follows, as a bound control does.
class FaderObserver : public QObject, public TMemProxyBasic {
public:
    FaderObserver(TMemAPI& api, int channel)
        : m_api(api)
        , m_channel(channel)
    {
        api.registerObserver(this, TMemAPIBasic::makeObserverKey(kInputFader, 0, channel), nullptr);
    }

    void process(const UINT8*, int, UInt32) override
    {
        m_shown.store(m_api.getValue(kInputFader, 0, m_channel), std::memory_order_release);
        m_calls.fetch_add(1, std::memory_order_acq_rel);
    }

    int shown() const { return m_shown.load(std::memory_order_acquire); }
    int calls() const { return m_calls.load(std::memory_order_acquire); }

private:
    TMemAPI& m_api;
    const int m_channel;
    std::atomic<int> m_shown{-1};
    std::atomic<int> m_calls{0};
};

std::vector<uint8_t> faderChange(int channel, int value)
{
    return Sysex::parameterChange(0, 1, kInputFader, 0, channel, value);
}

void runEventsUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// One received change, from the reader on the MIDI thread to the observer on this thread.
void BM_ReceivedChangeToObserver(benchmark::State& state)
{
    TMemAPI api(nullptr);
    QCoreApplication::processEvents(); // the transmit thread is created
    FaderObserver observer(api, 5);
    MidiThread midi;
    int value = 0;
    for (auto _ : state) {
        value = value == 100 ? 200 : 100;
        const std::vector<uint8_t> message = faderChange(5, value);
        const Clock::time_point start = Clock::now();
        midi.post([&] { api.receiveMIDI(int(message.size()), message.data()); });
        // Any refresh may come first (the transmit thread consumes the previous value's notify mark
        // later); the change has arrived when the observer shows it.
        runEventsUntil([&] { return observer.shown() == value; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_ReceivedChangeToObserver)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A burst of 10,000 changes over the 96 input faders, received while the user-interface thread
// keeps running: done when every observer shows its last value.
void BM_BurstOfReceivedChanges(benchmark::State& state)
{
    constexpr int kChanges = 10000;
    TMemAPI api(nullptr);
    QCoreApplication::processEvents();
    std::vector<std::unique_ptr<FaderObserver>> observers;
    for (int channel = 0; channel < kChannels; ++channel) {
        observers.push_back(std::make_unique<FaderObserver>(api, channel));
    }
    std::vector<std::vector<uint8_t>> burst;
    std::vector<int> last(kChannels, 0);
    int round = 0;
    MidiThread midi;
    int totalCalls = 0;
    for (auto _ : state) {
        ++round;
        burst.clear();
        for (int i = 0; i < kChanges; ++i) {
            const int channel = i % kChannels;
            last[size_t(channel)] = (i / kChannels + round * 7) % 1000 + 1;
            burst.push_back(faderChange(channel, last[size_t(channel)]));
        }
        for (auto& observer : observers) {
            totalCalls -= observer->calls();
        }
        std::atomic<bool> received{false};
        midi.post([&] {
            for (const std::vector<uint8_t>& message : burst) {
                api.receiveMIDI(int(message.size()), message.data());
            }
            received = true;
        });
        runEventsUntil([&] {
            if (!received.load()) {
                return false;
            }
            for (int channel = 0; channel < kChannels; ++channel) {
                if (observers[size_t(channel)]->shown() != last[size_t(channel)]) {
                    return false;
                }
            }
            return true;
        });
        for (auto& observer : observers) {
            totalCalls += observer->calls();
        }
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
    state.counters["refreshes per burst"] = double(totalCalls) / double(state.iterations());
}
BENCHMARK(BM_BurstOfReceivedChanges)->UseRealTime()->Unit(benchmark::kMillisecond);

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
