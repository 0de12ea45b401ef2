// What a move of a reverb knob costs on the user-interface thread until the graph is on screen
// again: the parameter applied to the model, the three band profiles and the decay-time curve
// recomputed, and the whole graph (grid, bands, hatching, curves, ten knobs) painted off-screen and
// copied. The target is well under a frame at 60 Hz (16 ms).
#include "effects/reverb/reverb_graph.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

void BM_ReverbGraphRedrawAfterKnobMove(benchmark::State& run)
{
    QWidget grid;
    grid.resize(504, 372);
    CachedBackground::setWindowPicture(&grid, NS_Utilities::loadPixmap(QStringLiteral("ReverbGrid5.png")));
    auto* graph = new CReverbGraph(&grid, "largeHallReverbGraph");
    graph->setGeometry(0, 0, 504, 372);
    graph->setZoom(4);
    QPixmap target(graph->size());
    int index = 26;
    for (auto _ : run) {
        index = index == 26 ? 27 : 26;
        graph->setParameter(CReverbGraph::kRevTime, static_cast<float>(index));
        graph->render(&target);
    }
}
BENCHMARK(BM_ReverbGraphRedrawAfterKnobMove)->Unit(benchmark::kMicrosecond);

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
