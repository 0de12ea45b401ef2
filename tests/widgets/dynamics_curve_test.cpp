#include "widgets/controls/curves/comp_curve.h"
#include "widgets/controls/curves/gate_curve.h"

#include "curve_fixture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace dynamics_curve_test {

using namespace CurveTest;
// Neighbouring test files bring the control fixtures' element numbers in as well.
using CurveTest::kInputComp;

namespace {

constexpr int kChannel = 4;
// One pixel per dB on both axes: inputs and outputs from -72 to +18 dB.
constexpr int kSide = 91;

constexpr int kCompRatio = 6;
constexpr int kCompGain = 7;
constexpr int kCompKnee = 8;
constexpr int kCompType = 3;
constexpr int kGateRange = 7;
constexpr int kGateType = 5;

class DynamicsCurveTest : public CurveTestBase {
protected:
    DynamicsCurveTest()
    {
        window.resize(2 * kSide, kSide);
        comp = new CCompCurve(&window, "cCompCurve1");
        comp->setGeometry(0, 0, kSide, kSide);
        comp->setNamedAddress(QStringLiteral("FEkInputComp/kCompThreshold"));
        gate = new CGateCurve(&window, "GateCurve");
        gate->setGeometry(kSide, 0, kSide, kSide);
        gate->setNamedAddress(QStringLiteral("FEkInputGate/kGateThreshold"));
    }

    void setComp(int threshold, int ratio, int knee, int gain, int type)
    {
        set(kInputComp, comp->parameter(), kChannel, threshold);
        set(kInputComp, kCompRatio, kChannel, ratio);
        set(kInputComp, kCompKnee, kChannel, knee);
        set(kInputComp, kCompGain, kChannel, gain);
        set(kInputComp, kCompType, kChannel, type);
    }
    void setGate(int threshold, int range, int type)
    {
        set(kInputGate, gate->parameter(), kChannel, threshold);
        set(kInputGate, kGateRange, kChannel, range);
        set(kInputGate, kGateType, kChannel, type);
    }
    // Whether the pixel at (input level, output level) shows the curve's line.
    static bool onCurve(const QImage& image, int input, int output, QColor line)
    {
        const int x = input + 72;
        const int y = kSide - 1 - 72 - output;
        return image.pixelColor(x, y) == line;
    }

    CCompCurve* comp = nullptr;
    CGateCurve* gate = nullptr;
};

} // namespace

TEST_F(DynamicsCurveTest, CompressorCurveRedrawsOnlyWhenAValueChanged)
{
    setComp(-200, 5, 0, 0, 0);
    bind(kChannel);
    ASSERT_TRUE(drain());
    const int draws = comp->drawCount();
    ASSERT_GE(draws, 1);
    const QImage image = comp->curvePicture().toImage();
    EXPECT_TRUE(onCurve(image, -40, -40, CCompCurve::kLineColour));
    EXPECT_TRUE(onCurve(image, 0, -10, CCompCurve::kLineColour));
    EXPECT_TRUE(onCurve(image, 18, -1, CCompCurve::kLineColour));
    EXPECT_FALSE(onCurve(image, 0, 0, CCompCurve::kLineColour));

    comp->process(nullptr, procRefresh, 0);
    EXPECT_EQ(comp->drawCount(), draws);

    set(kInputComp, kCompGain, kChannel, 60);
    ASSERT_TRUE(drain());
    EXPECT_EQ(comp->drawCount(), draws + 1);
    EXPECT_TRUE(onCurve(comp->curvePicture().toImage(), 0, -4, CCompCurve::kLineColour)) << "lifted by 6 dB";
}

TEST_F(DynamicsCurveTest, GateCurveFollowsThresholdRangeAndType)
{
    setGate(-300, -40, 0);
    bind(kChannel);
    ASSERT_TRUE(drain());
    EXPECT_EQ(gate->params().threshold, -300);
    QImage image = gate->grab().toImage();
    EXPECT_TRUE(onCurve(image, -31, -71, CGateCurve::kLineColour));
    EXPECT_TRUE(onCurve(image, -29, -29, CGateCurve::kLineColour));

    set(kInputGate, kGateType, kChannel, 1);
    ASSERT_TRUE(drain());
    image = gate->grab().toImage();
    EXPECT_TRUE(onCurve(image, -40, -40, CGateCurve::kLineColour)) << "ducking leaves levels below the threshold";
    EXPECT_TRUE(onCurve(image, -20, -60, CGateCurve::kLineColour)) << "and lowers those above it by the range";
}

// The gate curve is not scaled to its box: a narrower one stops earlier.
TEST_F(DynamicsCurveTest, NarrowGateCurveStopsEarlierInsteadOfScaling)
{
    gate->setGeometry(kSide, 0, 50, kSide);
    setGate(-300, -40, 0);
    bind(kChannel);
    ASSERT_TRUE(drain());
    ASSERT_FALSE(gate->segments().empty());
    EXPECT_EQ(gate->segments().back().x1, 49);
    EXPECT_EQ(gate->segments().back().y1, kSide - 1 - 72 + 23) << "input -23 dB";
}

// In the selected channel's 100 x 80 box the gate curve keeps one pixel per dB from the bottom-left
// corner: it lights the points of its levels there, and leaves the top edge at +7 dB instead of
// reaching the top right corner.
TEST_F(DynamicsCurveTest, GateCurveInTheSelectedChannelsBoxIsOnePixelPerDecibel)
{
    gate->setGeometry(kSide, 0, 100, 80);
    setGate(-300, -40, 0);
    bind(kChannel);
    ASSERT_TRUE(drain());
    const QImage image = gate->grab().toImage();
    const struct {
        int input;
        QPoint lit;
    } cases[] = {
        {-33, {39, 79}},  // -73 dB, limited to -72 dB: the bottom row
        {-31, {41, 78}},  // -71 dB
        {-30, {42, 77}},  // -70 dB: the threshold itself is still gated
        {-29, {43, 36}},  // -29 dB
        {0, {72, 7}},     // unity at 0 dB
        {7, {79, 0}},     // the top edge
    };
    for (const auto& c : cases) {
        EXPECT_EQ(image.pixelColor(c.lit), CGateCurve::kLineColour)
            << "input " << c.input << " at (" << c.lit.x() << ", " << c.lit.y() << ")";
    }
    for (int x = 80; x < 100; ++x) {
        for (int y = 0; y < 80; ++y)
            ASSERT_NE(image.pixelColor(x, y), CGateCurve::kLineColour) << "(" << x << ", " << y << ")";
    }
}

// Neither curve edits: no undo snapshot, no reset on a Ctrl-click, nothing stored or restored.
TEST_F(DynamicsCurveTest, DynamicsCurvesEditNothing)
{
    setComp(-200, 5, 2, 30, 0);
    setGate(-300, -40, 0);
    bind(kChannel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    const auto undoSteps = api->undoList().size();
    for (TMemProxy* proxy : {static_cast<TMemProxy*>(comp), static_cast<TMemProxy*>(gate)}) {
        EXPECT_TRUE(stored(*proxy).isEmpty());
        proxy->resetToDefault(0);
        proxy->resetToNominal(0);
    }
    QTest::mouseClick(comp, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    QTest::mouseClick(gate, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    EXPECT_EQ(api->undoList().size(), undoSteps);
    EXPECT_EQ(get(kInputComp, comp->parameter(), kChannel), -200);
    EXPECT_EQ(get(kInputComp, kCompGain, kChannel), 30);
    EXPECT_EQ(get(kInputGate, gate->parameter(), kChannel), -300);
}

} // namespace dynamics_curve_test
