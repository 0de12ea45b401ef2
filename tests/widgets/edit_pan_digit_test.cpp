/*
 * Checks the pan and digit value fields through their setters, their text conversions and
 * synthetic mouse and key events. The pan tests read positions 0..126 against the centre 63, both
 * as side labels and as typed forms. The digit tests cover zero-padded text, the number held for
 * the digit pictures and the clamp on the digit count. They also cover drag multipliers chosen by
 * the press position, and typing. DigitTypingTest places the field in a shown window, which needs
 * focus and a double click before keys reach it, so every typing test first asserts startTyping.
 */
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"

#include "control_test_fixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace ControlTest;

// ---- Pan ------------------------------------------------------------------------------------------------

TEST(EditPan, ConstructedForPanValuesAroundTheCentre)
{
    CEditPan pan;
    // A raw value of 63 with the offset -63 reads 0, the centre; 0 and 126 are the far left and
    // the far right.
    EXPECT_EQ(pan.maxValue(), 126);
    EXPECT_EQ(pan.rangeDiv(), 1);
    EXPECT_EQ(pan.rangeOffset(), -63);
    EXPECT_EQ(pan.maxLength(), 6);
    EXPECT_TRUE(pan.valueLabel().isEmpty());
}

TEST(EditPan, ShowsSideAndDistanceFromTheCentre)
{
    CEditPan pan;
    const std::vector<std::pair<int, const char*>> cases{{63, "CENTER"}, {50, "L13"}, {70, "R7"}, {0, "L63"}, {126, "R63"}};
    for (const auto& [value, text] : cases) {
        // Moving to another value first makes the next setValue a real change, whatever value the
        // previous case left behind.
        pan.setValue(value == 63 ? 64 : 63);
        pan.setValue(value);
        EXPECT_EQ(pan.displayText(), QString::fromLatin1(text)) << value;
        EXPECT_EQ(pan.editText(), pan.displayText());
    }
    // With the negative label cleared, 50 - 63 = -13 is shown with a plain minus sign.
    pan.setNegativeLabel(QString());
    pan.setValue(50);
    EXPECT_EQ(pan.displayText(), QStringLiteral("-13"));
}

TEST(EditPan, TypedFormsGiveThePosition)
{
    CEditPan pan;
    pan.setValue(40);
    // A side letter counts from the centre (l10 is 63 - 10 = 53) and a bare number counts to the
    // right (12 is 75). A centre word wins over any number that follows, and an unreadable text
    // leaves the value at 40.
    const std::vector<std::pair<const char*, int>> cases{
        {"c", 63},   {"Center", 63}, {"C5", 63},   {"l10", 53},  {"R 7", 70}, {"12", 75},
        {"L12.5", 63}, // the whole-number reading of 12.5 is 0
        {"xyz", 40}, {"", 40},       {"-20", 43},  {"r", 40},    {"L", 40}, // a side label alone gives no number
        {"R99999999999999999999", 126},
    };
    for (const auto& [text, expected] : cases) {
        const int typed = pan.textToValue(QString::fromLatin1(text));
        pan.setValue(typed);
        EXPECT_EQ(pan.value(), expected) << text;
        // Resetting to 40 each time means a rejected text shows as 40 rather than as the previous
        // case's result.
        pan.setValue(40);
    }
}

// ---- Digits ---------------------------------------------------------------------------------------------

TEST(EditDigit, ZeroPaddedTextAndPicturesHeldToTheDigits)
{
    CEditDigit digit;
    EXPECT_EQ(digit.minValue(), -32768);
    EXPECT_EQ(digit.maxValue(), 32767);
    // There is no line edit: this field takes its typed digits as key events, as DigitTypingTest
    // shows.
    EXPECT_EQ(digit.lineEdit(), nullptr);
    digit.setDigits(3);
    // The sign takes one of the three places (-5 is -05), and text wider than the digits is not
    // cut. The picture number is held to 0..999, so -5 pictures 0 and 1234 pictures 999.
    const std::vector<std::tuple<int, const char*, int>> cases{
        {7, "007", 7}, {-5, "-05", 0}, {999, "999", 999}, {1234, "1234", 999}, {0, "000", 0},
    };
    for (const auto& [value, text, shown] : cases) {
        digit.setValue(value == 0 ? 1 : 0);
        digit.setValue(value);
        EXPECT_EQ(digit.displayText(), QString::fromLatin1(text)) << value;
        EXPECT_EQ(digit.shownNumber(), shown) << value;
    }
}

// Ten digits or more would overflow 10^digits: the count is held to 1..9.
TEST(EditDigit, DigitCountIsHeldSoThatTheLimitFitsAnInt)
{
    CEditDigit digit;
    const std::vector<std::pair<int, int>> cases{{10, 9}, {100, 9}, {0, 1}, {-3, 1}, {4, 4}};
    for (const auto& [set, held] : cases) {
        digit.setDigits(set);
        EXPECT_EQ(digit.digits(), held) << set;
    }
    digit.setDigits(9);
    // 10^9 is the largest power of ten an int holds, and 32767 lies under it, so it is pictured
    // whole.
    EXPECT_EQ(digit.digitLimit(), 1000000000);
    digit.setValue(32767);
    EXPECT_EQ(digit.shownNumber(), 32767);
}

