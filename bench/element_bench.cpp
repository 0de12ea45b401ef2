#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace element_bench {

namespace {

constexpr int kInputFader = 27;
constexpr int kInputAUX = 34;

std::unique_ptr<CMixerMemory> initializedMemory()
{
    auto memory = std::make_unique<CMixerMemory>();
    memory->initialize();
    return memory;
}

// A control moving an input fader: a changed value each time, range-checked, stored and marked.
void BM_SetValueMarked(benchmark::State& state)
{
    const auto memory = initializedMemory();
    CElement& fader = *memory->element(kInputFader);
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) & 1023;
        benchmark::DoNotOptimize(fader.setValueMarked(value % 96, 0, value, MarkMasks::kLocal));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueMarked);

// Reading every value of the largest input element (as refreshing a window of sends does).
void BM_ValueWholeElement(benchmark::State& state)
{
    const auto memory = initializedMemory();
    const CElement& aux = *memory->element(kInputAUX);
    for (auto _ : state) {
        int sum = 0;
        for (int channel = 0; channel < aux.channelCount(); ++channel) {
            for (int param = 0; param < aux.paramCount(); ++param) {
                sum += aux.value(channel, param);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * aux.channelCount() * aux.paramCount());
}
BENCHMARK(BM_ValueWholeElement);

// The transmit thread's scan: skip unmarked elements, then test and clear every marked value.
void BM_MarkScan(benchmark::State& state)
{
    const auto memory = initializedMemory();
    for (auto _ : state) {
        state.PauseTiming();
        memory->element(kInputAUX)->markAll(MarkMasks::kTransmit);
        state.ResumeTiming();
        int found = 0;
        for (CElement* element : memory->elements()) {
            if (!element->hasMarks(MarkMasks::kTransmit)) {
                continue;
            }
            for (int channel = 0; channel < element->channelCount(); ++channel) {
                for (int param = 0; param < element->paramCount(); ++param) {
                    found += element->testMark(channel, param, MarkMasks::kTransmit, true) ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MarkScan);

// Building the whole memory, as the memory API does once per editor.
void BM_Initialize(benchmark::State& state)
{
    for (auto _ : state) {
        CMixerMemory memory;
        memory.initialize();
        benchmark::DoNotOptimize(memory.elementCount());
    }
}
BENCHMARK(BM_Initialize)->Unit(benchmark::kMillisecond);

// Every value of every element back to its default (without the library and setup steps).
void BM_FactoryReset(benchmark::State& state)
{
    const auto memory = initializedMemory();
    for (auto _ : state) {
        memory->factoryReset();
    }
}
BENCHMARK(BM_FactoryReset)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace element_bench
