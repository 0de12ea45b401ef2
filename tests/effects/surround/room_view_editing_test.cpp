/*
 * Tests RoomViewEditing's functions, which turn gestures on a RoomViewModel into parameter writes.
 * They move, scale and rotate the selection while keeping every coordinate within 0 to 126,
 * convert pointer offsets and drag distances, turn direction arrows toward the pointer, and derive
 * the room shape from a corner drag. The fixture fills a Parameters array for a square room with
 * the source travelling through the start and key 1. Before each edit function is called, select()
 * runs refresh, then selection, then renewTransformSet, then recordOrigins. Results are compared
 * as Writes, each a parameter number and value.
 */
#include "effects/surround/room_view_editing.h"

#include <gtest/gtest.h>

namespace room_view_editing_test {

using Model = RoomViewModel;
using RoomGeometry::Position;
using namespace RoomViewEditing;

namespace {

int packed(int lr, int fr)
{
    return lr * 127 + fr;
}

// A square room with the source travelling along start and key 1.
class RoomViewEditingTest : public ::testing::Test {
protected:
    RoomViewEditingTest()
    {
        values[9] = 0;
        values[10] = 30;
        values[19] = Model::kSourceTravels;
        values[22] = 10;
        values[30] = packed(63, 100);
        values[31] = packed(63, 110);
        values[32] = packed(63, 110);
        place(Model::kSource, {63, 90});
        place(Model::kListener, {63, 63});
    }

    void place(int item, Position at)
    {
        // The source's LR and FR are parameters 1 and 2, and the listener's are 5 and 6.
        const int lr = item == Model::kSource ? 1 : 5;
        values[lr] = at.lr;
        values[lr + 1] = at.fr;
    }

    // Refreshes the model and starts an edit of the given points.
    void select(std::initializer_list<int> items)
    {
        // The refresh comes before selection because a refresh deselects points that are not in
        // use.
        model.refresh(values, false);
        for (int item : items) {
            model.setSelected(item, true);
        }
        model.renewTransformSet();
        // The edit origins are recorded for a pointer at (161, 100).
        model.recordOrigins(QPoint(161, 100));
    }

