// Send bars: the single bar (CAux) and the column of bars (CCompositeAux with its CAuxChild bars):
// addresses, layout, on/pre state pictures, dragging, switch clicks, showing and hiding, bound to the
// memory API with the console emulator behind it.
#include "widgets/controls/routing/aux.h"
#include "widgets/controls/routing/aux_child.h"
#include "widgets/controls/routing/composite_aux.h"

#include "console_cable_fixture.h"
#include "link/notifiers/simple_notifier.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace aux_test {

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kInputAUX = 34;
constexpr int kChannel = 3;
// kAUXnOn, kAUXnPre, kAUXnLevel of send n (from 1).
constexpr int onOf(int send) { return 3 * (send - 1); }
// For example, send 5 has on at 12, pre at 13 and level at 14.
constexpr int preOf(int send) { return 3 * (send - 1) + 1; }
constexpr int levelOf(int send) { return 3 * (send - 1) + 2; }

QPixmap picture(int width, int height, QColor colour)
{
    QPixmap out(width, height);
    out.fill(colour);
    return out;
}

void press(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
}

void release(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, at);
}

// The move event is sent directly with the left button held, so the widget sees a drag between the
// press and the release.
void move(QWidget* widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// memory() reads the editor-side value, while consoleValue() reads the emulator's own memory.
// Comparing the two shows whether a write reached the console.
class AuxFixture : public ::testing::Test, protected CableFixture {
protected:
    int memory(int parameter) const { return api->getValue(kInputAUX, parameter, kChannel); }
    // Writes a value and waits until the console has handled it.
    void setMemory(int parameter, int value)
    {
        // The drain that follows makes each later check see the console after it has handled the
        // write.
        api->setValue(kInputAUX, parameter, kChannel, value, api->allMarks(), 1);
        EXPECT_TRUE(drain());
    }
    // A change made at the console and reported to the editor.
    void consoleSets(int parameter, int value)
    {
        // The value is set in the emulator and reported to the editor. The test then waits until
        // the editor's memory shows it and drains any answers.
        cable.console.setParameter(kInputAUX, parameter, kChannel, value);
        ASSERT_TRUE(cable.console.reportParameter(kInputAUX, parameter, kChannel));
        ASSERT_TRUE(waitUntil([&] { return memory(parameter) == value; }));
        ASSERT_TRUE(drain());
    }
    int consoleValue(int parameter) { return cable.console.memory().element(kInputAUX)->value(kChannel, parameter); }

    QWidget window;
};

// ---- The single bar ------------------------------------------------------------------------------------

class AuxBarTest : public AuxFixture {
protected:
    AuxBarTest()
    {
        window.resize(140, 40);
        // The bar takes its size from the thumb picture, which gives the 100 by 6 checked after
        // binding.
        bar = new CAux(&window, "AuxLevel");
        bar->setThumbImage(picture(100, 6, Qt::cyan));
        bar->move(10, 10);
        bar->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX1Level"));
        QObject::connect(bar, &CAux::textualValueChange, [this](const QString& text) { texts.push_back(text); });
    }

    CAux* bar = nullptr;
    std::vector<QString> texts;
};

TEST_F(AuxBarTest, BindingTakesTheLimitsAndTheValueWithoutWritingBack)
{
    // The sent count is taken after setMemory has drained, so only the binding itself could add to
    // it.
    setMemory(levelOf(1), 512);
    const auto sentBefore = cable.atConsole.size();
    api->bindMemoryProxies(&window, kChannel);
    EXPECT_EQ(bar->size(), QSize(100, 6));
    EXPECT_EQ(bar->minValue(), 0);
    EXPECT_EQ(bar->maxValue(), 1023);
    EXPECT_EQ(bar->value(), 512);
    // A value of 512 in the range 0 to 1023 over 100 pixels gives a width of 50.
    EXPECT_EQ(bar->barWidth(), 50);
    ASSERT_TRUE(drain());
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "a refresh went back to the console";
}

TEST_F(AuxBarTest, DragSetsTheLevelAndAnnouncesAllButTheFinalValue)
{
    api->bindMemoryProxies(&window, kChannel);
    QSignalSpy begins(bar, &CAux::alternativeDisplayBegin);
    QSignalSpy ends(bar, &CAux::alternativeDisplayEnd);
    // The press at x 50 of 100 sets 512 at once and writes it to memory before any move.
    press(bar, {50, 3});
    EXPECT_EQ(bar->value(), 512);
    EXPECT_EQ(memory(levelOf(1)), 512);
    move(bar, {20, 3});
    release(bar, {80, 3});
    EXPECT_EQ(begins.count(), 1);
    EXPECT_EQ(ends.count(), 1);
    // The press and the move each emit a text, and the release emits none, giving two.
    EXPECT_EQ(texts.size(), 2u) << "press and move announce; the release does not";
    // The release position, not the last move, decides the final value.
    EXPECT_EQ(bar->value(), bar->valueFromPosition(80, 100));
    ASSERT_TRUE(waitUntil([&] { return consoleValue(levelOf(1)) == bar->value(); }));
}

TEST_F(AuxBarTest, ConsoleChangeMovesTheBar)
{
    api->bindMemoryProxies(&window, kChannel);
    consoleSets(levelOf(1), 1023);
    EXPECT_EQ(bar->barWidth(), 100);
}

TEST_F(AuxBarTest, SetNominalTakesTheNominalValueOrTheDefault)
{
    api->bindMemoryProxies(&window, kChannel);
    setMemory(levelOf(1), 100);
    bar->reloadMemoryAPIValues();
    // The expected value is worked out the same way: the nominal value when the API has one,
    // otherwise the default.
    bar->resetToNominal(0);
    int nominal = 0;
    const int expected = api->nominalValue(kInputAUX, levelOf(1), kChannel, &nominal)
                             ? nominal
                             : api->defaultValue(kInputAUX, levelOf(1), kChannel);
    EXPECT_EQ(bar->value(), expected);
    EXPECT_EQ(memory(levelOf(1)), expected);
}

// ---- The column of bars ----------------------------------------------------------------------------------

class CompositeAuxTest : public AuxFixture {
protected:
    CompositeAuxTest()
    {
        window.resize(60, 60);
        column = new CCompositeAux(&window, "AuxColumn");
        column->setGeometry(0, 0, 60, 60);
        column->setNumChildren(4);
        column->setHeaderSpace(1);
        column->setSeparation(7);
        column->setOffPostFader(picture(40, 5, Qt::darkGray));
        column->setOffPreFader(picture(40, 5, Qt::darkYellow));
        column->setThumbImage(picture(40, 5, Qt::green));
        column->setOnPreFader(picture(40, 5, Qt::yellow));
        column->setAltNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1On"));
        column->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1Level"));
    }

    CAuxChild* bar(int index) const { return column->bars()[index]; }
    // dx is measured from the bar's left edge, and y 2 lies inside the 5-pixel-high bar.
    QPoint barPoint(int index, int dx) const { return bar(index)->barRect().topLeft() + QPoint(dx, 2); }

    CCompositeAux* column = nullptr;
};

TEST_F(CompositeAuxTest, TemplateNumbersTheLevelsAndSwitchesFromTheStartIndex)
{
    // The column's own address fills the template with 1 whatever the start index, while its bars
    // are numbered from 5.
    column->setChildIndexStart(5);
    column->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1Level"));
    EXPECT_EQ(column->namedAddress(), QStringLiteral("FEkInputAUX/kAUX1Level"));
    api->bindMemoryProxies(&window, kChannel);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar(i)->namedAddress(), QStringLiteral("FEkInputAUX/kAUX%1Level").arg(5 + i));
        EXPECT_EQ(bar(i)->switchNotifier()->namedAddress(), QStringLiteral("FEkInputAUX/kAUX%1On").arg(5 + i));
        EXPECT_EQ(bar(i)->parameter(), levelOf(5 + i));
        EXPECT_EQ(bar(i)->channel(), kChannel);
        EXPECT_EQ(bar(i)->switchNotifier()->parameter(), onOf(5 + i));
    }
    EXPECT_FALSE(column->isActive()) << "the column itself never binds";
    EXPECT_FALSE(column->isValidAddress());
    EXPECT_TRUE(column->isVisible() || !window.isVisible());
}

