/*
 * Checks the text slider widget. Tests cover how a vertical drag turns pixels into steps whose
 * size depends on where across the widget it was pressed, the press, move and release signals, and
 * tracking off. They also cover keys and the shared wheel accumulator, and how the shown text is
 * built from the value, a divisor, a printf-like format and a unit. The binding fixture puts the
 * slider on an input delay address in a window whose memory holds a sample rate, so a divisor of
 * -1 shows samples as milliseconds. The face tests compare pixmap cache keys to tell a kept
 * picture from a new one.
 */
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/wheel_accumulator.h"

#include "control_test_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace text_slider_test {

using namespace ControlTest;

namespace {

constexpr int kChannel = 2;

class TextSliderTest : public ::testing::Test {
protected:
    TextSliderTest()
    {
        slider.resize(60, 14);
        // The wheel accumulator is shared by all text sliders, so partial notches left by an
        // earlier test are cleared.
        CTextSlider::wheelAccumulator().reset();
    }

    void drag(int x, int pixelsUp, bool release = true)
    {
        // Presses at height 7, the middle of the 14-pixel widget, and moves straight up by
        // pixelsUp (down if negative). It releases there unless told not to.
        sendMouse(&slider, QEvent::MouseButtonPress, QPointF(x, 7), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&slider, QEvent::MouseMove, QPointF(x, 7 - pixelsUp), Qt::NoButton, Qt::LeftButton);
        if (release) {
            sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(x, 7 - pixelsUp), Qt::LeftButton, Qt::NoButton);
        }
    }

    CTextSlider slider;
};

class TextSliderBindingTest : public BoundWindowTest {
protected:
    TextSliderBindingTest()
    {
        // The sample rate entry is set before any slider is bound, so delays in samples can be
        // shown as times.
        setMemory(291, kCurrentFs, 0, 1); // 48 kHz
        slider = new CTextSlider(&window, "DelayTime");
        slider->setGeometry(10, 10, 60, 14);
        slider->setNamedAddress(QStringLiteral("FEkInputDelay/kInDelayTime"));
    }

    CTextSlider* slider = nullptr;
};

} // namespace

// ---- Dragging ------------------------------------------------------------------------------------------

struct DragCase {
    int minimum;
    int maximum;
    int start;
    int pressX;
    int pixelsUp;
    int expected;
};

TEST_F(TextSliderTest, PressPositionChoosesTheCoarsenessOfTheDrag)
{
    // Every 2 pixels up is one step: 10 pixels give 5 steps, 1 pixel none, -6 gives -3. The press
    // x picks the step size: over 0..2000 the 60-pixel width splits in thirds (100, 10, 1), over
    // 0..500 in halves (10, 1), and 0..63 steps by 1. Results are clamped to the range.
    const std::vector<DragCase> cases{
        {0, 2000, 1000, 10, 2, 1100},  // left third of 60 pixels: 100 a step
        {0, 2000, 1000, 30, 2, 1010},  // middle third: 10
        {0, 2000, 1000, 50, 2, 1001},  // right third: 1
        {0, 2000, 1000, 10, 10, 1500}, // 10 pixels up from the left: 5 steps of 100
        {0, 500, 200, 10, 2, 210},     // left half: 10
        {0, 500, 200, 40, 2, 201},     // right half: 1
        {0, 63, 30, 10, 2, 31},        // small ranges: always 1
        {0, 63, 30, 10, -6, 27},       // down 6 pixels: -3
        {0, 63, 30, 10, 1, 30},        // one pixel is no step yet
        {0, 2000, 1950, 10, 10, 2000}, // stops at the limit
        {0, 2000, 50, 10, -10, 0},
    };
    for (const DragCase& c : cases) {
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.start);
        drag(c.pressX, c.pixelsUp);
        EXPECT_EQ(slider.value(), c.expected)
            << c.minimum << ".." << c.maximum << " from x " << c.pressX << " up " << c.pixelsUp;
    }
}

