// What the meter window costs: one update of the meter hub driving 192 bound meters (every level
// and peak changed, so every meter redraws), and one paint of the whole window of 192 meters. The
// meters live on the benchmark's main thread as on the user-interface thread.
#include "link/memapi/mem_api.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/observers/meter_observer_element.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/displays/meter_rows.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kInputMeter = TMeterObserverProxy::kMeterInputRaw;
constexpr int kSetupMeterSetup = 139;
constexpr int kMeterSetupPeakHold = 6;
constexpr int kRows = 2;
constexpr int kPerRow = 96;
constexpr int kMeters = kRows * kPerRow;

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

// Two rows of 96 input meters (channel level and EQ output of every input), as the meter window
// binds them.
struct MeterWindow {
    MeterWindow()
    {
        window.resize(kPerRow * 13 + 100, 200);
        QPixmap picture(7, 72);
        picture.fill(Qt::green);
        for (int row = 0; row < kRows; ++row) {
            auto* templ = new CMeter(&window);
            templ->setMeterImage(picture);
            templ->setNamedAddress(row == 0 ? QStringLiteral("FEkMeterInputRaw/kMeterChannel")
                                            : QStringLiteral("FEkMeterInputRaw/kMeterEQOut"));
            templ->move(4, 4 + row * 90);
            cloneMeterRow(&window, api.get(), templ, 0, kPerRow);
        }
        api->setValue(kSetupMeterSetup, kMeterSetupPeakHold, 0, 1, api->localMarks(), 0);
        QCoreApplication::processEvents();
        api->meterHub()->handlePeakHoldChanged(1);
    }

    // New samples in every slot: a level that moves by several points each round and a rising peak.
    void feed(int round)
    {
        for (int row = 0; row < kRows; ++row) {
            for (int channel = 0; channel < kPerRow; ++channel) {
                CMeterObserverElement* slot = api->meterHub()->meterElement(kInputMeter, row, channel);
                const int level = (round % 2 == 0) ? 4095 : 2052 + channel;
                slot->accumulate(uint8_t(level >> 7), uint8_t(level & 0x7F));
            }
        }
    }

    int redraws() const
    {
        int total = 0;
        for (const CMeter* meter : window.findChildren<CMeter*>()) {
            total += meter->redrawCount();
        }
        return total;
    }

    std::unique_ptr<BenchMemAPI> api = std::make_unique<BenchMemAPI>();
    QWidget window;
};

void BM_MeterHubTickOf192Meters(benchmark::State& state)
{
    MeterWindow meters;
    int round = 0;
    const int redrawsBefore = meters.redraws();
    for (auto _ : state) {
        state.PauseTiming();
        meters.feed(round++);
        state.ResumeTiming();
        meters.api->meterHub()->updateMeter();
    }
    state.SetItemsProcessed(state.iterations() * kMeters);
    // Every meter's level index changes in every round: one redraw per meter and tick.
    state.counters["redraws_per_tick"] = double(meters.redraws() - redrawsBefore) / double(state.iterations());
}
BENCHMARK(BM_MeterHubTickOf192Meters)->Unit(benchmark::kMillisecond);

void BM_PaintWindowOf192Meters(benchmark::State& state)
{
    MeterWindow meters;
    meters.feed(0);
    meters.api->meterHub()->updateMeter();
    QPixmap target(meters.window.size());
    for (auto _ : state) {
        meters.window.render(&target);
    }
    state.SetItemsProcessed(state.iterations() * kMeters);
}
BENCHMARK(BM_PaintWindowOf192Meters)->Unit(benchmark::kMillisecond);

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
