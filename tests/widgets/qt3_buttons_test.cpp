/*
 * Tests for the Qt 3 style tool and radio buttons, observed through the stateChanged signal, isOn
 * and the group's selection. The tool button tests pin the Qt 3 state numbers, where stateChanged
 * reports 2 for on and 0 for off. They also check that a button not made a toggle button ignores
 * setOn. The radio tests show that siblings are exclusive only under a ButtonGroup, that the on
 * button of such a group can still be switched off leaving no selection, and that clicking the
 * button already on keeps it on.
 */
#include "widgets/button_group.h"
#include "widgets/qt3_radio_button.h"
#include "widgets/qt3_tool_button.h"

#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Qt3ToolButton, ReportsToggleStatesZeroAndTwo)
{
    Qt3ToolButton button;
    button.setToggleButton(true);
    QSignalSpy states(&button, &Qt3ToolButton::stateChanged);
    EXPECT_EQ(button.state(), kToggleOff);
    button.setOn(true);
    // The second setOn(true) changes nothing and must emit nothing, so the three expected signals
    // are on, off, then the click's on.
    button.setOn(true);
    button.setOn(false);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states.at(0).at(0).toInt(), 2);
    EXPECT_EQ(states.at(1).at(0).toInt(), 0);
    EXPECT_EQ(states.at(2).at(0).toInt(), 2);
    EXPECT_EQ(button.state(), kToggleOn);
}

TEST(Qt3ToolButton, ANonToggleButtonHasNoState)
{
    Qt3ToolButton button;
    QSignalSpy states(&button, &Qt3ToolButton::stateChanged);
    button.setOn(true);
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(states.size(), 0);
}

TEST(Qt3RadioButton, SiblingsOutsideAGroupAreIndependent)
{
    QWidget parent;
    Qt3RadioButton a(&parent);
    Qt3RadioButton b(&parent);
    a.setOn(true);
    b.setOn(true);
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(b.isOn());
}

TEST(Qt3RadioButton, TheCheckedButtonOfAnExclusiveGroupCanGoOff)
{
    ButtonGroup group;
    auto* a = new Qt3RadioButton(&group);
    auto* b = new Qt3RadioButton(&group);
    QSignalSpy statesA(a, &Qt3RadioButton::stateChanged);
    QSignalSpy statesB(b, &Qt3RadioButton::stateChanged);
    a->setOn(true);
    b->setOn(true);
    EXPECT_FALSE(a->isOn());
    b->setOn(false);
    EXPECT_FALSE(b->isOn());
    // With both buttons off the group reports -1 yet stays exclusive; switching a back on makes
    // its id, 0 as the first button added, the selection.
    EXPECT_EQ(group.selectedId(), -1);
    EXPECT_TRUE(group.isExclusive());
    ASSERT_EQ(statesA.size(), 2);
    EXPECT_EQ(statesA.at(1).at(0).toInt(), 0);
    ASSERT_EQ(statesB.size(), 2);
    a->setOn(true);
    EXPECT_EQ(group.selectedId(), 0);
}

TEST(Qt3RadioButton, ClickingTheButtonThatIsOnLeavesItOn)
{
    ButtonGroup group;
    auto* a = new Qt3RadioButton(&group);
    new Qt3RadioButton(&group);
    a->setGeometry(0, 0, 40, 20);
    group.show();
    a->setOn(true);
    QSignalSpy clicked(a, &QAbstractButton::clicked);
    // The point (6, 10) lies on the indicator, so the click reaches the button and emits clicked,
    // yet must not switch the button that is on off again.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(6, 10)); // on the indicator
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(a->isOn());
}

} // namespace
