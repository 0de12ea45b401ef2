/*
 * Checks TSkewMap, which maps an integer point in place through map(x, y) once setSkewedXAxis or
 * setSkewedYAxis has set it up. A map with nothing set sends every point to 0, 0. Results with
 * fractions are cut toward zero.
 */
#include "widgets/filter_maths/skew_map.h"

#include <gtest/gtest.h>

namespace {

TEST(SkewMap, SkewedXAxisSendsTheSourceCornersToTheParallelogram)
{
    TSkewMap map;
    map.setSkewedXAxis(0, 0, 200, 100, 30, 150, 230, 110, -80);
    int x = 0, y = 0;
    map.map(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 150);
    x = 200, y = 0;
    map.map(x, y);
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 110);
    x = 0, y = 100;
    map.map(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 70) << "the source y axis goes straight up by h";
    x = 100, y = 50;
    map.map(x, y);
    EXPECT_EQ(x, 130);
    // The source centre (100, 50) lands midway between the mapped corners: x = 130 and y = (150 +
    // 110) / 2 - 80 / 2 = 90.
    EXPECT_EQ(y, 90);
}

TEST(SkewMap, SkewedYAxisAndTruncationTowardsZero)
{
    TSkewMap map;
    map.setSkewedYAxis(10, 10, 13, 13, 0, 0, 5, -7, 10);
    int x = 10, y = 13;
    map.map(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
    x = 10, y = 11;
    map.map(x, y); // v = 1/3: x = 1.67, y = -2.33
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -2);
}

TEST(SkewMap, TheAllZeroMapSendsEverythingToTheOriginInsteadOfDividingByZero)
{
    TSkewMap map;
    int x = 17, y = -4;
    map.map(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

} // namespace
