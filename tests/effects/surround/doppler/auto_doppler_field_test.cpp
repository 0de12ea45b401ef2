/*
 * Tests for the Doppler path field widget, driven by synthetic mouse, key and enter/leave events
 * in a window. The fixture binds the field to kUnit's memory parameters 5-8 (path offset x/y,
 * rotation, curvature code) and 27/28 (transit point), all of which carry biases. Handle drags and
 * arrow-key nudges write those parameters at once, while the trajectory recalculation they ask for
 * runs later from the event loop, so tests wait on recalculationPending. Animations read the
 * fixture's `now`, so their state can be checked without real time passing. The checks cover zoom,
 * absorption pattern choice, picture fallbacks, hover animations, undo grouping and when a rewind
 * is written.
 */
#include "effects/surround/doppler/auto_doppler_field.h"

#include "../console_changes.h"
#include "doppler_fixture.h"

#include "hostsdk/image_server.h"
#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>

#include <array>
#include <cmath>
#include <vector>

namespace auto_doppler_field_test {

using namespace AutoDopplerHelpers;
using namespace DopplerTest;

namespace {

// Parameter 9 value for return to zero, which makes the source position rewind the frame counter
// in parameter 31.
constexpr int kRtz = 2;
// Time units per second. auto_doppler_test counts 20 units per frame at 30 frames per second.
constexpr int kSecond = 600;

// The field in a window, bound to the unit, at the closest zoom, with a test clock for its animations.
class FieldTest : public DopplerBindingTest {
protected:
    // The field is 288 by 280 pixels. The clock lambda returns the fixture's `now`, so animation
    // progress depends only on what the test sets.
    FieldTest()
    {
        field = new CAutoDopplerField(&window, "cAutoDopplerField1");
        field->setGeometry(0, 0, 288, 280);
        field->setAnimationClock([this] { return now; });
    }
    ~FieldTest() override { trajectoryStore(kUnit).clear(); }

    // Slider 100 is the closest zoom. The explicit recalculate makes handles and the store match
    // the parameters set before binding.
    void bindAndZoom(int slider = 100)
    {
        bind();
        field->setZoom(slider);
        field->recalculate();
    }

    // A straight path along the x axis 5 m ahead of the listener, vertex at (0, 50).
    void straightPath()
    {
        setFromEditor(5, 3200);
        setFromEditor(6, 3250);
        setFromEditor(7, 180);
        setFromEditor(8, 64);
    }

    // bind comes first so that the three setters act on the bound unit's memory.
    void setTimes(int start, int transit, int end)
    {
        bind();
        field->setTransitTime(transit);
        field->setEndTime(end);
        field->setStartTime(start);
    }

    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(field, QEvent::MouseButtonPress, at, button, button);
    }
    void move(QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        mouse(field, QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(field, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &event);
    }
    // Recalculation is queued, not run inside the event handlers. This waits until the queued run
    // has finished.
    void finishRecalculation()
    {
        ASSERT_TRUE(LinkTest::waitUntil([&] { return !field->recalculationPending(); }));
    }

    CAutoDopplerField* field = nullptr;
    qint64 now = 1000;
};

} // namespace

// Even with no unit bound, the field maps the vertex to pixel (144, 142), can be grabbed, and
// survives zoom-to-fit and a recalculation.
TEST_F(FieldTest, UnboundFieldHasAValidMappingAndPaints)
{
    EXPECT_EQ(field->mapping().magnification(), 1);
    EXPECT_EQ(field->handlePixel(CAutoDopplerField::kVertex), QPoint(144, 142));
    EXPECT_FALSE(field->grab().isNull());
    field->zoomFitAct();
    field->recalculate();
    EXPECT_EQ(field->hitTest(QPoint(5, 5)), CAutoDopplerField::kNone);
}

// The field watches exactly four parameters. storeValue writes one ParamValueRecord each for
// parameters 5 to 8, in that order, with their current memory values and nothing after them. Both
// streams use the same Qt 3.3 version so that the records read back as written.
TEST_F(FieldTest, BindingWatchesThePathAndStoresItsFourParameters)
{
    bind();
    ASSERT_EQ(field->keptWatchers().size(), 4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_3_3);
    field->storeValue(&out, 0);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_3_3);
    const int expected[] = {5, 6, 7, 8};
    for (int number : expected) {
        ParamValueRecord record;
        ASSERT_TRUE(record.read(&in)) << number;
        EXPECT_EQ(record.parameter, effectParameter(number));
        EXPECT_EQ(record.value, memoryValue(number));
    }
    EXPECT_TRUE(in.atEnd());
}

