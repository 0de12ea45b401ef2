// The selected-channel window: a change of channel as the debounce timer runs it, rebinding the
// whole window (the form's controls, the created send controls and every watcher) and refreshing
// what depends on several parameters. Within one kind (input to input) only the rebinding runs;
// across kinds (input to bus and back) the sections are covered, moved and resized as well. The
// window is set up as the window factory sets it up, on the benchmark's main thread as on the
// user-interface thread.

#include "link/memapi/mem_api.h"
#include "windows/selected_channel/window/selected_channel.h"

#include <QApplication>
#include <QTimer>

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

std::unique_ptr<SelectedChannel> openWindow(TMemAPI& api)
{
    auto window = std::make_unique<SelectedChannel>();
    api.bindMemoryProxies(window.get(), 0);
    window->postInitialize(api);
    window->handleChannelChange(0);
    QCoreApplication::processEvents();
    return window;
}

// One change: the channel taken (the debounce timer started) and laid out as the timer would.
void changeTo(SelectedChannel& window, int channel)
{
    window.handleChannelChange(channel);
    window.timer()->stop();
    window.handleChannelAssignment();
}

void BM_ChangeChannelWithinKind(benchmark::State& state)
{
    BenchMemAPI api;
    auto window = openWindow(api);
    int channel = 1;
    for (auto _ : state) {
        changeTo(*window, channel);
        channel = channel == 95 ? 1 : channel + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeChannelWithinKind)->Unit(benchmark::kMillisecond);

void BM_ChangeChannelAcrossKinds(benchmark::State& state)
{
    BenchMemAPI api;
    auto window = openWindow(api);
    const int channels[] = {96, 5, 117, 6, 130, 7};
    size_t next = 0;
    for (auto _ : state) {
        changeTo(*window, channels[next]);
        next = (next + 1) % std::size(channels);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeChannelAcrossKinds)->Unit(benchmark::kMillisecond);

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
