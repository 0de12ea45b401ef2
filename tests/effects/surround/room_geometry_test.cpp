/*
 * Tests the room geometry functions that map effect coordinates to pixels on the room view, size
 * the room, and compute angles and arrows, automatic turning and distances. It also tests the wall
 * characteristic geometry that places the slope corner, the slope end and the drag handle in its
 * own drawing. Each test walks a table of inputs and expected results, and the comments on the
 * rows work through the arithmetic.
 */
#include "effects/surround/room_geometry.h"
#include "effects/surround/wall_character_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace RoomGeometry;

// ---- Coordinates and pixels ---------------------------------------------------------------------------

TEST(RoomGeometryTest, CoordinatesMapToPixelsAndBack)
{
    struct Row {
        int coordinate;
        int x;
        int y;
    };
    // pixelX is 35 + 2c and pixelY is 287 - 2c, so coordinate 73 gives 181 and 141. coordinateLR
    // and coordinateFR must invert them exactly.
    const Row rows[] = {
        {0, 35, 287}, {63, 161, 161}, {126, 287, 35}, {73, 181, 141}, {1, 37, 285},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pixelX(row.coordinate), row.x) << row.coordinate;
        EXPECT_EQ(pixelY(row.coordinate), row.y) << row.coordinate;
        EXPECT_EQ(coordinateLR(row.x), row.coordinate) << row.x;
        EXPECT_EQ(coordinateFR(row.y), row.coordinate) << row.y;
    }
    // A higher FR is nearer the top, so FR 126 lands on y 35.
    EXPECT_EQ(pixelOf({0, 126}), QPoint(35, 35)) << "rear left is bottom left, front is the top";
}

TEST(RoomGeometryTest, PackedPathPositionsSplitIntoLRAndFR)
{
    // Packed positions are lr * 127 + fr, so 127 * 127 - 1 = 126 * 127 + 126.
    EXPECT_EQ(decodePacked(0), (Position{0, 0})) << "rear left corner";
    EXPECT_EQ(decodePacked(127 * 127 - 1), (Position{126, 126}));
    EXPECT_EQ(decodePacked(63 * 127 + 63), (Position{63, 63}));
}

TEST(RoomGeometryTest, PixelsPerMetreFollowTheRoomSize)
{
    // Setting 0 spreads 281 pixels over 4 metres and setting 60 over 10.
    EXPECT_DOUBLE_EQ(pixelsPerMetre(0), 281 / 4.0);
    EXPECT_DOUBLE_EQ(pixelsPerMetre(60), 281 / 10.0);
}

// ---- Room shape ---------------------------------------------------------------------------------------

TEST(RoomGeometryTest, RoomShapeGivesRectangleAndHalfRanges)
{
    struct Row {
        int shape;
        QRect rect;
        int lrHalf;
        int frHalf;
    };
    // Shape 30 is the full 281-pixel square. Higher values narrow the width and lower values
    // narrow the height, and each half range shrinks with its side.
    const Row rows[] = {
        {30, QRect(21, 21, 281, 281), 63, 63},
        {31, QRect(34, 21, 255, 281), 57, 63},
        {40, QRect(91, 21, 140, 281), 28, 63},
        {60, QRect(126, 21, 70, 281), 10, 63},
        {29, QRect(21, 34, 281, 255), 63, 57},
        {20, QRect(21, 91, 281, 140), 63, 28},
        {0, QRect(21, 126, 281, 70), 63, 10},
    };
    for (const Row& row : rows) {
        const RoomExtent room = roomExtent(row.shape);
        EXPECT_EQ(room.rect, row.rect) << row.shape;
        EXPECT_EQ(room.lrHalfRange, row.lrHalf) << row.shape;
        EXPECT_EQ(room.frHalfRange, row.frHalf) << row.shape;
    }
}

TEST(RoomGeometryTest, ShownPositionsStayInsideTheRoom)
{
    // Shape 60 has an LR half range of 10, so LR is kept to 63 ± 10 = 53..73, while FR keeps its
    // full range.
    const RoomExtent narrow = roomExtent(60);
    EXPECT_EQ(limitToRoom({100, 120}, narrow), (Position{73, 120}));
    EXPECT_EQ(limitToRoom({0, 0}, narrow), (Position{53, 0}));
    EXPECT_EQ(pixelX(limitToRoom({100, 63}, narrow).lr), 181) << "LR 100 is shown at x 181";
    // The square room limits nothing.
    EXPECT_EQ(limitToRoom({100, 120}, roomExtent(30)), (Position{100, 120}));
}

// ---- Angles and arrows --------------------------------------------------------------------------------

