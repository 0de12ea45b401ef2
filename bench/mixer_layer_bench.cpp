// The mixer layer: 24 channel strips built, set up and bound to a layer (pictures already cached by
// an earlier strip, as the preload strip does), and a switch of all 24 strips to another layer. Both
// run on the benchmark's main thread as on the user-interface thread; the rebinding posted by a
// layer change is counted by processing events until it has run.

#include "link/memapi/mem_api.h"
#include "windows/mixer/channel_strip.h"

#include <QApplication>
#include <QHBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStrips = 24;

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

struct Layer {
    Layer(TMemAPI& api, int layer)
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int position = 0; position < kStrips; ++position) {
            auto* strip = new ChannelStrip(&window);
            layout->addWidget(strip);
            strip->setStripType(0);
            strip->postInitialize(api);
            strip->setPosition(position);
            strip->updateLayers();
            strip->layerChanged(layer);
            strips.push_back(strip);
        }
        QCoreApplication::processEvents();
    }
    void show(int layer)
    {
        for (ChannelStrip* strip : strips)
            strip->layerChanged(layer);
        QCoreApplication::processEvents();
    }
    QWidget window;
    std::vector<ChannelStrip*> strips;
};

void BM_OpenLayerOf24Strips(benchmark::State& state)
{
    BenchMemAPI api;
    { ChannelStrip preload; }
    for (auto _ : state) {
        Layer layer(api, 0);
        benchmark::DoNotOptimize(layer.strips.back()->channel());
    }
    state.SetItemsProcessed(state.iterations() * kStrips);
}
BENCHMARK(BM_OpenLayerOf24Strips)->Unit(benchmark::kMillisecond);

void BM_SwitchLayerOf24Strips(benchmark::State& state)
{
    BenchMemAPI api;
    Layer layer(api, 0);
    int next = 1;
    for (auto _ : state) {
        layer.show(next);
        next = next == 3 ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations() * kStrips);
}
BENCHMARK(BM_SwitchLayerOf24Strips)->Unit(benchmark::kMillisecond);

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
