/*
 * Drives the RoomER editor through a fixture that mirrors effect memory on both the local side and
 * a simulated console joined by a cable. Each test seeds parameters, opens the window, acts on its
 * widgets or slots, and reads back local memory, what reached the console, or what the widgets
 * show. The time-code tests depend on the start being stored as ticks split over two words, with
 * bit 0x2000 of the high word as the trigger. Key and end times are stored as frame offsets.
 * Trajectory points pack LR and FR into one word as lr * 127 + fr.
 */
#include "room_er_fixture.h"

#include "console_changes.h"

#include "effects/surround/position_mark_button.h"
#include "effects/surround/room_er_position_mark.h"
#include "effects/surround/room_er_position_view.h"
#include "link/notifiers/mem_proxy.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/displays/show_digit.h"

#include <QTest>
#include <QTimer>

namespace RoomErTest {
namespace {

using LinkTest::waitUntil;

// Effect parameters holding the high and low words of the start time; the low word takes 14 bits
// (see the 0x3FFF masks below).
constexpr int kStartHigh = 28;
constexpr int kStartLow = 29;
// Changing this parameter for the unit to another effect type is what closes the window in
// AnotherEffectInTheUnitClosesTheWindow.
constexpr int kEffectTypeParameter = 49;

class RoomErTest : public RoomErFixture {
protected:
    int memory(int number) const { return memoryValue(number); }
    // Time reference settings map to frame rates: 4 is 25, 5 is 24, and every other setting is 30
    // frames per second.
    void setRate(int setting) { setOnBothSides(kTimeReferenceElement, kTimeRefFrames, 0, setting); }
    // Draining after the console comes online lets the tests see the settled state, not messages
    // still in flight.
    void goOnline()
    {
        api->setOnline(true);
        api->setHardOnline();
        ASSERT_TRUE(waitUntil([&] { return api->isConsoleOnline(); }));
        ASSERT_TRUE(cable.drain(*api));
    }
};

// ---- Window and bindings -------------------------------------------------------------------------

TEST_F(RoomErTest, OpensForTheUnitWithEveryAddressedFieldBoundToIt)
{
    // Parameter 1 drives the SourceLR pan and parameter 3 the SourceDeg slider, as the last two
    // checks show.
    setEffectOnBothSides(1, 20);
    setEffectOnBothSides(3, 338);
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("RoomER"));
    EXPECT_EQ(editor->objectName(), QStringLiteral("RoomER"));
    EXPECT_EQ(editor->effectUnitId(), SurroundTest::kUnit);
    EXPECT_EQ(editor->memoryAPI(), api.get());
    EXPECT_EQ(editor->size(), QSize(867, 387));
    int bound = 0;
    // Every widget that carries a namedAddress property must be a memory proxy on this API with a
    // valid address; more than 30 are expected.
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        const QString address = child->property("namedAddress").toString();
        if (address.isEmpty())
            continue;
        SCOPED_TRACE(child->objectName().toStdString());
        auto* proxy = dynamic_cast<TMemProxy*>(child);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->memoryAPI(), api.get());
        EXPECT_TRUE(proxy->isValidAddress());
        ++bound;
    }
    EXPECT_GT(bound, 30);
    EXPECT_EQ(pan("SourceLR")->value(), 20);
    EXPECT_EQ(editor->formWidget<CEditSlider>(QStringLiteral("SourceDeg"))->value(), 338);
}

TEST_F(RoomErTest, AnotherEffectInTheUnitClosesTheWindow)
{
    open();
    editor->show();
    // QPointer goes null once the window is deleted, which is how the wait sees the close.
    QPointer<RoomER> watched(editor);
    changeOnConsole(kEffect, kEffectTypeParameter, SurroundTest::kUnit, 56);
    ASSERT_TRUE(waitUntil([&] { return watched.isNull(); }));
    // The window has deleted itself, so the pointer is cleared so that nothing uses it again.
    editor = nullptr;
}

// ---- Time code -----------------------------------------------------------------------------------

