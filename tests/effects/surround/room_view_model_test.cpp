/*
 * Tests RoomViewModel on its own. refresh(values, mayTurn) clamps and decodes positions, maps them
 * to pixels, decides which path points and arrows exist, keeps a travel history and returns any
 * auto-turns it makes. squareRoom() builds the shared starting array, and each test changes a few
 * entries and refreshes. Selection, press and drag targets can be set before a refresh or after
 * it, and they change what refresh and renewMovedPoints keep.
 */
#include "effects/surround/room_view_model.h"

#include <gtest/gtest.h>

using RoomGeometry::Position;
using Model = RoomViewModel;

namespace {

// A square room with the source at the centre facing the rear, the listener in front of it, and
// the source travelling along a path with both keys.
Model::Parameters squareRoom()
{
    // As these tests use them: 1–2 are the source's LR/FR, 3 its direction, 4 whether it has one,
    // 5–6 the listener's LR/FR, 7 its direction, 9 the size step, 10 the shape, 19 what travels,
    // 22–23 the key times and 30–32 the packed path points.
    Model::Parameters values;
    values[1] = 63;
    values[2] = 63;
    values[3] = 0;
    values[4] = 1;
    values[5] = 63;
    values[6] = 100;
    values[7] = 180;
    values[9] = 20;
    values[10] = 30;
    values[19] = Model::kSourceTravels;
    values[22] = 100;
    values[23] = 200;
    values[30] = 10 * 127 + 20;
    values[31] = 30 * 127 + 40;
    values[32] = 50 * 127 + 60;
    return values;
}

} // namespace

TEST(RoomViewModelTest, NothingCountsAsLoadedBeforeTheFirstRefresh)
{
    Model model;
    EXPECT_FALSE(model.loaded());
    model.refresh(squareRoom(), true);
    EXPECT_TRUE(model.loaded());
}

TEST(RoomViewModelTest, PositionsAreDecodedAndMappedToPixels)
{
    Model model;
    Model::Parameters values = squareRoom();
    // LR 127 and FR 200 are both above 126 and are used as 126.
    values[1] = 127;
    values[2] = 200;
    values[30] = 0;
    // 127 × 127 − 1 = 16128 = 126 × 127 + 126, so the value decodes to (126, 126).
    values[31] = 127 * 127 - 1;
    model.refresh(values, false);
    EXPECT_EQ(model.storedPosition(Model::kSource), (Position{126, 126})) << "values above 126 are used as 126";
    EXPECT_EQ(model.values()[1], 126);
    EXPECT_EQ(model.shownPosition(Model::kStart), (Position{0, 0}));
    // 161 − 2 × 63 = 35 and 161 + 2 × 63 = 287, so (0, 0) lies at the rear left.
    EXPECT_EQ(model.pixel(Model::kStart), QPoint(35, 287)) << "rear left corner";
    EXPECT_EQ(model.shownPosition(Model::kKey1), (Position{126, 126}));
    EXPECT_EQ(model.pixel(Model::kKey1), QPoint(287, 35));
    EXPECT_EQ(model.shownPosition(Model::kKey2), (Position{50, 60}));
    // Size step 20 spreads 6 m over the 281-pixel field.
    EXPECT_DOUBLE_EQ(model.pixelsPerMetre(), 281 / 6.0);
}

TEST(RoomViewModelTest, NarrowRoomShowsTheSourceInsideAndKeepsItsStoredPosition)
{
    Model model;
    Model::Parameters values = squareRoom();
    values[10] = 60;
    values[1] = 100;
    values[30] = 100 * 127 + 63;
    model.refresh(values, false);
    // Shape 60 allows LR only from 63 − 10 to 63 + 10, so LR 100 is shown as 73.
    EXPECT_EQ(model.room().lrHalfRange, 10);
    EXPECT_EQ(model.storedPosition(Model::kSource).lr, 100);
    EXPECT_EQ(model.shownPosition(Model::kSource).lr, 73);
    EXPECT_EQ(model.pixel(Model::kSource).x(), 181) << "LR 100 shown at x 181";
    EXPECT_EQ(model.storedPixel(Model::kSource).x(), RoomGeometry::pixelX(100));
    EXPECT_EQ(model.shownPosition(Model::kStart).lr, 100) << "path positions are not limited";
    EXPECT_EQ(model.markPosition(Model::kSource).lr, 100) << "marks keep the stored position";
}

