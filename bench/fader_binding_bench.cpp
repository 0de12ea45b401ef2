// What a window of many faders costs: binding 1,000 faders to their addresses (a layer of strips
// changing channel), and one refresh round of all of them after every value changed (a scene recall
// or a bulk dump), the faders on the benchmark's main thread as on the user-interface thread.
#include "link/memapi/mem_api.h"
#include "widgets/controls/sliders/fader.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kInputFader = 27;
constexpr int kInputChannels = 96;
constexpr int kFaders = 1000;

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

// 1,000 strips of one input fader each, strip i bound to input channel (i + shift) mod 96.
struct FaderWindow {
    FaderWindow()
    {
        QPixmap thumb(22, 13);
        thumb.fill(Qt::white);
        for (int index = 0; index < kFaders; ++index) {
            auto* strip = new QWidget(&window);
            auto* fader = new CFader(strip, "Fader");
            fader->setThumbImage(thumb);
            fader->setFlipValues(true);
            fader->setGeometry(0, 0, 22, 240);
            fader->setNamedAddress(QStringLiteral("FEkInputFader"));
            strips.push_back(strip);
            faders.push_back(fader);
        }
    }
    void bind(int shift)
    {
        for (int index = 0; index < kFaders; ++index) {
            api->bindMemoryProxies(strips[size_t(index)], (index + shift) % kInputChannels);
        }
    }

    std::unique_ptr<BenchMemAPI> api = std::make_unique<BenchMemAPI>();
    QWidget window;
    std::vector<QWidget*> strips;
    std::vector<CFader*> faders;
};

void BM_Bind1000Faders(benchmark::State& state)
{
    FaderWindow window;
    int shift = 0;
    for (auto _ : state) {
        window.bind(shift++);
    }
    state.SetItemsProcessed(state.iterations() * kFaders);
}
BENCHMARK(BM_Bind1000Faders)->Unit(benchmark::kMillisecond);

void BM_RefreshRoundOf1000Faders(benchmark::State& state)
{
    FaderWindow window;
    window.bind(0);
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level = (level + 97) % 1024;
        window.api->beginHoldNotifications();
        for (int channel = 0; channel < kInputChannels; ++channel) {
            window.api->setValue(kInputFader, 0, channel, (level + channel) % 1024, TMemAPI::kLocalMarks, 0);
        }
        window.api->endHoldNotifications();
        state.ResumeTiming();
        for (CFader* fader : window.faders) {
            fader->process(nullptr, procRefresh, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFaders);
}
BENCHMARK(BM_RefreshRoundOf1000Faders)->Unit(benchmark::kMillisecond);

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