// Each case types one digit of a start row that shows 00:00:00:00.
TEST_F(RoomErTest, TypedStartTimesAreStoredAsTicksOverTwoWordsAndShownNormalised)
{
    // One typed digit per case: the rate setting, the digit field, the typed value, the seeded
    // trigger, the expected high and low words, and the normalised row text.
    struct Case {
        int rateSetting;
        const char* field;
        int typed;
        bool trigger;
        int high, low;
        const char* shown;
    };
    // At 30 fps a second is 600 ticks and a frame 20. So 1 hour is 2160000 ticks = 131 << 14 |
    // 13696, and the last frame before 24 hours is 51840000 - 20 = 51839980. At 25 fps a frame is
    // 24 ticks, so 15 frames give 360. 75 seconds give 45000 ticks and show as 0:1:15:0.
    const Case cases[] = {
        {0, "StartH", 1, false, 131, 13696, "1:0:0:0"},
        {0, "StartH", 1, true, 131 | 0x2000, 13696, "1:0:0:0"},
        {0, "StartH", 25, false, 51839980 >> 14, 51839980 & 0x3FFF, "23:59:59:29"},
        {4, "StartF", 15, false, 0, 360, "0:0:0:15"},
        {0, "StartS", 75, false, 45000 >> 14, 45000 & 0x3FFF, "0:1:15:0"},
        // A digit field dragged to its end: composed without overflow and clamped.
        {0, "StartH", 32767, false, 51839980 >> 14, 51839980 & 0x3FFF, "23:59:59:29"},
        {0, "StartM", -32768, false, 0, 0, "0:0:0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        setRate(c.rateSetting);
        // The trigger seeds bit 0x2000 so that the typed time is shown to keep it.
        setEffectOnBothSides(kStartHigh, c.trigger ? 0x2000 : 0);
        // The low word is seeded to 1 when the expected word is 0, so that the test sees 0 only if
        // it is actually written.
        setEffectOnBothSides(kStartLow, c.low == 0 ? 1 : 0);
        // The window is reopened for each case so that it reads the new rate and the seeded words.
        delete editor;
        open();
        ASSERT_EQ(key("TCTrig")->isOn(), c.trigger);
        digit(c.field)->setValue(c.typed);
        EXPECT_EQ(memory(kStartHigh), c.high);
        EXPECT_EQ(memory(kStartLow), c.low);
        EXPECT_EQ(row("Start"), QString::fromLatin1(c.shown));
        // Local memory changes at once, but the console gets the words over the cable, so the
        // check waits for them.
        ASSERT_TRUE(waitUntil([&] { return consoleValue(kStartLow) == c.low && consoleValue(kStartHigh) == c.high; }));
    }
}

// The stored 360 ticks are 15 frames at 25 fps (24 ticks a frame) and 18 frames at 30 fps (20
// ticks a frame); only the shown row changes.
TEST_F(RoomErTest, AFrameRateChangeShowsTheSameStartInTheNewRate)
{
    setRate(4);
    open();
    digit("StartF")->setValue(15);
    ASSERT_EQ(memory(kStartLow), 360);
    changeOnConsole(kTimeReferenceElement, kTimeRefFrames, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return row("Start") == QStringLiteral("0:0:0:18"); }));
    EXPECT_EQ(memory(kStartLow), 360) << "the stored start stays";
}

TEST_F(RoomErTest, KeyAndEndRowsShowTheirTimesFromTheStartAndTheirDistances)
{
    // At 30 fps, 60 frames are 2 s and 120 frames are 4 s. The end is stored one frame short, so
    // 179 shows as 180 frames, or 6 s. Each distance is then 60 frames, which is 0:2:0.
    setRate(0);
    setEffectOnBothSides(22, 60);
    setEffectOnBothSides(23, 120);
    setEffectOnBothSides(21, 179);
    open();
    EXPECT_EQ(row("Key1"), QStringLiteral("0:0:2:0"));
    EXPECT_EQ(distance("Key1"), QStringLiteral("0:2:0"));
    EXPECT_EQ(row("Key2"), QStringLiteral("0:0:4:0"));
    EXPECT_EQ(distance("Key2"), QStringLiteral("0:2:0"));
    EXPECT_EQ(row("End"), QStringLiteral("0:0:6:0"));
    EXPECT_EQ(distance("End"), QStringLiteral("0:2:0"));

    // Moving the start moves every row, the offsets stay.
    digit("StartS")->setValue(10);
    EXPECT_EQ(row("Key1"), QStringLiteral("0:0:12:0"));
    EXPECT_EQ(row("End"), QStringLiteral("0:0:16:0"));
    EXPECT_EQ(memory(22), 60);

    // Typing a key time stores its offset from the start; typing a distance its offset from key 1.
    digit("Key1S")->setValue(13);
    EXPECT_EQ(memory(22), 90);
    EXPECT_EQ(distance("Key2"), QStringLiteral("0:1:0"));
    // A key 2 distance of 3 s is stored as key 1's 90 frames plus 90, which gives 180.
    digit("Key2DeltaS")->setValue(3);
    EXPECT_EQ(memory(23), 180);
}

