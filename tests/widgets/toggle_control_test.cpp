/*
 * Tests toggle buttons built from a picture-file list or from a vertical strip of frames, each
 * bound by named address to channel 4's channel-on value. Each test drives a toggle with press,
 * move, release and click, fires its animation and tracking timers one tick at a time with expire,
 * and then compares state, the frame or picture shown, the memory value and what reached the
 * console. The builders set operation, pictures and address on a child of the fixture window and
 * bind memory proxies last. Cases cover switch, push, simple and simple2 operation, out-state
 * stepping, inversion, categories, missing pictures and toggles with nothing to show.
 */
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/controls/buttons/toggle_control_images.h"

#include "button_fixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

using namespace ButtonTest;
using LinkTest::expire;
using LinkTest::waitUntil;
using MemApiTest::kInputFader;

namespace {

// Element read back by channelOn and consoleValue; the tests expect it to be the same value that
// kChannelOnAddress binds to.
constexpr int kChannelOnElement = 25;
constexpr int kChannel = 4;
const QString kChannelOnAddress = QStringLiteral("FEkInputChannelOn/kChannelOn");

// A strip of frames, each 40 x 10, frame i a colour of its own.
QPixmap strip(int frames)
{
    // One 40-pixel-wide row of 10 pixels per frame: 8 frames give a 40 x 80 picture with frame i
    // at y = 10 i.
    QPixmap picture(40, 10 * frames);
    QPainter painter(&picture);
    for (int frame = 0; frame < frames; ++frame) {
        // Hue steps of 40 keep frames apart, e.g. 8 frames span hues 0 to 280.
        painter.fillRect(QRect(0, frame * 10, 40, 10), QColor::fromHsv(frame * 40, 255, 255));
    }
    return picture;
}

class ToggleControlTest : public ConsoleFixture {
protected:
    // A strip toggle takes the size of one frame, 40 x 10, as the switch test asserts.
    CToggleControlImages* makeStripToggle(int frames, CToggleControlBase::operMode operation,
                                          const QString& address = kChannelOnAddress)
    {
        auto* toggle = new CToggleControlImages(&window, "toggle");
        toggle->setOperation(operation);
        // The frame count must match the strip so that each frame is cut as 10 rows.
        toggle->setnSubImages(frames);
        toggle->setImage(strip(frames));
        toggle->setNamedAddress(address);
        api->bindMemoryProxies(toggle, kChannel);
        return toggle;
    }
    CToggleControl* makeFileToggle(const QString& list, CToggleControlBase::operMode operation,
                                   const QString& address = kChannelOnAddress)
    {
        auto* toggle = new CToggleControl(&window, "toggle");
        toggle->setOperation(operation);
        toggle->setImageList(list);
        toggle->setNamedAddress(address);
        api->bindMemoryProxies(toggle, kChannel);
        return toggle;
    }
    // Reads the fixture's memory copy, not the console; consoleValue is polled separately for what
    // the console received.
    int channelOn() const { return memoryValue(kChannelOnElement, 0, kChannel); }
    // Runs the running animation to its end, one tick at a time; the number of ticks.
    static int runAnimation(QTimer* timer)
    {
        int ticks = 0;
        // A null or stopped timer gives 0 ticks; the limit of 100 ends a timer that never stops,
        // and a failed expire stops the count.
        while (timer != nullptr && timer->isActive() && ticks < 100) {
            if (!expire(timer)) {
                break;
            }
            ++ticks;
        }
        return ticks;
    }
};

} // namespace

// ---- Switch modes ----------------------------------------------------------------------------------

