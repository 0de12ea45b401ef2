#include "effects/surround/rotation/field_rotation.h"

#include "effects/surround/rotation/frot_field_scope.h"
#include "effects/surround/rotation/frot_preview.h"

#include "rotation_fixture.h"

#include "support/screenshot.h"

using namespace RotationTest;

namespace {

// The editor as a user sees it in surround mode 3: a flat field of radius 40 shifted right and
// turned 60 degrees, keys apart on a circular path, the radius moving one way, the pointer over the
// room with the ratio handle hovered.
class RotationScreenshotTest : public RotationBindingTest {};

} // namespace

TEST_F(RotationScreenshotTest, FieldRotationEditor)
{
    const std::pair<int, int> settings[] = {
        {1, 60},  {2, 6},   {3, 4},   {5, 39},  {6, 13},  {7, 80},  {8, 70},  {9, 0},   {10, 70}, {11, 1},
        {12, 20}, {13, 50}, {14, 90}, {15, 0},  {16, 5},  {17, 14}, {18, 64}, {19, 2},  {20, 40}, {21, 90},
        {22, 64}, {23, 1},  {24, 100}, {25, 50}, {26, 1}, {27, 70}, {28, 40}, {29, 1},  {30, 0},
    };
    for (auto [number, value] : settings)
        setFromEditor(number, value);
    setSetup("00kSceneSurroundMode/kSurroundMode", 3);

    FieldRotation form;
    open(form);
    form.show();
    CFrotFieldScope& scope = *form.scope();
    ASSERT_TRUE(LinkTest::waitUntil([&] { return scope.radius() == 40 && scope.degree() == 60; }));
    // The speed read-outs show only while a speed changes.
    for (const char* name : {"radiusSpIndicator", "rratioSpIndicator", "offsetSpIndicator", "degreeSpIndicator"}) {
        QWidget* readout = form.formWidget(QString::fromLatin1(name));
        ASSERT_TRUE(LinkTest::waitUntil([readout] { return !readout->isVisible(); })) << name;
    }
    scope.updateHandles();
    mouse(&scope, QEvent::MouseMove, scope.handleCentre(FrotScopeGeometry::kRatioRight), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(scope.isHovered(FrotScopeGeometry::kRatioRight));

    const Screenshot shot = Screenshot::of(form, QStringLiteral("field_rotation_editor"));
    ASSERT_TRUE(shot.saved());
    const QImage& image = shot.image();
    // Outside the room's disc the window's background shows; the ellipse is drawn in its colour.
    EXPECT_NE(QColor(image.pixel(scope.handleCentre(FrotScopeGeometry::kOffset))), QColor(Qt::black));
    const QPoint corner(3, 3);
    const QPixmap background = CachedBackground::backgroundPictureOf(form.formWidget(QStringLiteral("frame3")));
    EXPECT_EQ(QColor(image.pixel(corner)), QColor(background.toImage().pixel(corner)));
}
