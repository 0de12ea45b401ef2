/*
 * Tests of CReverbGraph and its ReverbKnob children. They cover reverb type presets, zoom limits
 * and the zoomUpdated signal, diffusion colours, and auto zoom. They also cover binding the knobs
 * to effect parameters 1 to 10, conversion between raw and model values, and zoomToUnit. The drag
 * tests check that mouse drags write to the memory API, change the zoom while held and light
 * guides when drawn. The fixture builds an unbound graph in the fixture window; tests call bind()
 * when the knobs must be tied to the unit, and setAndWait to make a round trip through the
 * console.
 */
#include "effects/reverb/reverb_graph.h"
#include "effects/reverb/reverb_knob.h"

#include "reverb_fixture.h"

#include "widgets/cached_background.h"

#include <QSignalSpy>
#include <QTest>

using namespace ReverbTest;

namespace {

// Knob numbers match effect parameter numbers: knob 2 is initial delay and knob 6 room size.
constexpr int kInitialDelayKnob = 2;
constexpr int kRoomSizeKnob = 6;

class ReverbGraphTest : public ReverbBindingTest {
protected:
    ReverbGraphTest()
    {
        // Parented to the fixture window, which deletes it.
        graph = new CReverbGraph(&window, "largeHallReverbGraph");
        graph->setGeometry(0, 0, 504, 372);
        // Binding appends kEffectParamN to this prefix for each knob.
        graph->setNamedAddress(QStringLiteral("FEkEffect/"));
    }

    // Writes a parameter as another editor would and waits until the graph's knob has taken it.
    void setAndWait(int number, int value, int graphType, int modelValue)
    {
        setFromEditor(number, value);
        // Polls with event processing for up to 10 s, since the value comes back from the console
        // through the binding.
        QTRY_COMPARE_WITH_TIMEOUT(graph->parameter(graphType), modelValue, 10000);
    }

    // A large hall through the console's parameters: its room size stops at 28, so 3.1 s there
    // (2887 ms) and 20 ms of delay end at about the Large Hall preset's 2920 ms.
    void setLargeHall()
    {
        setAndWait(1, 28, CReverbGraph::kRevTime, 28);
        setAndWait(2, 200, CReverbGraph::kInitialDelay, 200);
        setAndWait(6, 28, CReverbGraph::kRoomSize, 28);
    }

    // Mouse events are aimed at the centre of the knob's rectangle.
    QPoint centreOf(int knob) const { return graph->knob(knob)->position().center(); }

    CReverbGraph* graph = nullptr;
};

} // namespace

TEST_F(ReverbGraphTest, ConstructionShowsLargeHallFittedByTheAlgorithmChange)
{
    EXPECT_EQ(graph->reverbType(), CReverbGraph::Large_Hall);
    EXPECT_EQ(graph->parameter(CReverbGraph::kRevTime), 26);
    EXPECT_EQ(graph->parameter(CReverbGraph::kInitialDelay), 200);
    EXPECT_EQ(graph->parameter(CReverbGraph::kLpf), 43);
    EXPECT_EQ(graph->parameter(CReverbGraph::kSpare), 127);
    EXPECT_EQ(graph->parameter(13), 0);
    // Construction fits the zoom even with auto zoom off, as the message notes.
    EXPECT_EQ(graph->zoom(), 4) << "2920 ms fits the 4000 ms span even with auto zoom off";
    EXPECT_EQ(graph->knob(1)->shownValue(), 26);
    EXPECT_EQ(graph->draggedType(), CReverbGraph::kNoType);
    EXPECT_FALSE(graph->undoEnable());
    EXPECT_EQ(graph->numDefaultKind(), 0);
    EXPECT_EQ(CReverbGraph::presetName(4), QStringLiteral("Plate1"));
    EXPECT_EQ(graph->outlineColour(0), QColor(0, 0, 255)) << "the preset's diffusion lit the outlines";
}

TEST_F(ReverbGraphTest, ReverbTypeAppliesItsPresetOnceAndSelectsTheAlgorithm)
{
    graph->setReverbType(CReverbGraph::Warm_Room);
    EXPECT_EQ(graph->parameter(CReverbGraph::kAlgorithm), 1);
    EXPECT_EQ(graph->parameter(CReverbGraph::kRevTime), 2);
    EXPECT_EQ(graph->model().envelope().algorithm(), 1);
    graph->setParameter(CReverbGraph::kRevTime, 9);
    graph->setReverbType(CReverbGraph::Warm_Room);
    EXPECT_EQ(graph->parameter(CReverbGraph::kRevTime), 9) << "the same type applies no preset";
    // Setting the Qt property reaches the same path as setReverbType.
    graph->setProperty("reverbType", QVariant::fromValue(CReverbGraph::Plate_1));
    EXPECT_EQ(graph->parameter(CReverbGraph::kAlgorithm), 2);
}

