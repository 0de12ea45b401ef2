#include "effects/surround/doppler/auto_doppler_field.h"

#include "doppler_fixture.h"

#include "support/screenshot.h"
#include "widgets/cached_background.h"

namespace field_screenshot_test {

using namespace AutoDopplerHelpers;
using namespace DopplerTest;

namespace {

constexpr int kSecond = 600;
const QColor kPanel(24, 30, 40);

// The field as the editor shows it: over the editor's panel, a path bent past the listener with its
// travelled section, start, transit and end marks, the pointer over a curvature handle (its guides
// shown, every animation ended), at a zoom of 40 m across.
class FieldScreenshotTest : public DopplerBindingTest {};

} // namespace

TEST_F(FieldScreenshotTest, AutoDopplerField)
{
    QWidget panel;
    panel.resize(288, 280);
    QPixmap background(288, 280);
    background.fill(kPanel);
    CachedBackground::setWindowPicture(&panel, background);
    auto* field = new CAutoDopplerField(&panel, "cAutoDopplerField1");
    field->setGeometry(0, 0, 288, 280);
    qint64 now = 1000;
    field->setAnimationClock([&now] { return now; });

    const std::pair<int, int> settings[] = {
        {1, 40},           // 50 km/h
        {5, 3200 - 60},    // vertex 6 m left,
        {6, 3200 + 40},    // 4 m ahead
        {7, 180 + 30},     // turned 30 degrees
        {8, 100},          // bent away from the listener
        {27, 6400 + 20},   // transit point
        {28, 6400 + 60},
    };
    for (auto [number, value] : settings) {
        setFromEditor(number, value);
    }
    api->bindMemoryProxies(&panel, kUnit);
    field->setTransitTime(100 * kSecond);
    field->setEndTime(103 * kSecond);
    field->setStartTime(98 * kSecond);
    field->setZoom(62); // about 90 m across
    field->recalculate();
    field->setAirAbsorption(20);

    QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), QPointF(30, 30));
    QCoreApplication::sendEvent(field, &enter);
    const QPoint handle = field->handlePixel(CAutoDopplerField::kCurvature1);
    mouse(field, QEvent::MouseMove, handle, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(field->hoveredHandle(), CAutoDopplerField::kCurvature1);
    now += 1000;
    field->grab(); // every animation draws its last frame and ends

    const Screenshot shot = Screenshot::of(panel, QStringLiteral("auto_doppler_field"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(288, 280));
    EXPECT_TRUE(shot.hasColourNear(QColor(175, 170, 227), 0, CAutoDopplerField::kFieldRect)) << "travelled section";
    EXPECT_TRUE(shot.hasColourNear(QColor(110, 110, 180), 0, CAutoDopplerField::kFieldRect)) << "the rest of the path";
    EXPECT_TRUE(shot.hasColourNear(QColor(42, 62, 105), 0, CAutoDopplerField::kFieldRect)) << "grid";
    EXPECT_TRUE(shot.hasColourNear(QColor(255, 255, 0), 0, CAutoDopplerField::kFieldRect)) << "curvature guides";
    EXPECT_TRUE(shot.hasColourNear(QColor(174, 207, 255), 60, QRect(60, 0, 130, 20))) << "bearing and distance";
    EXPECT_FALSE(shot.isBlank(QRect(216, 268, 51, 9))) << "scale legend";
    EXPECT_FALSE(shot.isBlank(QRect(139, 137, 11, 11))) << "listener";
    EXPECT_EQ(shot.at(5, 100), kPanel) << "the panel shows in the margin";
}

} // namespace field_screenshot_test
