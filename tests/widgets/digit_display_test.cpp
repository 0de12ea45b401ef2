// The digit read-out (CShowDigit) and the transient indicator (CIndicator): glyph selection and
// drawing, the timer-driven repaint, the indicator's arming, pending displays and hiding, and its
// value texts.
#include "widgets/controls/displays/indicator.h"
#include "widgets/controls/displays/show_digit.h"

#include "link_thread_fixture.h"
#include "ui_support/utilities_pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

using LinkTest::waitTimerIntervals;
using LinkTest::waitUntil;

namespace {

// A strip of ten 6 x 9 glyphs, each a different grey, so that a glyph is known by its colour.
QPixmap digitStrip()
{
    // Ten 9-pixel rows stacked vertically; digit d fills grey 20d + 40 (40 to 220), so every glyph
    // has its own colour.
    QPixmap strip(6, 90);
    QPainter painter(&strip);
    for (int digit = 0; digit < 10; ++digit) {
        painter.fillRect(QRect(0, digit * 9, 6, 9), QColor(20 * digit + 40, 20 * digit + 40, 20 * digit + 40));
    }
    return strip;
}

// Must use the same formula as digitStrip for the colour checks to match.
QColor glyphColour(int digit)
{
    return QColor(20 * digit + 40, 20 * digit + 40, 20 * digit + 40);
}

// -1 stands for the sign, which takes the first place. Only the last digits are kept: -1234 in two
// places gives {-1, 4}, and INT_MIN in three gives {-1, 4, 8}, taken from 2147483648. A width of 0
// or less gives no glyphs.
TEST(ShowDigitTest, GlyphsShowTheLastDigitsWithLeadingZerosAndASign)
{
    struct Case {
        int value;
        int digits;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {1234, 2, {3, 4}}, {5, 3, {0, 0, 5}},   {7, 2, {0, 7}},         {0, 1, {0}},
        {-5, 3, {-1, 0, 5}}, {-1234, 2, {-1, 4}}, {INT_MIN, 3, {-1, 4, 8}}, {-7, 1, {-1}},
        {42, 0, {}},       {42, -2, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CShowDigit::glyphs(c.value, c.digits), c.glyphs) << c.value << " " << c.digits;
    }
}

// 1234 in two digits shows 3 and 4. Each check samples the middle of a 6 x 9 cell, 3 pixels right
// of and 4 pixels below its corner.
TEST(ShowDigitTest, DigitsAreCopiedFromTheStripRightAligned)
{
    CShowDigit digits;
    digits.resize(20, 13);
    digits.setDigitImage(digitStrip());
    digits.setDigits(2);
    digits.setValue(1234);
    digits.timerUpdate();
    const QImage face = digits.erasePixmap().toImage();
    // Glyph cells from the right: x 21 - 7 = 14, then 7; y = 13 / 2 - 9 / 2 + 0.5 truncated = 2.
    EXPECT_EQ(face.pixelColor(14 + 3, 2 + 4), glyphColour(4));
    EXPECT_EQ(face.pixelColor(7 + 3, 2 + 4), glyphColour(3));
    EXPECT_NE(face.pixelColor(2, 6), glyphColour(2)) << "only two digits";
}

// With three places, the sign fills the leftmost cell in the WindowText colour, red here, followed
// by 0 and 7.
TEST(ShowDigitTest, NegativeValueDrawsASignAndNoForeignGlyph)
{
    CShowDigit digits;
    digits.resize(20, 13);
    QPalette palette = digits.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    digits.setPalette(palette);
    digits.setDigitImage(digitStrip());
    digits.setDigits(3);
    digits.setValue(-7);
    digits.timerUpdate();
    const QImage face = digits.erasePixmap().toImage();
    EXPECT_EQ(face.pixelColor(14 + 3, 2 + 4), glyphColour(7));
    EXPECT_EQ(face.pixelColor(7 + 3, 2 + 4), glyphColour(0));
    EXPECT_EQ(face.pixelColor(0 + 3, 2 + 4), QColor(Qt::red)) << "the sign";
}

// Changes are drawn only on a tick: three values between ticks cost one redraw, and a second tick
// with nothing new costs none. Setting the value already shown does not mark the display dirty.
TEST(ShowDigitTest, ChangesBetweenTicksCostOneRedrawAndTheSameValueNone)
{
    CShowDigit digits;
    digits.resize(20, 13);
    digits.setDigitImage(digitStrip());
    const int before = digits.redrawCount();
    digits.setValue(1);
    digits.setValue(2);
    digits.setValue(3);
    digits.timerUpdate();
    digits.timerUpdate();
    EXPECT_EQ(digits.redrawCount(), before + 1);
    digits.setValue(3);
    EXPECT_FALSE(digits.isDirty());
    digits.timerUpdate();
    EXPECT_EQ(digits.redrawCount(), before + 1);
    // A new interval is set on the update timer, which stays running.
    digits.setUpdateInterval(50);
    EXPECT_EQ(digits.updateTimer()->interval(), 50);
    EXPECT_TRUE(digits.updateTimer()->isActive());
}

// Without a picture, the value is drawn as text into a non-null pixmap. A single 9-row cell is too
// short for ten glyphs, so no white pixel is drawn along the middle row.
TEST(ShowDigitTest, WithoutPictureTheValueIsTextAndShortStripsDrawNothing)
{
    CShowDigit digits;
    digits.resize(30, 14);
    digits.setValue(5);
    digits.timerUpdate();
    EXPECT_FALSE(digits.erasePixmap().isNull());
    QPixmap shortStrip(6, 9);
    shortStrip.fill(Qt::white);
    digits.setDigitImage(shortStrip);
    const QImage face = digits.erasePixmap().toImage();
    for (int x = 0; x < face.width(); ++x) {
        EXPECT_NE(face.pixelColor(x, 7), QColor(Qt::white));
    }
}

// ---- Indicator ------------------------------------------------------------------------------------------

class IndicatorTest : public ::testing::Test {
protected:
    // The parent is shown, so the indicator's visibility reflects only its own state. The display
    // time of 60 is short, so waitUntil sees it hide.
    IndicatorTest()
    {
        parent.resize(100, 60);
        indicator = new CIndicator(&parent, "Readout");
        indicator->setGeometry(10, 10, 40, 14);
        indicator->setDisplayTime(60);
        parent.show();
    }

