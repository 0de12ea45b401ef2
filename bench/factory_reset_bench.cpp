// The factory reset (every value to its default, the factory entries and the setup defaults; target
// under 200 ms) and a scene recall with recall safe on, which asks the recall-safe filter for every
// value the recall would change.
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/rules/recall_safe_filter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace factory_reset_bench {

namespace {

constexpr int kSceneRecallSafeIn = 7;
constexpr int kSceneRecallSafeEnable = 14;
constexpr int kInputFader = 27;
constexpr int kInputEQ = 31;
constexpr int kInputAUX = 34;
constexpr uint32_t kAll = MarkMasks::kAll;

// A memory in use: scenes stored and values changed; the reset (a new document) formats the scene
// store again and rewrites every value.
void BM_FactoryResetAfterUse(benchmark::State& state)
{
    CMixerMemory memory;
    memory.initialize();
    memory.factoryReset();
    CLibraryBase* scenes = memory.libraries()[0];
    for (auto _ : state) {
        state.PauseTiming();
        for (int entry = 2; entry < 12 && scenes != nullptr; ++entry) {
            memory.element(kInputFader)->setValue(entry, 0, 500, kAll);
            scenes->store(0, 0, entry, kAll);
        }
        state.ResumeTiming();
        memory.factoryReset();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FactoryResetAfterUse)->Unit(benchmark::kMillisecond);

// Two stored scenes that differ in every input's fader, EQ and sends; recalled alternately with half
// of the inputs marked safe (all-parameters mode), so that every changed value meets the filter.
void BM_SceneRecallWithRecallSafe(benchmark::State& state)
{
    CMixerMemory memory;
    memory.initialize();
    memory.factoryReset();
    CLibraryBase* scenes = memory.libraries()[0];
    if (scenes == nullptr) {
        state.SkipWithError("no scene memory");
        return;
    }
    memory.setRulesEnabled(false);
    CElement& enable = *memory.element(kSceneRecallSafeEnable);
    enable.setValue(0, RecallSafe::kRecallSafeEnable, 1, 0);
    enable.setValue(0, RecallSafe::kRecallSafeMode, 1, 0);
    for (int channel = 0; channel < 96; channel += 2) {
        memory.element(kSceneRecallSafeIn)->setValue(channel, 0, 1, 0);
    }
    for (int scene = 0; scene < 2; ++scene) {
        for (int channel = 0; channel < 96; ++channel) {
            memory.element(kInputFader)->setValue(channel, 0, scene == 0 ? 100 + channel : 800 - channel, 0);
            memory.element(kInputEQ)->setValue(channel, 3, scene == 0 ? -50 : 50, 0);
            for (int send = 2; send < 36; send += 3) {
                memory.element(kInputAUX)->setValue(channel, send, scene == 0 ? 10 : 900, 0);
            }
        }
        scenes->store(0, 0, 2 + scene, kAll);
    }
    memory.setRulesEnabled(true);
    if (scenes->recall(0, 0, 2, MarkMasks::kLocal) != 0 || scenes->recall(0, 0, 3, MarkMasks::kLocal) != 0) {
        state.SkipWithError("the scenes do not recall");
        return;
    }
    int entry = 2;
    for (auto _ : state) {
        entry = entry == 2 ? 3 : 2;
        benchmark::DoNotOptimize(scenes->recall(0, 0, entry, MarkMasks::kLocal));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneRecallWithRecallSafe)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace factory_reset_bench
