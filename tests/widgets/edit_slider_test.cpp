/*
 * Tests the value slider: dragging with and without precision, tracking, sub-ranges and
 * wrap-around. It also covers wheel steps, display and edit texts, typed-text parsing, the inline
 * editor, and binding to parameter memory. EditSliderTest drives a detached slider with synthetic
 * mouse, key and wheel events, while the inline editing test uses a shown window because it needs
 * focus. EditSliderBindingTest ties a slider to a named address and reads back what the slider
 * writes to memory. Drag distances are measured from the press point, so each move gives the
 * pointer's total offset, not an increment.
 */
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/edit_slider_edit.h"
#include "widgets/wheel_accumulator.h"

#include "control_test_fixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace edit_slider_test {

using namespace ControlTest;

namespace {

// A slider 60 x 40 (its vertical centre at 20) with a range of 0..1000 at 500.
class EditSliderTest : public ::testing::Test {
protected:
    EditSliderTest()
    {
        // The accumulator is shared by every slider; clearing it keeps a partial wheel delta left
        // by an earlier test from adding to this one.
        CEditSlider::wheelAccumulator().reset();
        slider.resize(60, 40);
        slider.setRange(0, 1000);
        slider.setValue(500);
    }

    // These helpers keep the left button held between press and release, and x defaults to 10,
    // inside the 60-pixel width.
    void press(int y, int x = 10) { sendMouse(&slider, QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton); }
    void move(int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int x = 10)
    {
        sendMouse(&slider, QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(int y, int x = 10)
    {
        sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton);
    }

    CEditSlider slider;
};

} // namespace

// ---- Dragging ------------------------------------------------------------------------------------------

TEST_F(EditSliderTest, DragMovesALineStepPerTwoPixelsAndShiftCountsAQuarter)
{
    slider.setHighPrecision(true);
    press(30);
    move(10); // 20 pixels up: 10 steps
    EXPECT_EQ(slider.value(), 510);
    move(-10, Qt::ShiftModifier); // 20 more with Shift count 5: 25 pixels, 12 steps
    EXPECT_EQ(slider.value(), 512);
    // With Shift released, the whole 40 pixels from 30 to -10 count again, which is 20 steps.
    sendKey(&slider, Qt::Key_Shift, QEvent::KeyRelease);
    EXPECT_EQ(slider.value(), 520) << "releasing Shift puts the value at the pointer's full distance";
    // The pointer is now 42 pixels from the press: 21 steps.
    move(-12);
    EXPECT_EQ(slider.value(), 521);
    release(-12);
    EXPECT_FALSE(slider.dragging());
}

TEST_F(EditSliderTest, WithoutHighPrecisionShiftChangesNothing)
{
    slider.setHighPrecision(false);
    // With a line step of 5 and a page step of 50, each 2 pixels of drag move the value by 5.
    slider.setSteps(5, 50);
    press(30);
    move(10, Qt::ShiftModifier);
    EXPECT_EQ(slider.value(), 550);
    // The pointer is back to 6 pixels below the press: -3 steps of 5 each, so 485.
    move(36);
    EXPECT_EQ(slider.value(), 485);
}

TEST_F(EditSliderTest, WithTrackingOffTheValueJumpsAtTheRelease)
{
    slider.setTracking(false);
    // Counts the valueChanged emissions, of which the release must produce just one.
    QSignalSpy values(&slider, &CEditSlider::valueChanged);
    press(30);
    move(10);
    EXPECT_EQ(slider.value(), 500);
    // The pointer is 30 pixels up from the press, so 15 steps are applied at once.
    release(0);
    EXPECT_EQ(slider.value(), 515);
    EXPECT_EQ(values.size(), 1);
}

TEST_F(EditSliderTest, SubRangeHoldsDragWheelAndStepsButNotHomeAndEnd)
{
    slider.setRange(0, 100);
    slider.setValue(50);
    // The values 10..20 bound the drag, the wheel and the step actions, while Home and End still
    // reach the full 0..100.
    slider.setMinSliderValue(10);
    slider.setMaxSliderValue(20);
    press(20);
    EXPECT_EQ(slider.value(), 20) << "the press clamps into the sub-range at once";
    release(20);
    sendWheel(&slider, QPoint(0, 1200));
    EXPECT_EQ(slider.value(), 20);
    slider.addLine();
    EXPECT_EQ(slider.value(), 20);
    // 11 lies inside the sub-range, so a page down stops at its floor of 10.
    slider.setValue(11);
    slider.subtractPage();
    EXPECT_EQ(slider.value(), 10);
    sendWheel(&slider, QPoint(0, -1200));
    EXPECT_EQ(slider.value(), 10);
    sendKey(&slider, Qt::Key_Home);
    EXPECT_EQ(slider.value(), 0);
    sendKey(&slider, Qt::Key_End);
    EXPECT_EQ(slider.value(), 100);
}

TEST_F(EditSliderTest, RangeRepeatWrapsValuesAndDrags)
{
    slider.setRange(0, 359);
    slider.setRangeRepeat(true);
    // The range holds 360 values, so values wrap modulo 360: 725 is 725 - 720 = 5, and -1 becomes
    // 359.
    const std::vector<std::pair<int, int>> cases{{360, 0}, {-1, 359}, {725, 5}, {-360, 0}, {100, 100}};
    for (const auto& [set, expected] : cases) {
        slider.setValue(set);
        EXPECT_EQ(slider.value(), expected) << set;
    }
    slider.setValue(355);
    press(20);
    move(0); // 10 steps up
    // 355 + 10 = 365, which wraps to 5.
    EXPECT_EQ(slider.value(), 5);
}

TEST_F(EditSliderTest, WheelMovesLineStepsPerNotch)
{
    slider.setSteps(3, 30);
    // 240 units are two notches of 120, and 2 x 3 = 6 steps up.
    sendWheel(&slider, QPoint(0, 240));
    EXPECT_EQ(slider.value(), 506);
    // Four slices of -30 add up to one notch down, which is -3; the shared accumulator carries the
    // partial deltas from one event to the next.
    for (int slice = 0; slice < 4; ++slice) {
        sendWheel(&slider, QPoint(0, -30));
    }
    EXPECT_EQ(slider.value(), 503);
}

// ---- Texts ---------------------------------------------------------------------------------------------

struct EditTextCase {
    // A printf-style conversion applied to (value + offset) / divisor; for example, 50 with the
    // offset -63 gives -13.
    const char* format;
    const char* unit;
    int divisor;
    int offset;
    int value;
    const char* display;
    const char* edit;
};

TEST_F(EditSliderTest, TextsAreTheOffsetValueOverTheDivisorInTheFormat)
{
    slider.setRange(-2000, 2000);
    // The display text is the format's result followed by the unit, and the edit text drops the
    // unit. For example, 1500 with the divisor 1000 and %0.2f gives 1.50, followed by s.
    const std::vector<EditTextCase> cases{
        {"%0.1f", "ms", 10, 0, 125, "12.5ms", "12.5"},
        {"%0.0f", "%", 1, 0, 40, "40%", "40"},              // the unit is shown as it stands
        {"%0.1f%0.1f", "ms", 10, 0, 125, "12.5ms", "12.5"}, // two conversions: the default format
        {"%s", "", 10, 0, 125, "12.5", "12.5"},
        {"%+0.0f", "", 1, -63, 50, "-13", "-13"},
        {"%0.2f", "s", 1000, 0, 1500, "1.50s", "1.50"},
    };
    for (const EditTextCase& c : cases) {
        slider.setFormatLabel(QString::fromLatin1(c.format));
        slider.setValueLabel(QString::fromLatin1(c.unit));
        slider.setRangeDiv(c.divisor);
        slider.setRangeOffset(c.offset);
        // A different value is set first so that the second setValue changes it and refreshes the
        // texts.
        slider.setValue(c.value + 1);
        slider.setValue(c.value);
        EXPECT_EQ(slider.displayText(), QString::fromLatin1(c.display)) << c.format;
        EXPECT_EQ(slider.editText(), QString::fromLatin1(c.edit)) << c.format;
    }
}

TEST_F(EditSliderTest, StaticModeTakesTheWindowsConversions)
{
    // The lookup writes the text and answers whether to keep it; returning false for 600 leaves
    // the previous text in place.
    slider.setValueLookupFunc([](QString& text, int value) {
        text = QStringLiteral("#%1").arg(value);
        return value != 600;
    });
    // The setup function parses '#n', and a false answer rejects the text.
    slider.setValueSetupFunc([](QString& text, int& value) {
        if (!text.startsWith(QLatin1Char('#'))) {
            return false;
        }
        value = text.mid(1).toInt();
        return true;
    });
    slider.setValue(501);
    EXPECT_EQ(slider.displayText(), QStringLiteral("#501"));
    slider.setValue(600);
    EXPECT_EQ(slider.displayText(), QStringLiteral("#501")) << "a lookup that answers false keeps the texts";
    EXPECT_EQ(slider.textToValue(QStringLiteral("#42")), 42);
    // A rejected text returns the current value, which is 600 even though the display still reads
    // #501.
    EXPECT_EQ(slider.textToValue(QStringLiteral("42")), 600);
}

// ---- Typed values ----------------------------------------------------------------------------------------

struct DecimalCase {
    const char* text;
    bool decimal;
    const char* trimmed;
};

TEST(EditSliderText, DecimalNumbersAreSignDigitsAndOneInnerPoint)
{
    // The argument is trimmed in place. A lone sign and a leading point pass. A trailing point, a
    // second point, an exponent or a sign after the first character all fail.
    const std::vector<DecimalCase> cases{
        {"12.5", true, "12.5"}, {"-3", true, "-3"}, {".5", true, ".5"}, {" 7 ", true, "7"}, {"-", true, "-"},
        {"+", true, "+"},       {"12.", false, "12."}, {"1.2.3", false, "1.2.3"}, {"1e3", false, "1e3"},
        {"", false, ""},        {"  ", false, ""},     {"--1", false, "--1"},     {"1-", false, "1-"},
        {"\xd9\xa3", false, "\xd9\xa3"}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const DecimalCase& c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CEditSlider::isDecimalNumber(text), c.decimal) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.trimmed)) << c.text;
    }
}

