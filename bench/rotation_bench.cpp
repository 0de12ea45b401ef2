// The positional editors' windows on the user-interface thread: one paint of the whole auto-doppler
// editor and of the whole field-rotation editor, one paint of a busy field-rotation scope (pointer
// inside, a handle hovered, six speakers), one preview tick with its paint, and the one-time
// generation of the field-rotation angle tables.
#include "effects/surround/doppler/auto_doppler.h"
#include "effects/surround/rotation/field_rotation.h"
#include "effects/surround/rotation/frot_field_scope.h"
#include "effects/surround/rotation/frot_preview.h"
#include "effects/surround/rotation/frot_tables.h"
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

// Index into mixerMemory()->libraries() of the library whose preset the constructor recalls.
constexpr int kEffectLibrary = 6;

class BenchMemAPI : public TMemAPI {
public:
    // Recalls the preset entry for effectType between lock() and unlock(), so the effect's values
    // are in memory before any editor is bound.
    explicit BenchMemAPI(int effectType)
        : TMemAPI(nullptr)
    {
        lock();
        mixerMemory()->libraries()[kEffectLibrary]->recall(0, 0, CEffectLibrary::presetEntryForType(effectType), kAllMarks);
        unlock();
    }
    // Calls shutDown() before the base TMemAPI destructor runs.
    ~BenchMemAPI() override { shutDown(); }
};

// Binds the form with the effect unit override set to 0, runs postInitialize() while it is still
// set, then resets it to -1, so the override covers only these two steps.
template <class Form>
void open(BenchMemAPI& api, Form& form)
{
    api.setEffectUnitOverride(0);
    api.bindMemoryProxies(&form, 0);
    form.postInitialize(api);
    api.setEffectUnitOverride(-1);
}

void BM_AutoDopplerEditorPaint(benchmark::State& run)
{
    BenchMemAPI api(63);
    AutoDoppler form;
    open(api, form);
    QPixmap buffer(form.size());
    // One paint before the loop, so the first paint's cost is left out and the loop times repeated
    // paints.
    form.render(&buffer);
    for (auto _ : run)
        form.render(&buffer);
}
BENCHMARK(BM_AutoDopplerEditorPaint)->Unit(benchmark::kMillisecond);

void BM_FieldRotationEditorPaint(benchmark::State& run)
{
    BenchMemAPI api(64);
    FieldRotation form;
    open(api, form);
    QPixmap buffer(form.size());
    form.render(&buffer);
    for (auto _ : run)
        form.render(&buffer);
}
BENCHMARK(BM_FieldRotationEditorPaint)->Unit(benchmark::kMillisecond);

void BM_ScopeBusyPaint(benchmark::State& run)
{
    BenchMemAPI api(64);
    FieldRotation form;
    open(api, form);
    CFrotFieldScope& scope = *form.scope();
    // Surround mode 3 is set before updateHandles(), so the handle centre read next matches that
    // mode.
    scope.setSurrMode(3);
    scope.updateHandles();
    const QPointF at(scope.handleCentre(FrotScopeGeometry::kRatioRight));
    // A mouse move with no button at that handle's centre, delivered at once by sendEvent, leaves
    // the pointer inside the scope over a handle.
    QMouseEvent hover(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&scope, &hover);
    QPixmap buffer(scope.size());
    scope.render(&buffer);
    for (auto _ : run)
        scope.render(&buffer);
}
BENCHMARK(BM_ScopeBusyPaint)->Unit(benchmark::kMicrosecond);

void BM_PreviewTick(benchmark::State& run)
{
    BenchMemAPI api(64);
    FieldRotation form;
    open(api, form);
    CFrotPreview& preview = *form.preview();
    QPixmap buffer(preview.size());
    for (auto _ : run) {
        // The timer's slot is called directly, so each iteration is exactly one tick plus one
        // paint.
        preview.rateTimerSlot();
        preview.render(&buffer);
    }
}
BENCHMARK(BM_PreviewTick)->Unit(benchmark::kMicrosecond);

void BM_AngleTables(benchmark::State& run)
{
    // Only the addresses of the returned tables are kept; DoNotOptimize keeps the calls from being
    // dropped.
    for (auto _ : run) {
        benchmark::DoNotOptimize(&FrotTables::arcToPolar());
        benchmark::DoNotOptimize(&FrotTables::polarToArc());
    }
}
// A single iteration, so the time is that of the first call to each accessor.
BENCHMARK(BM_AngleTables)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Defaults to offscreen unless a platform is already chosen, before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
