/*
 * Tests for Qt3Dial, which is both a QAbstractSlider and a RangeControl, so the tests compare the
 * two value() views and count valueChanged. The signal must fire once per real change, including a
 * clamped value or a range change that moves the value. The Qt 3 step slots use the line step and
 * the page step, given as the third constructor argument. Keys and drags handled by the Qt dial
 * must reach the RangeControl side and emit dialPressed, dialMoved and dialReleased.
 */
#include "widgets/qt3_dial.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Qt3Dial, ValueChangedOncePerRealChange)
{
    Qt3Dial dial(0, 127, 10, 0);
    QSignalSpy changed(&dial, &QAbstractSlider::valueChanged);
    dial.setValue(0);
    dial.setValue(64);
    dial.setValue(64);
    // 500 lies above the maximum of 127, so it is clamped and the second signal carries 127.
    dial.setValue(500);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 64);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 127);
    EXPECT_EQ(dial.QAbstractSlider::value(), 127);
}

TEST(Qt3Dial, ARangeChangeThatMovesTheValueAnnouncesItOnce)
{
    Qt3Dial dial(0, 127, 10, 100);
    QSignalSpy changed(&dial, &QAbstractSlider::valueChanged);
    dial.setRange(0, 127);
    // Repeating the same range emits nothing; narrowing to 0..42 drags the value from 100 down to
    // 42 and emits exactly once.
    dial.setRange(0, 42);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 42);
    EXPECT_EQ(dial.maximum(), 42);
}

TEST(Qt3Dial, TheSentinelRangeIsHeldAndLeft)
{
    // The sentinel range must be held as given, with its minimum as the value, and leaving it for
    // -150..150 clamps the value to -150 with a single signal.
    Qt3Dial dial(-559038801, 2125315823, 10, -559038801);
    EXPECT_EQ(dial.value(), -559038801);
    QSignalSpy changed(&dial, &QAbstractSlider::valueChanged);
    dial.setRange(-150, 150);
    EXPECT_EQ(dial.value(), -150);
    EXPECT_EQ(changed.size(), 1);
}

TEST(Qt3Dial, StepSlotsUseQt3Steps)
{
    Qt3Dial dial(0, 100, 10, 50);
    dial.addPage();
    EXPECT_EQ(dial.value(), 60);
    dial.subtractLine();
    EXPECT_EQ(dial.value(), 59);
}

TEST(Qt3Dial, ChangesThroughTheQtDialReachTheRangeControlOnce)
{
    Qt3Dial dial(0, 100, 10, 50);
    QSignalSpy changed(&dial, &QAbstractSlider::valueChanged);
    QAbstractSlider& slider = dial;
    slider.setValue(70);
    EXPECT_EQ(dial.value(), 70);
    EXPECT_EQ(dial.RangeControl::value(), 70);
    EXPECT_EQ(changed.size(), 1);
    dial.show();
    // PageUp is handled by the Qt dial itself; the value moves by the page step of 10, from 70 to
    // 80, and still emits only once.
    QTest::keyClick(&dial, Qt::Key_PageUp);
    EXPECT_EQ(dial.value(), 80);
    EXPECT_EQ(changed.size(), 2);
}

TEST(Qt3Dial, ADragOfTheQtDialEmitsTheQt3Signals)
{
    Qt3Dial dial(0, 100, 10, 0);
    dial.resize(80, 80);
    dial.show();
    QSignalSpy pressed(&dial, &Qt3Dial::dialPressed);
    QSignalSpy moved(&dial, &Qt3Dial::dialMoved);
    QSignalSpy released(&dial, &Qt3Dial::dialReleased);
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(10, 40));
    QTest::mouseMove(&dial, QPoint(40, 5));
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_GE(moved.size(), 1);
    EXPECT_EQ(released.size(), 1);
    // After the drag both value views must agree, showing that the change reached the RangeControl
    // as well.
    EXPECT_EQ(dial.RangeControl::value(), dial.QAbstractSlider::value());
}

} // namespace