TEST(RoomGeometryTest, IntegerArcTangentCoversEveryQuadrant)
{
    struct Row {
        int y;
        int x;
        int degrees;
    };
    // Results are whole degrees in 0..359, counted from +x toward +y. (0, 0) gives 180, and
    // near-axis inputs such as (1, 10) round to 5.
    const Row rows[] = {
        {0, 5, 0},    {0, -5, 180},  {0, 0, 180},  {5, 5, 45},    {1, 10, 5},   {10, 1, 85},
        {5, -5, 135}, {1, -10, 175}, {10, -1, 95}, {-5, -5, 225}, {-1, -10, 185}, {-10, -1, 265},
        {-5, 5, 315}, {-10, 1, 275}, {-1, 10, 355}, {10, 0, 90},   {-10, 0, 270},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(arcTangent(row.y, row.x), row.degrees) << row.y << "," << row.x;
    }
}

TEST(RoomGeometryTest, RotationTurnsClockwiseOnScreen)
{
    struct Row {
        int a;
        int b;
        int c;
        QPoint result;
    };
    // An angle of 0 maps (0, 21) to (0, -21) and 180 leaves it unchanged, so the rotation works in
    // screen y, which grows downward.
    const Row rows[] = {
        {0, 21, 0, QPoint(0, -21)},   {0, 21, 180, QPoint(0, 21)},   {0, 21, 270, QPoint(-21, 0)},
        {0, 21, 90, QPoint(21, 0)},   {-3, 10, 180, QPoint(-3, 10)}, {3, 10, 180, QPoint(3, 10)},
        {3, 4, 90, QPoint(4, -3)},    {0, 21, 225, QPoint(-15, 15)}, {0, 0, 45, QPoint(0, 0)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rotate(row.a, row.b, row.c), row.result) << row.a << "," << row.b << "," << row.c;
    }
}

TEST(RoomGeometryTest, ArrowPointsFromThePointTowardItsDirection)
{
    struct Row {
        int direction;
        QPoint tip;
        QPoint left;
        QPoint right;
    };
    const QPoint at(100, 100);
    // The tip is 21 px from the point along the direction, and the barbs sit 10 px back and 3 px
    // to each side.
    const Row rows[] = {
        {0, QPoint(100, 121), QPoint(97, 110), QPoint(103, 110)},  // down, toward the rear
        {90, QPoint(79, 100), QPoint(90, 97), QPoint(90, 103)},    // left
        {180, QPoint(100, 79), QPoint(103, 90), QPoint(97, 90)},   // up, toward the front
        {270, QPoint(121, 100), QPoint(110, 103), QPoint(110, 97)}, // right
    };
    for (const Row& row : rows) {
        const auto arrow = directionArrow(at, row.direction);
        EXPECT_EQ(arrow[0], row.tip) << row.direction;
        EXPECT_EQ(arrow[1], row.left) << row.direction;
        EXPECT_EQ(arrow[2], row.right) << row.direction;
    }
}

TEST(RoomGeometryTest, BearingIsZeroUpAndClockwise)
{
    const QPoint centre(161, 161);
    // The bearing is 0 straight up and 90 to the right. Left gives -89, not 270, because the
    // result is rounded by adding a half and truncating.
    EXPECT_EQ(bearing(centre, {161, 100}), 0);
    EXPECT_EQ(bearing(centre, {200, 161}), 90);
    EXPECT_EQ(bearing(centre, {161, 200}), 180);
    EXPECT_EQ(bearing(centre, {100, 161}), -89) << "a half added, then truncated toward zero";
}

// ---- Automatic turning --------------------------------------------------------------------------------

TEST(RoomGeometryTest, AutoTurnStepsTowardTheHeadingOfTravel)
{
    struct Row {
        int direction;
        int moveLR;
        int moveFR;
        int turned;
    };
    // Each call turns only part of the way toward the heading of travel, at least one degree, and
    // stops on it.
    const Row rows[] = {
        {0, 10, 0, 338},   // facing the rear, moved toward +LR: 22 degrees toward 270
        {338, 10, 0, 321}, // the next refresh goes on toward 270
        {272, 10, 0, 271}, // a small difference still turns by one degree
        {270, 10, 0, 270}, // already facing the heading
        {0, 0, -10, 0},    // moving toward the rear while facing it
        {180, 0, -3, 194}, // facing the front, moving to the rear: the largest difference
    };
    for (const Row& row : rows) {
        EXPECT_EQ(autoTurn(row.direction, row.moveLR, row.moveFR), row.turned)
            << row.direction << " " << row.moveLR << "," << row.moveFR;
    }
}

