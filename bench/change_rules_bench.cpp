// The widest change-rule writes: those whose rules reach all 96 inputs. One write each iteration,
// alternating between two values so that every write changes the value and runs its rule.
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/rule_elements.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace RuleElements;

namespace {

// Every input in fader, mute, dynamics and EQ group 1 with a solo on in fader-release mode, every AUX
// paired with its pan linked: the state in which the rules do the most work.
std::unique_ptr<CMixerMemory> memoryWithEveryInputGrouped()
{
    auto memory = std::make_unique<CMixerMemory>(MemoryTables::builtIn());
    memory->initialize();
    memory->factoryReset();
    memory->setRulesEnabled(false);
    CElement& group = *memory->element(kInputGroup);
    for (int input = 0; input < kInputCount; ++input) {
        for (const int param : {kInGroupFader1, kInGroupMute1, kInGroupDynamics1, kInGroupEQ1}) {
            group.setValue(input, param, 1, 0);
        }
        group.setValue(input, kInGroupLevel, 100 + input * 9, 0);
        memory->element(kSetupSoloChOn)->setValue(input, kSoloChOn, 1, 0);
    }
    memory->element(kSetupSolo)->setValue(0, kSoloFaderRelease, 1, 0);
    for (int aux = 0; aux < kAUXCount; ++aux) {
        memory->element(kAUXPair)->setValue(aux, kPair, 1, 0);
    }
    for (int panPair = 0; panPair < 6; ++panPair) {
        memory->element(kScenePanLink)->setValue(0, panPair, 1, 0);
    }
    memory->setRulesEnabled(true);
    return memory;
}

void runWrites(benchmark::State& state, int element, int channel, int param, int first, int second)
{
    const auto memory = memoryWithEveryInputGrouped();
    CElement& target = *memory->element(element);
    bool toggle = false;
    for (auto _ : state) {
        toggle = !toggle;
        benchmark::DoNotOptimize(target.setValue(channel, param, toggle ? first : second, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}

// A grouped input fader: 95 members follow on the level law, each releasing its solo.
BENCHMARK_CAPTURE(runWrites, InputFaderGroupOf96, kInputFader, 0, kFader, 900, 400)->Unit(benchmark::kMicrosecond);

// The same with every solo on again before each write, so that each move releases 96 solos through
// their full writes.
void BM_InputFaderGroupReleasingSolos(benchmark::State& state)
{
    const auto memory = memoryWithEveryInputGrouped();
    CElement& fader = *memory->element(kInputFader);
    CElement& solos = *memory->element(kSetupSoloChOn);
    bool toggle = false;
    for (auto _ : state) {
        state.PauseTiming();
        for (int input = 0; input < kInputCount; ++input) {
            solos.writeValue(input, kSoloChOn, 1, false);
        }
        state.ResumeTiming();
        toggle = !toggle;
        benchmark::DoNotOptimize(fader.setValue(0, kFader, toggle ? 900 : 400, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InputFaderGroupReleasingSolos)->Unit(benchmark::kMicrosecond);

// A grouped input channel-on: 95 members toggle through their mute switches.
BENCHMARK_CAPTURE(runWrites, InputMuteGroupOf96, kInputChannelOn, 0, kChannelOn, 0, 1)->Unit(benchmark::kMicrosecond);

// A grouped compressor setting: 95 members take it and the other settings.
BENCHMARK_CAPTURE(runWrites, InputDynamicsGroupOf96, kInputComp, 0, 4, 30, 40)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(runWrites, InputEQGroupOf96, kInputEQ, 0, 2, 50, 60)->Unit(benchmark::kMicrosecond);

// The type of a paired AUX: both AUX sends of all 96 inputs are reset.
BENCHMARK_CAPTURE(runWrites, AuxTypeOfPairedAux, kAUXType, 2, kAUXTypeIndex, 1, 0)->Unit(benchmark::kMicrosecond);

// An AUX pair switch with pan link: every input's AUX pan takes its channel pan.
BENCHMARK_CAPTURE(runWrites, AuxPairWithPanLink, kAUXPair, 4, kPair, 0, 1)->Unit(benchmark::kMicrosecond);

// The input fader-master enable: every input's assignment and solo, then every group level.
BENCHMARK_CAPTURE(runWrites, InputFaderMasterEnable, kSceneInputGroup, 0, kInFaderGrpMasterEnable, 1, 0)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(runWrites, InputMuteMasterEnable, kSceneInputGroup, 0, kInMuteGrpMasterEnable, 1, 0)->Unit(benchmark::kMicrosecond);

// A fader group's enable: all 96 members join or leave it.
BENCHMARK_CAPTURE(runWrites, InputFaderGroupEnable, kSceneInputGroup, 0, kInFaderGroup1, 0, 1)->Unit(benchmark::kMicrosecond);

// An input leaving and joining a fader group of 95 other members: on joining their group levels are
// taken first.
BENCHMARK_CAPTURE(runWrites, JoinFaderGroupOf95, kInputGroup, 5, kInGroupFader1, 0, 1)->Unit(benchmark::kMicrosecond);

// ---- Solo, user layers, pan and setup ----------------------------------------------------------

// Every strip of the four user layers holds a fader-group master (codes 125-136), the remote with
// target 5 owns the layers, every AUX is paired, and the solos of all 96 inputs are on.
std::unique_ptr<CMixerMemory> memoryWithMastersOnEveryStrip()
{
    auto memory = std::make_unique<CMixerMemory>(MemoryTables::builtIn());
    memory->initialize();
    memory->factoryReset();
    memory->setRulesEnabled(false);
    CElement& layers = *memory->element(kUserAssignableLayer);
    for (int layer = 0; layer < kUserLayerCount; ++layer) {
        for (int strip = 0; strip < kUserLayerStrips; ++strip) {
            layers.setValue(layer, strip, 125 + (layer * kUserLayerStrips + strip) % 12, 0);
        }
    }
    for (int input = 0; input < kInputCount; ++input) {
        memory->element(kSetupSoloChOn)->setValue(input, kSoloChOn, 1, 0);
        memory->element(kSetupSoloChOn)->setValue(input, kSoloChTotalOn, 1, 0);
    }
    for (int aux = 0; aux < kAUXCount; ++aux) {
        memory->element(kAUXPair)->setValue(aux, kPair, 1, 0);
    }
    memory->element(kSetupRemote)->setValue(0, kSetupRemoteTarget, 5, 0);
    memory->element(kBackupSolo)->setValue(0, kSoloLocal, 1, 0);
    memory->element(kBackupSolo)->setValue(0, kSoloInOutLocal, 0, 0);
    memory->setRulesEnabled(true);
    return memory;
}

void runLayerWrites(benchmark::State& state, int element, int channel, int param, int first, int second)
{
    const auto memory = memoryWithMastersOnEveryStrip();
    CElement& target = *memory->element(element);
    bool toggle = false;
    for (auto _ : state) {
        toggle = !toggle;
        benchmark::DoNotOptimize(target.setValue(channel, param, toggle ? first : second, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}

// A user-layer strip leaving a master and taking it again: the other 95 strips are searched for the
// master, and the layer for the channel taken.
BENCHMARK_CAPTURE(runLayerWrites, UserLayerStripLeavesAMaster, kUserAssignableLayer, 0, 0, 5, 125)->Unit(benchmark::kMicrosecond);

// The remote leaving the user layers: every strip of the four layers releases its master's solo,
// each through the master's full solo write (the masters soloed again before each write).
void BM_RemoteLeavesTheUserLayers(benchmark::State& state)
{
    const auto memory = memoryWithMastersOnEveryStrip();
    CElement& remote = *memory->element(kSetupRemote);
    CElement& inputMasters = *memory->element(kSetupGroupSoloChOn);
    CElement& outputMasters = *memory->element(kSetupGroupSoloMasterOn);
    for (auto _ : state) {
        state.PauseTiming();
        for (int master = 0; master < kInFaderMasterCount; ++master) {
            inputMasters.writeValue(master, kSoloChOn, 1, false);
        }
        for (int master = 0; master < kOutFaderMasterCount; ++master) {
            outputMasters.writeValue(master, kSoloMasterOn, 1, false);
        }
        remote.writeValue(0, kSetupRemoteTarget, 5, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(remote.setValue(0, kSetupRemoteTarget, 0, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RemoteLeavesTheUserLayers)->Unit(benchmark::kMicrosecond);

// The exclusive-solo switch clearing 96 input solos with their totals (soloed again before each write).
void BM_ExclusiveModeClearsEverySolo(benchmark::State& state)
{
    const auto memory = memoryWithMastersOnEveryStrip();
    CElement& setup = *memory->element(kSetupSolo);
    CElement& solos = *memory->element(kSetupSoloChOn);
    bool toggle = false;
    for (auto _ : state) {
        state.PauseTiming();
        for (int input = 0; input < kInputCount; ++input) {
            solos.writeValue(input, kSoloChOn, 1, false);
            solos.writeValue(input, kSoloChTotalOn, 1, false);
        }
        state.ResumeTiming();
        toggle = !toggle;
        benchmark::DoNotOptimize(setup.setValue(0, kSoloSel, toggle ? 1 : 0, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExclusiveModeClearsEverySolo)->Unit(benchmark::kMicrosecond);

// The console's solo kind moving from inputs to outputs: 96 input solos cleared, the 28 saved output
// solos restored and forgotten (the solos set up again before each write).
void BM_GlobalSoloKindSwitch(benchmark::State& state)
{
    const auto memory = memoryWithMastersOnEveryStrip();
    CElement& soloState = *memory->element(kBackupSolo);
    CElement& inputs = *memory->element(kSetupSoloChOn);
    CElement& outputs = *memory->element(kSetupSoloMasterOn);
    for (auto _ : state) {
        state.PauseTiming();
        for (int input = 0; input < kInputCount; ++input) {
            inputs.writeValue(input, kSoloChOn, 1, false);
        }
        for (int output = 0; output < kOutputSoloCount; ++output) {
            outputs.writeValue(output, kSoloMasterOn, 0, false);
            outputs.writeValue(output, kSoloMasterOnBK, 1, false);
        }
        soloState.writeValue(0, kSoloLocal, 1, false);
        soloState.writeValue(0, kSoloInOutLocal, 2, false);
        soloState.writeValue(0, kSoloInOutGlobal, 0, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(soloState.setValue(0, kSoloInOutGlobal, 1, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlobalSoloKindSwitch)->Unit(benchmark::kMicrosecond);

// An AUX pair joining the pan link: every input's AUX pan takes its channel pan.
BENCHMARK_CAPTURE(runLayerWrites, PanLinkOfAnAuxPair, kScenePanLink, 0, 3, 1, 0)->Unit(benchmark::kMicrosecond);

// The output trim reset: 118 ports.
void BM_OutputTrimReset(benchmark::State& state)
{
    const auto memory = memoryWithMastersOnEveryStrip();
    CElement& trim = *memory->element(kOutPortTrimParam);
    CElement& levels = *memory->element(kOutPortTrimLevel);
    for (auto _ : state) {
        state.PauseTiming();
        for (int port = 0; port < levels.channelCount(); ++port) {
            levels.writeValue(port, kOutPortLevel, -10, false);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(trim.setValue(0, kOutPortTrimInit, 1, MarkMasks::kAll));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutputTrimReset)->Unit(benchmark::kMicrosecond);

} // namespace