TEST_F(ReverbGraphTest, ZoomIsLimitedAfterTheComparisonWithTheCurrentIndex)
{
    QSignalSpy spy(graph, &CReverbGraph::zoomUpdated);
    graph->setZoom(8);
    ASSERT_EQ(spy.count(), 1);
    graph->setZoom(8);
    EXPECT_EQ(spy.count(), 1) << "the current index emits nothing";
    // 12 differs from the current 8, so the signal fires, and only afterwards is the index clamped
    // back to 8.
    graph->setZoom(12);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 8);
    // A negative index clamps to 0, the 500 ms span.
    graph->setZoom(-3);
    EXPECT_EQ(graph->zoom(), 0);
    EXPECT_FLOAT_EQ(graph->model().timeSpan(), 500.0f);
}

TEST_F(ReverbGraphTest, DiffusionColoursTheBandsFromItsClampedRow)
{
    // At -3 both bands get the same colour, that of the clamped first row.
    const std::tuple<int, QColor, QColor> cases[] = {
        {12, QColor(6, 10, 176), QColor(6, 141, 176)},
        {-3, QColor(7, 29, 43), QColor(7, 29, 43)},
        {6, QColor(6, 18, 123), QColor(6, 96, 123)},
    };
    for (const auto& [diffusion, band0, band2] : cases) {
        graph->setParameter(CReverbGraph::kDiffusion, static_cast<float>(diffusion));
        EXPECT_EQ(graph->fillColour(0), band0) << diffusion;
        EXPECT_EQ(graph->fillColour(2), band2) << diffusion;
    }
}

TEST_F(ReverbGraphTest, AutoZoomFollowsReverbChangesOnlyWhenOnButAlgorithmAlways)
{
    graph->setZoom(8);
    graph->setParameter(CReverbGraph::kRevTime, 10);
    EXPECT_EQ(graph->zoom(), 8) << "auto zoom off";
    // A kAlgorithm change refits the zoom even with auto zoom off.
    graph->setParameter(CReverbGraph::kAlgorithm, 0);
    EXPECT_EQ(graph->zoom(), 2) << "20 ms + 1.3 s ends before 95 % of 2000 ms";
    graph->setAutoZoom(true);
    // With auto zoom on, room size and reverb time changes also refit.
    graph->setParameter(CReverbGraph::kRoomSize, 31);
    graph->setParameter(CReverbGraph::kRevTime, 30);
    EXPECT_EQ(graph->zoom(), 4) << "20 ms + 3.3 s × 1.035 with auto zoom on";
}

TEST_F(ReverbGraphTest, BindingGivesTheKnobsParametersOneToTen)
{
    bind();
    for (int n = 1; n <= CReverbGraph::kKnobCount; ++n) {
        const ReverbKnob* knob = graph->knob(n);
        EXPECT_EQ(knob->namedAddress(), QStringLiteral("FEkEffect/kEffectParam%1").arg(n));
        EXPECT_EQ(knob->parameter(), effectParameter(n)) << n;
        EXPECT_EQ(knob->channel(), kUnit);
    }
    // The delay knob's raw range reaches 1250, which is 125 ms in tenths of a millisecond.
    EXPECT_EQ(graph->knob(kInitialDelayKnob)->rawMaximum(), 1250);
    // The hall's factory preset, raw values converted to model units.
    EXPECT_EQ(graph->parameter(CReverbGraph::kRevTime), 34);
    EXPECT_EQ(graph->parameter(CReverbGraph::kInitialDelay), 625);
    EXPECT_EQ(graph->parameter(CReverbGraph::kHiRatio), 5);
    EXPECT_EQ(graph->parameter(CReverbGraph::kLoRatio), 7);
    EXPECT_EQ(graph->parameter(CReverbGraph::kRoomSize), 14);
    EXPECT_EQ(graph->parameter(CReverbGraph::kLoFreq), 30);
    EXPECT_EQ(graph->parameter(CReverbGraph::kLpf), 60);
    EXPECT_NE(graph->knob(1)->valueText(), QStringLiteral("None"));
}