struct TypedCase {
    const char* text;
    int divisor;
    int offset;
    bool repeat;
    int expected;
};

TEST_F(EditSliderTest, TypedTextsGiveValuesAndHugeNumbersAreHeldToTheRange)
{
    // A typed value is read as number x divisor - offset: 12.5 x 10 = 125. Numbers outside the
    // range are held to 0..1000, and with wrapping on, the huge number is held at INT_MAX rather
    // than wrapped.
    const std::vector<TypedCase> cases{
        {"12.5", 10, 0, false, 125},
        {"12.56", 10, 0, false, 125},  // truncated
        {"-", 10, 0, false, 0},        // a lone sign reads 0
        {"-", 1, -63, false, 63},      // 0 - rangeOffset
        {"abc", 10, 0, false, 500},    // rejected: the current value
        {"1e3", 10, 0, false, 500},
        {"99999999999999999999", 10, 0, false, 1000},
        {"-99999999999999999999", 10, 0, false, 0},
        {"99999999999999999999", 10, 0, true, INT_MAX},
        {" 7 ", 10, 0, false, 70},
    };
    for (const TypedCase& c : cases) {
        slider.setRangeDiv(c.divisor);
        slider.setRangeOffset(c.offset);
        slider.setRangeRepeat(c.repeat);
        EXPECT_EQ(slider.textToValue(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
}

TEST(EditSliderEditing, InlineEditorCommitsOnReturnAndEscapeKeepsTheValue)
{
    QWidget window;
    window.resize(100, 60);
    auto* slider = new CEditSlider(&window, "Time");
    slider->setGeometry(10, 10, 60, 20);
    slider->setRange(0, 1000);
    slider->setValue(125);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    slider->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }));
    ASSERT_NE(slider->lineEdit(), nullptr);

    sendMouse(slider, QEvent::MouseButtonDblClick, QPointF(30, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(slider->editing());
    EXPECT_TRUE(slider->lineEdit()->isVisible());
    // With no divisor set, this slider shows 125 as 12.5.
    EXPECT_EQ(slider->lineEdit()->text(), QStringLiteral("12.5"));
    slider->lineEdit()->setText(QStringLiteral("30.25"));
    // Return is sent to the line edit itself, where the text is; 30.25 x 10 = 302.5, which is
    // truncated to 302.
    QTest::keyClick(slider->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(slider->editing());
    EXPECT_FALSE(slider->lineEdit()->isVisible());
    EXPECT_EQ(slider->value(), 302);

    // Closing the editor hands the focus back to the slider, which the next double click needs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }));
    sendMouse(slider, QEvent::MouseButtonDblClick, QPointF(30, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(slider->editing());
    slider->lineEdit()->setText(QStringLiteral("1"));
    // Escape goes to the slider and drops the text in the editor.
    sendKey(slider, Qt::Key_Escape);
    EXPECT_FALSE(slider->editing());
    EXPECT_EQ(slider->value(), 302);
}

// ---- Binding ---------------------------------------------------------------------------------------------

namespace {

// The channel index used for both the memory writes and the binding.
constexpr int kChannel = 1;

class EditSliderBindingTest : public BoundWindowTest {
protected:
    EditSliderBindingTest()
    {
        setMemory(291, kCurrentFs, 0, 1); // 48 kHz
        slider = new CEditSlider(&window, "Delay");
        slider->setGeometry(10, 10, 60, 16);
        // When bound, the slider finds its parameter through this name.
        slider->setNamedAddress(QStringLiteral("FEkInputDelay/kInDelayTime"));
    }

    CEditSlider* slider = nullptr;
};

} // namespace

TEST_F(EditSliderBindingTest, SampleValuesShowMillisecondsStepByTenthsAndTypeInMilliseconds)
{
    // With this divisor of 0, the texts come out in milliseconds from sample counts: 480 samples
    // at 48 per millisecond read 10.0ms.
    slider->setRangeDiv(0);
    setMemory(kInputDelay, kInDelayTime, kChannel, 480);
    // Binding must only read memory; nothing new may be sent towards the console.
    const size_t sentBefore = cable.atConsole.size();
    bind(kChannel);
    EXPECT_EQ(slider->value(), 480);
    EXPECT_EQ(slider->displayText(), QStringLiteral("10.0ms"));
    EXPECT_EQ(cable.atConsole.size(), sentBefore);
    // One line step writes 484 straight to memory.
    slider->addLine();
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 484);
    // Typed text is in milliseconds: 10 reads as 480 samples and 20 as 960.
    EXPECT_EQ(slider->textToValue(QStringLiteral("10")), 480);
    slider->setValue(slider->textToValue(QStringLiteral("20")));
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 960);
}

TEST_F(EditSliderBindingTest, SetNominalLeavesTheValueAndSetDefaultLoadsTheDefault)
{
    setMemory(kInputDelay, kInDelayTime, kChannel, 700);
    bind(kChannel);
    // procSetNominal leaves the current 700 alone, whereas procSetDefault loads 0 and also writes
    // it to memory.
    slider->process(nullptr, procSetNominal, 0);
    EXPECT_EQ(slider->value(), 700);
    slider->process(nullptr, procSetDefault, 0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 0);
}

TEST_F(EditSliderBindingTest, ReferModeAsksTheWindowToResetTheGroup)
{
    // Two addresses, each followed by ';', give two referred notifiers; the empty text after the
    // last ';' adds none.
    slider->setReferNamedAddressList(QStringLiteral("FEkInputDelay/kInDelayMix;FEkInputDelay/kInDelayFBGain;"));
    setMemory(kInputDelay, kInDelayTime, kChannel, 700);
    bind(kChannel);
    EXPECT_EQ(slider->referredNotifiers().size(), 2);
    QSignalSpy resets(slider, &CEditSlider::reset2Defaults);
    // In refer mode the default request is passed on as a single reset2Defaults signal, and the
    // slider's own memory entry stays at 700.
    slider->process(nullptr, procSetDefault, 0);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 700) << "refer mode reset a value itself";
}

} // namespace edit_slider_test
