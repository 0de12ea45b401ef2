// The mixer side windows on the user-interface thread: one meter-hub tick with all 192 meters of the
// meter window bound (every level changed, so every meter redraws), a paint of each meter page, and
// a paint of the GEQ editor and of the master section.
#include "link/memapi/mem_api.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/observers/meter_observer_element.h"
#include "widgets/controls/displays/meter.h"
#include "windows/mixer/geq_editor/geq_curve.h"
#include "windows/mixer/meter_window/clvn_meter_window.h"
#include "windows/mixer/stereo_panel/stereo_panel.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

// The meter window opened as the window factory opens it.
struct OpenMeterWindow {
    OpenMeterWindow()
    {
        api->bindMemoryProxies(&window, 0);
        window.postInitialize(*api);
        meters = window.findChildren<CMeter*>();
    }

    // New samples in the slot of every meter: a level that moves by several points each round.
    void feed(int round)
    {
        TMeterObserverProxy* hub = api->meterHub();
        int n = 0;
        for (CMeter* meter : meters) {
            CMeterObserverElement* slot = hub->meterElement(meter->elementIndex(), meter->parameter(), meter->meterChannel());
            const int level = (round % 2 == 0) ? 8000 - (n % 7) * 100 : 2052 + n % 11;
            if (slot != nullptr)
                slot->accumulate(uint8_t(level >> 7), uint8_t(level & 0x7F));
            ++n;
        }
    }

    int redraws() const
    {
        int total = 0;
        for (const CMeter* meter : meters)
            total += meter->redrawCount();
        return total;
    }

    std::unique_ptr<BenchMemAPI> api = std::make_unique<BenchMemAPI>();
    CLVNMeterWindow window;
    QList<CMeter*> meters;
};

void BM_MeterWindowHubTickOf192Meters(benchmark::State& state)
{
    OpenMeterWindow open;
    int round = 0;
    const int redrawsBefore = open.redraws();
    for (auto _ : state) {
        state.PauseTiming();
        open.feed(round++);
        state.ResumeTiming();
        open.api->meterHub()->updateMeter();
    }
    state.SetItemsProcessed(state.iterations() * open.meters.size());
    state.counters["meters"] = double(open.meters.size());
    state.counters["redraws_per_tick"] = double(open.redraws() - redrawsBefore) / double(state.iterations());
}
BENCHMARK(BM_MeterWindowHubTickOf192Meters)->Unit(benchmark::kMillisecond);

void BM_MeterWindowPagePaint(benchmark::State& state)
{
    OpenMeterWindow open;
    open.feed(0);
    open.api->meterHub()->updateMeter();
    open.window.tabChanged(int(state.range(0)));
    QPixmap target(open.window.size());
    for (auto _ : state)
        open.window.render(&target);
}
BENCHMARK(BM_MeterWindowPagePaint)->DenseRange(0, CLVNMeterWindow::kPageCount - 1)->Unit(benchmark::kMillisecond);

void BM_GEQEditorPaint(benchmark::State& state)
{
    BenchMemAPI api;
    GEQCurve window;
    api.bindMemoryProxies(&window, 0);
    window.postInitialize(api);
    QPixmap target(window.size());
    for (auto _ : state)
        window.render(&target);
}
BENCHMARK(BM_GEQEditorPaint)->Unit(benchmark::kMillisecond);

void BM_MasterSectionPaint(benchmark::State& state)
{
    BenchMemAPI api;
    StereoPanel panel;
    panel.postInitialize(api);
    QPixmap target(panel.size());
    for (auto _ : state)
        panel.render(&target);
}
BENCHMARK(BM_MasterSectionPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