TEST_F(ReverbGraphTest, KnobsConvertBetweenRawAndModelValues)
{
    bind();
    struct Case {
        int knob;
        int raw;
        float value;
    };
    // Knob 10 adds 34 to the raw value (0 gives 34, 26 gives 60); knobs 3, 4 and 8 add 1; knobs 1
    // and 2 pass raw values through.
    const Case cases[] = {{10, 0, 34}, {10, 26, 60}, {3, 9, 10}, {4, 0, 1}, {8, 58, 59}, {1, 5, 5}, {2, 625, 625}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(graph->knob(c.knob)->knobValueOf(c.raw), c.value) << c.knob;
        EXPECT_EQ(graph->knob(c.knob)->rawValueOf(c.value), c.raw) << c.knob;
    }
    // Model 40 on knob 10 is written as 40 − 34 = 6.
    graph->knob(10)->setValue(40);
    EXPECT_EQ(memoryValue(10), 6);
    graph->knob(3)->setValue(10);
    EXPECT_EQ(memoryValue(3), 9);
    setAndWait(10, 0, CReverbGraph::kLpf, 34);
}

TEST_F(ReverbGraphTest, AnInactiveKnobWritesNothing)
{
    bind();
    graph->setZoom(0);
    ReverbKnob* room = graph->knob(kRoomSizeKnob);
    // At zoom 0 the room knob is inactive and must not write.
    ASSERT_FALSE(room->isActive()) << "no room size reaches 500 ms";
    const int before = memoryValue(6);
    room->setValue(static_cast<float>(before + 3));
    EXPECT_EQ(memoryValue(6), before);
    // The 4000 ms-plus spans of index 8 make the room knob active again.
    graph->setZoom(8);
    EXPECT_TRUE(room->isActive());
    room->setValue(static_cast<float>(before + 3));
    EXPECT_EQ(memoryValue(6), before + 3);
}

TEST_F(ReverbGraphTest, ZoomToUnitFitsALargeHall)
{
    // Without bind there is no memory API, and the zoom stays at the 4 from construction, and
    // below at 8.
    graph->zoomToUnit(kUnit);
    EXPECT_EQ(graph->zoom(), 4) << "nothing without a memory API";
    graph->setZoom(8);
    graph->zoomToUnit(kUnit);
    EXPECT_EQ(graph->zoom(), 8);
    bind();
    setFromEditor(1, 28);
    setFromEditor(2, 200);
    setFromEditor(6, 28);
    graph->setZoom(0);
    graph->zoomToUnit(kUnit);
    EXPECT_EQ(graph->zoom(), 4) << "20 ms + 2887 ms ends after 95 % of 3000 ms, before 95 % of 4000 ms";
    // Reverb time 27 gives a shorter decay, which fits index 3.
    setFromEditor(1, 27);
    graph->zoomToUnit(kUnit);
    EXPECT_EQ(graph->zoom(), 3) << "20 ms + 2794 ms";
    setFromEditor(1, 69);
    graph->zoomToUnit(kUnit);
    EXPECT_EQ(graph->zoom(), 8) << "nothing fits 30 s but the last span";
}

TEST_F(ReverbGraphTest, InitialDelayDragWorksOnHalfASecondAndRestoresTheZoom)
{
    bind();
    setLargeHall();
    graph->setZoom(5);
    const QPoint start = centreOf(kInitialDelayKnob);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The press on the delay knob switches to the 500 ms span for the drag and remembers the old
    // zoom.
    EXPECT_EQ(graph->zoom(), 0);
    EXPECT_EQ(graph->draggedType(), CReverbGraph::kInitialDelay);
    // 280 pixels for 500 ms: 56 pixels right is 100 ms later.
    mouse(graph, QEvent::MouseMove, start + QPoint(56, 0), Qt::NoButton, Qt::LeftButton);
    const int delay = memoryValue(2);
    EXPECT_EQ(delay % 10, 0) << "whole milliseconds";
    // The knob's corner sat at 36 + 20 / 500 × 280 = 47; 56 pixels more are 67 / 280 × 500 ms.
    EXPECT_EQ(delay, 1190);
    mouse(graph, QEvent::MouseButtonRelease, start + QPoint(56, 0), Qt::LeftButton, Qt::NoButton);
    // The release restores the remembered 5, and savedZoom returns to -1.
    EXPECT_EQ(graph->zoom(), 5);
    EXPECT_EQ(graph->draggedType(), CReverbGraph::kNoType);
    EXPECT_EQ(ReverbKnob::savedZoom(), -1);
}

