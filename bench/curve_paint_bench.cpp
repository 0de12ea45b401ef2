// What the curve controls cost on the user-interface thread: one pointer move of an EQ curve drag
// (the band's frequency and gain written, the notifications delivered, the curve redrawn and the
// widget painted), and a graphic-EQ curve's repaint, alone and after a refresh of its 32 values.
// The shape tables are made before timing starts.
#include "link/memapi/mem_api.h"
#include "widgets/cached_background.h"
#include "widgets/controls/curves/curve_tables.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/controls/curves/geq_curve.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kInputEQ = 31;
constexpr int kGEQ = 86;
constexpr int kChannel = 5;
constexpr QSize kEqSize(230, 100);
constexpr QSize kGeqSize(571, 81);

class BenchMemAPI : public TMemAPI {
public:
    BenchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~BenchMemAPI() override { shutDown(); }
};

void tablesReady()
{
    CCurveTables::shared().warm();
    while (!CCurveTables::shared().isReady()) {
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

QPixmap grid(QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(12, 14, 18));
    return picture;
}

void move(QWidget* widget, QPoint to)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One pointer move of a drag over a curve with a high-pass filter, a cut and two boosts.
void BM_EqCurveDragMove(benchmark::State& state)
{
    tablesReady();
    auto api = std::make_unique<BenchMemAPI>();
    const int mode = static_cast<int>(state.range(0));
    const int values[15] = {mode, 44, 20, 0, 1, 12, 50, -90, 20, 80, 120, 41, 108, 60, 0};
    for (int parameter = 0; parameter < 15; ++parameter) {
        api->setValue(kInputEQ, parameter, kChannel, values[parameter], TMemAPI::kLocalMarks, 0);
    }
    QWidget window;
    auto* curve = new CEqCurve(&window, "EqCurve");
    curve->setGeometry(QRect(QPoint(0, 0), kEqSize));
    CachedBackground::setWindowPicture(curve, grid(kEqSize));
    curve->setNamedAddress(QStringLiteral("FEkInputEQ"));
    api->bindMemoryProxies(&window, kChannel);
    QCoreApplication::processEvents();
    QPixmap screen(kEqSize);

    const QPoint press(80 * kEqSize.width() / 128, kEqSize.height() / 2);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(press), curve->mapToGlobal(QPointF(press)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(curve, &pressEvent);
    int step = 0;
    for (auto _ : state) {
        ++step;
        move(curve, press + QPoint((step % 40) - 20, (step % 30) - 15));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        curve->render(&screen);
    }
    if (curve->redrawPending()) {
        state.SkipWithError("a redraw was still pending after the posted events");
    }
}
BENCHMARK(BM_EqCurveDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct GeqWindow {
    explicit GeqWindow(int mode)
    {
        for (int band = 0; band < 31; ++band) {
            const int gain = (band % 2 == 0 ? 1 : -1) * (60 + 3 * band);
            api->setValue(kGEQ, 4 + band, 0, mode == 0 ? gain : -std::abs(gain), TMemAPI::kLocalMarks, 0);
        }
        api->setValue(kGEQ, 35, 0, mode, TMemAPI::kLocalMarks, 0);
        curve = new CGEQCurve(&window, "GeqCurve");
        curve->setGeometry(QRect(QPoint(0, 0), kGeqSize));
        CachedBackground::setWindowPicture(curve, grid(kGeqSize));
        curve->setNamedAddress(QStringLiteral("FEkGEQ"));
        api->bindMemoryProxies(&window, 0);
        curve->process(nullptr, procRefresh, 0);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<BenchMemAPI> api = std::make_unique<BenchMemAPI>();
    QWidget window;
    CGEQCurve* curve = nullptr;
    QPixmap screen{kGeqSize};
};

// The paint alone: background and one bar per pixel column.
void BM_GeqCurveRepaint(benchmark::State& state)
{
    tablesReady();
    GeqWindow window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.curve->render(&window.screen);
    }
}
BENCHMARK(BM_GeqCurveRepaint)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// A band changed: the 32 values read, the 31 bands summed, the widget painted.
void BM_GeqCurveRefreshAndRepaint(benchmark::State& state)
{
    tablesReady();
    GeqWindow window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.curve->process(nullptr, procRefresh, 0);
        window.curve->render(&window.screen);
    }
}
BENCHMARK(BM_GeqCurveRefreshAndRepaint)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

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
