// What one paint of the room position view costs on the user-interface thread: a busy view with a
// curved loop path, every point selected, the pointer inside, every highlight and guide shown, a
// rubber band and the loudspeakers, drawn into a picture of the view's size with its own pictures.
#include "effects/surround/room_er_position_view.h"
#include "effects/surround/room_view_painter.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kPictureNames[] = {
    "rmer_pnt_src.png", "rmer_pnt_lis.png", "rmer_pnt_sgh.png", "rmer_pnt_lgh.png", "rmer_pnt_sks.png",
    "rmer_pnt_sk1.png", "rmer_pnt_sk2.png", "rmer_pnt_lks.png", "rmer_pnt_lk1.png", "rmer_pnt_lk2.png",
    "rmer_hnd_rom.png", "rmer_hnd_trj.png", "rmer_idc_sft.png", "rmer_idc_ctr.png", "rmer_idc_alt.png",
    "rmer_idc_name_l.png", "rmer_idc_name_r.png",
};

RoomViewModel busyModel()
{
    RoomViewModel::Parameters values;
    const std::pair<int, int> settings[] = {
        {9, 20}, {10, 30}, {1, 126}, {2, 70}, {3, 90}, {4, 1}, {5, 63}, {6, 40}, {7, 180},
        {13, 0}, {14, 0}, {19, 0}, {20, 2}, {22, 10}, {23, 20}, {24, 1},
        {30, 45 * 127 + 112}, {31, 110 * 127 + 112}, {32, 84 * 127 + 8},
    };
    for (auto [number, value] : settings) {
        values[number] = value;
    }
    values.surroundMode = 3;
    RoomViewModel model;
    model.refresh(values, false);
    for (int item = 0; item < RoomViewModel::kPointCount; ++item) {
        model.setSelected(item, true);
    }
    model.renewTransformSet();
    return model;
}

void BM_RoomViewBusyPaint(benchmark::State& run)
{
    CRoomERPositionView view(nullptr, "RoomERPositionView");
    RoomViewPainter::Pictures pictures;
    for (size_t index = 0; index < std::size(kPictureNames); ++index) {
        pictures[index] = view.picture(QString::fromLatin1(kPictureNames[index]));
    }
    const RoomViewModel model = busyModel();
    RoomViewState state;
    state.pointerInside = true;
    state.controlMode = true;
    state.rubberBand = QRect(40, 40, 120, 90);
    state.fadeState.fill(RoomViewState::kShown);
    state.fadeLevel.fill(RoomViewState::kFullLevel);
    QPixmap buffer(321, 323);
    for (auto _ : run) {
        QPainter painter(&buffer);
        RoomViewPainter(painter, model, state, pictures, view.rubberBand(), view.font()).paint();
    }
}
BENCHMARK(BM_RoomViewBusyPaint)->Unit(benchmark::kMicrosecond);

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