TEST(RoomViewModelTest, PathAndKeysFollowTheTravellingPointAndKeyTimes)
{
    struct Row {
        int travelling;
        int key1Time;
        int key2Time;
        bool start;
        bool key1;
        bool key2;
    };
    // The start shows whenever something travels, and a key shows when its time is non-zero. Key 2
    // is also hidden in the row where its time equals key 1's.
    const Row rows[] = {
        {Model::kSourceTravels, 100, 200, true, true, true},
        {Model::kListenerTravels, 100, 100, true, true, false},
        {Model::kSourceTravels, 0, 200, true, false, true},
        {Model::kSourceTravels, 0, 0, true, false, false},
        {Model::kNothingTravels, 100, 200, false, false, false},
    };
    for (const Row& row : rows) {
        Model model;
        Model::Parameters values = squareRoom();
        values[19] = row.travelling;
        values[22] = row.key1Time;
        values[23] = row.key2Time;
        // Every point is selected before the refresh so the loop below can check which ones the
        // refresh deselects.
        for (int item = 0; item < Model::kPointCount; ++item) {
            model.setSelected(item, true);
        }
        model.refresh(values, false);
        EXPECT_TRUE(model.visible(Model::kSource));
        EXPECT_TRUE(model.visible(Model::kListener));
        EXPECT_EQ(model.visible(Model::kStart), row.start) << row.travelling << " " << row.key1Time << " " << row.key2Time;
        EXPECT_EQ(model.visible(Model::kKey1), row.key1) << row.travelling << " " << row.key1Time;
        EXPECT_EQ(model.visible(Model::kKey2), row.key2) << row.travelling << " " << row.key2Time;
        for (int item = Model::kStart; item < Model::kPointCount; ++item) {
            EXPECT_EQ(model.selected(item), model.visible(item)) << "an unused point is deselected: " << item;
        }
    }
}

TEST(RoomViewModelTest, ArrowsAreBuiltForTheirConditions)
{
    struct Row {
        int sourceHasDirection;
        int travelling;
        int sourceMode;
        int listenerMode;
        bool source;
        bool start;
    };
    // The source's arrow follows parameter 4. The start's arrow appears only in rows where the
    // travelling item's mode is 1 and, for the source, parameter 4 is set.
    const Row rows[] = {
        {1, Model::kSourceTravels, 1, 0, true, true},     {0, Model::kSourceTravels, 0, 1, false, false},
        {1, Model::kListenerTravels, 0, 1, true, true},   {1, Model::kListenerTravels, 1, 2, true, false},
        {1, Model::kNothingTravels, 1, 1, true, false},
    };
    for (const Row& row : rows) {
        Model model;
        Model::Parameters values = squareRoom();
        values[4] = row.sourceHasDirection;
        values[19] = row.travelling;
        values[13] = row.sourceMode;
        values[14] = row.listenerMode;
        values[18] = 90;
        model.refresh(values, false);
        EXPECT_EQ(model.hasArrow(0), row.source);
        EXPECT_TRUE(model.hasArrow(1)) << "the listener always has its arrow";
        EXPECT_EQ(model.hasArrow(2), row.start) << row.travelling << " " << row.sourceMode << " " << row.listenerMode;
    }
    Model model;
    model.refresh(squareRoom(), false);
    const QPoint source = model.pixel(Model::kSource);
    // Arrow tips sit 21 pixels out: direction 0 points down the screen and 180 points up.
    EXPECT_EQ(model.arrow(0)[0], source + QPoint(0, 21)) << "direction 0 points down";
    const QPoint listener = model.pixel(Model::kListener);
    EXPECT_EQ(model.arrow(1)[0], listener + QPoint(0, -21)) << "direction 180 points up";
}

TEST(RoomViewModelTest, AutoTurnFollowsTheWorkedExampleAndKeepsTurning)
{
    Model model;
    Model::Parameters values = squareRoom();
    values[13] = 1;
    values[3] = 0;
    // The first refresh only records the position, because a heading needs two positions.
    EXPECT_TRUE(model.refresh(values, true).empty()) << "no history yet: nothing to turn toward";
    EXPECT_EQ(model.historyCount(Model::kSource), 1);

    values[1] = 73;
    const auto first = model.refresh(values, true);
    // The source moves from (63, 63) to (73, 63), heading right (270), and the direction turns
    // only part of the way from 0, to 338.
    ASSERT_EQ(first, (std::vector<Model::Turn>{{Model::kSource, 338}}));
    EXPECT_EQ(model.values()[3], 338) << "the model shows its own turn";

    values[3] = 338;
    values[1] = 74;
    const auto second = model.refresh(values, true);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_LT(second[0].direction, 338);
    EXPECT_GT(second[0].direction, 270) << "still turning toward facing right";
}

TEST(RoomViewModelTest, AutoTurnOnlyForModeOneAndOnlyWhenAllowed)
{
    for (bool mayTurn : {false, true}) {
        for (int mode : {0, 1, 2}) {
            Model model;
            Model::Parameters values = squareRoom();
            values[13] = mode;
            values[14] = mode;
            model.refresh(values, mayTurn);
            values[1] = 73;
            values[5] = 73;
            const auto turns = model.refresh(values, mayTurn);
            // Turns are made only for mode 1 with mayTurn, and then both moved items turn.
            EXPECT_EQ(turns.size(), mayTurn && mode == 1 ? 2u : 0u) << mayTurn << " mode " << mode;
            EXPECT_EQ(model.historyCount(Model::kSource), 2) << "the history is kept in every case";
        }
    }
}