    QWidget parent;
    CIndicator* indicator = nullptr;
};

// The indicator is shown by values and displays, not by show() itself.
TEST_F(IndicatorTest, StartsHiddenAndAPlainShowDoesNotShowIt)
{
    EXPECT_FALSE(indicator->isVisible());
    indicator->show();
    EXPECT_FALSE(indicator->isVisible());
}

// A value shows the indicator, which hides again when its display time ends, leaving no displays
// pending.
TEST_F(IndicatorTest, ValueShowsItForTheDisplayTime)
{
    indicator->setValue(3);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !indicator->isVisible(); }));
    EXPECT_EQ(indicator->pendingDisplays(), 0);
}

// The first value is taken as the loaded one: it neither shows nor arms. The next value shows.
TEST_F(IndicatorTest, IgnoreFirstSetSkipsTheLoadedValue)
{
    indicator->setIgnoreFirstSet(true);
    indicator->setValue(3);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(indicator->isArmed());
    indicator->setValue(4);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !indicator->isVisible(); }));
}

TEST_F(IndicatorTest, EachChangeExtendsTheVisibleTime)
{
    // The display time is long beside the pauses, so that no timer ends before the last change
    // even on a loaded machine; the last pause is long, so that the last display is alone pending
    // for long enough to be seen.
    indicator->setDisplayTime(1500);
    // The pauses between the changes are the times under test: they order the display timers.
    indicator->setValue(1);
    ASSERT_TRUE(waitTimerIntervals(40, 1));
    indicator->setValue(2);
    ASSERT_TRUE(waitTimerIntervals(600, 1));
    indicator->setValue(3);
    // Each value adds one pending display, so three values leave three pending.
    EXPECT_EQ(indicator->pendingDisplays(), 3);
    ASSERT_TRUE(waitUntil([&] { return indicator->pendingDisplays() == 1; }));
    EXPECT_TRUE(indicator->isVisible()) << "the first timers find more displays pending";
    ASSERT_TRUE(waitUntil([&] { return indicator->pendingDisplays() == 0; }));
    EXPECT_FALSE(indicator->isVisible());
}

// A value set between absDisplayBegin and absDisplayEnd adds no timer, so the end hides. A value
// set before the begin leaves its timer pending, and the indicator stays until that timer ends.
TEST_F(IndicatorTest, AbsoluteDisplayHidesAtItsEndOnlyWhenNothingElseIsPending)
{
    indicator->absDisplayBegin();
    EXPECT_TRUE(indicator->isVisible());
    indicator->setValue(5);
    indicator->absDisplayEnd();
    EXPECT_FALSE(indicator->isVisible()) << "a value during the display adds nothing pending";

    indicator->setValue(6);
    indicator->absDisplayBegin();
    indicator->absDisplayEnd();
    EXPECT_TRUE(indicator->isVisible()) << "the value's timer is still pending";
    EXPECT_TRUE(waitUntil([&] { return !indicator->isVisible(); }));
    EXPECT_EQ(indicator->pendingDisplays(), 0);
}

// Unlike the absolute display, the alternate display stays visible after its end, and disappears
// later.
TEST_F(IndicatorTest, AlternateDisplayLingersAfterItsEnd)
{
    indicator->altDisplayBegin();
    indicator->altDisplayEnd();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !indicator->isVisible(); }));
}

// When disabled, the indicator only arms: nothing is shown and nothing is pending.
TEST_F(IndicatorTest, DisabledIndicatorOnlyArms)
{
    indicator->setEnabled(false);
    indicator->absDisplayBegin();
    indicator->setValue(3);
    EXPECT_TRUE(indicator->isArmed());
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->pendingDisplays(), 0);
}