TEST_F(TextSliderTest, DragSignalsAndTrackingOff)
{
    slider.setRange(0, 63);
    slider.setValue(30);
    QSignalSpy pressed(&slider, &CTextSlider::dialPressed);
    QSignalSpy moved(&slider, &CTextSlider::dialMoved);
    QSignalSpy released(&slider, &CTextSlider::dialReleased);
    QSignalSpy values(&slider, &CTextSlider::valueChanged);
    // Up 4 pixels from 30 is two steps, giving 32, with one signal of each kind.
    drag(10, 4);
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(slider.value(), 32);

    slider.setTracking(false);
    values.clear();
    // With tracking off the button stays down and the move leaves the value alone. The release at
    // y 1, six pixels up, applies three steps at once: 32 becomes 35 with a single valueChanged.
    drag(10, 6, false);
    EXPECT_EQ(slider.value(), 32) << "moves changed the value with tracking off";
    EXPECT_TRUE(values.isEmpty());
    sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(10, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(slider.value(), 35);
    EXPECT_EQ(values.size(), 1);
    EXPECT_FALSE(slider.pressed());
}

// ---- Keys and wheel --------------------------------------------------------------------------------------

TEST_F(TextSliderTest, KeysStepLeftAndRightArePassedOn)
{
    slider.setRange(0, 1000);
    // Line step 1 and page step 441, so from 500 page up gives 941 and page down 59. Left and
    // Right leave the value unchanged.
    slider.setSteps(1, 441);
    const std::vector<std::pair<int, int>> cases{
        {Qt::Key_Up, 501}, {Qt::Key_Down, 499}, {Qt::Key_PageUp, 941}, {Qt::Key_PageDown, 59},
        {Qt::Key_Home, 0}, {Qt::Key_End, 1000}, {Qt::Key_Left, 500}, {Qt::Key_Right, 500},
    };
    for (const auto& [key, expected] : cases) {
        slider.setValue(500);
        sendKey(&slider, key);
        EXPECT_EQ(slider.value(), expected) << key;
    }
}

TEST_F(TextSliderTest, WheelMovesOneUnitPerNotchEvenWithALargePageStep)
{
    slider.setRange(0, 1000);
    slider.setSteps(1, 441);
    slider.setValue(500);
    // 120 is one notch and moves one unit, not the page step, and -240 is two notches down. Two
    // halves of 60 add up in the accumulator to one notch.
    sendWheel(&slider, QPoint(0, 120));
    EXPECT_EQ(slider.value(), 501);
    sendWheel(&slider, QPoint(0, -240));
    EXPECT_EQ(slider.value(), 499);
    sendWheel(&slider, QPoint(0, 60));
    sendWheel(&slider, QPoint(0, 60));
    EXPECT_EQ(slider.value(), 500);
}

// ---- Texts -----------------------------------------------------------------------------------------------

struct TextCase {
    const char* format;
    const char* unit;
    int divisor;
    int value;
    const char* expected;
};

TEST_F(TextSliderTest, TextIsTheDividedValueInTheFormatWithItsUnit)
{
    slider.setRange(-1000, 1000);
    // The value is divided by the divisor and printed in the format, then the unit is added: 125 /
    // 10 = 12.5. A format with two conversions, or with %s, gives the same text as %0.1f. Divisor
    // -1 with no memory API divides by 1.
    const std::vector<TextCase> cases{
        {"%0.1f", "ms", 10, 125, "12.5ms"},
        {"%0.0f", "%", 1, 50, "50%"},          // a percent sign in the unit is shown as it stands
        {"%0.1f %0.1f", "ms", 10, 125, "12.5ms"}, // two conversions: the default format
        {"%s", "", 10, 125, "12.5"},
        {"%0.2f", " dB", 100, -250, "-2.50 dB"},
        {"%0.1f", "ms", -1, 480, "480.0ms"},   // samples without a memory API: divided by 1
    };
    for (const TextCase& c : cases) {
        slider.setFormatLabel(QString::fromLatin1(c.format));
        slider.setValueLabel(QString::fromLatin1(c.unit));
        slider.setRangeDiv(c.divisor);
        // Setting a neighbouring value first makes the final setValue a real change, so the text
        // is rebuilt with the new format and unit.
        slider.setValue(c.value + 1);
        slider.setValue(c.value);
        EXPECT_EQ(slider.valueText(), QString::fromLatin1(c.expected)) << c.format << " " << c.unit;
    }
}

TEST_F(TextSliderTest, UnboundSampleStepsDoNothingAndTableTextsStay)
{
    slider.setRange(0, 2000);
    slider.setValue(480);
    // With divisor 0 and no binding, line and page steps leave 480 unchanged.
    slider.setRangeDiv(0);
    slider.addLine();
    slider.subtractPage();
    EXPECT_EQ(slider.value(), 480);
    // With table texts on, a new value leaves the shown text as it was.
    slider.setUseTableId(true);
    const QString before = slider.valueText();
    slider.setValue(500);
    EXPECT_EQ(slider.valueText(), before);
}

TEST_F(TextSliderBindingTest, SampleDelayShowsMillisecondsAndStepsByTenths)
{
    // -1 with the 48 kHz rate from the fixture: 480 samples / 48 = 10.0 ms.
    slider->setRangeDiv(-1);
    setMemory(kInputDelay, kInDelayTime, kChannel, 480);
    const size_t sentBefore = cable.atConsole.size();
    bind(kChannel);
    EXPECT_EQ(slider->value(), 480);
    EXPECT_EQ(slider->valueText(), QStringLiteral("10.0ms"));
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "binding wrote to the console";

    // A key step is a tenth of a millisecond in whole samples: up from 10.0 ms gives 484 (10.1
    // ms), down gives 475 (9.9 ms).
    sendKey(slider, Qt::Key_Up);
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 484);
    EXPECT_EQ(slider->valueText(), QStringLiteral("10.1ms"));
    slider->setValue(480);
    sendKey(slider, Qt::Key_Down);
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 475);
    EXPECT_EQ(slider->valueText(), QStringLiteral("9.9ms"));
}