// Slider 50 gives level 3 with a span of 1600. Fitting a transit point 3000 tenths (300 m) to the
// right reports slider 17 once, and the factor follows 2^(-0.06 (slider - 100)): 2^(4.98), about
// 31.6.
TEST_F(FieldTest, ZoomSliderAndFit)
{
    bind();
    field->setZoom(50);
    EXPECT_EQ(field->mapping().level(), 3);
    EXPECT_DOUBLE_EQ(field->mapping().span(), 1600);

    setFromEditor(27, 6400 + 3000); // transit point 300 m to the right
    setFromEditor(28, 6400);
    setTimes(10 * kSecond, 10 * kSecond, 10 * kSecond);
    field->recalculate();
    QSignalSpy slider(field, &CAutoDopplerField::setZoomSlider);
    field->zoomFitAct();
    ASSERT_EQ(slider.count(), 1);
    EXPECT_EQ(slider.at(0).at(0).toInt(), 17);
    EXPECT_EQ(field->mapping().level(), 5);
    EXPECT_EQ(field->mapping().factor(), std::pow(2.0, -0.06 * (17 - 100)));
}

// Absorption outside 0..100 is refused and leaves the value alone. The worked cases give pattern 3
// for absorption 35 at zoom 0, and 10 for absorption 100 at zoom 100, where the zoom adds 6 and
// the sum is cut to the top index 10.
TEST_F(FieldTest, AirAbsorptionAndZoomChooseThePattern)
{
    bind();
    EXPECT_FALSE(field->setAirAbsorption(101));
    EXPECT_FALSE(field->setAirAbsorption(-1));
    EXPECT_EQ(field->airAbsorption(), 0);
    field->setZoom(0);
    ASSERT_TRUE(field->setAirAbsorption(35));
    EXPECT_EQ(field->patternIndex(), 3);
    field->setZoom(100);
    ASSERT_TRUE(field->setAirAbsorption(100));
    EXPECT_EQ(field->patternIndex(), 10) << "10 + 6 is cut to 10";
    EXPECT_FALSE(field->setAirAbsorption(101));
    EXPECT_EQ(field->patternIndex(), 10);
}

// The run from 99 s to 102 s is three seconds. At 30 frames per second plus the end point, that
// makes 3 × 30 + 1 = 91 stored points. The transit point (0, 50) is read back as bearing 0 at
// distance 50, and the first stored point is the start point.
TEST_F(FieldTest, RecalculationFillsTheStoreAndTheTransitReadout)
{
    straightPath();
    setFromEditor(27, 6400);
    setFromEditor(28, 6400 + 50);
    setFromEditor(1, 82); // 110 km/h
    setTimes(99 * kSecond, 100 * kSecond, 102 * kSecond);
    bindAndZoom();
    EXPECT_EQ(trajectoryStore(kUnit).size(), 91u);
    EXPECT_TRUE(field->startFound() && field->endFound());
    EXPECT_EQ(field->transitBearing(), 0);
    EXPECT_EQ(field->transitDistance(), 50);
    EXPECT_EQ(field->startPoint(), trajectoryStore(kUnit).front());
}

// In return-to-zero mode, painting must not write memory. The rewind flag is collected during the
// refresh, and the write of frame 0 is posted to the event loop, so parameter 31 stays 5 until the
// loop runs.
TEST_F(FieldTest, SourceRewindIsWrittenAfterPaintingNotDuringIt)
{
    straightPath();
    setTimes(99 * kSecond, 100 * kSecond, 102 * kSecond);
    setFromEditor(9, kRtz);
    setFromEditor(31, 5);
    bindAndZoom();
    field->show();
    field->repaint();
    EXPECT_FALSE(field->grab().isNull());
    EXPECT_EQ(memoryValue(31), 5) << "nothing written while refreshing or painting";
    ASSERT_TRUE(LinkTest::waitUntil([&] { return memoryValue(31) == 0; })) << "written from the event loop";
}

