/*
 * Tests the circle-spread and line-stretch animations against a fake clock. Each test points the
 * animation at the fixture's now with useClock, starts it with a duration, a geometry and a
 * direction, then draws it on a black canvas; drawOn reports whether any pixel was painted. The
 * position in milliseconds moves forward or back as now advances, and lastFrame tells which frame
 * was drawn. An animation stops once it draws the last frame of its direction, so the next draw
 * paints nothing.
 */
#include "effects/surround/doppler/circle_spread_animation.h"
#include "effects/surround/doppler/line_stretch_animation.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace AutoDopplerHelpers;

namespace {

const QColor kYellow(255, 255, 0);

// An owner widget, a test clock and a canvas to draw the frames on.
class AnimationTest : public ::testing::Test {
protected:
    template <typename Animation>
    void useClock(Animation& animation)
    {
        // The animation reads its time from the fixture's now, so tests step it by adding
        // milliseconds.
        animation.setClock([this] { return now; });
    }

    // Draws the current frame on a cleared canvas; answers whether anything was painted.
    bool drawOn(CAnimation& animation)
    {
        // Clearing to black before each draw means any non-black pixel was painted by this frame.
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        animation.draw(&painter);
        painter.end();
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                if (canvas.pixel(x, y) != qRgb(0, 0, 0)) {
                    return true;
                }
            }
        }
        return false;
    }

    QWidget owner;
    qint64 now = 1000;
    // 120×120 holds the largest circle, radius 46 around (60, 60).
    QImage canvas{120, 120, QImage::Format_RGB32};
};

} // namespace

TEST_F(AnimationTest, ForwardSpreadStartsAtRadiusOneAndEndsAtTheLargest)
{
    CCircleSpreadAnimation spread(&owner, kYellow, 1);
    useClock(spread);
    // 46 frames over 150 ms, growing outward because reverse is false.
    spread.animate(150, QPoint(60, 60), 46, false);
    ASSERT_TRUE(spread.isRunning());
    EXPECT_EQ(spread.frameCount(), 46);

    ASSERT_TRUE(drawOn(spread));
    EXPECT_EQ(spread.lastFrame(), 0);
    // Frame 0 has radius 1: the pixel one to the right of centre is lit, five to the right is not.
    EXPECT_EQ(canvas.pixel(61, 60), kYellow.rgb()) << "a circle of radius 1";
    EXPECT_NE(canvas.pixel(66, 60), kYellow.rgb());

    // 149 of 150 ms × 46 frames is 45.7, which gives frame 45, the last one.
    now += 149;
    drawOn(spread);
    EXPECT_EQ(spread.lastFrame(), 45) << "the last frame comes shortly before the duration";
    EXPECT_EQ(canvas.pixel(60 + 46, 60), kYellow.rgb());
    EXPECT_FALSE(spread.isRunning()) << "the last frame of its direction ends it";
    EXPECT_FALSE(drawOn(spread)) << "the next repaint shows the owner's resting picture";
}

TEST_F(AnimationTest, ReversedHalfWayTheSpreadShrinksFromWhereItStands)
{
    CCircleSpreadAnimation spread(&owner, kYellow, 1);
    useClock(spread);
    spread.animate(150, QPoint(60, 60), 46, false);
    // 70 of 150 ms × 46 is 21.5, giving frame 21.
    now += 70;
    drawOn(spread);
    EXPECT_EQ(spread.lastFrame(), 21);

    // Reversing while running keeps position 70 and counts down from there.
    spread.animate(150, QPoint(60, 60), 46, true);
    EXPECT_EQ(spread.position(), 70) << "a running animation keeps its position";
    // 25 ms later the position is 45 ms, and 45/150 × 46 = 13.8 gives frame 13.
    now += 25;
    drawOn(spread);
    EXPECT_EQ(spread.position(), 45);
    EXPECT_EQ(spread.lastFrame(), 13) << "shrinking, never jumping to the largest radius";
    // Another 60 ms would pass zero, so the position stops at 0, frame 0 is drawn, and the run
    // ends.
    now += 60;
    drawOn(spread);
    EXPECT_EQ(spread.lastFrame(), 0);
    EXPECT_FALSE(spread.isRunning());
}

