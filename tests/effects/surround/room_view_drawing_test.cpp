/*
 * Checks the pixels the room view and RoomViewPainter draw: the bare panel before a refresh, grid
 * lines and their colour outside a narrow room, the header's measurements, path segment labels,
 * mark crosses, loudspeakers at a small scale, fade stepping, and two saved screenshots. The
 * fixture places the view over a 321 × 323 panel that shows a cropped background picture.
 * setBusyRoom writes a full set of parameters from the editor, binds memory proxies to the panel
 * and refreshes the view. Two tests skip the widget and paint a freshly refreshed model onto a
 * QImage with empty pictures and band. The colours below are compared exactly, so they must match
 * the painter's palette.
 */
#include "effects/surround/room_er_position_mark.h"
#include "effects/surround/room_er_position_view.h"
#include "effects/surround/room_view_painter.h"

#include "surround_fixture.h"

#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "widgets/cached_background.h"

#include <QPainter>

using namespace SurroundTest;
using Model = RoomViewModel;

namespace {

const QColor kRoomFill(124, 127, 179);
const QColor kInnerGrid(99, 105, 168);
const QColor kOuterGrid(36, 52, 97);
const QColor kAxis(41, 48, 118);
const QColor kHeaderText(174, 207, 255);
const QColor kYellow(255, 255, 0);
const QColor kLoudspeaker(64, 19, 84);

// Packs a path position into one parameter value, for example packed(45, 112) = 45 × 127 + 112 =
// 5827.
int packed(int lr, int fr)
{
    return lr * 127 + fr;
}

// The room editor's panel with the position view in its corner, bound to the unit.
class RoomViewDrawingTest : public SurroundBindingTest {
protected:
    RoomViewDrawingTest()
    {
        panel.resize(321, 323);
        // The background is cropped to the panel's size so that panel pixels can be compared one
        // to one with the drawing.
        const QPixmap background = NS_Utilities::loadPixmap(QStringLiteral("rmer_bak_all.png"));
        CachedBackground::setWindowPicture(&panel, background.copy(0, 0, 321, 323));
        view = new CRoomERPositionView(&panel, "RoomERPositionView");
        view->setGeometry(0, 0, 321, 323);
        // Marks are shared through a singleton, so they are cleared for each test.
        for (int mark = 0; mark < CRoomERPositionMark::kMarkCount; ++mark) {
            CRoomERPositionMark::instance().clearMark(mark);
        }
    }

    // A square 4 m room with the source travelling along a curved loop of start, key 1 and key 2.
    void setBusyRoom()
    {
        const std::pair<int, int> values[] = {
            {9, 0},   {10, 30}, {1, 104}, {2, 70},  {3, 90},  {4, 1},   {5, 63},   {6, 40},
            {7, 180}, {13, 0},  {14, 0},  {19, 0},  {20, 2},  {22, 10}, {23, 20},  {24, 1},
            {30, packed(45, 112)}, {31, packed(110, 112)}, {32, packed(84, 8)},
        };
        for (auto [number, value] : values) {
            setFromEditor(number, value);
        }
        // The memory proxies are bound before the refresh so that the view reads the values that
        // were just set.
        api->bindMemoryProxies(&panel, kUnit);
        QCoreApplication::processEvents();
        view->valueChange();
    }

    QWidget panel;
    CRoomERPositionView* view = nullptr;
};

} // namespace

TEST_F(RoomViewDrawingTest, BeforeTheFirstRefreshOnlyThePanelShows)
{
    const Screenshot shot = Screenshot::ofImage(view->grab().toImage(), QStringLiteral("surround_room_view_unloaded"));
    const QImage panelPicture = CachedBackground::backgroundPictureOf(&panel).toImage();
    // Before the first refresh the view paints nothing, so its pixels equal the panel background.
    EXPECT_EQ(shot.at(161, 161), panelPicture.pixelColor(161, 161));
    EXPECT_EQ(shot.at(91, 130), panelPicture.pixelColor(91, 130));
}

