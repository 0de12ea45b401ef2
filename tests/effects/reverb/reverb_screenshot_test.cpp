/*
 * Screenshot tests of the reverb graph and of the hall, room and plate editors, plus a check of
 * the grid background pictures. The graph test sets ten parameters through the fixture, binds,
 * sets zoom 4, then looks for colours in parts of the saved image and checks where the reverb-time
 * knob sits. The editor fixture binds a form to the unit while that unit is the effect-unit
 * override, initializes and auto-zooms it, then checks the curve colour, the reverb-time text and
 * the mix fader in a 530×450 shot.
 */
#include "effects/reverb/reverb_effect.h"
#include "effects/reverb/reverb_graph.h"
#include "effects/reverb/reverb_knob.h"
#include "effects/reverb/reverb_plate_effect.h"
#include "effects/reverb/reverb_room_effect.h"

#include "reverb_fixture.h"

#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/cached_background.h"

using namespace ReverbTest;

namespace {

// Magenta, the colour both curves are drawn in; shots search for it with zero tolerance.
const QColor kCurve(255, 0, 255);

class ReverbGraphScreenshotTest : public ReverbBindingTest {};

} // namespace

// The graph over the 4-second grid, bound to a unit holding a large hall with a bright top, a
// high-pass at 200 Hz and the low-frequency shelf at 250 Hz.
TEST_F(ReverbGraphScreenshotTest, LargeHallGraph)
{
    QWidget grid(&window);
    grid.setGeometry(0, 0, 504, 372);
    grid.setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    const QPixmap picture = NS_Utilities::loadPixmap(QStringLiteral("ReverbGrid5.png"));
    ASSERT_FALSE(picture.isNull());
    CachedBackground::setWindowPicture(&grid, picture);
    auto* graph = new CReverbGraph(&grid, "largeHallReverbGraph");
    graph->setGeometry(0, 0, 504, 372);
    graph->setNamedAddress(QStringLiteral("FEkEffect/"));
    // Each pair is a parameter number and a value, applied through setFromEditor before the graph
    // is bound.
    const std::pair<int, int> values[] = {{1, 26}, {2, 200}, {3, 7}, {4, 9}, {5, 8}, {6, 28}, {7, 40}, {8, 22}, {9, 20}, {10, 20}};
    for (const auto& [number, value] : values) {
        setFromEditor(number, value);
    }
    bind();
    graph->setZoom(4);

    const Screenshot shot = Screenshot::of(grid, QStringLiteral("reverb_graph"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(504, 372));
    EXPECT_TRUE(shot.hasColourNear(kCurve, 0, QRect(39, 200, 290, 95))) << "the decay-time curve on the floor";
    EXPECT_TRUE(shot.hasColourNear(kCurve, 0, QRect(39, 200, 92, 95))) << "the filter curve on the left wall";
    EXPECT_GT(shot.countNear(QColor(6, 14, 149), 0, QRect(59, 190, 282, 84)), 500) << "band 0 filled (diffusion 8)";
    EXPECT_TRUE(shot.hasColourNear(QColor(0, 204, 255), 0, QRect(119, 119, 282, 95))) << "band 2 outlined";
    EXPECT_FALSE(shot.isBlank(graph->knob(1)->position())) << "the reverb-time knob";
    // The console's room size stops at 28: 2.9 s × 0.965² + 20 ms = 2721 ms of 4000 along 280 pixels.
    EXPECT_EQ(graph->model().envelope().endTime(), 2721.0f);
    // 2721 ms of 4000 ms across 280 px is 190.5 px, so the knob's x is 36 + 190.
    EXPECT_EQ(graph->knob(1)->position().topLeft(), QPoint(36 + 190, 317));
}

// The time grids under the graph carry their scale on the graph's time axis (the floor's front edge,
// x 39 to 319 at y 293) and leave the lanes below it, where the knobs and their values run, clear.
TEST(ReverbGridPictureTest, TheTimeScaleFollowsTheTimeAxisAndLeavesTheKnobLanesClear)
{
    // The colour of the printed time scale in the grid pictures.
    const QColor scale(0x7a, 0xa8, 0xb8);
    // Counts pixels whose three channels each lie within the tolerance of the scale colour; the
    // area's right and bottom edges are included.
    const auto countNear = [&](const QImage& image, const QRect& area, int tolerance) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - scale.red()) <= tolerance && std::abs(c.green() - scale.green()) <= tolerance
                         && std::abs(c.blue() - scale.blue()) <= tolerance;
            }
        }
        return count;
    };
    // The strip just below the axis must contain exact scale pixels. The knob lanes and the region
    // beside the depth axis must have none, even at tolerance 60.
    const QRect underTheAxis(39, 294, 281, 14);
    const QRect knobLanes(0, 312, 504, 60);
    const QRect depthAxis(320, 200, 184, 112);
    // All nine zoom pictures are checked, and each must be 504×372 to match the graph.
    for (int zoom = 1; zoom <= 9; ++zoom) {
        SCOPED_TRACE(zoom);
        const QImage image = NS_Utilities::loadPixmap(QStringLiteral("ReverbGrid%1.png").arg(zoom)).toImage();
        ASSERT_EQ(image.size(), QSize(504, 372));
        EXPECT_GT(countNear(image, underTheAxis, 0), 0) << "the scale under the time axis";
        EXPECT_EQ(countNear(image, knobLanes, 60), 0) << "nothing of the scale in the knob lanes";
        EXPECT_EQ(countNear(image, depthAxis, 60), 0) << "nothing of the scale beside the depth axis";
    }
}

