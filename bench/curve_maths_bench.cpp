// The curve computations that run on the user-interface thread: an EQ curve recomputed for every
// pointer move of a drag (summed and parallel mode), a graphic-EQ curve's sum and bars for a repaint,
// and the one-time generation of the two response-shape tables.
#include "widgets/curve_maths/eq_curve_model.h"
#include "widgets/curve_maths/eq_shape_table.h"
#include "widgets/curve_maths/geq_curve_model.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEqWidth = 256;
constexpr int kEqHeight = 100;
constexpr int kGeqWidth = 600;
constexpr int kGeqHeight = 200;

TEqCurveModel::TParams eqParams(int mode)
{
    TEqCurveModel::TParams p;
    p.mode = mode;
    p.fMin = 0;
    p.fMax = 127;
    p.gMin = -180;
    p.gMax = 180;
    p.highPassOn = true;
    p.bands = {{{TEqCurveModel::kQHighPass, 12, 0}, {10, 45, -90}, {23, 80, 120}, {41, 110, 60}}};
    return p;
}

// One pointer move: the new frequency and gain of the dragged band, the curve recomputed, its points.
void BM_EqCurveDragMove(benchmark::State& state)
{
    TEqCurveModel model(kEqShapeTable());
    TEqCurveModel::TParams params = eqParams(static_cast<int>(state.range(0)));
    model.setParams(params);
    model.update();
    const int pressFrequency = params.bands[2].f;
    const int pressValue = model.curve()[static_cast<size_t>(pressFrequency)];
    int move = 0;
    for (auto _ : state) {
        const int dx = (move % 80) - 40;
        const int dy = (move % 60) - 30;
        ++move;
        params.bands[2].f = static_cast<int16_t>(model.dragFrequency(pressFrequency, dx, kEqWidth));
        params.bands[2].g = static_cast<int16_t>(model.gainForCurveValue(2, TEqCurveModel::dragTarget(pressValue, dy, kEqHeight)));
        model.setParams(params);
        model.update();
        benchmark::DoNotOptimize(model.curvePoints(kEqWidth, kEqHeight));
    }
}
BENCHMARK(BM_EqCurveDragMove)->Arg(0)->Arg(TEqCurveModel::kParallelMode)->Unit(benchmark::kMicrosecond);

// One repaint: all 31 bands summed (strong alternating gains, the most table additions) and the bar
// of every pixel column.
void BM_GeqCurveRepaint(benchmark::State& state)
{
    TGeqCurveModel model(kGeqShapeTable());
    TGeqCurveModel::TGains gains{};
    for (int band = 0; band < TGeqCurveModel::kBandCount; ++band) {
        gains[static_cast<size_t>(band)] = (band % 2 == 0 ? 1 : -1) * (60 + 4 * band);
    }
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        model.accumulate(gains, mode);
        int drawn = 0;
        for (int x = 1; x <= kGeqWidth - 2; ++x) {
            if (const auto bar = model.bar(x, kGeqWidth, kGeqHeight, mode)) {
                drawn += bar->y1 - bar->y0;
            }
        }
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_GeqCurveRepaint)->Arg(0)->Arg(TGeqCurveModel::kAttenuationMode)->Unit(benchmark::kMicrosecond);

// What the first EQ and graphic-EQ curves pay once, when they first read their table.
void BM_EqShapeTableGeneration(benchmark::State& state)
{
    for (auto _ : state) {
        TEqShapeTable table;
        benchmark::DoNotOptimize(table.entry(85, 0));
    }
}
BENCHMARK(BM_EqShapeTableGeneration)->Unit(benchmark::kMillisecond);

void BM_GeqShapeTableGeneration(benchmark::State& state)
{
    for (auto _ : state) {
        TGeqShapeTable table;
        benchmark::DoNotOptimize(table.length(0, 23));
    }
}
BENCHMARK(BM_GeqShapeTableGeneration)->Unit(benchmark::kMillisecond);

} // namespace