TEST_F(RoomErTest, AnEndDistanceOfNoFramesPutsTheEndOnKeyTwo)
{
    setRate(0);
    setEffectOnBothSides(22, 60);
    setEffectOnBothSides(23, 120);
    setEffectOnBothSides(21, 179);
    open();
    // A zero end distance stores the end on key 2's offset of 120. Because the end shows one frame
    // later, its distance reads 0:0:1.
    digit("EndDeltaM")->setValue(0);
    digit("EndDeltaS")->setValue(0);
    EXPECT_EQ(memory(21), 120);
    EXPECT_EQ(distance("End"), QStringLiteral("0:0:1"));
}

// The start holds one hour with the trigger set; resetting replaces only the 13 time bits of the
// high word with the default and keeps bit 0x2000.
TEST_F(RoomErTest, ResettingTheStartTimeKeepsTheTrigger)
{
    setEffectOnBothSides(kStartHigh, 131 | 0x2000);
    setEffectOnBothSides(kStartLow, 13696);
    open();
    ASSERT_TRUE(key("TCTrig")->isOn());
    editor->reset2DefaultsStartTime();
    const int defaultHigh = api->defaultValue(kEffect, effectParameter(kStartHigh), 0);
    EXPECT_EQ(memory(kStartHigh), 0x2000 | (defaultHigh & 0x1FFF));
    EXPECT_EQ(memory(kStartLow), api->defaultValue(kEffect, effectParameter(kStartLow), 0));
    EXPECT_TRUE(key("TCTrig")->isOn());
}

// A key field dragged far beyond a day stores the largest offset the parameter takes, not a wrapped
// one.
TEST_F(RoomErTest, DraggedKeyDigitsAreClampedToTheParametersRange)
{
    open();
    // 32767 and -32768 are the ends a dragged digit field reaches. They must land on the maximum
    // and minimum of parameter 22.
    digit("Key1H")->setValue(32767);
    const int highest = api->maximumValue(kEffect, effectParameter(22), 0);
    EXPECT_EQ(memory(22), highest);
    digit("Key1H")->setValue(-32768);
    EXPECT_EQ(memory(22), api->minimumValue(kEffect, effectParameter(22), 0));
}

TEST_F(RoomErTest, CapturesStoreTheConsolesCurrentTime)
{
    setRate(0);
    open();
    // 0x00010203 unpacks to 0:1:2:3. Capturing the start then stores 62 s * 600 + 3 frames * 20 =
    // 37260 ticks across the two words.
    editor->currentTimeChanged(0x00010203); // 00:01:02:03
    EXPECT_EQ(editor->formWidget<CShowDigit>(QStringLiteral("CurrentS"))->value(), 2);
    editor->captureStartTime();
    EXPECT_EQ(memory(kStartLow) | (memory(kStartHigh) << 14), 62 * 600 + 3 * 20);
    // One second later, key 1 captures 30 frames from the start. The end captures the same time
    // but is stored one frame short, as 29.
    editor->currentTimeChanged(0x00010303);
    editor->captureKey1Time();
    EXPECT_EQ(memory(22), 30);
    editor->captureEndTime();
    EXPECT_EQ(memory(21), 29);
}

// The console's clock runs to 255 hours; a capture of such a time is clamped like a typed one and
// never reaches the trigger bit.
TEST_F(RoomErTest, ACapturedLargeHourIsClampedAndNeverSetsTheTrigger)
{
    setRate(0);
    open();
    ASSERT_FALSE(key("TCTrig")->isOn());
    // 0xFF000000 is hour 255. The captured start is clamped to the last frame before 24 hours, so
    // the time never spills into bit 0x2000.
    editor->currentTimeChanged(int(0xFF000000u));
    EXPECT_EQ(editor->currentTime().hours, 255);
    editor->captureStartTime();
    EXPECT_EQ(memory(kStartHigh) & 0x2000, 0);
    EXPECT_EQ(memory(kStartLow) | ((memory(kStartHigh) & 0x1FFF) << 14), 51839980);
    EXPECT_FALSE(key("TCTrig")->isOn());
}

