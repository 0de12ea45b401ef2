/*
 * Tests the equaliser curve widget: deferred redraws after band parameter changes, drawing,
 * resizing, dragging a band, undo snapshots, and store and restore. It also covers the shape table
 * built off the user-interface thread. EqCurveTest writes parameters into memory and binds the
 * curve to a channel. It then calls drain to run the posted redraw before reading the curve model
 * or the cached picture. Most tests start from flatBands, so any nonzero column comes from the
 * band the test changes. Pixel checks go through columnX and valueY so that they follow the
 * model's own mapping from columns and values to pixels.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/curve_maths/eq_shape_table.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include "curve_fixture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace eq_curve_test {

using namespace CurveTest;
using LinkTest::waitUntil;

namespace {

constexpr int kChannel = 2;
constexpr int kWidth = 256;
constexpr int kHeight = 100;

// Band parameters: Q, frequency, gain.
constexpr int kBand[4][3] = {{1, 2, 3}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}};
constexpr int kHighPassOn = 4;

class EqCurveTest : public CurveTestBase {
protected:
    EqCurveTest()
    {
        // The window leaves a 10-pixel margin around the curve.
        window.resize(kWidth + 20, kHeight + 20);
        curve = new CEqCurve(&window, "EqCurve");
        curve->setGeometry(10, 10, kWidth, kHeight);
        curve->setNamedAddress(QStringLiteral("FEkInputEQ"));
    }

    // Writes a band's three parameters one by one; each write can schedule a redraw, and the burst
    // test expects these to collapse into a single redraw.
    void setBand(int band, int q, int f, int g, int channel = kChannel)
    {
        set(kInputEQ, kBand[band][0], channel, q);
        set(kInputEQ, kBand[band][1], channel, f);
        set(kInputEQ, kBand[band][2], channel, g);
    }
    // Four flat peaking bands far apart.
    void flatBands()
    {
        set(kInputEQ, 0, kChannel, 0);
        set(kInputEQ, kHighPassOn, kChannel, 0);
        set(kInputEQ, 14, kChannel, 0);
        setBand(0, 10, 10, 0);
        setBand(1, 10, 60, 0);
        setBand(2, 10, 90, 0);
        setBand(3, 10, 115, 0);
    }
    // Returns the cached picture the curve draws into, converted to an image so that its pixels
    // can be read.
    QImage picture() const { return curve->curvePicture().toImage(); }
    static int columnX(int column) { return TEqCurveModel::columnX(column, kWidth); }
    static int valueY(int value) { return TEqCurveModel::valueY(value, kHeight); }
    // A press at a column's x, then moves by (dx, dy) pixels.
    void drag(int column, QPoint by)
    {
        // The press goes at the column's x and half the height. The move keeps the left button
        // held and no release is sent, so the drag stays open for the test to check.
        const QPoint at(column * kWidth / TEqCurveModel::kColumnCount, kHeight / 2);
        QTest::mousePress(curve, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + by), curve->mapToGlobal(QPointF(at + by)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(curve, &move);
    }

    CEqCurve* curve = nullptr;
};

// Two colours match when their summed red, green and blue differences stay under 12, which leaves
// room for antialiased edges.
bool near(const QColor& a, const QColor& b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12; }

} // namespace

// ---- Refresh and drawing --------------------------------------------------------------------------

TEST_F(EqCurveTest, ABurstOfChangesRedrawsOnceFromAllFifteenParameters)
{
    flatBands();
    bind(kChannel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    ASSERT_NE(curve->model(), nullptr);
    // Every column of the flat curve must be 0 before the change is made.
    for (const int8_t value : curve->model()->curve()) {
        ASSERT_EQ(value, 0) << "flat bands draw the zero line";
    }
    // Counts paints from here on so that the single redraw after the burst can be checked.
    PaintCounter paints(curve);

    setBand(0, 0, 60, 180);
    // The three writes only schedule a redraw; nothing is drawn until drain runs it.
    EXPECT_TRUE(curve->redrawPending());
    ASSERT_TRUE(drain());

    EXPECT_FALSE(curve->redrawPending());
    EXPECT_EQ(paints.count, 1);
    ASSERT_NE(curve->model(), nullptr);
    // A gain of 180 peaks at 18 on the band's column, falls to 14 one column away, and leaves
    // column 30 flat.
    EXPECT_EQ(curve->model()->curve()[60], 18);
    EXPECT_EQ(curve->model()->curve()[59], 14);
    EXPECT_EQ(curve->model()->curve()[30], 0);
    const QImage image = picture();
    // The line sits at the peak and the fill runs below it at half height; above the peak, at 20,
    // there is no fill.
    EXPECT_TRUE(near(image.pixelColor(columnX(60), valueY(18)), CEqCurve::kLineColour));
    EXPECT_TRUE(near(image.pixelColor(columnX(60), valueY(9)), CEqCurve::kFillColour));
    EXPECT_FALSE(near(image.pixelColor(columnX(60), valueY(20)), CEqCurve::kFillColour));
}

TEST_F(EqCurveTest, ModeAndPassSwitchesChangeTheCurve)
{
    flatBands();
    bind(kChannel);
    ASSERT_TRUE(drain());
    setBand(1, 0, 60, 180);
    setBand(2, 0, 60, 180);
    ASSERT_TRUE(drain());
    // Two +18 bands on the same column would give 36, but the curve holds 25.
    EXPECT_EQ(curve->model()->curve()[60], 25) << "summed and clamped";
    set(kInputEQ, 0, kChannel, 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->curve()[60], 23) << "parallel";

    // The high-pass shape is chosen through band 0's Q, and it changes nothing until the switch
    // parameter is set.
    setBand(0, TEqCurveModel::kQHighPass, 60, 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->curve()[0], 0) << "high-pass shape while its switch is off";
    set(kInputEQ, kHighPassOn, kChannel, 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->curve()[0], -25);
}

TEST_F(EqCurveTest, ChangesReceivedOnAnotherThreadArriveAsOneRedraw)
{
    flatBands();
    bind(kChannel);
    ASSERT_TRUE(drain());
    // The received values are stored on another thread, which ends before the check; the redraw
    // must wait for the user-interface thread.
    std::jthread([this] {
        api->storeReceivedValue(kInputEQ, kBand[3][0], kChannel, 0, MemApiTest::kLocal);
        api->storeReceivedValue(kInputEQ, kBand[3][2], kChannel, -180, MemApiTest::kLocal);
    }).join();
    EXPECT_EQ(curve->model()->curve()[115], 0) << "nothing is drawn on the receiving thread";
    ASSERT_TRUE(drain());
    EXPECT_FALSE(curve->redrawPending());
    EXPECT_EQ(curve->model()->curve()[115], -18);
}

// The picture is drawn again for the new size: the boost near the right end moves with the width.
TEST_F(EqCurveTest, AResizedCurveIsDrawnAgainAtItsNewSize)
{
    flatBands();
    setBand(3, 0, 115, 180);
    // The curve is drawn first at half width, so its picture must be remade when the widget grows.
    curve->resize(kWidth / 2, kHeight);
    bind(kChannel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    ASSERT_EQ(curve->curvePicture().size(), QSize(kWidth / 2, kHeight));

    curve->resize(kWidth, kHeight);
    // The resize redraws asynchronously; waiting for the new picture size avoids reading the old
    // picture.
    ASSERT_TRUE(waitUntil([this] { return curve->curvePicture().size() == QSize(kWidth, kHeight); }));
    const int peak = curve->model()->curve()[115];
    ASSERT_GT(peak, 10);
    // grab reads what the widget shows on screen, not only its cached picture.
    const QImage shown = curve->grab().toImage();
    EXPECT_TRUE(near(shown.pixelColor(columnX(115), valueY(peak)), CEqCurve::kLineColour));
    EXPECT_TRUE(near(shown.pixelColor(columnX(115), valueY(peak / 2)), CEqCurve::kFillColour));
}

TEST_F(EqCurveTest, SizeHintIsTheBackgroundPicture)
{
    // The hint is 40 x 30 with no background; setting a window picture makes the hint that
    // picture's size.
    EXPECT_EQ(curve->sizeHint(), QSize(40, 30));
    CachedBackground::setWindowPicture(curve, QPixmap(230, 100));
    EXPECT_EQ(curve->sizeHint(), QSize(230, 100));
}

TEST_F(EqCurveTest, UnboundCurveNeverDrawsAndItsDragsWriteNothing)
{
    flatBands();
    // Without a binding, a refresh schedules nothing, the picture stays null, and a drag leaves
    // band 1 at 60 and 0.
    curve->process(nullptr, procRefresh, 0);
    EXPECT_FALSE(curve->redrawPending());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(curve->curvePicture().isNull());
    drag(60, QPoint(20, -30));
    EXPECT_EQ(get(kInputEQ, kBand[1][1], kChannel), 60);
    EXPECT_EQ(get(kInputEQ, kBand[1][2], kChannel), 0);
}

TEST_F(EqCurveTest, RedrawPostedForADeletedCurveIsDropped)
{
    bind(kChannel);
    ASSERT_TRUE(drain());
    // A redraw is queued and the curve is deleted before it runs; draining, and a later parameter
    // change, must not reach the deleted widget.
    curve->process(nullptr, procRefresh, 0);
    ASSERT_TRUE(curve->redrawPending());
    delete curve;
    curve = nullptr;
    ASSERT_TRUE(drain());
    set(kInputEQ, 3, kChannel, 60);
    ASSERT_TRUE(drain());
    // Reaching this line without a crash is the check.
    SUCCEED();
}

// ---- Dragging --------------------------------------------------------------------------------------

TEST_F(EqCurveTest, DragMovesTheNearestBandToThePointer)
{
    flatBands();
    bind(kChannel);
    ASSERT_TRUE(drain());
    // 16 pixels right are 8 columns; 36 pixels up are 18 display steps, a gain of +17.5 dB.
    drag(62, QPoint(16, -36));
    EXPECT_TRUE(curve->dragging());
    // Band 1 at column 60 is the nearest to column 62, so it is the band moved; 60 + 8 columns
    // gives 68.
    EXPECT_EQ(curve->selectedBand(), 1);
    EXPECT_EQ(get(kInputEQ, kBand[1][1], kChannel), 68);
    EXPECT_EQ(get(kInputEQ, kBand[1][2], kChannel), 175);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->curve()[68], 18);

    // A release anywhere ends the drag.
    QTest::mouseRelease(curve, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_FALSE(curve->dragging());
}

TEST_F(EqCurveTest, DragPastTheEdgesPinsTheBandAtItsLimits)
{
    flatBands();
    bind(kChannel);
    ASSERT_TRUE(drain());
    // A very large move left and down pins the frequency at 0 and the gain at -180.
    drag(90, QPoint(-2000, 2000));
    EXPECT_EQ(curve->selectedBand(), 2);
    EXPECT_EQ(get(kInputEQ, kBand[2][1], kChannel), 0);
    EXPECT_EQ(get(kInputEQ, kBand[2][2], kChannel), -180);
}

TEST_F(EqCurveTest, PressMidwayBetweenTwoBandsSelectsTheLowerBand)
{
    flatBands();
    bind(kChannel);
    ASSERT_TRUE(drain());
    // Column 75 is 15 columns from both band 1 at 60 and band 2 at 90, and the tie goes to the
    // lower band.
    drag(75, QPoint(0, 0));
    EXPECT_EQ(curve->selectedBand(), 1);
}

// The gain that brings the curve to the pointer counts the other bands' shapes. The pass shapes hold
// negative values; read as unsigned they pinned the dragged band's gain at its lower limit.
TEST_F(EqCurveTest, DraggingABandWhileAPassFilterIsOnKeepsItsGain)
{
    flatBands();
    setBand(0, TEqCurveModel::kQHighPass, 80, 0);
    set(kInputEQ, kHighPassOn, kChannel, 1);
    setBand(1, 10, 60, 60);
    setBand(2, 10, 100, 0);
    bind(kChannel);
    ASSERT_TRUE(drain());
    ASSERT_LT(curve->model()->curve()[60], 0) << "the high-pass cuts at the band's frequency";
    // A press with no movement should leave the gain about where it was, within 10.
    drag(60, QPoint(0, 0));
    ASSERT_EQ(curve->selectedBand(), 1);
    EXPECT_NEAR(get(kInputEQ, kBand[1][2], kChannel), 60, 10);
}

// ---- Undo snapshots, defaults, stores and restores -------------------------------------------------

TEST_F(EqCurveTest, StoreAndRestoreCarryAllFifteenParameters)
{
    flatBands();
    setBand(2, 20, 70, -95);
    set(kInputEQ, 0, kChannel, 1);
    bind(kChannel);
    ASSERT_TRUE(drain());
    const QByteArray records = stored(*curve);
    // Each parameter is stored as one 12-byte record.
    EXPECT_EQ(records.size(), CEqCurve::kParameterCount * 12);

    setBand(2, 5, 30, 40);
    set(kInputEQ, 0, kChannel, 0);
    // Restoring writes the parameters back and schedules a redraw.
    restore(*curve, records);
    EXPECT_EQ(get(kInputEQ, 8, kChannel), 20);
    EXPECT_EQ(get(kInputEQ, 9, kChannel), 70);
    EXPECT_EQ(get(kInputEQ, 10, kChannel), -95);
    EXPECT_EQ(get(kInputEQ, 0, kChannel), 1);
    EXPECT_TRUE(curve->redrawPending());

    restore(*curve, records.left(20));
    SUCCEED() << "a short stream is read as far as it goes";
}

TEST_F(EqCurveTest, ControlClickTakesAnUndoSnapshotOfAllFifteenAndResetsThem)
{
    flatBands();
    setBand(1, 30, 40, 120);
    bind(kChannel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    // The undo list length before the click, so the test can check that exactly one snapshot is
    // added.
    const auto before = api->undoList().size();

    // A Control-click resets the curve's parameters instead of starting a drag.
    QTest::mouseClick(curve, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));

    ASSERT_EQ(api->undoList().size(), before + 1);
    EXPECT_EQ(api->undoList().last()->data().size(), CEqCurve::kParameterCount * 12);
    for (int parameter = 0; parameter < CEqCurve::kParameterCount; ++parameter) {
        EXPECT_EQ(get(kInputEQ, parameter, kChannel), api->defaultValue(kInputEQ, parameter, kChannel)) << parameter;
    }
}

// ---- The shape table made off the user-interface thread --------------------------------------------

TEST_F(EqCurveTest, ShowsItsBackgroundUntilItsTableIsMadeThenDraws)
{
    // The first table factory blocks on this gate, so the curve is bound while its shape table is
    // still unmade.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    CCurveTables tables([opened] {
        opened.wait();
        return &kEqShapeTable();
    }, [] { return &kGeqShapeTable(); });
    // Replaces the fixture's curve with one built on the gated tables.
    delete curve;
    curve = new CEqCurve(&window, "GatedEqCurve", tables);
    curve->setGeometry(10, 10, kWidth, kHeight);
    curve->setNamedAddress(QStringLiteral("FEkInputEQ"));
    flatBands();
    setBand(1, 0, 60, 180);
    bind(kChannel);
    ASSERT_TRUE(drain());

    // Until the table is made there is no model, so the background shows with no fill.
    EXPECT_EQ(curve->model(), nullptr);
    EXPECT_FALSE(near(picture().pixelColor(columnX(60), valueY(9)), CEqCurve::kFillColour));
    drag(60, QPoint(0, -20));
    EXPECT_FALSE(curve->dragging()) << "no drag without a curve to drag";

    // Opening the gate lets the table finish; the test then waits until the model exists and its
    // first redraw has run.
    gate.set_value();
    ASSERT_TRUE(waitUntil([&] { return curve->model() != nullptr && !curve->redrawPending(); }));
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->curve()[60], 18);
    EXPECT_TRUE(near(picture().pixelColor(columnX(60), valueY(9)), CEqCurve::kFillColour));
    // Deleting the curve here ends it before the local tables, promise and future go out of scope;
    // left to the window, it would outlive them.
    delete curve;
    curve = nullptr;
}

} // namespace eq_curve_test