// Moving onto a curvature handle starts both guide animations forwards; guide 1 runs toward the
// second handle's pixel. After a guide has finished, moving straight to the other curvature handle
// restarts neither guide. Leaving the handles runs both in reverse.
TEST_F(FieldTest, HoverShowsAndTakesBackTheCurvatureGuides)
{
    straightPath();
    bindAndZoom();
    const QPoint first = field->handlePixel(CAutoDopplerField::kCurvature0);
    const QPoint second = field->handlePixel(CAutoDopplerField::kCurvature1);
    ASSERT_EQ(field->hitTest(first), CAutoDopplerField::kCurvature0);
    move(first, Qt::NoButton);
    EXPECT_EQ(field->hoveredHandle(), CAutoDopplerField::kCurvature0);
    EXPECT_TRUE(field->curvatureStretch(0).isRunning());
    EXPECT_FALSE(field->curvatureStretch(0).isReverse());
    EXPECT_EQ(field->curvatureStretch(1).to(), second);

    // These arguments and a draw with the clock unchanged are how the test brings guide 0 to its
    // end, so that the following checks can tell whether a move starts it again.
    field->curvatureStretch(0).start(150, 1, false); // run it to its end
    QImage canvas(10, 10, QImage::Format_RGB32);
    QPainter painter(&canvas);
    field->curvatureStretch(0).draw(&painter);
    ASSERT_FALSE(field->curvatureStretch(0).isRunning());
    move(second, Qt::NoButton);
    EXPECT_EQ(field->hoveredHandle(), CAutoDopplerField::kCurvature1);
    EXPECT_FALSE(field->curvatureStretch(0).isRunning()) << "handle to handle starts nothing";

    move(QPoint(30, 30), Qt::NoButton);
    EXPECT_EQ(field->hoveredHandle(), CAutoDopplerField::kNone);
    EXPECT_TRUE(field->curvatureStretch(0).isRunning());
    EXPECT_TRUE(field->curvatureStretch(0).isReverse());
    EXPECT_TRUE(field->curvatureStretch(1).isReverse());
}

// Entering starts the entry circle spreading up to radius 46; leaving runs it in reverse.
TEST_F(FieldTest, EnteringAndLeavingSpreadTheEntryCircle)
{
    bindAndZoom();
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(field, &enter);
    EXPECT_TRUE(field->isPointerInside());
    EXPECT_TRUE(field->entrySpread().isRunning());
    EXPECT_EQ(field->entrySpread().maxRadius(), 46);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(field, &leave);
    EXPECT_FALSE(field->isPointerInside());
    EXPECT_TRUE(field->entrySpread().isReverse());
}

// Zoom 0 shows 1280 m, so a drag of a few dozen pixels gives a curvature within the code range.
// The code comes from the parabola through the vertex at (0, 50): (y - 50) / x². A point on the
// axis within 1.7 pixels snaps to 64. At x = 0 the division has no answer, so the code is left as
// it is.
TEST_F(FieldTest, DraggingACurvatureHandleBendsOrStraightensThePath)
{
    straightPath();
    setFromEditor(8, 80);
    bindAndZoom(0); // 1280 m across: gentle bends stay within the codes
    const QPoint vertex = field->handlePixel(CAutoDopplerField::kVertex);
    press(field->handlePixel(CAutoDopplerField::kCurvature1));
    ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kCurvature1);
    const QPoint bent = vertex + QPoint(40, -20); // 40 pixels along, 20 pixels across
    move(bent);
    const TrajectoryPoint pointer = field->mapping().toWorld(bent);
    // Drag 40 pixels along and 20 across from the vertex. At this zoom that is a small positive
    // bend, so the code lands just above 64.
    const int code = CATDPMemProxy::codeOfCurvature((pointer.y - 50) / (pointer.x * pointer.x));
    EXPECT_GT(code, 64);
    EXPECT_EQ(memoryValue(8), code);
    finishRecalculation();

    move(vertex + QPoint(50, 0)); // on the axis, within 1.7 pixels
    EXPECT_EQ(memoryValue(8), 64) << "straight";
    setFromEditor(8, 70);
    move(vertex + QPoint(0, -30)); // on the vertex's cross line
    EXPECT_EQ(memoryValue(8), 70) << "left as it is";
    release(vertex + QPoint(0, -30));
    EXPECT_FALSE(field->isDragging());
    EXPECT_EQ(field->pressedHandle(), CAutoDopplerField::kNone);
}

// The same pointer position slightly off vertical gives opposite rotations depending on the bend's
// side. For code 63 it stores 180 (rotation 0); for code 80 it stores 0 (rotation -180). Each
// result is checked within one unit.
TEST_F(FieldTest, DraggingTheRotationHandleBelowTheVertex)
{
    struct Case {
        int code;
        int stored;
    };
    for (const Case& c : {Case{63, 180}, Case{80, 0}}) {
        straightPath();
        setFromEditor(8, c.code);
        bindAndZoom();
        press(field->handlePixel(CAutoDopplerField::kRotation));
        ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kRotation) << c.code;
        move(QPoint(144, 142 - 60 + 30)); // a fraction of a unit left of straight below
        EXPECT_NEAR(memoryValue(7), c.stored, 1) << c.code;
        release(QPoint(144, 142 - 60 + 30));
        finishRecalculation();
    }
}

