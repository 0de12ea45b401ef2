/*
 * Tests the auto-doppler field helpers. FieldMapping turns a zoom slider into a power-of-two
 * factor, a level, a span and a grid, and converts between world points and widget pixels with the
 * listener at pixel (144, 142). FieldGeometry derives handle positions, bearings, distances and
 * the drawn polyline from a DopplerPath through that mapping. FieldEditing turns pointer positions
 * back into curvature and rotation values. Most geometry tests set the zoom first because pixel
 * distances depend on the span.
 */
#include "effects/surround/doppler/field_editing.h"
#include "effects/surround/doppler/field_geometry.h"
#include "effects/surround/doppler/field_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AutoDopplerHelpers;

TEST(FieldMappingTest, SliderValuesChooseFactorAndLevel)
{
    struct Case {
        double slider;
        double factor;
        int level;
        double span;
        double grid;
    };
    // The span is 200 units times the factor and the grid is one eighth of the span, so slider 50
    // gives factor 8, span 1600 and grid 200; magnification is 12800 over the span, which is 64 at
    // slider 100.
    const Case cases[] = {
        {100, 1, 0, 200, 25},
        {0, 64, 6, 12800, 1600},
        {50, 8, 3, 1600, 200},
        {84, 0, 1, 0, 50},
    };
    FieldMapping mapping;
    for (const Case& c : cases) {
        mapping.setZoom(c.slider);
        // A zero factor marks a case whose factor and span go unchecked, leaving only the level
        // and grid to compare.
        if (c.factor > 0) {
            EXPECT_DOUBLE_EQ(mapping.factor(), c.factor) << c.slider;
            EXPECT_DOUBLE_EQ(mapping.span(), c.span) << c.slider;
        }
        EXPECT_EQ(mapping.level(), c.level) << c.slider;
        EXPECT_EQ(mapping.gridSpacing(), c.grid) << c.slider;
        EXPECT_DOUBLE_EQ(mapping.magnification(), 12800 / mapping.span()) << c.slider;
    }
}

TEST(FieldMappingTest, FactorsAtTheLevelBoundaries)
{
    FieldMapping mapping;
    // Level k takes factors above 2^(k-1) up to 2^k, so a factor of exactly 2 stays on level 1 and
    // 2.0001 moves to level 2.
    mapping.chooseLevel(2);
    EXPECT_EQ(mapping.level(), 1);
    mapping.chooseLevel(2.0001);
    EXPECT_EQ(mapping.level(), 2);
    mapping.chooseLevel(64);
    EXPECT_EQ(mapping.level(), 6);
    // Factors outside 1 to 64 keep whatever level was chosen before.
    mapping.chooseLevel(65);
    EXPECT_EQ(mapping.level(), 6) << "a factor above 64 leaves the level";
    mapping.chooseLevel(0.5);
    EXPECT_EQ(mapping.level(), 6) << "a factor below 1 leaves the level";
}

TEST(FieldMappingTest, StartsValidBeforeTheFirstZoom)
{
    // A fresh mapping behaves as the widest zoom: with magnification 1, the corner pixel (21, 23)
    // maps to x = -6400, half of the 12800 span.
    const FieldMapping mapping;
    EXPECT_EQ(mapping.magnification(), 1);
    EXPECT_EQ(mapping.toPixel({0, 0}), QPoint(144, 142));
    const TrajectoryPoint corner = mapping.toWorld(QPoint(21, 23));
    EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
    EXPECT_NEAR(corner.x, -6400, 1e-9);
}

