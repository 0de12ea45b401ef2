/*
 * Tests image faders, which show one frame of a picture strip chosen by value, and tune faders,
 * which split both strip and travel at a centre value. Tables check the frame functions on their
 * own. An unbound 13 x 116 fixture covers travel, keys, wheel, shift fine-dragging, the right
 * button and hover. A second fixture binds a fader to an EQ gain through a window, so the end of
 * fine mode can be followed into memory, the console and the frame shown.
 */
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/sliders/fader_tune.h"
#include "widgets/wheel_accumulator.h"

#include "control_test_fixture.h"

#include <QKeySequence>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace fader_images_test {

using namespace ControlTest;

namespace {

// A strip of count frames of size, laid out along the direction the fader's orientation asks for.
QPixmap frameStrip(QSize size, int count, Qt::Orientation orientation)
{
    // Horizontal faders stack frames downward and vertical ones side by side; 100 frames of 13 x
    // 116 make a 1300 x 116 strip.
    const QSize whole = orientation == Qt::Horizontal ? QSize(size.width(), size.height() * count)
                                                      : QSize(size.width() * count, size.height());
    QPixmap strip(whole);
    strip.fill(Qt::darkGray);
    return strip;
}

// A vertical image fader 13 x 116 with the default handle (13 x 17): 99 pixels of travel.
class FaderImagesTest : public ::testing::Test {
protected:
    // Resets the shared image wheel accumulator so partial notches don't carry over, and sets 1
    // then 0 so the last call is a change.
    FaderImagesTest()
    {
        CFaderImages::imageWheelAccumulator().reset();
        fader.resize(13, 116);
        fader.setThumbImage(frameStrip(QSize(13, 116), 100, Qt::Vertical));
        fader.setSliderRange(QRect(0, 0, 13, 116));
        fader.setValue(1);
        fader.setValue(0);
    }

    QPoint handleCentre() const { return fader.sliderRect().center(); }

    CFaderImages fader;
};

} // namespace

TEST(FaderImagesFrame, FrameInProportionToTheValue)
{
    // Each row is value, minimum, maximum, frame count and expected frame; for example, 50 in
    // 0..99 over 11 frames gives frame 5, and a count of 0 gives 0.
    const std::vector<std::tuple<int, int, int, int, int>> cases{
        {127, 0, 127, 128, 127}, {64, 0, 127, 128, 64}, {0, 0, 127, 128, 0}, {50, 0, 99, 11, 5},
        {5, 5, 5, 10, 0}, // an empty range: the first frame, no division by zero
        {3, 0, 10, 0, 0},
    };
    for (const auto& [value, minimum, maximum, count, frame] : cases) {
        EXPECT_EQ(CFaderImages::frameOf(value, minimum, maximum, count), frame) << value << " over " << count;
    }
}

TEST_F(FaderImagesTest, VerticalTravelPutsTheMaximumAtTheTop)
{
    // 116 - 17 = 99 pixels of travel, and the default range 0..99 gives one unit per pixel; the
    // minimum sits at the bottom, position 99.
    EXPECT_EQ(fader.availableLength(), 99);
    EXPECT_EQ(fader.minValue(), 0);
    EXPECT_EQ(fader.maxValue(), 99);
    EXPECT_EQ(fader.handlePosition(), 99);
    fader.setValue(99);
    EXPECT_EQ(fader.handlePosition(), 0);
    EXPECT_EQ(fader.sliderRect(), QRect(0, 0, 13, 17));
    EXPECT_EQ(fader.valueFromPosition(0), 99);
    EXPECT_EQ(fader.valueFromPosition(99), 0);
}