TEST_F(CompositeAuxTest, LayoutStacksTheBarsWithAGapAfterEveryFourth)
{
    column->setNumChildren(5);
    std::vector<int> tops;
    for (const CAuxChild* each : column->bars()) {
        tops.push_back(each->barRect().top());
        EXPECT_EQ(each->barRect().left(), CCompositeAux::kLeftOffset);
        EXPECT_EQ(each->barRect().size(), QSize(40, 5));
    }
    // Bars step by 7 from a header of 1: 1, 8, 15, 22. The fifth bar starts at 32, 3 pixels below
    // the next step of 29.
    EXPECT_EQ(tops, (std::vector<int>{1, 8, 15, 22, 32}));

    // Out-of-range values are ignored: a negative separation keeps 7, and a start index of 0 keeps
    // 1.
    column->setSeparation(-1);
    EXPECT_EQ(column->separation(), 7);
    column->setChildIndexStart(0);
    EXPECT_EQ(column->childIndexStart(), 1);
}

TEST_F(CompositeAuxTest, OnAndPreSwitchesChooseTheStatePicture)
{
    api->bindMemoryProxies(&window, kChannel);
    struct Case {
        int on;
        int pre;
        CCompositeAux::EStatePicture picture;
    };
    // The on switch picks the lit or dim picture, and the pre switch picks before or after the
    // fader.
    for (const Case& c : {Case{1, 0, CCompositeAux::kOnPostFader}, Case{0, 1, CCompositeAux::kOffPreFader},
                          Case{1, 1, CCompositeAux::kOnPreFader}, Case{0, 0, CCompositeAux::kOffPostFader}}) {
        consoleSets(onOf(2), c.on);
        consoleSets(preOf(2), c.pre);
        EXPECT_EQ(bar(1)->shownState(), c.picture) << c.on << c.pre;
    }
}