TEST(FieldMappingTest, TheListenerSitsAtTheCentreAtEveryZoom)
{
    FieldMapping mapping;
    for (double slider : {0.0, 33.0, 50.0, 100.0}) {
        mapping.setZoom(slider);
        EXPECT_EQ(mapping.toPixel({0, 0}), QPoint(144, 142)) << slider;
        const TrajectoryPoint back = mapping.toWorld(QPoint(144, 142));
        // The round trip through the centre pixel can land off zero by rounding, but by less than
        // one pixel's world length.
        EXPECT_LT(std::fabs(back.x), mapping.worldLength(1)) << slider << ": within a pixel";
        EXPECT_LT(std::fabs(back.y), mapping.worldLength(1)) << slider;
        EXPECT_EQ(mapping.toPixel(back), QPoint(144, 142)) << slider;
    }
    mapping.setZoom(100); // 20 m across
    EXPECT_LT(std::fabs(mapping.toWorld(QPoint(144, 142)).x), 1.0) << "a fraction of a unit";
    EXPECT_EQ(mapping.toPixel({100, 0}).x(), 268) << "10 m right is just past the field's right edge";
    EXPECT_EQ(mapping.toPixel({0, 100}).y(), 142 - 119) << "y points up";
}

TEST(FieldMappingTest, FitChoosesTheSliderOfTheSmallestFactorThatHoldsThePoints)
{
    struct Case {
        int largest;
        int slider;
    };
    // A coordinate fits when it is at most 100 times the factor, which is half the span: 400 needs
    // factor 4 and slider 67, 101 already needs factor 2, and anything past 3200 gets slider 1.
    const Case cases[] = {{0, 100}, {100, 100}, {101, 84}, {400, 67}, {800, 51}, {1600, 34}, {3000, 17}, {3200, 17},
                          {3201, 1}, {1000000, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FieldMapping::fitSliderValue(c.largest), c.slider) << c.largest;
    }
}

TEST(FieldGeometryTest, StraightPathCurvatureHandlesLie46PixelsFromTheVertex)
{
    FieldMapping mapping;
    mapping.setZoom(70);
    const DopplerPath path = DopplerPath::fromDegrees(20, 0, {50, 80});
    const auto handles = FieldGeometry::curvatureHandles(path, mapping);
    const QPoint vertex = mapping.toPixel(path.vertex);
    for (const TrajectoryPoint& handle : {handles.first, handles.second}) {
        const QPoint pixel = mapping.toPixel(handle);
        // Handles are placed 46 pixels from the vertex; the 1.5-pixel tolerance absorbs the
        // rounding of both points to whole pixels.
        EXPECT_NEAR(std::hypot(pixel.x() - vertex.x(), pixel.y() - vertex.y()), 46, 1.5);
    }
}

TEST(FieldGeometryTest, CurvedPathHandlesAreAtTheStraightDistanceFromTheVertex)
{
    FieldMapping mapping;
    mapping.setZoom(100);
    const DopplerPath path = DopplerPath::fromDegrees(-40, 0.01, {0, 0});
    const auto handles = FieldGeometry::curvatureHandles(path, mapping);
    // These are 46 pixels expressed in world units at this zoom; the handles keep this
    // straight-line distance even when the path bends.
    const double e = mapping.span() * 46 / 247;
    EXPECT_NEAR(std::hypot(handles.second.x, handles.second.y), e, 1e-6);
    EXPECT_NEAR(std::hypot(handles.first.x, handles.first.y), e, 1e-6);
}

TEST(FieldGeometryTest, RotationHandleSitsOnTheOpeningSide)
{
    FieldMapping mapping;
    mapping.setZoom(100);
    const DopplerPath path = DopplerPath::fromDegrees(0, 0.001, {0, 0});
    // A side argument of 64 places the handle above the vertex, and 63 mirrors it below.
    const TrajectoryPoint up = FieldGeometry::rotationHandle(path, 64, mapping);
    const TrajectoryPoint down = FieldGeometry::rotationHandle(path, 63, mapping);
    EXPECT_GT(up.y, 0);
    EXPECT_NEAR(down.y, -up.y, 1e-9);
    EXPECT_NEAR(mapping.toPixel(up).y(), 142 - 23, 1) << "23 pixels from the vertex";
}

TEST(FieldGeometryTest, TransitBearingAndDistance)
{
    struct Case {
        TrajectoryPoint point;
        int bearing;
        int distance;
    };
    // Bearings run clockwise from +y in whole degrees and distances truncate, so (10, -10) gives
    // 135 and 14; at the origin the bearing falls back to the value passed in, here 7.
    const Case cases[] = {
        {{0, 50}, 0, 50}, {{-50, 0}, -90, 50}, {{50, 0}, 90, 50}, {{0, -30}, 180, 30},
        {{10, -10}, 135, 14}, {{-10, -10}, -135, 14}, {{0, 0}, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldGeometry::bearing(c.point, 7), c.bearing) << c.point.x << "," << c.point.y;
        EXPECT_EQ(FieldGeometry::distance(c.point), c.distance);
    }
}