TEST_F(TextSliderBindingTest, ConsoleChangeRefreshesAndReloadRebuildsTheText)
{
    bind(kChannel);
    QSignalSpy values(slider, &CTextSlider::valueChanged);
    // The write is seen by the bound slider right after it. With no divisor set in this test, 960
    // reads 96.0ms.
    setMemory(kInputDelay, kInDelayTime, kChannel, 960);
    EXPECT_EQ(slider->value(), 960);
    EXPECT_EQ(slider->valueText(), QStringLiteral("96.0ms"));
    // A placeholder text shows whether a rebuild happens: a refresh with an unchanged value keeps
    // it, while reloading the memory API values rebuilds it.
    slider->setValueText(QStringLiteral("stale"));
    slider->process(nullptr, procRefresh, 0);
    EXPECT_EQ(slider->valueText(), QStringLiteral("stale")) << "an unchanged refresh rebuilt the text";
    slider->reloadMemoryAPIValues();
    EXPECT_EQ(slider->valueText(), QStringLiteral("96.0ms"));
}

// ---- Face ----------------------------------------------------------------------------------------------

// The face is made again only when what it shows changes: a rebinding to a channel that shows the same
// text keeps it; another text, a new size or a new font make a new one that shows the change.
TEST_F(TextSliderBindingTest, FaceIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    slider->setRangeDiv(-1);
    setMemory(kInputDelay, kInDelayTime, kChannel, 480);
    setMemory(kInputDelay, kInDelayTime, kChannel + 1, 480);
    setMemory(kInputDelay, kInDelayTime, kChannel + 2, 960);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bind(kChannel);
    // cacheKey identifies the pixmap, so an equal key means the same face was kept.
    const qint64 first = slider->erasePixmap().cacheKey();
    const QImage shown = slider->grab().toImage();

    // Channel 3 holds the same 480, so the text and the face stay the same.
    bind(kChannel + 1);
    EXPECT_EQ(slider->valueText(), QStringLiteral("10.0ms"));
    EXPECT_EQ(slider->erasePixmap().cacheKey(), first) << "the same text made a new face";

    // Channel 4 holds 960 (20.0 ms), so a new face must be made and the grabbed picture must
    // differ.
    bind(kChannel + 2);
    EXPECT_EQ(slider->valueText(), QStringLiteral("20.0ms"));
    EXPECT_NE(slider->erasePixmap().cacheKey(), first);
    const QImage other = slider->grab().toImage();
    EXPECT_NE(other, shown) << "the new text is not shown";

    // Resizing makes a face of the new size.
    slider->resize(80, 14);
    EXPECT_EQ(slider->erasePixmap().deviceIndependentSize().toSize(), QSize(80, 14));

    const qint64 beforeFont = slider->erasePixmap().cacheKey();
    // Changing only the font's pixel size must still make a new face.
    QFont bigger = slider->font();
    bigger.setPixelSize(13);
    slider->setFont(bigger);
    EXPECT_NE(slider->erasePixmap().cacheKey(), beforeFont) << "a new font kept the old face";
}

} // namespace text_slider_test