TEST_F(ToggleControlTest, TwoPictureSwitchOnAClickInTheOnHalfAnimatesAndWritesAfterOneTick)
{
    // Starting from a known off value keeps each test independent of what earlier tests wrote.
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControl* toggle =
        makeFileToggle(QStringLiteral("DvspeedOff.png;DvspeedOn.png"), CToggleControlBase::HorizontalSwitch);
    ASSERT_FALSE(toggle->getState());
    EXPECT_EQ(toggle->size(), QSize(58, 15));

    // x = 10 lies in the left, off half of the 58-pixel switch.
    click(toggle, QPoint(10, 7));
    EXPECT_TRUE(toggle->animationTimer() == nullptr || !toggle->animationTimer()->isActive())
        << "a click at the off end of an off switch does nothing";

    // x = 50 is in the on half: a 50 ms animation starts and memory keeps 0 until its single tick.
    click(toggle, QPoint(50, 7));
    ASSERT_NE(toggle->animationTimer(), nullptr);
    EXPECT_EQ(toggle->animationTimer()->interval(), 50);
    EXPECT_EQ(channelOn(), 0) << "the state changes at the end of the animation";
    EXPECT_EQ(runAnimation(toggle->animationTimer()), 1);
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(toggle->shownIndex(), 1);
    EXPECT_EQ(channelOn(), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 1; }));
}

TEST_F(ToggleControlTest, VerticalSwitchHasItsOffEndAtTheBottom)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControl* toggle =
        makeFileToggle(QStringLiteral("VEQTypeLEDOff.png;VEQTypeLEDOn.png"), CToggleControlBase::VerticalSwitch);
    // Frame 0 is at the bottom (y = 25) and frame 1 near the top (y = 3).
    EXPECT_EQ(toggle->frameAt(QPoint(5, 25)), 0);
    EXPECT_EQ(toggle->frameAt(QPoint(5, 3)), 1);
    click(toggle, QPoint(5, 3));
    runAnimation(toggle->animationTimer());
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(channelOn(), 1);
}

TEST_F(ToggleControlTest, DraggingToAnEndSwitchesAtOnceAndAMiddleReleaseAnimatesToTheOtherState)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    // Eight frames across 40 pixels: the expectations agree with the x position scaled to the
    // frame count, x = 15 giving frame 3.
    CToggleControlImages* toggle = makeStripToggle(8, CToggleControlBase::HorizontalSwitch);
    ASSERT_EQ(toggle->size(), QSize(40, 10));
    press(toggle, QPoint(2, 5));
    move(toggle, QPoint(15, 5));
    EXPECT_EQ(toggle->displayedIndex(), 3);
    EXPECT_FALSE(toggle->getState());
    // Reaching the last column switches on and writes during the drag, before any release.
    move(toggle, QPoint(39, 5));
    EXPECT_TRUE(toggle->getState()) << "the far end switches at once";
    EXPECT_EQ(channelOn(), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 1; }));
    release(toggle, QPoint(39, 5));

    // From on, grab the middle and let go: the switch runs to off.
    press(toggle, QPoint(17, 5));
    // Moving to x = 16 of a 40-pixel, 8-frame strip gives frame 3, a middle frame; the release
    // then animates 3 ticks down to frame 0.
    move(toggle, QPoint(16, 5));
    EXPECT_EQ(toggle->currentFrame(), 3);
    release(toggle, QPoint(16, 5));
    EXPECT_EQ(runAnimation(toggle->animationTimer()), 3);
    EXPECT_FALSE(toggle->getState());
    EXPECT_EQ(toggle->displayedIndex(), 0);
    EXPECT_EQ(channelOn(), 0);
}

TEST_F(ToggleControlTest, SwitchInsideAnEffectiveAreaWithReversedDirection)
{
    CToggleControlImages* toggle = makeStripToggle(4, CToggleControlBase::HorizontalSwitch);
    // Frames are counted across the effective area only, from x = 20: x = 21 is frame 0 and x = 38
    // frame 3; reversing flips 21 to frame 3.
    toggle->setEffective(QRect(20, 0, 20, 10));
    EXPECT_EQ(toggle->frameAt(QPoint(21, 5)), 0);
    EXPECT_EQ(toggle->frameAt(QPoint(38, 5)), 3);
    toggle->setSWReverse(true);
    EXPECT_EQ(toggle->frameAt(QPoint(21, 5)), 3);
    QSignalSpy pressed(toggle, &CToggleControlBase::pressed);
    // x = 5 lies left of the effective area, so neither the pressed signal nor a drag starts.
    press(toggle, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 0) << "a press outside the effective area is ignored";
    EXPECT_FALSE(toggle->isDragging());
}