TEST_F(FaderImagesTest, KeysAndWheelRaiseTheValueUpwards)
{
    fader.setValue(50);
    const std::vector<std::pair<int, int>> keys{
        {Qt::Key_Up, 51}, {Qt::Key_Down, 49}, {Qt::Key_PageUp, 60}, {Qt::Key_PageDown, 40},
        {Qt::Key_Home, 0}, {Qt::Key_End, 99},
    };
    // Each key starts from 50: arrows step 1 and page keys 10, while Home goes to 0 and End to 99
    // on this unflipped fader.
    for (const auto& [key, expected] : keys) {
        fader.setValue(50);
        sendKey(&fader, key);
        EXPECT_EQ(fader.value(), expected) << key;
    }
    fader.setValue(50);
    // 360 is three notches of 120 and gives +3, one unit per notch; a 60 alone does nothing until
    // a second 60 completes the notch.
    sendWheel(&fader, QPoint(0, 360));
    EXPECT_EQ(fader.value(), 53);
    sendWheel(&fader, QPoint(0, 60));
    EXPECT_EQ(fader.value(), 53);
    sendWheel(&fader, QPoint(0, 60));
    EXPECT_EQ(fader.value(), 54) << "two half notches make a step";
}

TEST_F(FaderImagesTest, ShiftDragStepsAQuarterPixelPerMoveAndShiftReleaseJumpsBack)
{
    // 0..127 over 142 pixels makes one pixel 127 / 142 = 0.894 units, and each fine move event
    // adds a quarter of that, 0.224, whatever its distance.
    fader.setRange(0, 127);
    fader.setSliderRange(QRect(0, 0, 13, 159)); // 142 pixels of travel
    ASSERT_EQ(fader.availableLength(), 142);
    fader.setValue(60);
    const QPoint start = handleCentre();
    sendMouse(&fader, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A move with Shift held, at the press point itself, enters fine mode.
    sendMouse(&fader, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(fader.fineMode());
    std::vector<int> values;
    for (int step = 1; step <= 5; ++step) {
        sendMouse(&fader, QEvent::MouseMove, start - QPoint(0, 10 * step), Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        values.push_back(fader.value());
    }
    // Five moves give 60 + 5 x 0.224 = 61.12, so the integer value stays 60 until the fifth move.
    EXPECT_NEAR(fader.preciseValue(), 60 + 5 * 127.0 / 142 / 4, 1e-9);
    EXPECT_EQ(values, (std::vector<int>{60, 60, 60, 60, 61}));

    // Releasing Shift leaves fine mode, and the value jumps to the handle position under the
    // pointer, 50 pixels above the start and well past 70.
    sendKey(&fader, Qt::Key_Shift, QEvent::KeyRelease);
    EXPECT_FALSE(fader.fineMode());
    EXPECT_EQ(fader.value(), fader.valueFromPosition(fader.handlePosition()));
    EXPECT_GT(fader.value(), 70) << "the handle did not jump back under the pointer";
    sendMouse(&fader, QEvent::MouseButtonRelease, start - QPoint(0, 50), Qt::LeftButton, Qt::NoButton);
}

TEST_F(FaderImagesTest, ReleaseInFineModeKeepsThePreciseValue)
{
    // At one unit per pixel, each of nine fine moves adds 0.25, so 40 + 2.25 gives 42.
    fader.setValue(40);
    const QPoint start = handleCentre();
    sendMouse(&fader, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&fader, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    for (int step = 1; step <= 9; ++step) {
        sendMouse(&fader, QEvent::MouseMove, start - QPoint(0, step), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    }
    const int fine = fader.value();
    EXPECT_EQ(fine, 42);
    // Releasing the button with Shift still down keeps the fine value instead of jumping to the
    // pointer.
    sendMouse(&fader, QEvent::MouseButtonRelease, start - QPoint(0, 9), Qt::LeftButton, Qt::NoButton,
              Qt::ShiftModifier);
    EXPECT_EQ(fader.value(), fine);
}

// ---- Fine drag, bound ---------------------------------------------------------------------------------

namespace {

// A vertical image fader 13 x 116 bound to an EQ gain (-180..180), its strip frames each of a colour
// of their own.
class FineDragTest : public BoundWindowTest {
protected:
    // Frames in the strip, each painted its own colour so the shown frame can be read from one
    // pixel.
    static constexpr int kFrames = 100;

    // Memory is set to 0 before binding, so the fader starts in the middle of -180..180.
    FineDragTest()
    {
        CFaderImages::imageWheelAccumulator().reset();
        fader = new CFaderImages(&window, "fader");
        fader->setGeometry(10, 10, 13, 116);
        QPixmap strip(13 * kFrames, 116);
        {
            // Painted in its own scope so the painter is done with the pixmap before the fader
            // takes it.
            QPainter painter(&strip);
            for (int frame = 0; frame < kFrames; ++frame)
                painter.fillRect(QRect(13 * frame, 0, 13, 116), colourOf(frame));
        }
        fader->setThumbImage(strip);
        fader->setSliderRange(QRect(0, 0, 13, 116));
        fader->setNamedAddress(QStringLiteral("FEkInputEQ/kEQLowG"));
        setMemory(kInputEQ, kEQLowG, 0, 0);
        bind(0);
    }

    // Red rises and green falls by 2 per frame, so frames 0 to 99 all have different colours.
    static QColor colourOf(int frame) { return QColor(frame * 2, 255 - frame * 2, 128); }
    int consoleValue() { return cable.console.memory().element(kInputEQ)->value(0, kEQLowG); }
    // The colour of the frame the fader shows.
    QColor shownColour() const { return fader->grab().toImage().pixelColor(6, 100); }

    CFaderImages* fader = nullptr;
};

} // namespace

// Fine mode ends on the release of a key of Qt 3's group of codes with the bits 0x1000 and 0x20: the
// modifier keys, the lock keys and the function keys. The handle then jumps back under the pointer,
// and the memory, the console and the frame shown all take the value there; any other key leaves the
// fine value in place.
TEST_F(FineDragTest, FineModeEndsOnTheReleaseOfAModifierLockOrFunctionKey)
{
    const struct {
        Qt::Key key;
        bool ends;
    } cases[] = {
        {Qt::Key_Shift, true},     {Qt::Key_Control, true},  {Qt::Key_Alt, true},  {Qt::Key_Meta, true},
        {Qt::Key_CapsLock, true},  {Qt::Key_NumLock, true},  {Qt::Key_ScrollLock, true},
        {Qt::Key_F1, true},        {Qt::Key_F16, true},      {Qt::Key_F17, false},
        {Qt::Key_A, false},        {Qt::Key_Space, false},   {Qt::Key_Escape, false},
        {Qt::Key_Home, false},     {Qt::Key_AltGr, false},
    };
    // 99 pixels over 360 units means a fine move adds 360 / 99 / 4 = 0.91, so three moves stay
    // under 10, while 30 pixels at full scale is about 109.
    ASSERT_EQ(fader->minValue(), -180);
    ASSERT_EQ(fader->maxValue(), 180);
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Each case starts back at 0 and waits until the fader shows it.
        setMemory(kInputEQ, kEQLowG, 0, 0);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return fader->value() == 0; }));
        const QPoint start = fader->sliderRect().center();
        const QPoint pointer = start - QPoint(0, 30);
        sendMouse(fader, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(fader, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        for (int step = 1; step <= 3; ++step)
            sendMouse(fader, QEvent::MouseMove, start - QPoint(0, 10 * step), Qt::NoButton, Qt::LeftButton,
                      Qt::ShiftModifier);
        ASSERT_TRUE(fader->fineMode());
        const int fine = fader->value();
        ASSERT_LT(fine, 10) << "three fine steps move a few units";

        // Ending fine mode, or not, depends on the key being released, as the table sets out.
        sendKey(fader, c.key, QEvent::KeyRelease);
        EXPECT_EQ(fader->fineMode(), !c.ends);
        const int expected = c.ends ? fader->valueFromPosition(fader->handlePosition()) : fine;
        if (c.ends) {
            EXPECT_GT(expected, 90) << "the handle is back under the pointer, 30 pixels up";
        }
        EXPECT_EQ(fader->value(), expected);
        EXPECT_EQ(memoryValue(kInputEQ, kEQLowG, 0), expected);
        EXPECT_TRUE(LinkTest::waitUntil([&] { return consoleValue() == expected; }));
        // The pixel must show the frame that the final value picks out of 100 over -180..180.
        EXPECT_EQ(shownColour(), colourOf(CFaderImages::frameOf(expected, -180, 180, kFrames)));
        // The button is released so the next case starts with no press.
        sendMouse(fader, QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton);
    }
}

TEST_F(FaderImagesTest, RightButtonChangesNothingButItsReleaseEndsTheAlternativeDisplay)
{
    fader.setValue(30);
    QSignalSpy ends(&fader, &CSlider::alternativeDisplayEnd);
    // A right-button press, drag and release move nothing but emit one end of the alternative
    // display.
    sendMouse(&fader, QEvent::MouseButtonPress, QPoint(6, 5), Qt::RightButton, Qt::RightButton);
    sendMouse(&fader, QEvent::MouseMove, QPoint(6, 50), Qt::NoButton, Qt::RightButton);
    sendMouse(&fader, QEvent::MouseButtonRelease, QPoint(6, 50), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(fader.value(), 30);
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(FaderImagesTest, HoverOverTheHandleIsReported)
{
    // Tracking is on so moves without a button reach the fader.
    fader.setMouseTracking(true);
    QSignalSpy entered(&fader, &CFaderImages::mouseEnter);
    QSignalSpy left(&fader, &CFaderImages::mouseLeave);
    const QPoint handle = handleCentre();
    // The pointer goes outside, onto the handle, one pixel further along the handle, then outside
    // again: one enter and one leave, with the move within the handle reporting nothing.
    sendMouse(&fader, QEvent::MouseMove, handle - QPoint(0, 40), Qt::NoButton, Qt::NoButton);
    sendMouse(&fader, QEvent::MouseMove, handle, Qt::NoButton, Qt::NoButton);
    sendMouse(&fader, QEvent::MouseMove, handle + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    sendMouse(&fader, QEvent::MouseMove, handle - QPoint(0, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(left.size(), 1);
}

// ---- Tune fader ---------------------------------------------------------------------------------------

TEST(FaderTuneFrame, ValuesUpToTheCentreUseTheLowerHalfOfTheStrip)
{
    // With 21 frames, values 0..61 take frames 0..10 and 62..127 take 10..20, so 30 gives 4 and
    // 100 gives 15; with 128 frames, 61 and 62 take 63 and 64.
    const std::vector<std::tuple<int, int, int>> cases{
        // value, frames, frame (range 0..127, centre 61)
        {0, 21, 0}, {30, 21, 4}, {61, 21, 10}, {62, 21, 10}, {127, 21, 20}, {100, 21, 15},
        {0, 128, 0}, {61, 128, 63}, {62, 128, 64}, {127, 128, 127},
    };
    for (const auto& [value, frames, frame] : cases) {
        EXPECT_EQ(CFaderTune::tuneFrame(value, 0, 127, 61, frames), frame) << value << " of " << frames;
    }
    EXPECT_EQ(CFaderTune::tuneFrame(10, 0, 127, 0, 21), -1) << "a centre at the minimum draws nothing";
    EXPECT_EQ(CFaderTune::tuneFrame(127, 0, 127, 126, 21), -1) << "an empty upper half draws nothing";
}

TEST(FaderTune, HorizontalWithTheCentreSplittingTheTravel)
{
    // A default tune fader is horizontal.
    CFaderTune tune;
    EXPECT_EQ(tune.orientation(), Qt::Horizontal);
    // 140 wide with a 12-wide slider gives 128 pixels of travel, and the strip has 128 frames.
    tune.resize(140, 20);
    tune.setThumbImage(frameStrip(QSize(140, 20), 128, Qt::Horizontal));
    tune.setSlider(QRect(0, 0, 12, 20));
    tune.setSliderRange(QRect(0, 0, 140, 20));
    tune.setRange(0, 127);
    tune.setCenter(61);
    ASSERT_EQ(tune.frameCount(), 128);
    ASSERT_EQ(tune.availableLength(), 128);
    // Position and value split at the centre: 61 maps to 64 and back, and 62 maps to 65 and back;
    // 127 maps to 129, and position 127 maps back to 125.
    EXPECT_EQ(tune.positionFromValue(0), 0);
    EXPECT_EQ(tune.positionFromValue(61), 64);
    EXPECT_EQ(tune.positionFromValue(62), 65);
    EXPECT_EQ(tune.positionFromValue(127), 129);
    EXPECT_EQ(tune.valueFromPosition(0), 0);
    EXPECT_EQ(tune.valueFromPosition(64), 61);
    EXPECT_EQ(tune.valueFromPosition(65), 62);
    EXPECT_EQ(tune.valueFromPosition(127), 125);
}

} // namespace fader_images_test