// The text is value / div + offset: 123 / 10 = 12.3, and 5 / 2 - 3 = -0.5. A divisor of 0 acts as
// 1 (7 + 5 = 12). Formats without exactly one float field (%s, %d, two %f) fall back to the plain
// number, and %% gives a literal percent sign.
TEST(IndicatorTextTest, ValueTextsFromFormatDivisorOffsetOrLookup)
{
    struct Case {
        const char* format;
        int div;
        int offset;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {"%0.1f", 10, 0, 123, "12.3"}, {"%0.0f", 1, 0, 7, "7"},      {"%0.0f", 0, 5, 7, "12"},
        {"%+.1f dB", 2, -3, 5, "-0.5 dB"}, {"%s", 1, 0, 7, "7"},     {"%f %f", 1, 0, 7, "7"},
        {"%d", 1, 0, 7, "7"},          {"%%%.0f", 1, 0, 9, "%9"},
    };
    for (const Case& c : cases) {
        CIndicator indicator;
        indicator.setValueFormat(QString::fromLatin1(c.format));
        indicator.setValueDiv(c.div);
        indicator.setValueOffset(c.offset);
        indicator.setValue(c.value);
        EXPECT_EQ(indicator.valueText(), QString::fromLatin1(c.text)) << c.format;
    }
    CIndicator indicator;
    // A lookup that returns true supplies the text; one that returns false leaves the plain
    // number, so 2 shows as 2.
    indicator.setValueLookupFunc([](QString& text, int value) {
        if (value == 0) {
            text = QStringLiteral("OFF");
            return true;
        }
        return false;
    });
    indicator.setValue(0);
    EXPECT_EQ(indicator.valueText(), QStringLiteral("OFF"));
    indicator.setValue(2);
    EXPECT_EQ(indicator.valueText(), QStringLiteral("2"));
}

TEST_F(IndicatorTest, FontPictureDrawsKnownCharactersAsGlyphsAndOthersAsText)
{
    // One 9-row cell for each character of fontLetter, shaded by index mod 10. With "%0.0fk" and
    // 12, the text is "12k": '1' and '2' are expected in the greys of cells 1 and 2, at x 3 and 9.
    QPixmap font(6, 20 * 9);
    {
        QPainter painter(&font);
        const QString letters = indicator->fontLetter();
        for (int i = 0; i < letters.size(); ++i) {
            painter.fillRect(QRect(0, i * 9, 6, 9), glyphColour(i % 10));
        }
    }
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::yellow);
    indicator->setPalette(palette);
    indicator->setFontImage(font);
    indicator->setValueFormat(QStringLiteral("%0.0fk"));
    indicator->setValue(12);
    const QImage face = indicator->grab().toImage();
    EXPECT_EQ(face.pixelColor(3, 4), glyphColour(1));
    EXPECT_EQ(face.pixelColor(9, 4), glyphColour(2));
    bool textDrawn = false;
    // The third 6-pixel column, x 12 to 17, is where 'k' is drawn; any pixel with red above 100
    // there counts as drawn text.
    for (int x = 12; x < 18; ++x) {
        for (int y = 0; y < 9; ++y) {
            textDrawn = textDrawn || face.pixelColor(x, y).red() > 100;
        }
    }
    EXPECT_TRUE(textDrawn) << "k is drawn as text in its cell";
}

// Three 10 x 10 sub-pictures in the greys of 2, 3 and 4. Value 1 picks the middle one, centred in
// the 40 x 14 box, so (20, 7) shows grey 3.
TEST_F(IndicatorTest, PictureStripShowsTheValuesSubPictureCentred)
{
    QPixmap strip(10, 30);
    {
        QPainter painter(&strip);
        for (int i = 0; i < 3; ++i) {
            painter.fillRect(QRect(0, i * 10, 10, 10), glyphColour(i + 2));
        }
    }
    indicator->setImage(strip);
    indicator->setnSubImages(3);
    indicator->setValue(1);
    const QImage face = indicator->grab().toImage();
    EXPECT_EQ(face.pixelColor(20, 7), glyphColour(3));
    indicator->setValue(3);
    // 3 is past the last sub-picture, index 2, so the value falls back to text.
    EXPECT_EQ(indicator->valueText(), QStringLiteral("3")) << "outside the strip: text";
}

TEST_F(IndicatorTest, PositionMovesFromThePlacementOrigin)
{
    // Offsets are added to the placement origin (10, 10), not to the current position: (1, 1)
    // gives (11, 11), not (16, 18).
    indicator->setPosition(QPoint(5, 7));
    EXPECT_EQ(indicator->pos(), QPoint(15, 17));
    indicator->setPosition(QPoint(1, 1));
    EXPECT_EQ(indicator->pos(), QPoint(11, 11));
}

} // namespace
