// The field-rotation shape tables: the ratio scales, the generated angle tables against the values
// they must reach, and the quadrant lookup.
#include "effects/surround/rotation/frot_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace FrotTables;

TEST(FrotTablesTest, RatioScalesRunFromTallThroughCircleToFlat)
{
    // Index 0 keeps x at 0.1 and y full, a tall shape; index 9 is the circle; index 18 keeps x
    // full and y at 0.1, a flat shape.
    const std::tuple<int, float, float> cases[] = {{0, 0.1f, 1.0f}, {4, 0.5f, 1.0f}, {9, 1.0f, 1.0f}, {13, 1.0f, 0.6f}, {18, 1.0f, 0.1f}};
    for (const auto& [index, x, y] : cases) {
        EXPECT_NEAR(ratioScale()[size_t(index)].x, x, 1e-6) << index;
        EXPECT_NEAR(ratioScale()[size_t(index)].y, y, 1e-6) << index;
    }
}

// The polar-to-arc table is exact: the nearest whole degree of the arc measure.
TEST(FrotTablesTest, PolarToArcGivesTheNearestArcMeasure)
{
    const std::vector<int> tallStart = {0, 2, 6, 11, 17, 23, 29, 34, 39, 43, 46, 49};
    const std::vector<int> flatStart = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2};
    // Rows 0 and 18 are the tallest and the flattest shapes, and the first twelve entries of each
    // are checked exactly.
    for (size_t i = 0; i < tallStart.size(); ++i) {
        EXPECT_EQ(polarToArc()[0][i], tallStart[i]) << i;
        EXPECT_EQ(polarToArc()[18][i], flatStart[i]) << i;
    }
    // Every row maps 0 to 0 and 90 to 90, so each row has an entry at index 90.
    for (int row = 0; row < kRatioCount; ++row) {
        EXPECT_EQ(polarToArc()[size_t(row)][0], 0) << row;
        EXPECT_EQ(polarToArc()[size_t(row)][90], 90) << row;
    }
    for (int angle = 0; angle < kQuarter; ++angle)
        EXPECT_EQ(polarToArc()[9][size_t(angle)], angle) << "the circle is its own measure";
}

// The arc-to-polar table may lie one degree off the exact rounded value.
TEST(FrotTablesTest, ArcToPolarGivesThePolarAngleWithinADegree)
{
    const std::vector<int> tallStart = {0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};
    const std::vector<int> flatStart = {0, 7, 13, 19, 24, 30, 34, 38, 42, 46, 49, 51};
    for (size_t i = 0; i < tallStart.size(); ++i) {
        EXPECT_LE(std::abs(arcToPolar()[0][i] - tallStart[i]), 1) << i;
        EXPECT_LE(std::abs(arcToPolar()[18][i] - flatStart[i]), 1) << i;
    }
    EXPECT_LE(std::abs(arcToPolar()[0][45] - 10), 1);
    EXPECT_LE(std::abs(arcToPolar()[0][85] - 60), 1);
    EXPECT_LE(std::abs(arcToPolar()[18][45] - 80), 1);
    for (int row = 0; row < kRatioCount; ++row) {
        EXPECT_EQ(arcToPolar()[size_t(row)][0], 0) << row;
        EXPECT_EQ(arcToPolar()[size_t(row)][90], 90) << row;
        // Within each row the table never decreases from one angle to the next.
        for (int angle = 1; angle < kQuarter; ++angle)
            EXPECT_GE(arcToPolar()[size_t(row)][size_t(angle)], arcToPolar()[size_t(row)][size_t(angle - 1)]) << row;
    }
    // Row 9, the circle, maps each angle to itself.
    for (int angle = 0; angle < kQuarter; ++angle)
        EXPECT_EQ(arcToPolar()[9][size_t(angle)], angle);
}

TEST(FrotTablesTest, WarpLooksUpEachQuadrantAndLeavesOutsidersAlone)
{
    const AngleTable& t = arcToPolar();
    // The quadrants: 30 looks up t[0][30] directly, 100 mirrors to 180 - t[0][80], 200 shifts to
    // t[0][20] + 180 and 350 mirrors to 360 - t[0][10], while 90 and 270 stay. Ratios 19 and -1,
    // the circle 9 and the degrees 360 and -4 come back unchanged.
    const std::tuple<int, int, int> cases[] = {
        {0, 30, t[0][30]},             {0, 100, 180 - t[0][80]},  {0, 200, t[0][20] + 180},
        {0, 350, 360 - t[0][10]},      {0, 270, 270},             {0, 90, 90},
        {18, 0, 0},                    {9, 123, 123},             {19, 123, 123},
        {-1, 123, 123},                {5, 360, 360},             {5, -4, -4},
    };
    for (const auto& [ratio, degrees, expected] : cases)
        EXPECT_EQ(warpAngle(ratio, degrees, t), expected) << ratio << " " << degrees;
}