TEST_F(RoomViewDrawingTest, GridLinesOfAFourMetreSquareRoom)
{
    setBusyRoom();
    const QImage image = view->grab().toImage();
    // In a 4 m room the 281-pixel field has about 70 pixels per metre, so lines one metre from the
    // centre at 161 fall at 91 and 231.
    EXPECT_EQ(image.pixelColor(91, 200), kInnerGrid) << "one metre left of the centre";
    EXPECT_EQ(image.pixelColor(231, 200), kInnerGrid) << "one metre right";
    EXPECT_EQ(image.pixelColor(60, 91), kInnerGrid) << "one metre to the front";
    EXPECT_EQ(image.pixelColor(60, 231), kInnerGrid) << "one metre to the rear";
    // The pixels beside each line and just inside the border at 21 show the fill, which proves the
    // lines are one pixel wide.
    for (int x : {90, 92, 230, 232, 21 + 1}) {
        EXPECT_EQ(image.pixelColor(x, 200), kRoomFill) << "no other vertical line at " << x;
    }
    EXPECT_EQ(image.pixelColor(161, 100), kAxis);
    EXPECT_EQ(image.pixelColor(60, 161), kAxis);
    EXPECT_EQ(image.pixelColor(21, 200), QColor(255, 255, 255)) << "the room's border";
}

TEST_F(RoomViewDrawingTest, GridOutsideANarrowRoomIsDark)
{
    setBusyRoom();
    // Shape 60 narrows the room from left to right, which pushes its left edge past the grid line
    // at x 91.
    setFromEditor(10, 60);
    QCoreApplication::processEvents();
    view->valueChange();
    const QRect room = view->model().room().rect;
    ASSERT_GT(room.left(), 91);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(91, 200), kOuterGrid) << "a vertical line beside the room";
    // room.left() − 5 is on the line at y 91 but outside the room.
    EXPECT_EQ(image.pixelColor(room.left() - 5, 91), kOuterGrid) << "a horizontal line beside the room";
    EXPECT_EQ(image.pixelColor(150, 91), kInnerGrid) << "the same line inside the room";
}

TEST_F(RoomViewDrawingTest, HeaderShowsTheListenerAndSourceAngles)
{
    setBusyRoom();
    // The pair names the items the header measures between: the listener (1) and the source (0).
    EXPECT_EQ(RoomViewPainter::headerPair(view->model(), view->state()), std::make_pair(1, 0));
    const Screenshot shot = Screenshot::ofImage(view->grab().toImage(), QStringLiteral("surround_room_view_header"));
    EXPECT_TRUE(shot.hasColourNear(kHeaderText, 40, QRect(QPoint(64, 5), QPoint(99, 15)))) << "angle at the listener";
    EXPECT_TRUE(shot.hasColourNear(kHeaderText, 40, QRect(QPoint(129, 5), QPoint(164, 15)))) << "distance";
    EXPECT_TRUE(shot.hasColourNear(kHeaderText, 40, QRect(QPoint(173, 5), QPoint(208, 15)))) << "angle at the source";
    // A tight tolerance of 10 checks that the gap between the first angle and the distance holds
    // no text.
    EXPECT_FALSE(shot.hasColourNear(kHeaderText, 10, QRect(QPoint(100, 5), QPoint(125, 15)))) << "nothing between";

    view->model().setSelected(Model::kKey1, true);
    EXPECT_EQ(RoomViewPainter::headerPair(view->model(), view->state()), std::make_pair(1, int(Model::kKey1)))
        << "a lone selected path point takes the travelling source's place";
}

TEST_F(RoomViewDrawingTest, SelectedPathPointLabelsItsSegments)
{
    setBusyRoom();
    const QImage before = view->grab().toImage();
    view->model().setSelected(Model::kKey1, true);
    const QImage after = view->grab().toImage();
    int yellowBefore = 0;
    int yellowAfter = 0;
    // The loop covers the field, 21 to 301 inclusive on both axes.
    for (int y = 21; y <= 301; ++y) {
        for (int x = 21; x <= 301; ++x) {
            yellowBefore += before.pixelColor(x, y) == kYellow ? 1 : 0;
            yellowAfter += after.pixelColor(x, y) == kYellow ? 1 : 0;
        }
    }
    EXPECT_EQ(yellowBefore, 0);
    EXPECT_GT(yellowAfter, 10) << "the distance labels of the two segments at key 1";
    // The start, key 1 and key 2 form a loop, so there is one handle per segment.
    ASSERT_EQ(view->state().pathHandles.size(), 3U) << "a loop has three segments";
}