// ---- Push --------------------------------------------------------------------------------------------

TEST_F(ToggleControlTest, PushWritesOnAtThePressAndOffAtTheReleaseBothReachingTheConsole)
{
    // A push writes 1 on press and 0 on release, emits pushed once and never stateChanged.
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControl* toggle =
        makeFileToggle(QStringLiteral("DvvuAdjustOff.png;DvvuAdjustOn.png"), CToggleControlBase::Push);
    QSignalSpy changed(toggle, &CToggleControlBase::stateChanged);
    QSignalSpy pushed(toggle, &CToggleControlBase::pushed);
    press(toggle, QPoint(3, 3));
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(channelOn(), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 1; })) << "the press";
    release(toggle, QPoint(3, 3));
    EXPECT_FALSE(toggle->getState());
    EXPECT_EQ(channelOn(), 0);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 0; })) << "the release";
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_EQ(changed.count(), 0) << "a push toggle announces no state";

    press(toggle, QPoint(3, 3));
    // Releasing at (300, 300), outside the toggle, emits no pushed while memory still ends at 0.
    release(toggle, QPoint(300, 300));
    EXPECT_EQ(pushed.count(), 1) << "released outside";
    EXPECT_EQ(channelOn(), 0);
}

TEST_F(ToggleControlTest, PushWithOutStatesStepsThroughThemAndARefreshClampsWithoutWriting)
{
    // With three out states each click writes the next one, 1, 2, then back to 0.
    setFromEditor(kInputFader, 0, kChannel, 0);
    auto* toggle = new CToggleControl(&window, "steps");
    toggle->setOperation(CToggleControlBase::Push);
    toggle->setMemLinkMode(CToggleControlBase::OutState);
    toggle->setOutStateNum(3);
    toggle->setImageList(QStringLiteral("DvvuAdjustOff.png;DvvuAdjustOn.png"));
    toggle->setNamedAddress(QStringLiteral("FEkInputFader"));
    api->bindMemoryProxies(toggle, kChannel);
    std::vector<int> written;
    for (int clicks = 0; clicks < 3; ++clicks) {
        click(toggle, QPoint(3, 3));
        written.push_back(memoryValue(kInputFader, 0, kChannel));
    }
    EXPECT_EQ(written, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, kChannel) == 0; }));

    // A console value of 7 is beyond the three states, and the shown out state clamps to the last
    // one, 2.
    setFromConsole(kInputFader, 0, kChannel, 7);
    EXPECT_TRUE(waitUntil([&] { return toggle->currentOutState() == 2; }));
    EXPECT_EQ(memoryValue(kInputFader, 0, kChannel), 7) << "the clamped out state was written back";
}

// ---- Simple and Simple2 ------------------------------------------------------------------------------

TEST_F(ToggleControlTest, SimpleShowsTheTrackingPictureAndAClickToggles)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControl* toggle = makeFileToggle(QStringLiteral("DvrecordOff.png;DvrecordOn.png"), CToggleControlBase::Simple);
    // The on picture doubles as the tracking picture; cacheKey comparison proves the same pixmap
    // is shown during the press.
    const QPixmap tracking = toggle->pictures()[1];
    toggle->setTrackingState(tracking);
    press(toggle, QPoint(3, 3));
    EXPECT_EQ(toggle->pixmap().cacheKey(), tracking.cacheKey());
    release(toggle, QPoint(3, 3));
    runAnimation(toggle->animationTimer());
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(channelOn(), 1);
    click(toggle, QPoint(3, 3));
    runAnimation(toggle->animationTimer());
    EXPECT_FALSE(toggle->getState());
    EXPECT_EQ(channelOn(), 0);
}