// Each arrow key moves the held vertex 10 tenths, one metre: Left takes 10 off x and Up adds 10 to
// y. Once a key has been used during the drag, pointer moves no longer move the handle, until the
// release ends keyboard editing.
TEST_F(FieldTest, ArrowKeysDuringADragNudgeTheHeldHandle)
{
    straightPath();
    bindAndZoom();
    press(field->handlePixel(CAutoDopplerField::kVertex));
    ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kVertex);
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    EXPECT_EQ(memoryValue(5), 3200 - 10);
    EXPECT_EQ(memoryValue(6), 3250 + 10);
    EXPECT_TRUE(field->isKeyboardEditing());
    move(QPoint(30, 30));
    EXPECT_EQ(memoryValue(5), 3190) << "after a key the pointer no longer drags";
    release(QPoint(30, 30));
    EXPECT_FALSE(field->isKeyboardEditing());
}

// Rotation 359 is 179 degrees. One step right wraps it to -180, which is stored as 0. On a
// curvature handle, two Ups and a Left take a straight code of 64 to 66.
TEST_F(FieldTest, RotationKeysWrapAndCurvatureKeysStep)
{
    straightPath();
    setFromEditor(7, 359); // 179 degrees
    bindAndZoom();
    press(field->handlePixel(CAutoDopplerField::kRotation));
    ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kRotation);
    key(Qt::Key_Right);
    EXPECT_EQ(memoryValue(7), 0) << "179 + 1 wraps to -180";
    release(QPoint(30, 30));
    finishRecalculation();

    setFromEditor(7, 180);
    field->recalculate();
    press(field->handlePixel(CAutoDopplerField::kCurvature0));
    ASSERT_EQ(field->pressedHandle(), CAutoDopplerField::kCurvature0);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(memoryValue(8), 66);
}

// Each kind of edit, whether dragged or nudged, must add exactly one undo step covering all four
// path parameters, and one undo must restore each of them. The test waits until the console agrees
// with memory before the edit, so the undo changes it sends afterwards can be told apart. Only
// parameters that actually changed are expected to reach the console again.
TEST_F(FieldTest, EditUndoPutsThePathsFourParametersBackInOneStep)
{
    struct Case {
        const char* what;
        int handle;
        std::vector<QPoint> moves; // from the vertex's pixel
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"vertex", CAutoDopplerField::kVertex, {{10, -10}, {20, -20}}, {}},
        {"rotation", CAutoDopplerField::kRotation, {{10, 20}, {0, 30}}, {}},
        {"curvature", CAutoDopplerField::kCurvature1, {{45, -10}, {40, -20}}, {}},
        {"vertex nudged", CAutoDopplerField::kVertex, {}, {Qt::Key_Left, Qt::Key_Up, Qt::Key_Up}},
        {"rotation nudged", CAutoDopplerField::kRotation, {}, {Qt::Key_Right, Qt::Key_Right}},
    };
    for (const Case& c : cases) {
        straightPath();
        bindAndZoom(0);
        const std::array<int, 4> before{memoryValue(5), memoryValue(6), memoryValue(7), memoryValue(8)};
        for (int number = 5; number <= 8; ++number)
            ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(number) == memoryValue(number); })) << c.what;
        const qsizetype steps = api->undoList().size();
        const QPoint vertex = field->handlePixel(CAutoDopplerField::kVertex);
        press(field->handlePixel(c.handle));
        ASSERT_EQ(field->pressedHandle(), c.handle) << c.what;
        for (QPoint by : c.moves)
            move(vertex + by);
        for (int code : c.keys)
            key(code);
        release(c.moves.empty() ? field->handlePixel(c.handle) : vertex + c.moves.back());
        finishRecalculation();
        const std::array<int, 4> after{memoryValue(5), memoryValue(6), memoryValue(7), memoryValue(8)};
        ASSERT_NE(after, before) << c.what;
        for (int number = 5; number <= 8; ++number)
            EXPECT_TRUE(LinkTest::waitUntil([&] { return consoleValue(number) == memoryValue(number); })) << c.what;
        EXPECT_EQ(api->undoList().size(), steps + 1) << c.what;

        const size_t from = cable.atConsole.size();
        api->doUndo();
        for (int number = 5; number <= 8; ++number) {
            const int was = before[size_t(number - 5)];
            EXPECT_EQ(memoryValue(number), was) << c.what << " " << number;
            if (after[size_t(number - 5)] != was) {
                EXPECT_TRUE(consoleReceivesChange(cable, from, number, was, kUnit)) << c.what << " " << number;
            }
        }
        // Closes the current undo action so that the next case's keys are not merged into this
        // step.
        api->newUndoAction(); // as the pause after a run of keys would
    }
}

