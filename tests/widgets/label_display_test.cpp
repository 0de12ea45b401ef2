#include "widgets/controls/displays/label_display.h"

#include "widgets/interval_service.h"

#include "support/event_wait.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ShortLinger : public IntervalService {
public:
    int interval(Interval) const override { return 10; }
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

bool waitFor(const std::function<bool()>& condition)
{
    return TestWait::waitUntil(condition);
}

class LabelDisplayTest : public ::testing::Test {
protected:
    LabelDisplayTest() { IntervalService::setCurrent(&linger); }
    ~LabelDisplayTest() override { IntervalService::setCurrent(nullptr); }

    ShortLinger linger;
    CLabelDisplay label;
};

} // namespace

TEST_F(LabelDisplayTest, FirstInfIsShownAsTheInfinityGlyph)
{
    label.setText(QStringLiteral("-INF INF"));
    EXPECT_EQ(label.text(), QStringLiteral("-") + QChar(0x221E) + QStringLiteral(" INF"));
    label.setText(QStringLiteral("-inf"));
    EXPECT_EQ(label.text(), QStringLiteral("-inf"));
}

TEST_F(LabelDisplayTest, TextIsCentred)
{
    EXPECT_EQ(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(LabelDisplayTest, TextWithoutUnitDropsTwoCharacters)
{
    label.setTextNoUnit(QStringLiteral("12.5dB"));
    EXPECT_EQ(label.text(), QStringLiteral("12.5"));
    label.setTextNoUnit(QStringLiteral("x"));
    EXPECT_EQ(label.text(), QString());
    label.setTextNoUnit(QStringLiteral("-INF"));
    EXPECT_EQ(label.text(), QStringLiteral("-") + QChar(0x221E)) << "a level without a unit is shown whole";
}

TEST_F(LabelDisplayTest, SameTextTwiceRedrawsOnceAPictureInBetweenRedrawsAgain)
{
    label.resize(60, 16);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QCoreApplication::processEvents();
    PaintCounter paints(&label);
    label.setText(QStringLiteral("0.00"));
    QCoreApplication::processEvents();
    const int once = paints.count;
    EXPECT_GE(once, 1);
    label.setText(QStringLiteral("0.00"));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, once);
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    label.setPixmap(picture);
    EXPECT_TRUE(label.showingPicture());
    label.setText(QStringLiteral("0.00"));
    EXPECT_FALSE(label.showingPicture());
    EXPECT_EQ(label.text(), QStringLiteral("0.00"));
}

TEST_F(LabelDisplayTest, DraggedValueShowsUntilTheLingerAfterTheLastEnd)
{
    label.setText(QStringLiteral("L12"));
    label.altDisplayBegin();
    label.setText(QStringLiteral("-6.0dB"));
    EXPECT_EQ(label.text(), QStringLiteral("-6.0dB"));
    label.altDisplayEnd();
    label.altDisplayBegin();
    EXPECT_EQ(label.depth(), 2);
    label.altDisplayEnd();
    ASSERT_TRUE(waitFor([&] { return label.depth() == 0; }));
    EXPECT_EQ(label.text(), QStringLiteral("L12"));
    label.altDisplayBegin();
    EXPECT_EQ(label.text(), QStringLiteral("-6.0dB")) << "the alternative display keeps its last text";
}

TEST_F(LabelDisplayTest, UnmatchedEndKeepsTheAlternativeTextUntilTheNextBegin)
{
    label.setText(QStringLiteral("C"));
    label.altDisplayEnd();
    ASSERT_TRUE(waitFor([&] { return label.depth() == -1; }));
    label.setText(QStringLiteral("alt"));
    EXPECT_EQ(label.rememberedText(1), QStringLiteral("alt"));
    label.altDisplayBegin();
    EXPECT_EQ(label.depth(), 0);
    EXPECT_EQ(label.text(), QStringLiteral("C"));
}
