// What building the generic effect editor for an effect unit costs on the user-interface thread: the
// unit's panels and watchers bound, the 132 screen slots resolved, labelled, bound and shown or
// hidden, the meters and title area set. Switching between two units with different effect types
// makes every build a real one. The target is under 20 ms per build.
#include "effects/generic/generic_editor.h"

#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEffectLibrary = 6;

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

void loadType(TMemAPI& api, int unit, int type)
{
    api.lock();
    api.mixerMemory()->libraries()[kEffectLibrary]->recall(0, unit, CEffectLibrary::presetEntryForType(type), 0xFFF);
    api.unlock();
}

void BM_GenericEditorBuildForUnit(benchmark::State& run)
{
    BenchMemAPI api;
    loadType(api, 2, 10); // DELAY LCR
    loadType(api, 3, 49); // M.BAND DYNA.
    genericEditor editor;
    api.bindMemoryProxies(&editor, 2);
    editor.setSlaveWindow(true);
    editor.postInitialize(api);
    int unit = 2;
    for (auto _ : run) {
        unit = unit == 2 ? 3 : 2;
        editor.handle_unitChange(unit);
    }
}
BENCHMARK(BM_GenericEditorBuildForUnit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