TEST_F(RoomViewDrawingTest, MarksAreCrossesHighlightedOverLit)
{
    setBusyRoom();
    CRoomERPositionMark& store = CRoomERPositionMark::instance();
    // Marks 2 and 3 share (20, 20): mark 2 is lit and mark 3 highlighted, so the yellow arms show
    // that the highlight is drawn last.
    store.addPosition(2, 20, 20);
    store.addPosition(3, 20, 20);
    store.addPosition(4, 10, 100);
    view->lightsOnMark(2);
    view->highlightMark(3);
    view->lightsOnMark(4);
    const QImage image = view->grab().toImage();
    const QPoint shared = RoomGeometry::pixelOf({20, 20});
    // From the centre at 161, at 2 pixels per step with FR rising upward: x = 161 + 2 × (20 − 63)
    // = 75 and y = 161 − 2 × (20 − 63) = 247.
    EXPECT_EQ(shared, QPoint(75, 247));
    for (QPoint arm : {QPoint(-5, 0), QPoint(5, 0), QPoint(0, -5), QPoint(0, 5)}) {
        EXPECT_EQ(image.pixelColor(shared + arm), kYellow) << "highlighted over lit";
    }
    const QPoint lit = RoomGeometry::pixelOf({10, 100});
    EXPECT_EQ(image.pixelColor(lit + QPoint(4, 0)), QColor(0, 0, 0));
    // The lit cross is black 4 pixels out and shows the fill 6 pixels out, so its arms end 5
    // pixels from the centre.
    EXPECT_EQ(image.pixelColor(lit + QPoint(6, 0)), kRoomFill) << "arms end 5 pixels out";
}