TEST_F(AnimationTest, ReverseStartOnAnIdleAnimationBeginsAtTheLastFrame)
{
    CLineStretchAnimation stretch(&owner, kYellow, 1);
    useClock(stretch);
    // The line from x 10 to 56 is 46 long, which gives 46 frames; starting reversed while idle
    // begins at the full line.
    stretch.animate(150, QPoint(10, 10), QPoint(56, 10), true);
    ASSERT_EQ(stretch.frameCount(), 46);
    drawOn(stretch);
    EXPECT_EQ(stretch.lastFrame(), 45);
    EXPECT_EQ(canvas.pixel(56, 10), kYellow.rgb()) << "the full line";
    EXPECT_TRUE(stretch.isRunning());
    now += 150;
    drawOn(stretch);
    EXPECT_EQ(stretch.lastFrame(), 0);
    EXPECT_FALSE(stretch.isRunning());
}

TEST_F(AnimationTest, ALongPauseJumpsTowardTheEnd)
{
    CCircleSpreadAnimation spread(&owner, kYellow, 1);
    useClock(spread);
    // With 23 frames, a 5000 ms gap clamps the position to the 150 ms duration, so frame 22 is
    // drawn and the run ends.
    spread.animate(150, QPoint(60, 60), 23, false);
    drawOn(spread);
    now += 5000;
    drawOn(spread);
    EXPECT_EQ(spread.position(), 150);
    EXPECT_EQ(spread.lastFrame(), 22);
    EXPECT_FALSE(spread.isRunning());
}

TEST_F(AnimationTest, StartingAgainInTheSameDirectionGoesOn)
{
    CCircleSpreadAnimation spread(&owner, kYellow, 1);
    useClock(spread);
    spread.animate(150, QPoint(60, 60), 46, false);
    now += 60;
    drawOn(spread);
    // Starting again in the same direction keeps position 60 instead of restarting at 0.
    spread.animate(150, QPoint(60, 60), 46, false);
    EXPECT_EQ(spread.position(), 60);
}

TEST_F(AnimationTest, IdleAnimationDrawsNothing)
{
    CCircleSpreadAnimation spread(&owner, kYellow, 1);
    useClock(spread);
    EXPECT_FALSE(spread.isRunning());
    EXPECT_FALSE(drawOn(spread));
}

TEST_F(AnimationTest, LineWithFewerThanTwoFramesDrawsOnceAndStops)
{
    struct Case {
        QPoint from;
        QPoint to;
        int frames;
        bool reverse;
    };
    // Lengths 0, 1 and 1.41 give 0 or 1 frames, and this holds in both directions.
    const Case cases[] = {
        {QPoint(30, 30), QPoint(30, 30), 0, false},
        {QPoint(30, 30), QPoint(31, 31), 1, false},
        {QPoint(30, 30), QPoint(30, 30), 0, true},
        {QPoint(30, 30), QPoint(31, 30), 1, true},
    };
    for (const Case& c : cases) {
        CLineStretchAnimation stretch(&owner, kYellow, 1);
        useClock(stretch);
        stretch.animate(150, c.from, c.to, c.reverse);
        EXPECT_EQ(stretch.frameCount(), c.frames);
        EXPECT_TRUE(drawOn(stretch)) << c.frames << " frames: drawn once";
        // The end point is lit, so the single draw shows the whole line.
        EXPECT_EQ(canvas.pixel(c.to), kYellow.rgb()) << "the whole short line";
        EXPECT_FALSE(stretch.isRunning()) << c.frames << " frames: ended";
        EXPECT_FALSE(drawOn(stretch));
    }
}

TEST_F(AnimationTest, StretchRoundsTheMovingEndWithHalvesDown)
{
    CLineStretchAnimation stretch(&owner, kYellow, 1);
    useClock(stretch);
    // Frame k places the moving end k/(frames − 1) of the way along, so frame 1 of 3 lands halfway
    // at (1.5, 0.5).
    stretch.animate(150, QPoint(0, 0), QPoint(3, 1), false); // length 3.16: 3 frames
    ASSERT_EQ(stretch.frameCount(), 3);
    EXPECT_EQ(stretch.movingEnd(0), QPoint(0, 0));
    EXPECT_EQ(stretch.movingEnd(1), QPoint(1, 0)) << "(1.5, 0.5) rounds down at one half";
    EXPECT_EQ(stretch.movingEnd(2), QPoint(3, 1));

    stretch.animate(150, QPoint(0, 0), QPoint(-7, 0), false); // 7 frames, t = 1/6, 2/6 ...
    EXPECT_EQ(stretch.movingEnd(1), QPoint(-1, 0)) << "-1.17 to the nearest";
    // Halves round toward negative infinity: -3.5 goes to -4, not -3.
    EXPECT_EQ(stretch.movingEnd(3), QPoint(-4, 0)) << "-3.5 floors to -4";
}