TEST_F(CompositeAuxTest, UnboundBarsDrawAsOnAfterTheFader)
{
    // An unbound bar draws with the on-after-fader picture.
    EXPECT_EQ(bar(0)->shownState(), CCompositeAux::kOnPostFader);
}

TEST_F(CompositeAuxTest, LevelGivesTheBarWidthAndAPressSetsTheLevelFromX)
{
    api->bindMemoryProxies(&window, kChannel);
    consoleSets(levelOf(1), 512);
    // A level of 512 over a 40-pixel bar gives a width of 20.
    EXPECT_EQ(column->barWidth(*bar(0)), 20);

    QSignalSpy texts(column, &CCompositeAux::textualValueChange);
    press(column, barPoint(2, 20));
    EXPECT_EQ(bar(2)->value(), 511);
    EXPECT_EQ(memory(levelOf(3)), 511);
    EXPECT_GE(texts.count(), 1) << "the dragged level is announced";
    move(column, barPoint(2, 40));
    release(column, barPoint(2, 40));
    // A press at x 40, the bar's right end, reaches the maximum of 1023.
    EXPECT_EQ(bar(2)->value(), 1023);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(levelOf(3)) == 1023; }));
    EXPECT_FALSE(bar(2)->isDragging());
}

TEST_F(CompositeAuxTest, ClickLeftOfABarSwitchesTheSendOnlyWhenReleasedThere)
{
    api->bindMemoryProxies(&window, kChannel);
    setMemory(onOf(2), 0);
    // Five pixels left of the second bar's left edge is that bar's switch zone, which zone()
    // reports as 2.
    const QPoint zone = barPoint(1, -5);
    press(column, zone);
    EXPECT_EQ(column->zone(), 2);
    release(column, zone);
    EXPECT_EQ(memory(onOf(2)), 1);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(onOf(2)) == 1; }));

    press(column, zone);
    // Releasing over another bar's zone leaves the switch as it was.
    release(column, barPoint(3, -5));
    EXPECT_EQ(memory(onOf(2)), 1) << "released elsewhere";
    EXPECT_EQ(bar(1)->value(), memory(levelOf(2))) << "no level changed";
}

TEST_F(CompositeAuxTest, ShiftPressAnnouncesButChangesNoLevel)
{
    api->bindMemoryProxies(&window, kChannel);
    setMemory(levelOf(1), 300);
    bar(0)->reloadMemoryAPIValues();
    QSignalSpy begins(column, &CCompositeAux::alternativeDisplayBegin);
    QSignalSpy ends(column, &CCompositeAux::alternativeDisplayEnd);
    // With Shift held, the drag only opens and closes the alternative display; the stored level
    // stays 300.
    press(column, barPoint(0, 30), Qt::ShiftModifier);
    move(column, barPoint(0, 35));
    release(column, barPoint(0, 35), Qt::ShiftModifier);
    EXPECT_EQ(begins.count(), 1);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(memory(levelOf(1)), 300);
}

TEST_F(CompositeAuxTest, ProxyUnderThePointerIsTheBarOrItsSwitch)
{
    api->bindMemoryProxies(&window, kChannel);
    struct Case {
        QPoint at;
        TMemProxy* expected;
    };
    // Point (58,58) lies below every bar and switch zone of the 60 by 60 column, so no proxy is
    // found there.
    const Case cases[] = {{barPoint(0, 10), bar(0)},
                          {barPoint(1, -3), bar(1)->switchNotifier()},
                          {QPoint(58, 58), nullptr}};
    for (const Case& c : cases) {
        QMouseEvent event(QEvent::MouseButtonPress, c.at, column->mapToGlobal(c.at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        EXPECT_EQ(column->proxyAt(&event), c.expected) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(bar(0)->numDefaultKind(), 2);
    EXPECT_EQ(bar(0)->switchNotifier()->numDefaultKind(), 0);
}

TEST_F(CompositeAuxTest, ColumnIsHiddenWhereItsSendsDoNotResolve)
{
    window.show();
    api->bindMemoryProxies(&window, kChannel);
    EXPECT_TRUE(column->isVisible());
    // Channel 200 does not resolve the sends, so the bars go inactive and the column hides itself.
    api->bindMemoryProxies(&window, 200);
    EXPECT_FALSE(bar(3)->isActive());
    EXPECT_FALSE(column->isVisible());
}

TEST_F(CompositeAuxTest, NewBarCountReplacesTheBarsWithoutAddresses)
{
    // Replacing the bar count builds new bars with no addresses until a template is set again.
    column->setNumChildren(2);
    ASSERT_EQ(column->bars().size(), 2);
    EXPECT_TRUE(bar(0)->namedAddress().isEmpty());
}

} // namespace

} // namespace aux_test