TEST(EditDigit, DragStepsAreMultipliedByThePressPositionFromThreeDigits)
{
    CEditDigit digit;
    digit.resize(60, 20);
    digit.setRange(0, 20000);
    struct Case {
        int digits;
        int pressX;
        int expected;
    };
    // Each run drags 10 pixels up from 1000. With two digits that adds 5 wherever the press lands.
    // With three digits, a press at x 5 adds 50 and one at x 40 adds 5. With four digits, presses
    // at x 5, 30 and 50 add 500, 50 and 5.
    const std::vector<Case> cases{{2, 5, 1005}, {3, 5, 1050}, {3, 40, 1005}, {4, 5, 1500}, {4, 30, 1050}, {4, 50, 1005}};
    for (const Case& c : cases) {
        digit.setDigits(c.digits);
        digit.setValue(1000);
        sendMouse(&digit, QEvent::MouseButtonPress, QPointF(c.pressX, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&digit, QEvent::MouseMove, QPointF(c.pressX, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(&digit, QEvent::MouseButtonRelease, QPointF(c.pressX, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(digit.value(), c.expected) << c.digits << " digits from x " << c.pressX;
    }
}

namespace {

// A shown digit field with the keyboard focus, in editing after a double click.
class DigitTypingTest : public ::testing::Test {
protected:
    DigitTypingTest()
    {
        window.resize(100, 40);
        // The window owns the field and deletes it along with itself, so the raw pointer needs no
        // cleanup.
        digit = new CEditDigit(&window, "Digits");
        digit->setGeometry(10, 10, 60, 20);
        digit->setDigits(3);
        window.show();
    }

    // Each wait can time out; returning false lets the test stop through ASSERT_TRUE instead of
    // sending keys to a field that will not take them. The double click at (30, 10) lands inside
    // the 60 x 20 field.
    bool startTyping()
    {
        if (!QTest::qWaitForWindowExposed(&window)) {
            return false;
        }
        window.activateWindow();
        digit->setFocus();
        if (!QTest::qWaitFor([&] { return digit->hasFocus(); })) {
            return false;
        }
        sendMouse(digit, QEvent::MouseButtonDblClick, QPointF(30, 10), Qt::LeftButton, Qt::LeftButton);
        return digit->editing() && digit->typingStarted();
    }
    // Each character must be a digit 0-9, since its key code is Key_0 plus its offset from '0'.
    void type(const QString& keys)
    {
        for (const QChar key : keys) {
            sendKey(digit, Qt::Key_0 + (key.unicode() - '0'), QEvent::KeyPress, Qt::NoModifier, QString(key));
        }
    }

    QWidget window;
    CEditDigit* digit = nullptr;
};

} // namespace

TEST_F(DigitTypingTest, DigitsShiftInFromTheRightAndReturnCommits)
{
    digit->setValue(0);
    ASSERT_TRUE(startTyping());
    // Each digit enters on the right and pushes the others left; once three are shown the leftmost
    // drops, so 725 followed by 9 gives 259.
    const std::vector<std::pair<QString, QString>> steps{{"7", "007"}, {"2", "072"}, {"5", "725"}, {"9", "259"}};
    for (const auto& [key, shown] : steps) {
        type(key);
        EXPECT_EQ(digit->editText(), shown) << qPrintable(key);
    }
    sendKey(digit, Qt::Key_Return);
    EXPECT_FALSE(digit->editing());
    EXPECT_EQ(digit->value(), 259);
}

TEST_F(DigitTypingTest, TypingFortyTwoSetsFortyTwoAndEscapeKeepsTheValue)
{
    digit->setValue(5);
    ASSERT_TRUE(startTyping());
    type(QStringLiteral("42"));
    // Enter commits just as Return does.
    sendKey(digit, Qt::Key_Enter);
    EXPECT_EQ(digit->value(), 42);

    // This starts a fresh typing session; Escape then throws away the typed 9, and the edit text
    // returns to the committed 42, padded to 042.
    ASSERT_TRUE(startTyping());
    type(QStringLiteral("9"));
    sendKey(digit, Qt::Key_Escape);
    EXPECT_FALSE(digit->editing());
    EXPECT_EQ(digit->value(), 42);
    EXPECT_EQ(digit->editText(), QStringLiteral("042"));
}

TEST_F(DigitTypingTest, BackspaceShiftsTheDigitsRight)
{
    digit->setValue(725);
    ASSERT_TRUE(startTyping());
    // Backspace and Delete both drop the rightmost digit and pad a zero on the left: 725, then
    // 072, then 007.
    sendKey(digit, Qt::Key_Backspace);
    EXPECT_EQ(digit->editText(), QStringLiteral("072"));
    sendKey(digit, Qt::Key_Delete);
    EXPECT_EQ(digit->editText(), QStringLiteral("007"));
    sendKey(digit, Qt::Key_Return);
    EXPECT_EQ(digit->value(), 7);
}