// ---- Capture keys ----------------------------------------------------------------------------------

TEST_F(RoomErTest, CaptureKeysWorkOnlyOnlineAndOutsideTimeReferenceTwo)
{
    // The capture keys and their picture name prefixes, paired by index.
    const char* const keys[] = {"StartCapture", "Key1Capture", "Key2Capture", "EndCapture"};
    const char* const prefixes[] = {"rmer_psw_tcs_", "rmer_psw_tc1_", "rmer_psw_tc2_", "rmer_psw_tce_"};
    setEffectOnBothSides(19, 2);
    open();
    for (int k = 0; k < 4; ++k) {
        // Offline each key is disabled with one picture the size of its dis.png. Online it has two
        // sub-images matching its lis.png.
        EXPECT_FALSE(key(keys[k])->isEnabled()) << keys[k] << " offline";
        EXPECT_EQ(key(keys[k])->nSubImages(), 1);
        EXPECT_EQ(key(keys[k])->image().size(),
                  NS_Utilities::loadPixmap(QString::fromLatin1(prefixes[k]) + QStringLiteral("dis.png")).size());
    }
    goOnline();
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(key(keys[k])->isEnabled()) << keys[k] << " online";
        EXPECT_EQ(key(keys[k])->nSubImages(), 2);
        EXPECT_EQ(key(keys[k])->image().toImage(),
                  NS_Utilities::loadPixmap(QString::fromLatin1(prefixes[k]) + QStringLiteral("lis.png")).toImage());
    }
    // Time reference setting 2 must disable the capture keys even while online.
    changeOnConsole(kTimeReferenceElement, 0, 0, 2);
    ASSERT_TRUE(waitUntil([&] { return !key("StartCapture")->isEnabled(); }));
    EXPECT_FALSE(key("EndCapture")->isEnabled());
}

// ---- Trajectory points -------------------------------------------------------------------------------

TEST_F(RoomErTest, PackedPointsAreShownAndWrittenWhole)
{
    open();
    // Opening sends a request and two writes; the cable may still carry them.
    ASSERT_TRUE(waitUntil([&] { return cable.atConsole.size() >= 3; }));
    const size_t before = cable.atConsole.size();
    // 8097 = 63 * 127 + 96, so the start point shows LR 63 and FR 96.
    changeOnConsole(kEffect, effectParameter(30), 0, 8097);
    ASSERT_TRUE(waitUntil([&] { return pan("StartLR")->value() == 63 && pan("StartFR")->value() == 96; }));
    ASSERT_TRUE(cable.drain(*api));
    // An update arriving from the console must not echo back to it.
    EXPECT_EQ(cable.atConsole.size(), before) << "nothing is written back";

    // Only the last state is expected, 100 * 127 + 46 = 12746, with both halves written as one
    // word.
    pan("Key2LR")->setValue(92);
    pan("Key2FR")->setValue(46);
    pan("Key2LR")->setValue(100);
    EXPECT_EQ(memory(32), 12746);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(32) == 12746; }));
}

TEST_F(RoomErTest, ResettingAPointFieldWritesItsDefaultUnlessItHoldsIt)
{
    // The start point holds FR 96, and key 1 holds LR 10 and FR 10.
    setEffectOnBothSides(30, 63 * 127 + 96);
    setEffectOnBothSides(31, 10 * 127 + 10);
    open();
    const size_t before = cable.atConsole.size();
    // The test expects FR 96 to already be the default, so the reset must send nothing.
    editor->reset2DefaultsStartFR();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(cable.atConsole.size(), before);
    // Resetting key 1's LR writes the default LR of 34 and keeps its FR, giving 34 * 127 + 10.
    editor->reset2DefaultsKey1LR();
    EXPECT_EQ(memory(31), 34 * 127 + 10);
}

// ---- Marks -----------------------------------------------------------------------------------------

