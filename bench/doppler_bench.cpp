// The auto-doppler editor's costs on the user-interface thread: the per-frame trajectory of a
// two-minute journey (transit in the middle) at 100 and at 1000 km/h, as every parameter change and
// every repaint of a drag recomputes it, and one paint of a busy trajectory field (pointer inside, a
// curvature handle hovered, a bent path with its travelled section, key points) at the closest and
// the farthest zoom.
#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/trajectory_calculation.h"
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace AutoDopplerHelpers;

namespace {

constexpr int kSecond = 600;
constexpr int kEffect = 87;
constexpr int kAllMarks = 0xFFF;

void BM_TrajectoryTwoMinutes(benchmark::State& run)
{
    TrajectoryCalculation::Inputs inputs;
    inputs.path = DopplerPath::fromDegrees(30, CATDPMemProxy::curvatureOfCode(80), {-60, 40});
    inputs.transitPoint = {20, 60};
    inputs.speedKmh = int(run.range(0));
    inputs.transitTime = 1000 * kSecond;
    inputs.startTime = inputs.transitTime - 60 * kSecond;
    inputs.endTime = inputs.transitTime + 60 * kSecond;
    Trajectory points;
    for (auto _ : run) {
        benchmark::DoNotOptimize(TrajectoryCalculation::run(inputs, points));
    }
    run.counters["frames"] = double(points.size());
}
BENCHMARK(BM_TrajectoryTwoMinutes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

void BM_FieldBusyPaint(benchmark::State& run)
{
    BenchMemAPI api;
    api.lock();
    CLibraryBase& library = *api.mixerMemory()->libraries()[6];
    library.recall(0, 0, CEffectLibrary::presetEntryForType(63), kAllMarks);
    api.unlock();
    const std::pair<int, int> settings[] = {{1, 40}, {5, 3140}, {6, 3240}, {7, 210}, {8, 84}, {27, 6420}, {28, 6460}};
    for (auto [number, value] : settings) {
        api.setValue(kEffect, 15 + number, 0, value, kAllMarks, 0);
    }
    CAutoDopplerField field(nullptr, "cAutoDopplerField1");
    field.resize(288, 280);
    field.setMemoryAPI(&api, 0);
    field.setTransitTime(100 * kSecond);
    field.setEndTime(103 * kSecond);
    field.setStartTime(98 * kSecond);
    field.setZoom(int(run.range(0)));
    field.recalculate();
    qint64 now = 0;
    field.setAnimationClock([&now] { return now; });
    QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), QPointF(30, 30));
    QCoreApplication::sendEvent(&field, &enter);
    const QPointF handle(field.handlePixel(CAutoDopplerField::kCurvature1));
    QMouseEvent hover(QEvent::MouseMove, handle, handle, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &hover);
    now += 1000;
    QPixmap buffer(288, 280);
    field.render(&buffer); // the animations end
    for (auto _ : run) {
        field.render(&buffer);
    }
    run.counters["segments"] = double(field.pathPolyline().size());
}
BENCHMARK(BM_FieldBusyPaint)->Arg(100)->Arg(0)->Unit(benchmark::kMicrosecond);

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