TEST_F(ToggleControlTest, Simple2PressRunsToTheTrackingFrameAndWritesOnThere)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControlImages* toggle = makeStripToggle(8, CToggleControlBase::Simple2);
    // Pressing runs the tracking timer frame by frame, 1, 2, 3, and writes on only when frame 3 is
    // reached.
    toggle->setTrackingStateIndex(3);
    press(toggle, QPoint(3, 3));
    ASSERT_NE(toggle->trackingTimer(), nullptr);
    std::vector<int> frames;
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(expire(toggle->trackingTimer()));
        frames.push_back(toggle->displayedIndex());
        if (tick < 2) {
            EXPECT_EQ(channelOn(), 0) << "written only at the tracking frame";
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(toggle->trackingTimer()->isActive());
    EXPECT_EQ(channelOn(), 1);
}

// The press already wrote on and the observer returned it before the release; the release must not
// toggle it back off.
TEST_F(ToggleControlTest, Simple2ClickFromOffEndsOnEvenWhenTheWriteCameBackDuringThePress)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControlImages* toggle = makeStripToggle(8, CToggleControlBase::Simple2);
    toggle->setTrackingStateIndex(3);
    press(toggle, QPoint(3, 3));
    runAnimation(toggle->trackingTimer());
    ASSERT_TRUE(drain());
    ASSERT_TRUE(toggle->getState()) << "the observer brought the write back";
    release(toggle, QPoint(3, 3));
    runAnimation(toggle->animationTimer());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(channelOn(), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 1; }));

    // From on, a full click with both timers run ends off.
    click(toggle, QPoint(3, 3));
    runAnimation(toggle->trackingTimer());
    runAnimation(toggle->animationTimer());
    ASSERT_TRUE(drain());
    EXPECT_FALSE(toggle->getState());
    EXPECT_EQ(channelOn(), 0);
}

// ---- Every kind of toggle, bound -----------------------------------------------------------------------