TEST_F(RoomErTest, MarkStoreBlinksEveryMarkAt400MillisecondsUntilAMarkIsStored)
{
    // Marks live in a shared instance, so one added before opening must already show on the
    // button; mark index 2 is button Mark3.
    CRoomERPositionMark::instance().clearMark(2);
    CRoomERPositionMark::instance().addPosition(2, 10, 20);
    open();
    ASSERT_EQ(editor->formWidget<CPositionMarkButton>(QStringLiteral("Mark3"))->count(), 1) << "marks outlive windows";
    auto* store = key("MarkStore");
    // Turning on Mark Store starts a 400 ms blink timer that lights every mark button; each expiry
    // toggles the light.
    store->setOn(true);
    ASSERT_TRUE(editor->blinkTimer()->isActive());
    EXPECT_EQ(editor->blinkTimer()->interval(), 400);
    EXPECT_TRUE(editor->blinkLight());
    auto* mark3 = editor->formWidget<CPositionMarkButton>(QStringLiteral("Mark3"));
    EXPECT_TRUE(mark3->blink());
    EXPECT_TRUE(mark3->light());
    ASSERT_TRUE(LinkTest::expire(editor->blinkTimer()));
    EXPECT_FALSE(editor->blinkLight());
    EXPECT_FALSE(mark3->light());

    // Clicking a mark while storing stores the view's selection into that mark, turns Mark Store
    // off and stops the blinking.
    mark3->click();
    EXPECT_TRUE(mark3->isChecked());
    EXPECT_FALSE(store->isOn());
    EXPECT_FALSE(editor->blinkTimer()->isActive());
    EXPECT_FALSE(mark3->blink());
    // Nothing is selected in the view: the stored mark 2 now holds no position, and the button shows it.
    auto* view = editor->formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
    EXPECT_EQ(view->markCount(2), 0) << "the view stored its selected positions as mark 2";
    EXPECT_EQ(mark3->count(), 0);
}

TEST_F(RoomErTest, HoveringAMarkHighlightsItAndLeavingShowsItsState)
{
    open();
    auto* view = editor->formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
    auto* mark5 = editor->formWidget<CPositionMarkButton>(QStringLiteral("Mark5"));
    // Button Mark5 is mark index 4 in the view. Entering it highlights that mark, and leaving
    // shows the mark lit only if the button is checked.
    const auto enter = [mark5] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), mark5->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(mark5, &event);
    };
    const auto leave = [mark5] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(mark5, &event);
    };
    enter();
    EXPECT_TRUE(view->markHighlighted(4));
    leave();
    EXPECT_FALSE(view->markHighlighted(4));
    EXPECT_FALSE(view->markLit(4));
    mark5->setChecked(true);
    enter();
    leave();
    EXPECT_TRUE(view->markLit(4));
    EXPECT_FALSE(view->markHighlighted(4));
}

TEST_F(RoomErTest, TheMarkSlotsAreCalledByTheirNames)
{
    open();
    auto* view = editor->formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
    // The slots are reached by name through the meta-object system. Slot n acts on mark index n -
    // 1, which checks that each name is wired to its own mark.
    for (int n = 1; n <= 10; ++n) {
        const QByteArray entered = QStringLiteral("mark%1Entered").arg(n).toLatin1();
        const QByteArray toggled = QStringLiteral("mark%1Toggled").arg(n).toLatin1();
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, entered.constData(), Q_ARG(bool, true))) << entered.constData();
        EXPECT_TRUE(view->markHighlighted(n - 1)) << entered.constData();
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, entered.constData(), Q_ARG(bool, false)));
        EXPECT_FALSE(view->markLit(n - 1)) << entered.constData();
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, toggled.constData(), Q_ARG(bool, true))) << toggled.constData();
        EXPECT_TRUE(view->markLit(n - 1)) << toggled.constData();
        EXPECT_FALSE(view->markHighlighted(n - 1)) << toggled.constData();
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, toggled.constData(), Q_ARG(bool, false)));
        EXPECT_FALSE(view->markLit(n - 1)) << toggled.constData();
    }
}

