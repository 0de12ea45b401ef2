/*
 * Drives CGEQCurve through the memory fixture: 31 gain parameters and one display-mode parameter
 * are written with set(), updates are drained, and the grabbed widget is searched for the bar
 * colour. The fixture puts the curve on a flat dark background picture, sets its foreground colour
 * to the bar colour, and starts every test with all gains and the mode at 0. columnOfPoint turns a
 * curve-grid point into the pixel column that shows it, so a test can check one band's bar. Other
 * tests cover storing and restoring the gains, control-clicks, and a curve whose shape table is
 * still being built.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/curves/geq_curve.h"
#include "widgets/curve_maths/eq_shape_table.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include "curve_fixture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace geq_curve_test {

using namespace CurveTest;
using LinkTest::waitUntil;

namespace {

// The unit index passed to both set() and bind().
constexpr int kUnit = 1;
constexpr int kWidth = 273;
constexpr int kHeight = 100;
// The parameter whose value the curve reports as mode().
constexpr int kLimitType = 35;
const QColor kBarColour(255, 190, 40);
// The background is a different colour from the bars, so barRows finds bar pixels only.
const QColor kScreen(12, 14, 18);

class GeqCurveTest : public CurveTestBase {
protected:
    GeqCurveTest()
    {
        window.resize(kWidth, kHeight);
        curve = makeCurve(CCurveTables::shared());
        // Every test starts from flat gains and mode 0, and this is written before any test binds
        // the curve.
        flat();
    }

    // The curve is a child of the window. It gets the cached background picture, the bar colour as
    // its foreground, and the memory address it binds to.
    CGEQCurve* makeCurve(CCurveTables& tables)
    {
        auto* made = new CGEQCurve(&window, "GeqCurve", tables);
        made->setGeometry(0, 0, kWidth, kHeight);
        QPixmap screen(kWidth, kHeight);
        screen.fill(kScreen);
        CachedBackground::setWindowPicture(made, screen);
        QPalette palette = made->palette();
        palette.setColor(made->foregroundRole(), kBarColour);
        made->setPalette(palette);
        made->setNamedAddress(QStringLiteral("FEkGEQ"));
        return made;
    }
    void flat()
    {
        for (int parameter = CGEQCurve::kFirstGain; parameter < CGEQCurve::kFirstGain + 31; ++parameter) {
            set(kGEQ, parameter, kUnit, 0);
        }
        set(kGEQ, kLimitType, kUnit, 0);
    }
    void setGain(int band, int gain) { set(kGEQ, CGEQCurve::kFirstGain + band, kUnit, gain); }
    QImage grabbed() { return curve->grab().toImage(); }
    // The rows of column x that show the bar colour.
    std::vector<int> barRows(const QImage& image, int x) const
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == kBarColour) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    // The first pixel column that shows a grid point.
    static int columnOfPoint(int point)
    {
        int x = 1;
        while ((x - 1) * 271 / kWidth < point) {
            ++x;
        }
        return x;
    }

    CGEQCurve* curve = nullptr;
};

} // namespace

TEST_F(GeqCurveTest, AllGainsFlatShowOnlyTheBackground)
{
    bind(kUnit);
    ASSERT_TRUE(drain());
    const QImage image = grabbed();
    for (int x = 0; x < kWidth; x += 10) {
        EXPECT_TRUE(barRows(image, x).empty()) << x;
    }
}

TEST_F(GeqCurveTest, BoostOfTheFirstBandRisesFromTheMiddle)
{
    bind(kUnit);
    ASSERT_TRUE(drain());
    setGain(0, 10);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->model()->sum()[0], 512);
    const std::vector<int> rows = barRows(grabbed(), 1);
    // Column 1 is the first column showing point 0. A boost of 10 there sums to 512, and the bar
    // rises from the middle row 50.
    EXPECT_EQ(rows, (std::vector<int>{48, 49, 50})) << "round(2.5) = 3 pixels above the middle";
}

TEST_F(GeqCurveTest, CutInAttenuationModeHangsFromTheTop)
{
    set(kGEQ, kLimitType, kUnit, 3);
    bind(kUnit);
    ASSERT_TRUE(drain());
    // In mode 3 a cut of -180 on band 15 sums to -9216 at grid point 134. The bar then starts at
    // row 0 and ends at row 44.
    setGain(15, -180);
    ASSERT_TRUE(drain());
    EXPECT_EQ(curve->mode(), 3);
    EXPECT_EQ(curve->model()->sum()[134], -9216);
    const std::vector<int> rows = barRows(grabbed(), columnOfPoint(134));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 45 - 1);
}

// The curve paints from the values it read, so it watches the display mode as well as the gains.
TEST_F(GeqCurveTest, DisplayModeChangeRedrawsTheCurve)
{
    bind(kUnit);
    ASSERT_TRUE(drain());
    setGain(15, -180);
    ASSERT_TRUE(drain());
    // In mode 0 the same cut starts at row 51, just below the middle row 50. After the mode
    // changes to 3 it starts at row 0.
    EXPECT_EQ(barRows(grabbed(), columnOfPoint(134)).front(), kHeight / 2 + 1);
    set(kGEQ, kLimitType, kUnit, 3);
    ASSERT_TRUE(drain());
    EXPECT_EQ(barRows(grabbed(), columnOfPoint(134)).front(), 0);
}

TEST_F(GeqCurveTest, WithoutABackgroundPictureShowsOnlyItsColour)
{
    QPalette palette = curve->palette();
    palette.setColor(curve->backgroundRole(), QColor(40, 40, 40));
    curve->setPalette(palette);
    // The background is not auto-filled, so the grab shows the palette's background colour set
    // just above.
    curve->setAutoFillBackground(false);
    bind(kUnit);
    setGain(10, 120);
    ASSERT_TRUE(drain());
    const QImage image = grabbed();
    EXPECT_TRUE(barRows(image, columnOfPoint(89)).empty());
    EXPECT_EQ(image.pixelColor(columnOfPoint(89), kHeight / 2 - 5), QColor(40, 40, 40));
}

TEST_F(GeqCurveTest, SetDefaultRestoreAndStoreCoverTheThirtyOneGains)
{
    bind(kUnit);
    setGain(3, 55);
    setGain(30, -120);
    ASSERT_TRUE(drain());
    const QByteArray records = stored(*curve);
    // Twelve bytes per gain record, one record for each of the 31 gains.
    EXPECT_EQ(records.size(), 31 * 12);

    // Resetting puts each gain back to the default the memory API reports for it. Restoring then
    // brings back the stored values both in memory and in the curve's gains().
    curve->resetToDefault(0);
    for (int band = 0; band < 31; ++band) {
        EXPECT_EQ(get(kGEQ, CGEQCurve::kFirstGain + band, kUnit), api->defaultValue(kGEQ, CGEQCurve::kFirstGain + band, kUnit));
    }
    restore(*curve, records);
    EXPECT_EQ(get(kGEQ, CGEQCurve::kFirstGain + 3, kUnit), 55);
    EXPECT_EQ(get(kGEQ, CGEQCurve::kFirstGain + 30, kUnit), -120);
    EXPECT_EQ(curve->gains()[30], -120);
}

TEST_F(GeqCurveTest, ControlClickNeitherResetsNorTakesAnUndoStep)
{
    bind(kUnit);
    setGain(3, 55);
    // The window has to be shown for the click to reach the curve.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    const auto before = api->undoList().size();
    QTest::mouseClick(curve, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    EXPECT_EQ(api->undoList().size(), before);
    EXPECT_EQ(get(kGEQ, CGEQCurve::kFirstGain + 3, kUnit), 55);
}

TEST_F(GeqCurveTest, ShowsItsBackgroundUntilItsTableIsMadeThenDraws)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The second factory waits for the gate, so the GEQ table is not ready until the test opens
    // it. The lambda holds its own copy of the shared future.
    CCurveTables tables([] { return &kEqShapeTable(); }, [opened] {
        opened.wait();
        return &kGeqShapeTable();
    });
    // The fixture's curve is replaced by one built on the local tables.
    delete curve;
    curve = makeCurve(tables);
    bind(kUnit);
    setGain(15, -180);
    ASSERT_TRUE(drain());
    // With no table yet the curve has no model and draws only its background, even though a gain
    // is set.
    EXPECT_EQ(curve->model(), nullptr);
    EXPECT_TRUE(barRows(grabbed(), columnOfPoint(134)).empty());

    gate.set_value();
    ASSERT_TRUE(waitUntil([&] { return curve->model() != nullptr; }));
    EXPECT_FALSE(barRows(grabbed(), columnOfPoint(134)).empty());
    // The curve refers to the local tables, so it is deleted while they still exist. The pointer
    // is then cleared so nothing is left pointing at it.
    delete curve;
    curve = nullptr;
}

} // namespace geq_curve_test