    Model::Parameters values;
    Model model;
};

} // namespace

TEST_F(RoomViewEditingTest, MoveIsLimitedSoThatEverySelectedPointStaysOnTheField)
{
    place(Model::kSource, {120, 63});
    values[31] = packed(10, 110);
    select({Model::kSource, Model::kKey1});
    const Writes writes = moveSelection(model, 10, 0);
    const Writes expected = {{1, 126}, {2, 63}, {31, packed(16, 110)}};
    // Moving +10 is cut to +6 because the source's LR of 120 reaches 126. Key 1 then moves by the
    // same 6, from 10 to 16, and the source's unchanged FR is written too.
    EXPECT_EQ(writes, expected) << "both move by 6, the source's room to the edge";
    // Moving −200 is cut to −10 by key 1 reaching 0, so the source goes to 110.
    EXPECT_EQ(moveSelection(model, -200, 0), (Writes{{1, 110}, {2, 63}, {31, packed(0, 110)}}));
    EXPECT_TRUE(moveSelection(model, 0, 0).empty()) << "nothing differs, nothing is written";
}

TEST_F(RoomViewEditingTest, PointerOffsetBecomesCoordinateSteps)
{
    // Two pixels make one step, so 10 pixels to the right gives LR +5, and y is inverted.
    EXPECT_EQ(moveOffset(QPoint(100, 100), QPoint(110, 100)), QPoint(5, 0));
    EXPECT_EQ(moveOffset(QPoint(100, 100), QPoint(100, 90)), QPoint(0, 5)) << "up is toward the front";
    // A one-pixel offset is half a step and is expected to give 0.
    EXPECT_EQ(moveOffset(QPoint(100, 100), QPoint(99, 101)), QPoint(0, 0)) << "rounded to the nearest step";
}

TEST_F(RoomViewEditingTest, NegativeScaleCollapsesSeveralPointsOntoTheCentre)
{
    place(Model::kSource, {90, 90});
    place(Model::kListener, {40, 30});
    select({Model::kSource, Model::kListener});
    ASSERT_EQ(model.transformCentre().coordinate, (Position{63, 63}));
    // With both items selected the centre is the field's centre, and a negative factor puts both
    // on it.
    EXPECT_EQ(scaleSelection(model, -0.7), (Writes{{1, 63}, {2, 63}, {5, 63}, {6, 63}}));
}

TEST_F(RoomViewEditingTest, NegativeScaleTakesASinglePointThroughTheCentre)
{
    place(Model::kSource, {83, 63});
    select({Model::kSource});
    ASSERT_EQ(model.transformCentre().coordinate, (Position{63, 63})) << "the listener is the centre";
    // With the listener at (63, 63) as the centre, LR 83 is 20 from it: a factor of −1 gives 63 −
    // 20 = 43, and a factor of 2 gives 63 + 40 = 103.
    EXPECT_EQ(scaleSelection(model, -1.0), (Writes{{1, 43}, {2, 63}}));
    EXPECT_EQ(scaleSelection(model, 2.0), (Writes{{1, 103}, {2, 63}}));
}

TEST_F(RoomViewEditingTest, ScaleBeyondTheFieldIsReducedToStayOnIt)
{
    place(Model::kSource, {83, 63});
    select({Model::kSource});
    // A factor of 10 would put LR at 263, so it is reduced until LR lands between 120 and 126.
    const Writes writes = scaleSelection(model, 10.0);
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_GE(writes[0].value, 120);
    EXPECT_LE(writes[0].value, 126);
}

TEST_F(RoomViewEditingTest, DragScaleFactorProjectsThePointerOnTheCentreLine)
{
    const QPoint centre(161, 161);
    // The pointer moves from 50 to 100 pixels out along the line from the centre, which gives a
    // factor of 100 / 50 = 2.
    EXPECT_DOUBLE_EQ(*dragScaleFactor(QPoint(211, 161), centre, QPoint(211, 161), QPoint(261, 161)), 2.0);
    EXPECT_NEAR(*dragScaleFactor(QPoint(211, 161), centre, QPoint(211, 161), QPoint(211, 211)), 1.0, 1e-9)
        << "moving across the line does not scale";
    // The reference point is 7 pixels from the centre, inside the 9-pixel limit, so no factor is
    // returned.
    EXPECT_FALSE(dragScaleFactor(QPoint(168, 161), centre, QPoint(168, 161), QPoint(200, 161)))
        << "a reference within 9 pixels of the centre";
}

TEST_F(RoomViewEditingTest, RotationStopsAtTheLastDegreeOnTheField)
{
    // At (120, 120) the source is near the corner, so a 30-degree turn is cut to the largest step
    // that keeps both coordinates on the field.
    place(Model::kSource, {120, 120});
    select({Model::kSource});
    const Rotation rotation = rotateSelection(model, 30);
    ASSERT_GT(rotation.step, 0);
    ASSERT_LT(rotation.step, 30);
    ASSERT_EQ(rotation.writes.size(), 2U);
    for (const Write& write : rotation.writes) {
        EXPECT_GE(write.value, 0);
        EXPECT_LE(write.value, 126);
    }
    // This repeats the turn one degree further from the source's offset to the centre and shows
    // that it would leave 0 to 126.
    const QPoint beyond = RoomGeometry::rotate(120 - 63, 63 - 120, rotation.step + 1);
    const Position next{63 - beyond.x(), 63 + beyond.y()};
    EXPECT_TRUE(next.lr < 0 || next.lr > 126 || next.fr < 0 || next.fr > 126) << "one more degree leaves the field";
    EXPECT_TRUE(rotateSelection(model, 0).writes.empty());
}

TEST_F(RoomViewEditingTest, RotationTurnsClockwiseOnScreen)
{
    place(Model::kSource, {63, 93});
    select({Model::kSource});
    const Rotation rotation = rotateSelection(model, 90);
    EXPECT_EQ(rotation.step, 90);
    // The source 30 steps in front of the centre ends 30 steps to its right.
    EXPECT_EQ(rotation.writes, (Writes{{1, 93}, {2, 63}})) << "from the front to the right";
}

TEST_F(RoomViewEditingTest, RotationKeyStepIsFiniteNearTheCentre)
{
    struct Row {
        double distance;
        int step;
    };
    // Below a distance of 1 the step is 0, and it falls as the distance grows: 115 at 1, 11 at 10,
    // 2 at 60 and 1 at 200.
    const Row rows[] = {{0.0, 0}, {0.9, 0}, {1.0, 115}, {10.0, 11}, {60.0, 2}, {200.0, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(rotationKeyStep(row.distance), row.step) << row.distance;
    }
}

TEST_F(RoomViewEditingTest, ArrowTurnsTowardThePointer)
{
    select({});
    const QPoint source = model.pixel(Model::kSource);
    struct Row {
        QPoint offset;
        int direction;
    };
    // A pointer above the item gives 180, to the right 270, below 0 and to the left 90.
    const Row rows[] = {{{0, -50}, 180}, {{50, 0}, 270}, {{0, 50}, 0}, {{-50, 0}, 90}};
    for (const Row& row : rows) {
        // Each direction starts one degree off so that a write is always due.
        values[3] = (row.direction + 1) % 360;
        model.refresh(values, false);
        EXPECT_EQ(turnArrowToPointer(model, 0, source + row.offset), (Write{3, row.direction})) << row.direction;
    }
    values[3] = 270;
    model.refresh(values, false);
    EXPECT_FALSE(turnArrowToPointer(model, 0, source + QPoint(50, 0))) << "already pointing there";
    // Arrow 1 is the listener's, and its direction is parameter 7.
    EXPECT_EQ(turnArrowToPointer(model, 1, model.pixel(Model::kListener) + QPoint(0, -30)), (Write{7, 180}));
}

TEST_F(RoomViewEditingTest, RoomCornerDragGivesTheShape)
{
    select({});
    struct Row {
        QPoint pointer;
        QPoint signs;
        int shape;
    };
    // Pointer offsets from the centre at 161: LR and FR ratios give shapes 20, 40, 0 and 60, and
    // mirrored signs give the same shape. An offset too close on one axis, a pointer outside the
    // signed quadrant, or equal offsets (the room is already shape 30) give no write.
    const Row rows[] = {
        {{161 + 40, 161 + 20}, {1, 1}, 20},
        {{161 + 20, 161 + 40}, {1, 1}, 40},
        {{161 - 40, 161 - 20}, {-1, -1}, 20},
        {{161 + 140, 161 + 11}, {1, 1}, 0},
        {{161 + 11, 161 + 140}, {1, 1}, 60},
        {{161 + 10, 161 + 40}, {1, 1}, -1},
        {{161 + 40, 161 - 40}, {1, 1}, -1},
        {{161 + 40, 161 + 40}, {1, 1}, -1},
    };
    for (const Row& row : rows) {
        const auto write = dragRoomShape(model, row.pointer, row.signs);
        if (row.shape < 0) {
            EXPECT_FALSE(write) << row.pointer.x() << "," << row.pointer.y();
        } else {
            EXPECT_EQ(write, (Write{10, row.shape})) << row.pointer.x() << "," << row.pointer.y();
        }
    }
}

} // namespace room_view_editing_test