TEST_F(RoomErTest, AClickOnAMarkButtonShowsTheMarkAfterTheClickDelay)
{
    open();
    editor->show();
    auto* view = editor->formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
    auto* mark2 = editor->formWidget<CPositionMarkButton>(QStringLiteral("Mark2"));
    // Frame 3 is the pressed look while off, frame 1 the pressed look while on and frame 2 on at
    // rest. The toggle happens at the release, and the pressed look lasts through a timed click
    // delay.
    QTest::mousePress(mark2, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(mark2->frameIndex(), 3) << "pressed while off";
    QTest::mouseRelease(mark2, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(mark2->isChecked()) << "toggled at the release";
    EXPECT_TRUE(view->markLit(1));
    EXPECT_EQ(mark2->frameIndex(), 1) << "the pressed look stays for the click delay";
    ASSERT_TRUE(waitUntil([&] { return !mark2->isPressedLook(); }));
    EXPECT_EQ(mark2->frameIndex(), 2);

    // With the UI disabled, a full click must leave the button checked.
    mark2->setDisabledUI(true);
    QTest::mouseClick(mark2, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(mark2->isChecked()) << "a disabled mark button takes no click";
}

// ---- Undo ---------------------------------------------------------------------------------------------

TEST_F(RoomErTest, EditUndoTakesBackADragInThePositionView)
{
    // Parameters 1 and 2 hold the source's LR and FR, which the drag changes.
    for (auto [number, value] : {std::pair{1, 80}, {2, 80}, {5, 40}, {6, 30}, {10, 30}})
        setEffectOnBothSides(number, value);
    open();
    editor->show();
    auto* view = editor->formWidget<CRoomERPositionView>(QStringLiteral("RoomERPositionView"));
    const QPoint source = view->model().pixel(RoomViewModel::kSource);
    // A move with no buttons comes first, the way the pointer would arrive over the source before
    // pressing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(source), view->mapToGlobal(QPointF(source)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &hover);
    QTest::mousePress(view, Qt::LeftButton, {}, source);
    QTest::mouseMove(view, source + QPoint(10, 0));
    QTest::mouseMove(view, source + QPoint(20, -10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, source + QPoint(20, -10));
    // A pixel step is 2 per coordinate and up is front. So 20 px right adds 10 LR (80 to 90), and
    // 10 px up adds 5 FR (80 to 85).
    ASSERT_EQ(memory(1), 90);
    ASSERT_EQ(memory(2), 85);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(1) == 90 && consoleValue(2) == 85; }));

    const size_t from = cable.atConsole.size();
    // One undo must restore both coordinates locally, on the console and in the view's stored
    // position.
    api->doUndo();
    EXPECT_EQ(memory(1), 80);
    EXPECT_EQ(memory(2), 80);
    EXPECT_TRUE(SurroundTest::consoleReceivesChange(cable, from, 1, 80, SurroundTest::kUnit));
    EXPECT_TRUE(SurroundTest::consoleReceivesChange(cable, from, 2, 80, SurroundTest::kUnit));
    EXPECT_EQ(view->model().storedPosition(RoomViewModel::kSource), (RoomGeometry::Position{80, 80}));
}

// ---- Surround panel ---------------------------------------------------------------------------------

TEST_F(RoomErTest, OnlySixOneShowsTheRearDivergenceAndTheLink)
{
    // Mode 3 shows the link and the rear divergence controls; modes 0 to 2 hide all three, and
    // returning to 3 shows them again.
    setOnBothSides(kSurroundModeElement, 0, 0, 3);
    open();
    for (const char* name : {"SurroundLink", "DivRDial", "DivREdit"})
        EXPECT_FALSE(editor->formWidget(QString::fromLatin1(name))->isHidden()) << name;
    for (int mode : {0, 1, 2}) {
        changeOnConsole(kSurroundModeElement, 0, 0, mode);
        ASSERT_TRUE(waitUntil([&] { return editor->formWidget(QStringLiteral("DivRDial"))->isHidden(); })) << mode;
        EXPECT_TRUE(editor->formWidget(QStringLiteral("SurroundLink"))->isHidden());
        EXPECT_TRUE(editor->formWidget(QStringLiteral("DivREdit"))->isHidden());
        changeOnConsole(kSurroundModeElement, 0, 0, 3);
        ASSERT_TRUE(waitUntil([&] { return !editor->formWidget(QStringLiteral("DivRDial"))->isHidden(); }));
    }
}

} // namespace
} // namespace RoomErTest
