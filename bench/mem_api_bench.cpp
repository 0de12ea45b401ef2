// Writes through the memory API on the largest element of the console's memory: with the transmit
// thread running (the write, the scan of the written element on the writer's thread, which consumes
// its marks and sends the change, and the thread's passes over every element after its wake-up),
// with the element scanned value by value through the public operations, and the write alone.
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kNotify = 0x008;
constexpr int kTransmit = 0x020;
constexpr int kLocal = 0xFDF;

// The element with the most values (parameters × channels).
int largestElement(const TMemAPI& api)
{
    int largest = 0;
    int largestSize = 0;
    for (int element = 0; element < api.elementCount(); ++element) {
        const int size = api.parameterCount(element) * api.channelCount(element);
        if (size > largestSize) {
            largest = element;
            largestSize = size;
        }
    }
    return largest;
}

int scanElement(TMemAPI& api, int element)
{
    int found = 0;
    if (!api.hasMarks(element, kNotify | kTransmit)) {
        return found;
    }
    const int parameters = api.parameterCount(element);
    const int channels = api.channelCount(element);
    for (int parameter = 0; parameter < parameters; ++parameter) {
        for (int channel = 0; channel < channels; ++channel) {
            const bool transmit = api.testMark(element, parameter, channel, kTransmit, true);
            const bool notify = api.testMark(element, parameter, channel, kNotify, true);
            if (transmit || notify) {
                benchmark::DoNotOptimize(api.storedValue(element, parameter, channel));
                ++found;
            }
        }
    }
    return found;
}

// Counts what the memory API sends and drops it.
class CountingOutput : public TMIDIProxyInOut {
public:
    explicit CountingOutput(std::atomic<int64_t>& sent)
        : m_sent(sent)
    {
    }
    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int, const UINT8*) override
    {
        m_sent.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    std::atomic<int64_t>& m_sent;
};

// A control's write with the transmit thread running: a changed value each time; setValue writes it,
// scans the element on this thread (the change is sent before it returns) and wakes the thread, whose
// two passes over all elements take the lock against the next writes. Pin to one core to see the
// thread's share.
void BM_SetValueWithTransmitThread(benchmark::State& state)
{
    std::atomic<int64_t> sent{0};
    TMemAPI api(nullptr);
    api.setMidiOutput(new CountingOutput(sent));
    QCoreApplication::processEvents(); // the user-interface thread creates the transmit thread
    if (!api.hasMemAPITask()) {
        state.SkipWithError("no transmit thread");
        return;
    }
    const int element = largestElement(api);
    const int channels = api.channelCount(element);
    const int low = api.minimumValue(element, 0, 0);
    const int high = api.maximumValue(element, 0, 0);
    int step = 0;
    for (auto _ : state) {
        const int channel = step % channels;
        const int value = (step / channels) % 2 == 0 ? high : low;
        ++step;
        benchmark::DoNotOptimize(api.setValue(element, 0, channel, value, kLocal, 1));
    }
    if (sent.load() < state.iterations()) {
        state.SkipWithError("a write was not sent before setValue returned");
    }
    state.SetLabel("element " + std::to_string(element) + ", " + std::to_string(api.parameterCount(element)) + " x "
                   + std::to_string(channels) + " values");
    state.SetItemsProcessed(state.iterations());
    api.stopMemAPITask();
    api.setMidiOutput(nullptr);
}
BENCHMARK(BM_SetValueWithTransmitThread)->Unit(benchmark::kMicrosecond);

// A control's write: a changed value each time, written, marked for transmission, then the element
// scanned value by value through the public operations (no transmit thread).
void BM_SetValueAndScanLargestElement(benchmark::State& state)
{
    TMemAPI api(nullptr);
    const int element = largestElement(api);
    const int channels = api.channelCount(element);
    const int parameter = 0;
    const int low = api.minimumValue(element, parameter, 0);
    const int high = api.maximumValue(element, parameter, 0);
    int step = 0;
    for (auto _ : state) {
        // Each round over the channels writes the other end of the range, so every write changes.
        const int channel = step % channels;
        const int value = (step / channels) % 2 == 0 ? high : low;
        ++step;
        benchmark::DoNotOptimize(api.setValue(element, parameter, channel, value, kLocal, 1));
        if (scanElement(api, element) == 0) {
            state.SkipWithError("a write left nothing to scan");
            break;
        }
    }
    state.SetLabel("element " + std::to_string(element) + ", " + std::to_string(api.parameterCount(element)) + " x "
                   + std::to_string(channels) + " values");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueAndScanLargestElement)->Unit(benchmark::kMicrosecond);

// The write alone: the unchanged-value test, the element's write and the transmit mark.
void BM_SetValueLargestElement(benchmark::State& state)
{
    TMemAPI api(nullptr);
    const int element = largestElement(api);
    const int channels = api.channelCount(element);
    const int low = api.minimumValue(element, 0, 0);
    const int high = api.maximumValue(element, 0, 0);
    int step = 0;
    for (auto _ : state) {
        const int channel = step % channels;
        const int value = (step / channels) % 2 == 0 ? high : low;
        ++step;
        benchmark::DoNotOptimize(api.setValue(element, 0, channel, value, kLocal, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueLargestElement);

// An unchanged write, which bound controls rely on to end write-back loops.
void BM_SetValueUnchanged(benchmark::State& state)
{
    TMemAPI api(nullptr);
    const int element = largestElement(api);
    const int current = api.getValue(element, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(api.setValue(element, 0, 0, current, kLocal, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueUnchanged);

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
