/*
 * Checks the label display widget: the infinity glyph that replaces a leading INF, unit stripping,
 * centring, skipped redraws for repeated text, the switch between picture and text, and the
 * alternative display that callers nest with altDisplayBegin/altDisplayEnd and that lingers for an
 * interval taken from the current IntervalService. The first fixture installs a ShortLinger as the
 * current service for the length of each test, so lingers last 10 ms and waitFor can watch depth
 * settle. The painting fixture puts the label beside a plain-text QLabel with the same palette,
 * size and alignment, and compares their grabbed images pixel for pixel.
 */
#include "widgets/controls/displays/label_display.h"

#include "widgets/interval_service.h"

#include "support/event_wait.h"
#include "support/paint_counter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers 10 for every interval kind, so the alternative display's linger ends quickly enough for
// waitFor to see it.
class ShortLinger : public IntervalService {
public:
    int interval(Interval) const override { return 10; }
};

// Answers what TestWait::waitUntil answers for the condition; the tests use it for changes that
// arrive only after the linger interval.
bool waitFor(const std::function<bool()>& condition)
{
    return TestWait::waitUntil(condition);
}

class LabelDisplayTest : public ::testing::Test {
protected:
    // The service is set in the constructor body, after linger and label are already built, and
    // cleared in the destructor body, which runs before label and then linger are destroyed.
    LabelDisplayTest() { IntervalService::setCurrent(&linger); }
    ~LabelDisplayTest() override { IntervalService::setCurrent(nullptr); }

    ShortLinger linger;
    CLabelDisplay label;
};

} // namespace

TEST_F(LabelDisplayTest, FirstInfIsShownAsTheInfinityGlyph)
{
    // Only the first INF is replaced: "-INF INF" becomes "-" plus U+221E followed by " INF".
    // Lower-case "inf" does not match and stays as it is.
    label.setText(QStringLiteral("-INF INF"));
    EXPECT_EQ(label.text(), QStringLiteral("-") + QChar(0x221E) + QStringLiteral(" INF"));
    label.setText(QStringLiteral("-inf"));
    EXPECT_EQ(label.text(), QStringLiteral("-inf"));
}