// A user's click on a bound toggle of each operation, from off and back: once the animations have
// run, the memory, the console and the picture shown say the same. A toggle hears of its own write at
// once; the picture that write brings must survive the rest of the click.
TEST_F(ToggleControlTest, AClickOnABoundToggleOfEachKindShowsWhatTheConsoleReceived)
{
    // Four pictures, off first and on last; kOnPicture is the index of the on picture.
    const QString pictures =
        QStringLiteral("VEQsw1redOff.png;VEQsw1redDown2.png;VEQsw1redDown1.png;VEQsw1redOn.png");
    constexpr int kOnPicture = 3;
    // written and shown are what memory and the picture index must be after the click from off; a
    // ButtonState push writes 0 again on its release, while an OutState push leaves 1 written yet
    // shows picture 0.
    const struct {
        const char* kind;
        CToggleControlBase::operMode operation;
        CToggleControlBase::TMemLinkMode link;
        int trackingFrame;
        QPoint on;  // where the click from off goes
        QPoint off; // where the click back goes
        int written;
        int shown;
    } cases[] = {
        {"horizontal switch", CToggleControlBase::HorizontalSwitch, CToggleControlBase::ButtonState, 0, {21, 11},
         {1, 11}, 1, kOnPicture},
        {"vertical switch", CToggleControlBase::VerticalSwitch, CToggleControlBase::ButtonState, 0, {11, 1},
         {11, 21}, 1, kOnPicture},
        {"simple", CToggleControlBase::Simple, CToggleControlBase::ButtonState, 0, {11, 11}, {11, 11}, 1, kOnPicture},
        {"push", CToggleControlBase::Push, CToggleControlBase::ButtonState, 0, {11, 11}, {11, 11}, 0, 0},
        {"push with out states", CToggleControlBase::Push, CToggleControlBase::OutState, 0, {11, 11}, {11, 11}, 1, 0},
        {"simple2 tracking to the off frame", CToggleControlBase::Simple2, CToggleControlBase::ButtonState, 0,
         {11, 11}, {11, 11}, 1, kOnPicture},
        {"simple2 tracking to a middle frame", CToggleControlBase::Simple2, CToggleControlBase::ButtonState, 2,
         {11, 11}, {11, 11}, 1, kOnPicture},
    };
    // Each case resets the value to 0 and builds a fresh toggle, deleted at the end, so no case
    // sees another's state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        setFromEditor(kChannelOnElement, 0, kChannel, 0);
        auto* toggle = new CToggleControl(&window, "toggle");
        toggle->setOperation(c.operation);
        toggle->setMemLinkMode(c.link);
        toggle->setTrackingStateIndex(c.trackingFrame);
        toggle->setImageList(pictures);
        toggle->setNamedAddress(kChannelOnAddress);
        api->bindMemoryProxies(toggle, kChannel);
        // The pictures make the toggle 23 x 23: 11 is the centre, 21 and 1 the ends the switches
        // are clicked at.
        ASSERT_EQ(toggle->size(), QSize(23, 23));
        ASSERT_EQ(toggle->shownIndex(), 0);

        const auto clickAndSettle = [&](QPoint at) {
            click(toggle, at);
            // A timer never created counts as idle, as does a stopped one.
            const auto idle = [](const QTimer* timer) { return timer == nullptr || !timer->isActive(); };
            ASSERT_TRUE(waitUntil([&] { return idle(toggle->trackingTimer()) && idle(toggle->animationTimer()); }));
        };
        const auto expectShown = [&](int value, int shown) {
            EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == value; }));
            EXPECT_EQ(channelOn(), value);
            EXPECT_EQ(toggle->shownIndex(), shown);
            // Comparing cacheKey checks that the pixmap drawn is the stored picture itself, not
            // just the right index.
            EXPECT_EQ(toggle->pixmap().cacheKey(), toggle->pictures()[shown].cacheKey());
        };
        clickAndSettle(c.on);
        expectShown(c.written, c.shown);
        clickAndSettle(c.off);
        expectShown(0, 0);
        delete toggle;
    }
}

// ---- Refresh, inversion, categories ------------------------------------------------------------------

TEST_F(ToggleControlTest, RefreshAnnouncesTheStateButNeverWrites)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    CToggleControlImages* toggle = makeStripToggle(2, CToggleControlBase::Simple);
    QSignalSpy changed(toggle, &CToggleControlBase::stateChanged);
    // Taken before the console's change so any parameter write caused by the refresh would show as
    // a rise.
    const int sentBefore = parameterMessagesToConsole();
    setFromConsole(kChannelOnElement, 0, kChannel, 1);
    EXPECT_TRUE(waitUntil([&] { return toggle->getState(); }));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_EQ(toggle->displayedIndex(), 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);
}

TEST_F(ToggleControlTest, TurnoverOrderShowsValueZeroAsOnAndWritesOneForOff)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    auto* toggle = new CToggleControlImages(&window, "turnover");
    toggle->setOperation(CToggleControlBase::Simple);
    toggle->setImage(strip(2));
    // Turnover reads value 0 as on, showing frame 1 before any click.
    toggle->setTurnoverOrder(true);
    toggle->setNamedAddress(kChannelOnAddress);
    api->bindMemoryProxies(toggle, kChannel);
    EXPECT_TRUE(toggle->getState());
    EXPECT_EQ(toggle->displayedIndex(), 1);
    QSignalSpy changed(toggle, &CToggleControlBase::stateChanged);
    click(toggle, QPoint(3, 3));
    runAnimation(toggle->animationTimer());
    EXPECT_FALSE(toggle->getState());
    ASSERT_EQ(changed.count(), 1);
    // The announced value is true while getState becomes false, matching the 1 written to memory.
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_EQ(channelOn(), 1);
}

