/*
 * Checks CFader through its public API alone: value flipping, drawing and dragging across the
 * unbound range, middle-button placement, size hints, and wheel remainders shared between sliders.
 * The flip cases are a parameterised suite, and each row's name becomes the test's name suffix.
 * The widget tests build a fader, give it a plain white thumb pixmap so its pixels can be found in
 * a grab, then drive it with simulated mouse, key and wheel events. The wheel test resets the
 * shared accumulator first, so remainders left by earlier tests cannot change its result.
 */
#include "widgets/controls/sliders/fader.h"
#include "widgets/wheel_accumulator.h"

#include <QPixmap>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One flip mapping. In the first four rows memoryValue + sliderValue equals minimum + maximum,
// e.g. 823 + 200 = 0 + 1023.
struct FlipCase {
    const char* name;
    int minimum;
    int maximum;
    int memoryValue;
    int sliderValue;
};

class FaderFlipTest : public ::testing::TestWithParam<FlipCase> {};

} // namespace

// Flipping in both directions and getting each value back shows the mapping is its own inverse for
// that range.
TEST_P(FaderFlipTest, FlipIsItsOwnInverse)
{
    const FlipCase& row = GetParam();
    CFader fader;
    fader.setFlipValues(true);
    fader.setRange(row.minimum, row.maximum);
    EXPECT_EQ(fader.flipValue(row.memoryValue), row.sliderValue);
    EXPECT_EQ(fader.flipValue(row.sliderValue), row.memoryValue);
}

INSTANTIATE_TEST_SUITE_P(Ranges, FaderFlipTest,
                         ::testing::Values(FlipCase{"PositiveRangeMirrors", 0, 1023, 1023, 0},
                                           FlipCase{"PositiveRangeMiddle", 0, 1023, 823, 200},
                                           FlipCase{"SymmetricRangeNegates", -63, 63, 20, -20},
                                           FlipCase{"NegativeRangeShifts", -100, 0, -30, -70},
                                           FlipCase{"UnboundRangeNegates", CFader::kUnboundMinimum,
                                                    CFader::kUnboundMaximum, CFader::kUnboundMinimum,
                                                    -CFader::kUnboundMinimum}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

// With flipping left off, flipValue hands back its argument unchanged.
TEST(Fader, FlipOffKeepsTheValue)
{
    CFader fader;
    fader.setRange(0, 1023);
    EXPECT_EQ(fader.flipValue(300), 300);
}

// The unbound range spans nearly the whole int range: positions and values are computed without
// overflow (checked by the sanitizer build), the first picture shows the thumb at the top and a drag
// changes the widget only.
TEST(Fader, UnboundFaderDrawsItsFirstPictureAndADragGoesNowhere)
{
    QWidget window;
    window.resize(40, 220);
    // The window owns the fader and deletes it, so the test keeps only a raw pointer.
    auto* fader = new CFader(&window, "Unbound");
    QPixmap thumb(22, 13);
    thumb.fill(Qt::white);
    fader->setThumbImage(thumb);
    fader->setFlipValues(true);
    fader->setGeometry(5, 5, 22, 200);
    std::vector<QString> texts;
    // Every value text the fader sends is collected, so the end of the test can show that none was
    // sent.
    QObject::connect(fader, &CFader::textualValueChange, [&](const QString& text) { texts.push_back(text); });
    window.show();
    // Mouse events and grab() need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(fader->value(), CFader::kUnboundMinimum);
    EXPECT_EQ(fader->handlePosition(), 0);
    const QImage picture = fader->grab().toImage();
    // Point (10, 5) lies inside the 22×13 thumb when the thumb sits at position 0, so a white
    // pixel there means the thumb was drawn at the top.
    EXPECT_EQ(picture.pixelColor(10, 5), QColor(Qt::white));

    const QPoint start = fader->sliderRect().center();
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, start);
    // The move goes 300 pixels down, past the fader's 200-pixel height, so the handle stops at the
    // far end of its travel.
    QTest::mouseMove(fader, start + QPoint(0, 300));
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 300));
    EXPECT_EQ(fader->handlePosition(), fader->availableLength());
    EXPECT_EQ(fader->value(), CFader::kUnboundMaximum);
    EXPECT_TRUE(texts.empty()) << "an unbound fader has no value text";
    // The value is already at the maximum, so Page Down cannot move it further.
    QTest::keyClick(fader, Qt::Key_PageDown);
    EXPECT_EQ(fader->value(), CFader::kUnboundMaximum);
}

TEST(Fader, MiddlePressCentresTheHandleOnThePointer)
{
    CFader fader;
    QPixmap thumb(20, 10);
    thumb.fill(Qt::white);
    fader.setThumbImage(thumb);
    fader.setRange(0, 100);
    fader.resize(20, 110);
    // A middle press places the thumb's centre under the pointer: 55 minus half of the 10-pixel
    // thumb gives handle position 50. On the 0..100 range that is value 50.
    QTest::mousePress(&fader, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 55));
    EXPECT_EQ(fader.handlePosition(), 50);
    EXPECT_EQ(fader.value(), 50);
    // The middle press also starts a drag, and the drag lasts until the matching release.
    EXPECT_EQ(fader.state(), CSlider::kDragging);
    QTest::mouseRelease(&fader, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 55));
    EXPECT_EQ(fader.state(), CSlider::kIdle);
}

TEST(Fader, SizeHintFollowsTheThumb)
{
    CFader fader;
    QPixmap thumb(22, 13);
    thumb.fill(Qt::white);
    fader.setThumbImage(thumb);
    // The expected hints are multiples of the thumb: vertically 22 wide and 4 × 13 = 52 tall.
    // Horizontally the length is 4 × 22 = 88 and the thickness is 13.
    EXPECT_EQ(fader.sizeHint(), QSize(22, 52));
    EXPECT_EQ(fader.minimumSizeHint(), QSize(22, 13));
    fader.setOrientation(Qt::Horizontal);
    EXPECT_EQ(fader.sizeHint(), QSize(88, 13));
}

TEST(Fader, WheelNotchOnAnotherSliderClearsTheRemainder)
{
    // The accumulator is shared by all sliders, so it is cleared before the test to drop anything
    // left by earlier tests.
    CSlider::wheelAccumulator().reset();
    CFader first;
    CFader second;
    for (CFader* fader : {&first, &second}) {
        fader->setRange(0, 1000);
        fader->setValue(500);
        fader->resize(20, 200);
    }
    // The event sits at the fader's centre and carries only a vertical angle delta, with no scroll
    // phase and no inversion. sendEvent delivers it at once.
    const auto turn = [](CFader& fader, int delta) {
        QWheelEvent event(QPointF(10, 100), QPointF(10, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&fader, &event);
    };
    // A delta of 6 is far short of a 120-unit notch, so it only adds to the remainder.
    turn(first, 6);
    // A full notch on the second slider moves it by one step, from 500 to 510. Afterwards the
    // first slider's second 6 is still not enough to move it.
    turn(second, -120);
    turn(first, 6);
    EXPECT_EQ(first.value(), 500) << "the half step before the other slider's notch was dropped";
    EXPECT_EQ(second.value(), 510);
}
