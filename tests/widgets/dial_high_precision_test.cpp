/*
 * Drives CDialHighPrecision and CDialSwitch with synthetic mouse and key events, then checks the
 * values, drag state and signals that follow. A typed fixture creates a parent window and sets the
 * dial's geometry to (20, 20), 40 x 40. Its helpers turn a pointer angle into a point and send
 * press, move and release events there through sendMouse. Each test sets range, value and options
 * first, then presses, moves and releases in that order. The last test checks the switch image
 * index as a plain function, with no widget.
 */
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_image_index.h"
#include "widgets/controls/dials/dial_switch.h"

#include "control_test_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ControlTest;

namespace {

// A dial at (20, 20) of its window, 40 x 40, turning about its centre.
template <class Dial>
class DialFixture : public ::testing::Test {
protected:
    DialFixture()
    {
        window.resize(100, 100);
        // The window is passed as the dial's parent, so the dial is not deleted separately here.
        dial = new Dial(&window, "Dial");
        dial->setGeometry(20, 20, 40, 40);
    }

    // Far from the centre, so that whole pixels turn the angle by less than a tenth of a degree.
    static QPointF at(double degrees, double radius = 1000)
    {
        // Angle 0 points straight up and positive angles run clockwise on the screen, because y
        // grows downward: 90 degrees gives (1020, 20), directly right of the dial's centre (20,
        // 20) in its own coordinates.
        const double r = degrees * DialAngleTracker::kRadiansPerDegree;
        return {20 + radius * std::sin(r), 20 - radius * std::cos(r)};
    }
    void press(double degrees, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A press carries the left button both as the button that changed and in the buttons held.
        sendMouse(dial, QEvent::MouseButtonPress, at(degrees), Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move(double degrees, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A move reports no changed button but the left button still held, as during a drag.
        sendMouse(dial, QEvent::MouseMove, at(degrees), Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(double degrees)
    {
        // A release reports the left button as changed and nothing held; it carries no modifiers.
        sendMouse(dial, QEvent::MouseButtonRelease, at(degrees), Qt::LeftButton, Qt::NoButton);
    }

    QWidget window;
    Dial* dial = nullptr;
};

using HighPrecisionTest = DialFixture<CDialHighPrecision>;
using SwitchTest = DialFixture<CDialSwitch>;

} // namespace

// Angles are wrapped into the half-open turn (-180, 180]: 200 becomes -160 and -190 becomes 170.
// The anticlockwise conversion that follows is checked only against fixed results.
TEST_F(HighPrecisionTest, ConfiguredAnglesAreStoredWrapped)
{
    dial->setMinDegree(200);
    EXPECT_DOUBLE_EQ(dial->minDegree(), -160);
    dial->setMaxDegree(-190);
    EXPECT_DOUBLE_EQ(dial->maxDegree(), 170);
    dial->setClockwise(false);
    EXPECT_DOUBLE_EQ(dial->toDialAngle(-135), -45);
    EXPECT_DOUBLE_EQ(dial->toDialAngle(135), 45);
}

// The first three cases put -135..135 degrees over 100 values, 2.7 degrees each. -132 is 3 degrees
// in, 1.11 values, giving 1; -133.7 is 1.3 degrees in, 0.48 values, giving 0. Equal minimum and
// maximum angles leave no sweep to divide by, so any angle maps to the range minimum.
TEST_F(HighPrecisionTest, ValueFromAngleOverTheConfiguredSweepAndACollapsedSweepGivesTheMinimum)
{
    dial->setRange(0, 100);
    const std::vector<std::pair<double, int>> cases{{-135, 0}, {0, 50}, {135, 100}, {-132, 1}, {-133.7, 0}};
    for (const auto& [angle, expected] : cases) {
        EXPECT_EQ(dial->valueFromAngle(angle), expected) << angle;
    }
    dial->setMinDegree(10);
    dial->setMaxDegree(10);
    EXPECT_EQ(dial->valueFromAngle(50), 0);
}

// Range 0..270 over the 270-degree sweep is one value per degree, so 135 puts the handle straight
// up at 0. A pointer turn to 45 adds 45, giving 180. At 160 the pointer is past the 135-degree
// limit and the value holds at the maximum, 270.
TEST_F(HighPrecisionTest, DragTurnsWithThePointerBetweenTheConfiguredLimits)
{
    dial->setRange(0, 270);
    dial->setValue(135);
    press(0);
    move(45);
    EXPECT_EQ(dial->value(), 180);
    move(120);
    move(160);
    EXPECT_EQ(dial->value(), 270);
    release(160);
    EXPECT_FALSE(dial->dragActive());
}

// Press at (25, 5) in the dial's coordinates is (45, 25) in the window, inside the third zone, and
// sets value 2: the four zones give 0, 1, 2 and 3 in order. A press on a zone only sets the value,
// and the move after it must not turn the dial.
TEST_F(HighPrecisionTest, ClickZonesSetZeroToThreeOnlyWhenAllFourAreValid)
{
    dial->setRange(0, 10);
    dial->setValue(7);
    // Parent coordinates: four zones of 10 x 10 along the dial's top edge.
    dial->setEffectiveScope1(QRect(20, 20, 10, 10));
    dial->setEffectiveScope2(QRect(30, 20, 10, 10));
    dial->setEffectiveScope3(QRect(40, 20, 10, 10));
    dial->setEffectiveScope4(QRect(50, 20, 10, 10));
    sendMouse(dial, QEvent::MouseButtonPress, QPointF(25, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(dial->value(), 2);
    sendMouse(dial, QEvent::MouseMove, QPointF(35, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(dial->dragActive()) << "a click zone started a drag";
    sendMouse(dial, QEvent::MouseButtonRelease, QPointF(35, 20), Qt::LeftButton, Qt::NoButton);

    // An empty fourth zone turns all four zones off, so the same press falls through to an
    // ordinary drag, which the move then starts.
    dial->setEffectiveScope4(QRect());
    sendMouse(dial, QEvent::MouseButtonPress, QPointF(25, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(dial, QEvent::MouseMove, QPointF(30, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(dial->dragActive());
}

TEST_F(HighPrecisionTest, PressOutsideTheSensitiveRectangleStartsNothing)
{
    dial->setRange(0, 270);
    dial->setValue(135);
    dial->setEffective(QRect(10, 10, 20, 20));
    // A press outside the sensitive rectangle starts no drag, so the move after it leaves the
    // value alone.
    press(0, Qt::NoModifier); // 15 pixels above the centre: outside
    move(60);
    EXPECT_EQ(dial->value(), 135);
    release(60);
    // The second press, at (20, 12), is 8 pixels straight above the centre (20, 20), inside the
    // rectangle. Moving to (28, 20) brings the pointer to 90 degrees, so the value turns from 135
    // to 225.
    sendMouse(dial, QEvent::MouseButtonPress, QPointF(20, 12), Qt::LeftButton, Qt::LeftButton);
    sendMouse(dial, QEvent::MouseMove, QPointF(28, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dial->value(), 225);
}

TEST_F(HighPrecisionTest, OppositeGripTurnsTheDialAsIfTheHandleWereGrabbed)
{
    dial->setRange(0, 270);
    dial->setValue(135); // handle straight up
    // With opposite grip on, a press at 180 degrees, directly across from the handle at 0, counts
    // as a mirrored grab. Moving it 30 degrees clockwise to 210 turns the dial clockwise by 30,
    // from 135 to 165.
    dial->setOpposite(true);
    press(180);
    EXPECT_TRUE(dial->mirroredGrab());
    move(210); // the grip below moves clockwise on the screen, so the handle above does too
    EXPECT_EQ(dial->value(), 165);
    release(210);

    // At 90 degrees the press is a quarter turn from the handle, not opposite it, so no mirrored
    // grab is recorded.
    press(90); // not opposite the handle
    EXPECT_FALSE(dial->mirroredGrab());
}

TEST_F(HighPrecisionTest, AnticlockwiseDialMirrorsThePointer)
{
    dial->setClockwise(false);
    dial->setRange(0, 90); // dial angles -45..45
    // Value 45 is the middle of 0..90, dial angle 0. The pointer goes from 180 to 150 degrees, 30
    // degrees anticlockwise on the screen, and on an anticlockwise dial that raises the value by
    // 30, to 75.
    dial->setValue(45);
    press(180);
    move(150);
    EXPECT_EQ(dial->value(), 75);
}

TEST_F(HighPrecisionTest, ShiftDragTurnsAQuarterAndReleasingShiftCatchesUpWithThePointer)
{
    dial->setRange(0, 270);
    dial->setValue(135);
    // With high precision on, a move with Shift held turns a quarter of the pointer's turn: 40
    // degrees gives 10 (value 145) and 80 gives 20 (value 155). Releasing Shift leaves fine mode,
    // and the value jumps to where the pointer is, 135 + 80 = 215. Moves without Shift then follow
    // the pointer one to one.
    dial->setHighPrecision(true);
    press(0);
    move(40, Qt::ShiftModifier);
    EXPECT_EQ(dial->value(), 145);
    move(80, Qt::ShiftModifier);
    EXPECT_EQ(dial->value(), 155);
    sendKey(dial, Qt::Key_Shift, QEvent::KeyRelease);
    EXPECT_FALSE(dial->fine());
    EXPECT_EQ(dial->value(), 215);
    move(90);
    EXPECT_EQ(dial->value(), 225);
}

TEST_F(HighPrecisionTest, PointerEnteringAndLeavingTheSensitiveRectangleIsReported)
{
    // Mouse tracking makes moves arrive with no button held. The pointer starts outside, enters at
    // (20, 20), stays inside at (21, 20) and leaves at (38, 20); staying inside must not repeat
    // the enter signal.
    dial->setMouseTracking(true);
    dial->setEffective(QRect(10, 10, 20, 20));
    QSignalSpy entered(dial, &CDialHighPrecision::mouseEnter);
    QSignalSpy left(dial, &CDialHighPrecision::mouseLeave);
    sendMouse(dial, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton);
    sendMouse(dial, QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton);
    sendMouse(dial, QEvent::MouseMove, QPointF(21, 20), Qt::NoButton, Qt::NoButton);
    sendMouse(dial, QEvent::MouseMove, QPointF(38, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(left.size(), 1);
}

// ---- Switch dial ---------------------------------------------------------------------------------------

TEST_F(SwitchTest, DraggingPastTheMinimumReachesTheOffAngleAndBack)
{
    // Range 1..10 starts at value 1, with the pointer pressed at the -135-degree limit. -140 is
    // still on the range; -150 passes the off angle. The switch then reports 0 and valueChanged
    // carries 0, while the dial's own value stays 1. Turning back to -120 leaves the off position
    // with value 2.
    dial->setMaxValue(10); // 1..10, off value 0 below the range at -145 degrees
    ASSERT_EQ(dial->minValue(), 1);
    ASSERT_FALSE(dial->offPosition());
    QSignalSpy values(dial, &CDialSwitch::valueChanged);
    press(-135);
    move(-140);
    EXPECT_FALSE(dial->offPosition());
    move(-150);
    EXPECT_TRUE(dial->offPosition());
    EXPECT_EQ(dial->switchValue(), 0);
    EXPECT_EQ(dial->value(), 1) << "an off value outside the range changed the dial's value";
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last().at(0).toInt(), 0);
    move(-160);
    EXPECT_TRUE(dial->offPosition());
    move(-120);
    EXPECT_FALSE(dial->offPosition());
    EXPECT_EQ(dial->value(), 2);
}

TEST_F(SwitchTest, StepsEnterAndLeaveTheOffPosition)
{
    dial->setMaxValue(10);
    dial->setValue(2);
    // From 2, one step down gives 1, the next enters the off position, a third stays there, and
    // one step up returns to 1, the range minimum.
    dial->subtractLine();
    EXPECT_EQ(dial->switchValue(), 1);
    dial->subtractLine();
    EXPECT_TRUE(dial->offPosition());
    dial->subtractLine();
    EXPECT_TRUE(dial->offPosition());
    dial->addLine();
    EXPECT_FALSE(dial->offPosition());
    EXPECT_EQ(dial->switchValue(), 1);
}

TEST_F(SwitchTest, OffValueInsideTheRangeIsTheDialsValue)
{
    dial->setMinValue(0);
    dial->setMaxValue(10);
    // Setting 3 first makes setting 0 a change. With the minimum at 0, the off value lies inside
    // the range, so the off position and the dial's value 0 coincide.
    dial->setValue(3);
    dial->setValue(0);
    EXPECT_TRUE(dial->offPosition());
    EXPECT_EQ(dial->value(), 0);
}

// One switchImage case: the value and its range, the image count, whether the switch is off, and
// flags for an off value at the range minimum or maximum.
struct SwitchImageCase {
    int value;
    int minimum;
    int maximum;
    int count;
    bool off;
    bool offAtMinimum;
    bool offAtMaximum;
    int expected;
};

TEST(DialSwitchImage, OffShowsImageZeroAndTheRangeTheImagesFromMinIndex)
{
    const std::vector<SwitchImageCase> cases{
        {1, 1, 10, 14, true, false, false, 0},
        {1, 1, 10, 14, false, false, false, 4},
        {10, 1, 10, 14, false, false, false, 13},
        {1, 0, 100, 24, false, true, false, 4},   // the first value belongs to the off value
        {100, 0, 100, 24, false, true, false, 23},
        {50, 0, 100, 24, false, false, true, 16}, // 4 + 50 / (99 / 20 = 4)
        {5, 0, 10, 4, false, false, false, 0},    // minIndex at or beyond the images: 0
    };
    for (const SwitchImageCase& c : cases) {
        // The fifth argument, 4, is the first image index the range uses. Off shows image 0;
        // otherwise 1 of 1..10 shows image 4 and 10 shows 13, one image per value. With off at the
        // minimum of 0..100, value 1 is the first on value and shows image 4.
        EXPECT_EQ(DialImageIndex::switchImage(c.value, c.minimum, c.maximum, c.count, 4, c.off, c.offAtMinimum,
                                              c.offAtMaximum),
                  c.expected)
            << c.value << " of " << c.minimum << ".." << c.maximum;
    }
}
