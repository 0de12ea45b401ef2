// The equaliser graph during a drag: each move writes a band's frequency and gain, and the graph
// refreshes its model from the unit's 26 parameters and redraws all its curves (six bands and the
// overall response over 473 columns) with scales and points. One frame must stay well under 16 ms.
#include "effects/equalizer/veq_graph.h"
#include "link/memapi/mem_api.h"
#include "ui_support/utilities_pictures.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEffect = 87;
constexpr int kUnit = 0;

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

void BM_GraphRedrawDuringDrag(benchmark::State& state)
{
    BenchMemAPI api;
    QWidget window;
    auto* graph = new CVEQGraph(&window, "VEQGraphBG");
    graph->setNamedAddress(QStringLiteral("FEkEffect"));
    graph->setPixmap(NS_Utilities::loadPixmap(QStringLiteral("VEQGraphbackground.png")));
    graph->setGeometry(9, 197, 512, 179);
    api.bindMemoryProxies(&window, kUnit);
    for (int onParameter : {19, 23, 27, 31, 35, 39})
        api.setValue(kEffect, onParameter, kUnit, 1, api.localMarks(), 0);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 60;
        api.setValue(kEffect, 25, kUnit, 40 + step, api.localMarks(), 0);
        api.setValue(kEffect, 26, kUnit, api.minimumValue(kEffect, 26, kUnit) + 3 * step, api.localMarks(), 0);
        graph->reloadMemoryAPIValues();
        QPixmap frame = graph->render();
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_GraphRedrawDuringDrag)->Unit(benchmark::kMillisecond);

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
