// Store and recall of a full scene on the console's memory: the region copied and compressed into
// the block file store, and a stored scene read, expanded and unpacked into the memory with its
// change-rule follow-ups. A recall should take well under 5 ms.
#include "memory/elements/mixer_memory.h"
#include "memory/scenes/scene_memory.h"

#include <benchmark/benchmark.h>

namespace scene_bench {

namespace {

constexpr int kInputFader = 27;
constexpr uint32_t kAll = MarkMasks::kAll;

struct Console {
    Console()
    {
        memory.initialize();
        memory.factoryReset();
        scenes = dynamic_cast<CSceneMemory*>(memory.libraries()[0]);
    }
    // Every input fader at its own position, so that two scenes differ in 96 values.
    void spreadFaders(int base)
    {
        CElement* fader = memory.element(kInputFader);
        for (int channel = 0; channel < fader->channelCount(); ++channel) {
            fader->setValue(channel, 0, (base + channel * 7) % 1024, kAll);
        }
    }

    CMixerMemory memory;
    CSceneMemory* scenes = nullptr;
};

void BM_StoreScene(benchmark::State& state)
{
    Console console;
    console.spreadFaders(100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.scenes->store(0, 0, 2, kAll));
    }
}
BENCHMARK(BM_StoreScene)->Unit(benchmark::kMicrosecond);

// Two scenes recalled in turn, so that every recall changes the faders (and the undo scene).
void BM_RecallScene(benchmark::State& state)
{
    Console console;
    console.spreadFaders(100);
    console.scenes->store(0, 0, 2, kAll);
    console.spreadFaders(500);
    console.scenes->store(0, 0, 3, kAll);
    int entry = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.scenes->recall(0, 0, entry, kAll));
        entry = entry == 2 ? 3 : 2;
    }
}
BENCHMARK(BM_RecallScene)->Unit(benchmark::kMicrosecond);

// The same with secondary copies on: the edited state is backed up and the copy compared.
void BM_RecallSceneWithSecondaryCopies(benchmark::State& state)
{
    Console console;
    console.memory.element(341)->writeValue(0, 0, 1, false); // the automix sequence idle
    console.memory.element(128)->setValue(21, 0, 1, kAll);   // secondary copies on
    console.spreadFaders(100);
    console.scenes->store(0, 0, 2, kAll);
    console.spreadFaders(500);
    console.scenes->store(0, 0, 3, kAll);
    int entry = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.scenes->recall(0, 0, entry, kAll));
        entry = entry == 2 ? 3 : 2;
    }
}
BENCHMARK(BM_RecallSceneWithSecondaryCopies)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace scene_bench
