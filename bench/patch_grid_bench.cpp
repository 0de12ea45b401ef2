// The input patch grid (178 sources by 96 input channels, every channel connected): one paint of all
// its cells, and one paint of the grid as the window shows it (titles, corner and visible cells).
// Painting runs on the benchmark's main thread as on the user-interface thread.
#include "link/memapi/mem_api.h"
#include "ui_support/utilities_pictures.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/patch_matrix.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Memory API built with a null argument whose destructor calls shutDown() before the base TMemAPI
// destructor runs.
class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

// Members are destroyed in reverse order, so the window and the grid it parents go before api,
// which exists first and is there when the grid is bound.
struct InputGrid {
    InputGrid()
    {
        CMatrixCanvas::setTrackingInterval(0);
        window.resize(737, 642);
        // The window is the grid's Qt parent and deletes it, so grid is never deleted here.
        grid = new CPatchMatrix(&window, "cPatchMatrix1");
        grid->setGeometry(2, 50, 691, 526);
        grid->setNamedAddress(QStringLiteral("00kChannelInput/kChannelIn"));
        grid->setRowTitlesTableId(140);
        grid->setColTitlesTableId(150);
        grid->setMatrixTableId(160);
        grid->setSignalDirection(CPatchMatrix::ColToRow);
        grid->setBallImg(NS_Utilities::loadPixmap(QStringLiteral("patchballblue.png")));
        // Binding comes after the named address and the three table ids are set on the grid, so
        // the proxies are bound with them.
        api->bindMemoryProxies(&window, 0);
        // Writes line + 1 to each row's address (row 0 gets 1, row 1 gets 2, and so on), then the
        // canvas reloads its values from the API so it paints these.
        for (int line = 0; line < grid->geometry().rowCount; ++line) {
            const MatrixLine at = grid->matrixCanvas()->line(line);
            api->setValue(at.element, at.parameter, at.channel, line + 1, api->localMarks(), 0);
        }
        grid->matrixCanvas()->reloadMemoryAPIValues();
    }

    std::unique_ptr<BenchMemAPI> api = std::make_unique<BenchMemAPI>();
    QWidget window;
    CPatchMatrix* grid = nullptr;
};

void BM_PaintInputGridCells(benchmark::State& state)
{
    InputGrid input;
    CMatrixCanvas* canvas = input.grid->matrixCanvas();
    // The target is made once, outside the loop, so each iteration times only the render.
    QImage target(canvas->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        canvas->render(&target);
    }
    state.counters["columns"] = input.grid->geometry().columnCount;
    state.counters["rows"] = input.grid->geometry().rowCount;
}
BENCHMARK(BM_PaintInputGridCells)->Unit(benchmark::kMillisecond);

void BM_PaintInputGridAsShown(benchmark::State& state)
{
    InputGrid input;
    // Sized to the whole grid widget, whose render also paints its child widgets.
    QImage target(input.grid->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        input.grid->render(&target);
    }
}
BENCHMARK(BM_PaintInputGridAsShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform unless one is already chosen; it has to be set before
    // QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