TEST(RoomViewPainterTest, SmallRoomScaleDrawsLoudspeakersAsDots)
{
    // Paints a model with the given size step and nothing travelling, then counts the
    // loudspeaker-coloured pixels in the field and returns them with the scale.
    const auto loudspeakerPixels = [](int sizeStep) {
        Model::Parameters values;
        values[9] = sizeStep;
        values[10] = 30;
        values[5] = 63;
        values[6] = 63;
        values[19] = Model::kNothingTravels;
        Model model;
        model.refresh(values, false);
        RoomViewState state;
        QImage image(321, 323, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        const RoomViewPainter::Pictures pictures;
        const QPixmap band;
        RoomViewPainter(painter, model, state, pictures, band, QFont()).paint();
        painter.end();
        int count = 0;
        for (int y = 21; y <= 301; ++y) {
            for (int x = 21; x <= 301; ++x) {
                count += image.pixelColor(x, y) == kLoudspeaker ? 1 : 0;
            }
        }
        return std::make_pair(count, model.pixelsPerMetre());
    };
    const auto [cones, bigScale] = loudspeakerPixels(20);
    const auto [dots, smallScale] = loudspeakerPixels(260);
    // These assertions make sure the two size steps fall on either side of 12.5 pixels per metre,
    // the scale at which the drawing is expected to switch from cones to dots.
    ASSERT_GE(bigScale, 12.5);
    ASSERT_LT(smallScale, 12.5);
    EXPECT_GT(cones, 200);
    EXPECT_GT(dots, 0);
    EXPECT_LE(dots, 5 * 16) << "five dots of 4 x 4 pixels at most";
}

TEST_F(RoomViewDrawingTest, FadesStepOnASixteenMillisecondTimer)
{
    setBusyRoom();
    view->startFade(RoomViewState::kCorners, true);
    EXPECT_TRUE(view->fadeTimerRunning());
    EXPECT_EQ(view->fadeInterval(), 16) << "a frame, not a busy loop";
    // Each grab paints once, and the fade is expected to stay at fading-in for the first 15 paints
    // and to reach shown on the 16th.
    for (int step = 1; step < 16; ++step) {
        view->grab();
        ASSERT_EQ(view->state().fadeState[RoomViewState::kCorners], RoomViewState::kFadingIn) << step;
    }
    view->grab();
    EXPECT_EQ(view->state().fadeState[RoomViewState::kCorners], RoomViewState::kShown);
    EXPECT_FALSE(view->fadeTimerRunning()) << "stopped once no fade runs";
    const QImage image = view->grab().toImage();
    // Once faded in, the corners show the room diagonal in yellow.
    EXPECT_EQ(image.pixelColor(40, 40), kYellow) << "the room diagonal";
}

TEST_F(RoomViewDrawingTest, BusyViewScreenshot)
{
    setBusyRoom();
    // Setting the state directly draws the inside-pointer effects without any mouse events.
    view->state().pointerInside = true;
    view->model().setSelected(Model::kKey1, true);
    view->model().setSelected(Model::kStart, true);
    CRoomERPositionMark::instance().addPosition(1, 30, 30);
    view->highlightMark(1);
    const Screenshot shot = Screenshot::of(panel, QStringLiteral("surround_room_view"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(321, 323));
    EXPECT_FALSE(shot.isBlank(QRect(21, 306, 48, 13))) << "the Shift indicator";
    EXPECT_FALSE(shot.isBlank(QRect(21, 3, 46, 18))) << "the listener's name";
    EXPECT_TRUE(shot.hasColourNear(QColor(51, 56, 85), 2, QRect(22, 22, 2, 200))) << "the inner glow while inside";
}

TEST(RoomViewPainterTest, DistanceLabelAvoidsAnItemOnItsFirstSide)
{
    // Draws a source at the given position with the start at (63, 30) selected and key 1 at (63,
    // 100), then counts the yellow label pixels in the area.
    const auto labelPixels = [](RoomGeometry::Position source, QRect area) {
        Model::Parameters values;
        values[10] = 30;
        values[1] = source.lr;
        values[2] = source.fr;
        values[5] = 100;
        values[6] = 10;
        values[19] = Model::kSourceTravels;
        values[22] = 10;
        values[23] = 10;
        values[30] = packed(63, 30);
        values[31] = packed(63, 100);
        Model model;
        model.refresh(values, false);
        model.setSelected(Model::kStart, true);
        RoomViewState state;
        QImage image(321, 323, QImage::Format_RGB32);
        QPainter painter(&image);
        const RoomViewPainter::Pictures pictures;
        const QPixmap band;
        RoomViewPainter(painter, model, state, pictures, band, QFont()).paint();
        painter.end();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixelColor(x, y) == kYellow ? 1 : 0;
            }
        }
        return count;
    };
    // The segment runs up x 161, and its midpoint at FR 65 is at y 157, so the two areas lie just
    // left and just right of it.
    const QRect left(QPoint(127, 152), QPoint(151, 162));
    const QRect right(QPoint(171, 152), QPoint(195, 162));
    EXPECT_GT(labelPixels({100, 120}, left), 0) << "left of a segment heading to the front";
    EXPECT_EQ(labelPixels({100, 120}, right), 0);
    // 161 + 2 × (52 − 63) = 139 and 161 − 2 × (65 − 63) = 157, which puts the source inside the
    // left area, so the label moves to the right.
    EXPECT_EQ(RoomGeometry::pixelOf({52, 65}), QPoint(139, 157));
    EXPECT_EQ(labelPixels({52, 65}, left), 0) << "the source sits there";
    EXPECT_GT(labelPixels({52, 65}, right), 0);
}

TEST_F(RoomViewDrawingTest, HighlightsScreenshot)
{
    setBusyRoom();
    RoomViewState& state = view->state();
    state.pointerInside = true;
    state.controlMode = true;
    state.rubberBand = QRect(200, 180, 80, 60);
    // Every fade is set to shown at full level so that all highlights are drawn at once without
    // the timer.
    state.fadeState.fill(RoomViewState::kShown);
    state.fadeLevel.fill(RoomViewState::kFullLevel);
    view->model().setSelected(Model::kSource, true);
    // The transform set is renewed after selecting the source so that the highlight is drawn for
    // the new selection.
    view->model().renewTransformSet();
    const Screenshot shot = Screenshot::of(panel, QStringLiteral("surround_room_view_highlights"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.at(40, 40), kYellow) << "a room diagonal";
    EXPECT_TRUE(shot.hasColourNear(QColor(72, 255, 109), 0, QRect(21, 21, 281, 281))) << "the source's beam";
    EXPECT_TRUE(shot.hasColourNear(QColor(160, 160, 192), 0, state.rubberBand)) << "the rubber band's half-tone";
}