namespace {

// An editor opened for a unit that holds its own reverb, as the window opener opens it.
template <int Type, typename Form>
class ReverbEditorScreenshotTest : public ReverbBindingTest {
protected:
    // Passes the effect type to the binding fixture so that the unit holds this editor's reverb.
    ReverbEditorScreenshotTest()
        : ReverbBindingTest(Type)
    {
    }

    Screenshot shoot(const QString& name)
    {
        // The form lives only inside shoot, so all checks run on the shot taken before it is
        // destroyed.
        Form form;
        api->setEffectUnitOverride(kUnit);
        api->bindMemoryProxies(&form, kUnit);
        form.postInitialize(*api);
        form.openingAutoZoom();
        const Screenshot shot = Screenshot::of(form, name);
        EXPECT_TRUE(shot.saved());
        EXPECT_EQ(shot.size(), QSize(530, 450));
        // The rectangles add the graph's offset in the form, 13 by 30, to the graph's own
        // coordinates.
        EXPECT_TRUE(shot.hasColourNear(kCurve, 0, QRect(13 + 39, 30 + 119, 370, 180))) << "the graph's curves";
        // The reverb-time text is matched against the slider's own text colour, within tolerance
        // 30.
        EXPECT_TRUE(shot.hasColourNear(form.slider(1)->palette().color(QPalette::WindowText), 30,
                                       QRect(215 + 100, 25 + 7, 42, 9)))
            << "the reverb-time text in the open panel";
        EXPECT_FALSE(shot.isBlank(QRect(351, 425, 140, 20))) << "the mix fader";
        return shot;
    }
};

using HallScreenshotTest = ReverbEditorScreenshotTest<kHallType, reverbEffect>;
using RoomScreenshotTest = ReverbEditorScreenshotTest<kRoomType, reverbRoomEffect>;
using PlateScreenshotTest = ReverbEditorScreenshotTest<kPlateType, reverbPlateEffect>;

} // namespace

TEST_F(HallScreenshotTest, HallEditor)
{
    shoot(QStringLiteral("reverb_hall_editor"));
}

TEST_F(RoomScreenshotTest, RoomEditor)
{
    shoot(QStringLiteral("reverb_room_editor"));
}

TEST_F(PlateScreenshotTest, PlateEditor)
{
    shoot(QStringLiteral("reverb_plate_editor"));
}