TEST_F(ToggleControlTest, CategoriesSelectWhichPairOfPicturesShows)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 1);
    auto* toggle = new CToggleControl(&window, "makeUp");
    // Eight pictures in four categories give two per category; value 1 in category 0 shows index
    // 1, category 2 shows 2 × 2 + 1 = 5, and off there shows 4.
    toggle->setnImageCategories(4);
    toggle->setImageList(QStringLiteral("DvMUSwiss70Off.png;DvMUSwiss70On.png;DvMUSwiss78Off.png;DvMUSwiss78On.png;"
                                        "DvMUSwiss85Off.png;DvMUSwiss85On.png;DvMUAmerica70Off.png;DvMUAmerica70On.png"));
    toggle->setNamedAddress(kChannelOnAddress);
    api->bindMemoryProxies(toggle, kChannel);
    EXPECT_EQ(toggle->framesPerCategory(), 2);
    EXPECT_EQ(toggle->shownIndex(), 1);
    toggle->setCurrentImage(2);
    EXPECT_EQ(toggle->shownIndex(), 5);
    toggle->setState(false);
    EXPECT_EQ(toggle->shownIndex(), 4);
    // Seven separators: all eight names are kept in the stored list.
    EXPECT_EQ(toggle->imageList().count(QLatin1Char(';')), 7);
}

TEST_F(ToggleControlTest, MissingPictureKeepsThePreviousOne)
{
    auto* toggle = new CToggleControl(&window, "missing");
    // The missing second name still takes a slot, as a null picture; switching to it leaves
    // picture 0 shown.
    toggle->setImageList(QStringLiteral("DvrecordOff.png;NoSuchPicture.png"));
    ASSERT_EQ(toggle->pictures().size(), 2);
    EXPECT_TRUE(toggle->pictures()[1].isNull());
    EXPECT_EQ(toggle->shownIndex(), 0);
    toggle->setState(true);
    EXPECT_EQ(toggle->shownIndex(), 0);
    EXPECT_EQ(toggle->pixmap().cacheKey(), toggle->pictures()[0].cacheKey());
}

TEST_F(ToggleControlTest, NoCategoriesOrNoPicturesShowNothingAndNeverAnimate)
{
    // A toggle without pictures, a strip with zero categories, and a strip toggle with no picture:
    // each has 0 frames per category.
    auto* empty = new CToggleControl(&window, "empty");
    auto* noCategories = new CToggleControlImages(&window, "noCategories");
    noCategories->setImage(strip(4));
    noCategories->setnImageCategories(0);
    auto* noStrip = new CToggleControlImages(&window, "noStrip");
    for (CToggleControlBase* toggle : std::initializer_list<CToggleControlBase*>{empty, noCategories, noStrip}) {
        toggle->resize(40, 10);
        toggle->setOperation(CToggleControlBase::HorizontalSwitch);
        EXPECT_EQ(toggle->framesPerCategory(), 0);
        // Clicks and drags at the far end and in the middle must start neither timer when there is
        // no frame to show.
        click(toggle, QPoint(39, 5));
        move(toggle, QPoint(30, 5));
        toggle->setOperation(CToggleControlBase::Simple2);
        click(toggle, QPoint(3, 3));
        EXPECT_TRUE(toggle->animationTimer() == nullptr || !toggle->animationTimer()->isActive());
        EXPECT_TRUE(toggle->trackingTimer() == nullptr || !toggle->trackingTimer()->isActive());
        toggle->setState(true);
        toggle->setCurrentImage(3);
        // Painting with no picture must still produce an image.
        EXPECT_FALSE(toggle->grab().isNull());
    }
    EXPECT_TRUE(empty->pixmap().isNull());
}
