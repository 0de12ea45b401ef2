/*
 * Tests the button group that numbers radio buttons, keeps track of the one that is on and reports
 * clicks by number, and checks where arrow keys move the focus in a grid of radio buttons. The
 * first two tests drive a group directly through setButton, insert, remove and find. The
 * parameterised suite builds a 3 x 2 grid in a shown, active window, gives one button the focus,
 * presses one arrow key, and checks which button has the focus and which is on. Each row of
 * ArrowCase is one case, and PrintTo gives it a readable name in the output.
 */
#include "widgets/button_group.h"
#include "widgets/qt3_radio_button.h"
#include "widgets/qt3_tool_button.h"

#include "support/event_wait.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// The numbering and selection of a group whose buttons were created as its children.
TEST(ButtonGroup, NumbersChildButtonsInCreationOrder)
{
    ButtonGroup group;
    // Buttons created with the group as parent join it on construction, so the first gets number 0
    // and the second 1 without any insert call.
    auto* stereo = new Qt3RadioButton(&group);
    auto* surround = new Qt3RadioButton(&group);
    EXPECT_EQ(group.count(), 2);
    EXPECT_EQ(group.id(stereo), 0);
    EXPECT_EQ(group.id(surround), 1);
    group.setButton(1);
    EXPECT_TRUE(surround->isOn());
    EXPECT_EQ(group.selected(), surround);
    group.setButton(0);
    EXPECT_TRUE(stereo->isOn());
    EXPECT_FALSE(surround->isOn());
    // 7 is not a number in the group, so the selection stays on button 0, which the previous
    // setButton switched on.
    group.setButton(7);
    EXPECT_EQ(group.selectedId(), 0);
}

TEST(ButtonGroup, InsertKeepsGivenNumbersAndReportsClicks)
{
    ButtonGroup group;
    auto* a = new Qt3RadioButton(&group);
    auto* b = new Qt3RadioButton(&group);
    // b is already a member, so insert returns its existing number 1 and ignores 40; only after
    // remove does the requested number take effect.
    EXPECT_EQ(group.insert(b, 40), 1);
    group.remove(b);
    EXPECT_EQ(group.insert(b, 40), 40);
    EXPECT_EQ(group.find(40), b);
    EXPECT_EQ(group.find(0), a);
    // The group and its buttons get a size and the group is shown, so that a real mouse click can
    // land on b.
    group.resize(100, 40);
    a->setGeometry(0, 0, 40, 20);
    b->setGeometry(50, 0, 40, 20);
    group.show();
    QSignalSpy clicked(&group, &ButtonGroup::clicked);
    // The clicked signal carries the button's group number, 40, not its position in the group.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 10)); // on the indicator
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 40);
    EXPECT_EQ(group.selectedId(), 40);
}

// Arrow-key focus: a 3 x 2 grid of radio buttons, positions in the group given per case.
struct ArrowCase {
    const char* name;
    int from;                   // index of the focused button
    bool fromOn;                // whether it is on
    int key;
    std::vector<int> disabled;  // indexes of disabled buttons
    int expected;               // index that gets the focus, -1 when the focus stays
    bool expectSwitchedOn;      // whether the new button goes on
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const ArrowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ButtonGroupArrowKeys : public ::testing::TestWithParam<ArrowCase> {};

//  0 (10,10)   1 (60,10)   2 (110,10)
//  3 (10,40)   4 (60,40)   5 (110,40)
TEST_P(ButtonGroupArrowKeys, MoveTheFocusToTheNearestButton)
{
    const ArrowCase& c = GetParam();
    QWidget window;
    window.resize(200, 100);
    auto* group = new ButtonGroup(&window);
    group->setGeometry(5, 5, 180, 80);
    std::vector<Qt3RadioButton*> buttons;
    // Button i sits in column i % 3 and row i / 3, so button 4 lands at (60, 40), as in the map
    // above; StrongFocus lets each button take keyboard focus.
    for (int i = 0; i < 6; ++i) {
        auto* button = new Qt3RadioButton(group);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(10 + 50 * (i % 3), 10 + 30 * (i / 3), 30, 20);
        buttons.push_back(button);
    }
    for (int i : c.disabled)
        buttons[i]->setEnabled(false);
    window.show();
    // Focus and key events need an active window, and the test stops if the window never becomes
    // active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The on state is set before the focus, so the key press starts from the state the case asks
    // for.
    buttons[c.from]->setOn(c.fromOn);
    buttons[c.from]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), buttons[c.from]);

    QTest::keyClick(buttons[c.from], Qt::Key(c.key));

    QWidget* expectedFocus = c.expected < 0 ? buttons[c.from] : buttons[c.expected];
    EXPECT_EQ(QApplication::focusWidget(), expectedFocus) << c.name;
    if (c.expected >= 0) {
        Qt3RadioButton* target = buttons[c.expected];
        if (c.expectSwitchedOn) {
            // The wait allows the switch-on to arrive through posted events; afterwards tab focus
            // must have moved with the on state, from the old button to the new one.
            EXPECT_TRUE(TestWait::waitUntil([&] { return target->isOn(); })) << c.name;
            EXPECT_FALSE(buttons[c.from]->isOn()) << c.name;
            EXPECT_FALSE(buttons[c.from]->focusPolicy() & Qt::TabFocus) << c.name;
            EXPECT_TRUE(target->focusPolicy() & Qt::TabFocus) << c.name;
        } else {
            // Posted events are flushed first, so a late switch-on is seen before the test checks
            // that the target stayed off.
            ASSERT_TRUE(TestWait::flushPostedEvents()) << c.name;
            EXPECT_FALSE(target->isOn()) << c.name;
        }
    }
}

// With button 1 disabled, Right from 0 is expected to reach 4 at (60, 40) rather than 2 at (110,
// 10) in the same row. Up from 4 with button 1 disabled leaves the focus where it is, because 0
// and 2 lie diagonally.
INSTANTIATE_TEST_SUITE_P(Qt3Focus, ButtonGroupArrowKeys, ::testing::Values(
    ArrowCase{"right from an off button moves the focus only", 0, false, Qt::Key_Right, {}, 1, false},
    ArrowCase{"right from an on button switches the next on", 0, true, Qt::Key_Right, {}, 1, true},
    ArrowCase{"a disabled button is skipped for the nearest one ahead", 0, true, Qt::Key_Right, {1}, 4, true},
    ArrowCase{"left from the first column keeps the focus", 3, true, Qt::Key_Left, {}, -1, false},
    ArrowCase{"down moves to the button below", 1, false, Qt::Key_Down, {}, 4, false},
    ArrowCase{"up moves to the button above", 5, true, Qt::Key_Up, {}, 2, true},
    ArrowCase{"up with the button above disabled: the diagonal ones lie off the axis", 4, false, Qt::Key_Up,
              {1}, -1, false},
    ArrowCase{"left moves within the row", 5, false, Qt::Key_Left, {}, 4, false}
));

} // namespace
