/*
 * Tests for Qt3Keys, which translates Qt key codes, mouse buttons and keyboard modifiers into Qt 3
 * numbers. Special keys map into the 0x1000 block, letters keep their ASCII code and an unknown
 * key gives 0xFFFF. Buttons and modifiers combine into one bit field, and mouseEventState reports
 * the state before the event, so a press leaves out its own button while a release still includes
 * it.
 */
#include "widgets/qt3_keys.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

TEST(Qt3Keys, SpecialKeysTakeQt3Numbers)
{
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Shift), 0x1020);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Control), 0x1021);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Meta), 0x1022);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Alt), 0x1023);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Escape), 0x1000);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_Left), 0x1012);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_F1), 0x1030);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_A), 0x41);
    EXPECT_EQ(Qt3Keys::keyCode(Qt::Key_unknown), 0xFFFF);
    // The test a literal port makes for "a modifier key was released": bits 0x1000 and 0x20.
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
        EXPECT_EQ(Qt3Keys::keyCode(key) & 0x1020, 0x1020) << key;
    // Left shares bit 0x1000 but not 0x20, so the modifier check above does not take arrow keys
    // for modifiers.
    EXPECT_NE(Qt3Keys::keyCode(Qt::Key_Left) & 0x1020, 0x1020);
}

TEST(Qt3Keys, ButtonStateCombinesButtonsAndModifiers)
{
    // In the Qt 3 bits Left is 0x001, Shift 0x100 and Alt 0x400, giving 0x501; Right 0x002, Middle
    // 0x004 and Control 0x200 give 0x206; Meta 0x800 and Keypad 0x4000 give 0x4800.
    EXPECT_EQ(Qt3Keys::buttonState(Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier), 0x501);
    EXPECT_EQ(Qt3Keys::buttonState(Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier), 0x206);
    EXPECT_EQ(Qt3Keys::buttonState(Qt::NoButton, Qt::MetaModifier | Qt::KeypadModifier), 0x4800);
}

TEST(Qt3Keys, MouseStateIsTheStateBeforeTheEvent)
{
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    // The press's own Left button is left out, so only Shift remains; the release still has Left
    // from before it; the move carries the held Left plus Control.
    EXPECT_EQ(Qt3Keys::mouseEventState(press), Qt3Keys::kShiftButton);
    EXPECT_EQ(Qt3Keys::mouseEventState(release), Qt3Keys::kLeftButton);
    EXPECT_EQ(Qt3Keys::mouseEventState(move), Qt3Keys::kLeftButton | Qt3Keys::kControlButton);
}

} // namespace