TEST(FieldGeometryTest, PolylineCarriesTheStartAndEndPixels)
{
    FieldMapping mapping;
    mapping.setZoom(100);
    const DopplerPath path = DopplerPath::fromDegrees(0, 0, {0, 50});
    const TrajectoryPoint start{-37, 50};
    const TrajectoryPoint end{41, 50};
    const QPolygon line = FieldGeometry::polyline(path, mapping, start, end);
    // The bound allows at most one sample per 15 units across a 28000-long parameter range, plus
    // the two end pixels; the first sample sits at parameter -14000.
    EXPECT_LE(line.size(), 28000 / 15 + 2);
    EXPECT_TRUE(line.contains(mapping.toPixel(start)));
    EXPECT_TRUE(line.contains(mapping.toPixel(end)));
    EXPECT_EQ(line.first(), mapping.toPixel(path.point(-14000)));
}

TEST(FieldEditingTest, CurvatureFollowsThePointer)
{
    const DopplerPath path = DopplerPath::fromDegrees(0, 0.001, {0, 0}); // u along x, w along y
    const double tolerance = 1.7;
    // Within the tolerance of the cross line no curvature is defined, and within it of the axis
    // the path counts as straight; otherwise the coefficient is w / u², so (20, 10) gives 10 /
    // 400.
    EXPECT_FALSE(FieldEditing::curvatureThrough(path, {1, 40}, tolerance).has_value()) << "on the cross line";
    EXPECT_EQ(FieldEditing::curvatureThrough(path, {40, 1}, tolerance), 0.0) << "on the axis";
    EXPECT_NEAR(*FieldEditing::curvatureThrough(path, {20, 10}, tolerance), 10.0 / 400, 1e-12);
    EXPECT_NEAR(*FieldEditing::curvatureThrough(path, {-20, -10}, tolerance), -10.0 / 400, 1e-12);
    EXPECT_EQ(FieldEditing::curvatureThrough(path, {1000, 2}, tolerance), 0.0) << "a tiny coefficient";
}

TEST(FieldEditingTest, RotationTurnsTowardThePointer)
{
    const DopplerPath path = DopplerPath::fromDegrees(0, 0.001, {0, 0});
    // Side 64 turns the path to the pointer's bearing and side 63 to the opposite bearing, so (0,
    // 10) with side 63 gives -180 rather than 180.
    EXPECT_DOUBLE_EQ(FieldEditing::rotationToward(path, 64, {0, -10}), 180) << "below, opening upwards";
    EXPECT_DOUBLE_EQ(FieldEditing::rotationToward(path, 63, {0, -10}), 0) << "below, opening downwards";
    EXPECT_DOUBLE_EQ(FieldEditing::rotationToward(path, 64, {0, 10}), 0);
    EXPECT_DOUBLE_EQ(FieldEditing::rotationToward(path, 63, {0, 10}), -180);
    EXPECT_NEAR(FieldEditing::rotationToward(path, 64, {10, 0}), 90, 1e-9);
    EXPECT_NEAR(FieldEditing::rotationToward(path, 64, {-10, 0}), -90, 1e-9);
    EXPECT_NEAR(FieldEditing::rotationToward(path, 63, {10, 0}), -90, 1e-9);
    EXPECT_NEAR(FieldEditing::rotationToward(path, 64, {10, 10}), 45, 1e-9);
}

TEST(FieldEditingTest, RotationStepsWrap)
{
    // Steps wrap within the range -180 to 179 degrees.
    EXPECT_EQ(FieldEditing::stepRotation(179, 1), -180);
    EXPECT_EQ(FieldEditing::stepRotation(-180, -1), 179);
    EXPECT_EQ(FieldEditing::stepRotation(10, -1), 9);
}