TEST_F(LabelDisplayTest, TextIsCentred)
{
    // Only the horizontal bits of the alignment are compared, so the label's vertical alignment
    // plays no part.
    EXPECT_EQ(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(LabelDisplayTest, TextWithoutUnitDropsTwoCharacters)
{
    // setTextNoUnit drops the last two characters, so "12.5dB" loses "dB". A one-character text
    // gives an empty string rather than failing. "-INF" is kept whole and then shown with the
    // infinity glyph, as setText would show it.
    label.setTextNoUnit(QStringLiteral("12.5dB"));
    EXPECT_EQ(label.text(), QStringLiteral("12.5"));
    label.setTextNoUnit(QStringLiteral("x"));
    EXPECT_EQ(label.text(), QString());
    label.setTextNoUnit(QStringLiteral("-INF"));
    EXPECT_EQ(label.text(), QStringLiteral("-") + QChar(0x221E)) << "a level without a unit is shown whole";
}

TEST_F(LabelDisplayTest, SameTextTwiceRedrawsOnceAPictureInBetweenRedrawsAgain)
{
    // The label must be shown and exposed before paints happen. Pending events are flushed before
    // the counter is attached, so only paints caused by the following setText calls are counted.
    label.resize(60, 16);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QCoreApplication::processEvents();
    PaintCounter paints(&label);
    label.setText(QStringLiteral("0.00"));
    QCoreApplication::processEvents();
    const int once = paints.count;
    EXPECT_GE(once, 1);
    // Setting the same text again schedules no paint, so the count taken after the first change
    // stays as it was.
    label.setText(QStringLiteral("0.00"));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, once);
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // Once a pixmap is set the label shows a picture, and setting the same text as before must
    // still replace it. The unchanged-text shortcut therefore does not apply while a picture is
    // shown.
    label.setPixmap(picture);
    EXPECT_TRUE(label.showingPicture());
    label.setText(QStringLiteral("0.00"));
    EXPECT_FALSE(label.showingPicture());
    EXPECT_EQ(label.text(), QStringLiteral("0.00"));
}

TEST_F(LabelDisplayTest, DraggedValueShowsUntilTheLingerAfterTheLastEnd)
{
    // L12 is the normal text. After altDisplayBegin, setText writes the alternative text, and
    // text() shows that text while depth is above zero.
    label.setText(QStringLiteral("L12"));
    label.altDisplayBegin();
    label.setText(QStringLiteral("-6.0dB"));
    EXPECT_EQ(label.text(), QStringLiteral("-6.0dB"));
    // An end does not lower depth at once: after End and then Begin, depth is 2. Only when the
    // linger after the last End has run does depth return to 0 and the normal text L12 come back.
    label.altDisplayEnd();
    label.altDisplayBegin();
    EXPECT_EQ(label.depth(), 2);
    label.altDisplayEnd();
    ASSERT_TRUE(waitFor([&] { return label.depth() == 0; }));
    EXPECT_EQ(label.text(), QStringLiteral("L12"));
    // Beginning again shows the text the alternative display last had, -6.0dB, not the normal
    // text.
    label.altDisplayBegin();
    EXPECT_EQ(label.text(), QStringLiteral("-6.0dB")) << "the alternative display keeps its last text";
}

TEST_F(LabelDisplayTest, UnmatchedEndKeepsTheAlternativeTextUntilTheNextBegin)
{
    label.setText(QStringLiteral("C"));
    // An End with no Begin still lowers depth after the linger, taking it to -1. A setText at that
    // depth writes the alternative slot, rememberedText(1), while the normal text C stays.
    label.altDisplayEnd();
    ASSERT_TRUE(waitFor([&] { return label.depth() == -1; }));
    label.setText(QStringLiteral("alt"));
    EXPECT_EQ(label.rememberedText(1), QStringLiteral("alt"));
    // The next Begin brings depth back to 0, so the normal text C shows again.
    label.altDisplayBegin();
    EXPECT_EQ(label.depth(), 0);
    EXPECT_EQ(label.text(), QStringLiteral("C"));
}

// ---- Painting --------------------------------------------------------------------------------------

namespace {

// A label and a plain-text QLabel of the same settings, side by side: the label paints its text as
// the plain label does, whatever changed since its last paint.
class LabelDisplayPaintTest : public ::testing::Test {
protected:
    // Both labels get the same palette, filled background and size. The reference copies the
    // label's alignment, shows only plain text and takes no focus.
    LabelDisplayPaintTest()
    {
        // The cast gives the initializer list a single element type of QLabel*, to which a
        // CLabelDisplay pointer converts.
        for (QLabel* each : {static_cast<QLabel*>(&label), &reference}) {
            QPalette colours = each->palette();
            colours.setColor(QPalette::WindowText, QColor(165, 207, 211));
            colours.setColor(QPalette::Window, QColor(49, 50, 119));
            each->setPalette(colours);
            each->setAutoFillBackground(true);
            each->resize(36, 11);
        }
        reference.setAlignment(label.alignment());
        reference.setTextFormat(Qt::PlainText);
        reference.setFocusPolicy(Qt::NoFocus);
    }

    // Both labels changed alike.
    void both(const std::function<void(QLabel&)>& change)
    {
        change(label);
        change(reference);
    }
    ::testing::AssertionResult paintsAsThePlainLabel()
    {
        // The reference is given the label's shown text each time. Any change the label makes to
        // its text, such as the infinity glyph, is therefore compared as shown, and only the
        // painting can differ.
        reference.setText(label.text());
        // The whole images are compared. On a mismatch the message quotes the text that was
        // painted otherwise.
        if (label.grab().toImage() == reference.grab().toImage()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "\"" << qPrintable(label.text()) << "\" is painted otherwise";
    }

    CLabelDisplay label;
    QLabel reference;
};

} // namespace

TEST_F(LabelDisplayPaintTest, ChangedTextIsPaintedAsAPlainTextLabelPaintsIt)
{
    // Short levels, -INF (compared as its glyph text), a text wider than the label and the empty
    // string are each set and then compared again.
    const QString texts[] = {
        QStringLiteral("L63"),    QStringLiteral("-138.0dB"), QStringLiteral("Center"), QStringLiteral("-INF"),
        QStringLiteral("a text far too wide for the label"), QString(), QStringLiteral("R8"),
    };
    for (const QString& text : texts) {
        label.setText(text);
        EXPECT_TRUE(paintsAsThePlainLabel());
    }
}

TEST_F(LabelDisplayPaintTest, NewSizeFontColoursFrameOrStateRepaintTheText)
{
    label.setText(QStringLiteral("-12.5"));
    ASSERT_TRUE(paintsAsThePlainLabel());
    // The first image is kept so the resize can be shown to change the pixels, and not only to
    // agree with the reference.
    const QImage before = label.grab().toImage();

    // Each later change goes to both labels through both() with no new text, so the label must
    // repaint from the change alone.
    both([](QLabel& each) { each.resize(50, 16); });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "resized";
    EXPECT_NE(label.grab().toImage(), before);

    both([](QLabel& each) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        each.setFont(font);
    });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "new font";

    both([](QLabel& each) {
        QPalette colours = each.palette();
        colours.setColor(QPalette::WindowText, QColor(236, 236, 236));
        each.setPalette(colours);
    });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "new text colour";

    both([](QLabel& each) {
        each.setFrameShape(QFrame::Box);
        each.setLineWidth(1);
    });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "framed";

    both([](QLabel& each) { each.setAlignment(Qt::AlignRight | Qt::AlignBottom); });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "aligned right";

    both([](QLabel& each) { each.setEnabled(false); });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "disabled";

    // Turning off auto fill last checks the labels once they no longer fill their own Window
    // colour.
    both([](QLabel& each) { each.setAutoFillBackground(false); });
    EXPECT_TRUE(paintsAsThePlainLabel()) << "over its parent";
}

TEST_F(LabelDisplayPaintTest, PictureIsPaintedAndTextComesBackAfterIt)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    label.setText(QStringLiteral("L63"));
    // The label had text before the picture. The picture must be painted as QLabel::setPixmap
    // paints it, and setting the same text afterwards must bring the text back.
    label.setPixmap(picture);
    reference.setPixmap(picture);
    EXPECT_EQ(label.grab().toImage(), reference.grab().toImage());

    label.setText(QStringLiteral("L63"));
    EXPECT_TRUE(paintsAsThePlainLabel());
}