TEST(RoomGeometryTest, AutoTurnWithoutMovementTurnsNothing)
{
    // No movement has no heading: the integer arc tangent of (0, 0) would read as 180 and turn the
    // point toward the rear of the screen's left.
    for (int direction : {0, 45, 90, 180, 270, 359}) {
        // With no movement, the direction passes through unchanged.
        EXPECT_EQ(autoTurn(direction, 0, 0), direction) << direction;
    }
}

// ---- Wall characteristic ------------------------------------------------------------------------------

TEST(RoomGeometryTest, FixedSquareRootApproximatesTheConsoleDistances)
{
    struct Row {
        int a;
        int b;
        int root;
    };
    // An integer approximation of sqrt(a² + b²). The loop keeps it within 1 of the truncated exact
    // value up to a = 3959 with b = 200.
    const Row rows[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 4, 5}, {6, 8, 10}, {10, 10, 14}, {300, 400, 500}};
    for (const Row& row : rows) {
        EXPECT_EQ(RoomGeometry::fixedSquareRoot(row.a, row.b), row.root) << row.a << "," << row.b;
    }
    for (int a = 0; a < 4000; a += 37) {
        const int exact = int(std::sqrt(double(a * a + 200 * 200)));
        ASSERT_NEAR(RoomGeometry::fixedSquareRoot(a, 200), exact, 1) << a;
    }
}

TEST(RoomGeometryTest, DistanceInCentimetresFollowsTheRoomSize)
{
    // At room size 0 the scale is 182, so one coordinate step is 3 cm and two steps are 6 cm.
    const int scale = RoomGeometry::centimetreScale(0);
    EXPECT_EQ(scale, 182);
    EXPECT_EQ(RoomGeometry::distanceCentimetres({63, 63}, {64, 63}, scale), 3) << "one step";
    EXPECT_EQ(RoomGeometry::distanceCentimetres({63, 63}, {63, 65}, scale), 6) << "two steps";
}

TEST(RoomGeometryTest, RelativeAngleStaysWithinHalfATurn)
{
    EXPECT_EQ(RoomGeometry::arcTangent(-10, 10), 315);
    // The result is folded into -180..179, as the loop over every seventh direction checks.
    EXPECT_EQ(RoomGeometry::relativeAngle({73, 53}, 350, {63, 63}), 145) << "the other 10 lower LR, 10 higher FR";
    for (int direction = 0; direction < 360; direction += 7) {
        const int angle = RoomGeometry::relativeAngle({20, 90}, direction, {100, 30});
        ASSERT_GE(angle, -180);
        ASSERT_LE(angle, 179);
    }
}

TEST(WallCharacterGeometryTest, SlopeEndsOnTheFloorOrAtTheRightBorder)
{
    struct Row {
        int level;
        int length;
        QPoint corner;
        QPoint end;
    };
    // corner is (7 + length, 107 - level). The slope end moves 2 * level / 3 further right onto
    // the floor at y 107, unless that passes x 108, where it stops on the border: for 60, 70 the
    // corner is at 77 and 77 + 40 = 117, so it is cut at 108, y 93.
    const Row rows[] = {
        {0, 0, QPoint(7, 107), QPoint(7, 107)},     // degenerate: a single point
        {60, 70, QPoint(77, 47), QPoint(108, 93)},  // 60 * 2/3 + 70 > 101: cut at the right border
        {30, 20, QPoint(27, 77), QPoint(47, 107)},  // 30 * 2/3 is exactly 20
        {1, 0, QPoint(7, 106), QPoint(7, 107)},
        {2, 0, QPoint(7, 105), QPoint(8, 107)},
        {0, 101, QPoint(108, 107), QPoint(108, 107)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WallCharacterGeometry::corner(row.level, row.length), row.corner) << row.level << "," << row.length;
        EXPECT_EQ(WallCharacterGeometry::slopeEnd(row.level, row.length), row.end) << row.level << "," << row.length;
    }
    // With length 0 even level 127 ends at 7 + 84 = 91, so the border is never reached.
    for (int level = 0; level <= 127; ++level) {
        ASSERT_EQ(WallCharacterGeometry::slopeEnd(level, 0).x(), 7 + 2 * level / 3) << level;
    }
}

TEST(WallCharacterGeometryTest, HandleIsTheNineByNineSquareAroundTheCorner)
{
    // The 9 × 9 square is centred on corner (27, 77), so it starts at (23, 73) and its last column
    // and row are 31 and 81.
    const QRect handle = WallCharacterGeometry::handleRect(30, 20);
    EXPECT_EQ(handle, QRect(23, 73, 9, 9));
    EXPECT_EQ(handle.center(), WallCharacterGeometry::corner(30, 20));
    EXPECT_TRUE(handle.contains(31, 81)) << "edges belong to it";
    EXPECT_FALSE(handle.contains(32, 77));
}