TEST(RoomViewModelTest, AutoTurnBackAtTheOldestPositionTurnsNothing)
{
    // Out and back again: the position differs from the newest entry but equals the oldest, so
    // there is no movement and no heading to turn toward.
    Model model;
    Model::Parameters values = squareRoom();
    values[13] = 1;
    values[3] = 100;
    model.refresh(values, true);
    values[1] = 70;
    const auto out = model.refresh(values, true);
    ASSERT_EQ(out.size(), 1u);
    values[3] = out[0].direction;
    values[1] = 63;
    EXPECT_TRUE(model.refresh(values, true).empty());
    EXPECT_EQ(model.values()[3], out[0].direction);
}

TEST(RoomViewModelTest, TravelHistoryKeepsTheLastFourDistinctPositions)
{
    Model model;
    Model::Parameters values = squareRoom();
    values[13] = 1;
    values[3] = 270;
    // The repeated 63 counts once, so the six distinct positions from 63 to 68 leave the last
    // four, from 65 to 68.
    for (int lr : {63, 63, 64, 65, 66, 67, 68}) {
        values[1] = lr;
        model.refresh(values, false);
    }
    EXPECT_EQ(model.historyCount(Model::kSource), 4);
    // Facing right and moving right from the oldest kept entry (65) to 69: nothing to turn.
    values[1] = 69;
    EXPECT_TRUE(model.refresh(values, true).empty());
    // Moving up from the oldest kept entry (66, 63) to (69, 80): heading mostly to the front.
    values[2] = 80;
    const auto turns = model.refresh(values, true);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_LT(turns[0].direction, 270) << "turning toward the front (180)";
}

TEST(RoomViewModelTest, TransformCentreFollowsTheSelection)
{
    struct Row {
        bool source;
        bool listener;
        bool path;
        int travelling;
        Position centre;
    };
    const Position listener{63, 100};
    const Position source{40, 30};
    const Position field{63, 63};
    // A lone source or lone listener turns about the other item. A path selected with the item
    // that travels on it turns about the other item. Any mix of both sides, or an empty selection,
    // uses the field's centre.
    const Row rows[] = {
        {true, false, false, Model::kSourceTravels, listener},
        {true, false, true, Model::kListenerTravels, field},
        {true, false, true, Model::kSourceTravels, listener},
        {false, true, false, Model::kSourceTravels, source},
        {false, true, true, Model::kSourceTravels, field},
        {false, false, true, Model::kSourceTravels, listener},
        {false, false, true, Model::kListenerTravels, source},
        {true, true, false, Model::kSourceTravels, field},
        {false, false, false, Model::kSourceTravels, field},
    };
    for (const Row& row : rows) {
        Model model;
        Model::Parameters values = squareRoom();
        values[1] = 40;
        values[2] = 30;
        values[19] = row.travelling;
        model.setSelected(Model::kSource, row.source);
        model.setSelected(Model::kListener, row.listener);
        model.setSelected(Model::kStart, row.path);
        model.refresh(values, false);
        EXPECT_EQ(model.transformCentre().coordinate, row.centre)
            << row.source << row.listener << row.path << " " << row.travelling;
    }
    Model model;
    model.refresh(squareRoom(), false);
    // The field's centre (63, 63) lies at pixel (161, 161).
    EXPECT_EQ(model.transformCentre().pixel, QPoint(161, 161));
}

TEST(RoomViewModelTest, MovedPointsRenewTheirEditOriginsUnlessDragged)
{
    Model model;
    Model::Parameters values = squareRoom();
    model.setSelected(Model::kSource, true);
    model.setSelected(Model::kListener, true);
    model.refresh(values, false);
    // This takes the origins for the first positions before both items move.
    model.renewMovedPoints();
    model.setPressTarget(Model::kSource);
    // Dragging the stored listener keeps its transform set at the old (63, 100) while the source's
    // is renewed to (70, 63).
    model.setDragTarget(Model::kStoredListener);

    values[1] = 70;
    values[5] = 20;
    model.refresh(values, false);
    model.renewMovedPoints();
    EXPECT_EQ(model.origins()[Model::kSource].coordinate, (Position{70, 63}));
    EXPECT_EQ(model.transformSet()[Model::kSource].coordinate, (Position{70, 63}));
    EXPECT_EQ(model.transformSnapshot()[Model::kSource].coordinate, (Position{70, 63}));
    EXPECT_EQ(model.transformSet()[Model::kListener].coordinate, (Position{63, 100}))
        << "the listener's stored position is being dragged";
    // renewMovedPoints is expected to clear the press target.
    EXPECT_EQ(model.pressTarget(), Model::kNoTarget);
}
