// Writes through the memory API on the largest element of the console's memory, with the scan of the
// written element that follows every write (its transmit and notify marks tested and consumed value by
// value, each test under the memory API lock, as the transmit thread's scan does).
#include "link/memapi/mem_api.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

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

// A control's write: a changed value each time, written, marked for transmission, then the element
// scanned.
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