TEST_F(ReverbGraphTest, NoZoomToFitWhileTheButtonIsHeld)
{
    bind();
    setLargeHall();
    graph->setAutoZoom(true);
    graph->setZoom(4);
    const QPoint start = centreOf(1);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Dragging the reverb time far right: 7 s at the 4000 ms span would need 10 s.
    mouse(graph, QEvent::MouseMove, start + QPoint(200, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(memoryValue(1), 26);
    // While the button is held, auto zoom does not refit, so the knob does not move under the
    // cursor.
    EXPECT_EQ(graph->zoom(), 4);
    mouse(graph, QEvent::MouseButtonRelease, start + QPoint(200, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(graph->zoom(), 4) << "the release fits the longer reverb";
}

TEST_F(ReverbGraphTest, ReleaseKeepsTheZoomWithAutoZoomOff)
{
    bind();
    setLargeHall();
    graph->setZoom(4);
    const QPoint start = centreOf(1);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseMove, start + QPoint(200, 0), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, start + QPoint(200, 0), Qt::LeftButton, Qt::NoButton);
    // With auto zoom off even the release keeps the zoom.
    EXPECT_EQ(graph->zoom(), 4);
}

TEST_F(ReverbGraphTest, RightButtonOrEmptyPlaceDragsNothing)
{
    bind();
    const int before = memoryValue(1);
    const QPoint start = centreOf(1);
    // A right-button press on a knob starts no drag.
    mouse(graph, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    mouse(graph, QEvent::MouseMove, start + QPoint(100, 0), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(graph->draggedType(), CReverbGraph::kNoType);
    // A left press at an empty point drags nothing either, so the reverb time stays.
    mouse(graph, QEvent::MouseButtonPress, QPoint(200, 20), Qt::LeftButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseMove, QPoint(300, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(memoryValue(1), before);
}

TEST_F(ReverbGraphTest, FrequencyKnobDragPicksTheNearestTableEntry)
{
    bind();
    setAndWait(9, 20, CReverbGraph::kHpf, 20); // 200 Hz
    const QPoint start = centreOf(9);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Along the HPF's path, up and right: one pixel of depth is ln(1000) / 90 of the frequency's log.
    mouse(graph, QEvent::MouseMove, start + QPoint(20, -20), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, start + QPoint(20, -20), Qt::LeftButton, Qt::NoButton);
    const int index = memoryValue(9);
    EXPECT_GT(index, 20);
    EXPECT_LE(index, 52);
    // 200 × 1000^(20/90) is about 200 × 4.64, roughly 928 Hz, which is allowed a 20 % margin.
    const float expected = 200.0f * std::pow(1000.0f, 20.0f / 90.0f);
    EXPECT_NEAR(ReverbTables::frequency(index), expected, expected * 0.2f);
}

TEST_F(ReverbGraphTest, KnobsThatCannotBePlacedDrawGreyAndDraggedOnesLightTheirGuides)
{
    // The graph is moved under a grid whose window picture is all black, for the grabs below.
    QWidget grid(&window);
    grid.setGeometry(0, 0, 504, 372);
    QPixmap black(504, 372);
    black.fill(Qt::black);
    CachedBackground::setWindowPicture(&grid, black);
    graph->setParent(&grid);
    bind();
    graph->setZoom(0);
    ReverbKnob* room = graph->knob(kRoomSizeKnob);
    ASSERT_FALSE(room->isActive());
    const QRect roomRect = room->position();
    QImage image = graph->grab().toImage();
    // The value text is searched 75 px right of the knob, in a 12×9 box; one pixel of the grey is
    // enough.
    const QRect roomText(roomRect.topLeft() + QPoint(75, 0), QSize(12, 9));
    bool grey = false;
    for (int y = roomText.top(); y <= roomText.bottom(); ++y) {
        for (int x = roomText.left(); x <= roomText.right(); ++x) {
            grey = grey || image.pixelColor(x, y) == QColor(106, 116, 121);
        }
    }
    EXPECT_TRUE(grey) << "the greyed value text";

    graph->setZoom(8);
    const QPoint start = centreOf(1);
    mouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    image = graph->grab().toImage();
    const QRect revTime = graph->knob(1)->position();
    // While knob 1 is dragged, the pixel just above its rectangle shows the guide colour.
    EXPECT_EQ(image.pixelColor(revTime.left() + 3, revTime.top() - 1), QColor(204, 255, 0))
        << "the guide from the knob down to the floor";
    mouse(graph, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    image = graph->grab().toImage();
    // After the release the guide is gone.
    EXPECT_NE(image.pixelColor(revTime.left() + 3, revTime.top() - 1), QColor(204, 255, 0));
}