// Keys do nothing unless a handle is held with the left button. A right press on the vertex starts
// no drag but still counts the pointer as inside.
TEST_F(FieldTest, KeysWithoutADragAndTheRightButtonDoNothing)
{
    straightPath();
    bindAndZoom();
    key(Qt::Key_Up);
    EXPECT_EQ(memoryValue(6), 3250);
    press(field->handlePixel(CAutoDopplerField::kVertex), Qt::RightButton);
    EXPECT_FALSE(field->isDragging());
    EXPECT_TRUE(field->isPointerInside());
    key(Qt::Key_Up);
    EXPECT_EQ(memoryValue(6), 3250);
}

// A left press on empty space counts as a drag with no handle. It still asks for a recalculation
// but writes no path parameter.
TEST_F(FieldTest, EmptySpaceDragWritesNothing)
{
    straightPath();
    bindAndZoom();
    press(QPoint(40, 220));
    EXPECT_TRUE(field->isDragging());
    EXPECT_EQ(field->pressedHandle(), CAutoDopplerField::kNone);
    move(QPoint(60, 200));
    EXPECT_TRUE(field->recalculationPending()) << "the recalculation still runs";
    release(QPoint(60, 200));
    EXPECT_EQ(memoryValue(5), 3200);
    EXPECT_EQ(memoryValue(6), 3250);
}

// Ten moves write the offset straight away but only ask for a recalculation, so the trajectory
// revision stays put until the queued run raises it by exactly one. The release does not start
// another. The x check adds the 3200 bias to the world x of the last pointer position and cuts it
// to an integer.
TEST_F(FieldTest, DragRecalculatesOncePerRepaint)
{
    straightPath();
    setTimes(99 * kSecond, 100 * kSecond, 102 * kSecond);
    bindAndZoom();
    press(field->handlePixel(CAutoDopplerField::kVertex));
    const uint64_t before = trajectoryRevision(kUnit);
    for (int step = 1; step <= 10; ++step) {
        move(QPoint(144 + step, 82 + step));
    }
    EXPECT_EQ(trajectoryRevision(kUnit), before) << "the moves only ask";
    EXPECT_EQ(memoryValue(5), int(field->mapping().toWorld(QPoint(154, 92)).x + 3200)) << "every move writes at once";
    finishRecalculation();
    EXPECT_EQ(trajectoryRevision(kUnit), before + 1);
    release(QPoint(154, 92));
    EXPECT_EQ(trajectoryRevision(kUnit), before + 1);
}

// Pictures of 3 by 3 pixels are too small to cut the field's pieces from. The field built from
// them has no patterns and falls back to blank images of the given sizes, and it still paints.
// Afterwards every name is set to an empty image, so the tiny pictures stay with this field alone.
TEST_F(FieldTest, ShortPicturesNeverFailConstructionOrPainting)
{
    const QStringList names = {"atdp_bak_fld.png", "atdp_hnd_crv.png", "atdp_hnd_ofs.png", "atdp_hnd_rot.png",
                               "atdp_pnt_lis.png", "atdp_txt_unt.png"};
    QImage tiny(3, 3, QImage::Format_ARGB32);
    tiny.fill(Qt::red);
    for (const QString& name : names) {
        CImageServer::addPicture(name, tiny);
    }
    CAutoDopplerField shortField(&window, "short");
    for (const QString& name : names) {
        CImageServer::addPicture(name, QImage());
    }
    EXPECT_EQ(shortField.pictures().patternCount(), 0);
    EXPECT_EQ(shortField.pictures().pattern(10).size(), QSize(247, 239));
    EXPECT_EQ(shortField.pictures().handle(2, true).size(), QSize(10, 10));
    EXPECT_EQ(shortField.pictures().legend(6).size(), QSize(51, 9));
    shortField.resize(288, 280);
    EXPECT_FALSE(shortField.grab().isNull());
}

// With fewer patterns than kPatternsAsked, asking for pattern 10 returns the same pixmap as the
// last pattern that exists.
TEST_F(FieldTest, AShortPatternStripRepeatsItsLastPattern)
{
    const FieldPictures& pictures = field->pictures();
    ASSERT_GT(pictures.patternCount(), 0);
    EXPECT_LT(pictures.patternCount(), FieldPictures::kPatternsAsked) << "the stand-in strip is short";
    EXPECT_EQ(pictures.pattern(10).cacheKey(), pictures.pattern(pictures.patternCount() - 1).cacheKey());
}

} // namespace auto_doppler_field_test
