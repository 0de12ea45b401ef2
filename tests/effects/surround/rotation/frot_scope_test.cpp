// The scope's drag arithmetic: radius directions, the ratio drags' limits, offsets within range, the
// degree's snapping, and the room's edge.
#include "effects/surround/rotation/frot_scope_geometry.h"

#include "effects/surround/rotation/frot_tables.h"

#include <gtest/gtest.h>

using namespace FrotScopeGeometry;

TEST(FrotScopeGeometryTest, RadiusHandlesGrowOutwardsShrinkInwardsAndKeepSideways)
{
    struct Case {
        int handle;
        QPoint delta;
        int expected;
    };
    // Ratio 9 (circle): 8 pixels diagonal are trunc(sqrt(6^2 + 6^2)) = 8 units.
    const Case cases[] = {
        {kRadiusUpperRight, {8, -8}, 38},        {kRadiusUpperRight, {-40, 40}, 0},
        {kRadiusUpperLeft, {-4, -4}, 34},        {kRadiusLowerLeft, {4, -4}, 26},
        {kRadiusLowerRight, {4, 4}, 34},         {kRadiusLowerRight, {4, -4}, 17},
        {kRadiusUpperRight, {40, 0}, 17},        {kRadiusUpperRight, {400, -400}, 62},
    };
    // The current radius is 30 and the ratio is 9. Outward moves add to the radius, inward moves
    // subtract and stop at 0, and (400, -400) stops at 62. A purely sideways move, (40, 0) on the
    // upper right or (4, -4) on the lower right, returns the fourth argument, 17.
    for (const Case& c : cases)
        EXPECT_EQ(dragRadius(c.handle, c.delta, 30, 17, 9), c.expected) << c.handle << " " << c.delta.x() << "," << c.delta.y();
}

// However far a ratio handle is pulled, the field stays within 1:10 .. 10:1 and its radius parameter
// within 0..62.
TEST(FrotScopeGeometryTest, RatioDragsStayWithinTheirLimits)
{
    // The sweep covers every ratio handle, five radii, five ratios and 33 deltas from -400 to 400.
    // ASSERT stops at the first result out of range and puts its inputs in the message.
    for (int handle : {kRatioRight, kRatioLeft, kRatioBottom, kRatioTop}) {
        for (int radius : {0, 1, 10, 40, 62}) {
            for (int ratio : {0, 5, 9, 14, 18}) {
                for (int delta = -400; delta <= 400; delta += 25) {
                    const RatioDrag result = dragRatio(handle, delta, radius, ratio);
                    ASSERT_GE(result.ratio, 0);
                    ASSERT_LE(result.ratio, kMaxRatio);
                    ASSERT_GE(result.radius, 0);
                    ASSERT_LE(result.radius, kMaxRadius) << handle << " " << radius << " " << ratio << " " << delta;
                }
            }
        }
    }
}

TEST(FrotScopeGeometryTest, RatioDragsFollowTheHandle)
{
    // A circle of radius 30 pulled wider by its right handle becomes a flat field of the same height.
    const RatioDrag wider = dragRatio(kRatioRight, 40, 30, 9);
    // Pulling the right handle outward by 40 raises the ratio above the circle's 9 while the field
    // keeps its height.
    EXPECT_GT(wider.ratio, 9);
    EXPECT_LT(dragRatio(kRatioLeft, 40, 30, 9).ratio, 9) << "the left handle pulled right narrows it";
    EXPECT_EQ(dragRatio(kRatioBottom, 0, 30, 9).ratio, 9) << "no movement keeps the circle";
    EXPECT_LT(dragRatio(kRatioBottom, 40, 30, 9).ratio, 9) << "taller";
    const RatioDrag none = dragRatio(kRatioRight, 100, 0, 9);
    EXPECT_EQ(none.ratio, 9) << "a field without size keeps its ratio";
    EXPECT_EQ(none.radius, 0);
}

TEST(FrotScopeGeometryTest, OffsetsStayWithinRange)
{
    // Pixels map to units at 3/4, so 40 pixels are 30 units. The y unit rises as the pointer moves
    // up, and both axes are held to 0..126.
    EXPECT_EQ(dragOffset({40, -40}, 63, 63), QPoint(63 + 30, 63 + 30));
    EXPECT_EQ(dragOffset({4000, 4000}, 63, 63), QPoint(126, 0));
    EXPECT_EQ(dragOffset({-4000, -4000}, 63, 63), QPoint(0, 126));
}

TEST(FrotScopeGeometryTest, TheDegreeSnapsToTheStep)
{
    const QPoint c(100, 100);
    struct Case {
        QPoint pointer;
        int rotationMode;
        int ratio;
        int step;
        int expected;
    };
    // Around the centre (100, 100), 0 points straight up and angles run clockwise. (150, 60) lies
    // about 51 degrees from up, and a step of 30 snaps it to 60. (150, 91) lies about 80 degrees
    // from up: a step of 30 snaps it to 90, while a step of 0 leaves 79. (100, 49) snaps to 0 with
    // a step of 45.
    const Case cases[] = {
        {{100, 50}, 0, 9, 1, 0},    {{150, 100}, 0, 9, 1, 90},  {{100, 150}, 0, 9, 1, 180},
        {{50, 100}, 0, 9, 1, 270},  {{150, 91}, 0, 9, 30, 90},  {{150, 60}, 0, 9, 30, 60},
        {{150, 91}, 0, 9, 0, 79},   {{150, 60}, 1, 9, 1, 51},   {{100, 49}, 0, 9, 45, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(dragDegree(c, k.pointer, k.rotationMode, k.ratio, k.step), k.expected) << k.pointer.x() << "," << k.pointer.y();
    // The rotation mode warps other ratios to the outline's measure.
    EXPECT_EQ(dragDegree(c, {150, 60}, 1, 0, 1), FrotTables::polarToArc()[0][51]);
}

TEST(FrotScopeGeometryTest, APointerAtTheActiveRadiusIsOutside)
{
    // The room's edge lies between 148 and 149 pixels from kRoomCentre, to the right and upward
    // alike.
    EXPECT_TRUE(insideRoom(kRoomCentre + QPoint(148, 0)));
    EXPECT_FALSE(insideRoom(kRoomCentre + QPoint(149, 0)));
    EXPECT_FALSE(insideRoom(kRoomCentre + QPoint(0, -149)));
}

TEST(FrotScopeGeometryTest, HandlesSitOnTheEllipse)
{
    // With half-axes 40 and 20, the ratio handles sit 40 to the right and 20 up. The upper-right
    // radius handle lies on the 45-degree diagonal and on the ellipse: x² / 40² + x² / 20² = 1
    // gives x ≈ 17.9, which becomes 17. Direction 90 points right, so the degree handle sits 20
    // right of the centre.
    const auto handles = handleCentres(QPoint(158, 159), 40, 20, 90);
    EXPECT_EQ(handles[kOffset], QPoint(158, 159));
    EXPECT_EQ(handles[kRatioRight], QPoint(198, 159));
    EXPECT_EQ(handles[kRatioTop], QPoint(158, 139));
    EXPECT_EQ(handles[kRadiusUpperRight], QPoint(158 + 17, 159 - 17));
    EXPECT_EQ(handles[kDegree], QPoint(178, 159)) << "halfway along the direction line";
}
