/*
 * Tests COnOffButton, a two-state key with off, tracking (pressed) and on pictures bound to one
 * console parameter. The tests go from memory value to shown state and back under clip value,
 * inversion and bit mask, and from clicks to memory and console writes. They cover painting over a
 * cached window picture, delivery of changes from other threads, and defaults and stored state.
 * Further groups cover push and release triggers, the yes/no question on GEQ link keys, and
 * selection keys, whose clicks move the shared selected channel. Pairing is also covered, where a
 * paired key blinks on the shared blink timer. Most tests build buttons in the fixture window,
 * drive them with synthetic mouse events and wait for the scripted console with `waitUntil`.
 */
#include "widgets/controls/buttons/on_off_button.h"

#include "button_fixture.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "support/paint_counter.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QPixmapCache>
#include <QTimer>

#include <thread>

using namespace ButtonTest;
using LinkTest::expire;
using LinkTest::waitUntil;
using MemApiTest::kBackupKeySelect;
using MemApiTest::kGEQ;
using MemApiTest::kInputFader;
using MemApiTest::kKeySelectSelCh;
using MemApiTest::kKeySelectSelStereo;

namespace {

// Element of the channel pairing parameter: setting it on channel 2 also sets it on channel 3.
constexpr int kInputPair = 23;
// Parameter of the GEQ element that holds the link bits.
constexpr int kGEQLinkType = 2;
// Named address of every selection key for channels below 124. Keys of channel 124 and up use a
// single address bound to index 0 instead.
const QString kSelectAddress = QStringLiteral(
    "FEkBackupKeySelect/kKeySelectSelCh;08FEkBackupKeySelect/kKeySelectSelCh;0CFEkBackupKeySelect/kKeySelectSelCh;"
    "08FEkBackupKeySelect/kKeySelectSelCh;02FEkBackupKeySelect/kKeySelectSelCh;18FEkBackupKeySelect/kKeySelectSelRmt1;"
    "18FEkBackupKeySelect/kKeySelectSelRmt2;18FEkBackupKeySelect/kKeySelectSelRmt3;18FEkBackupKeySelect/kKeySelectSelRmt4");

// A plain picture of one colour, used where only the size and one pixel's colour matter.
QPixmap filled(QSize size, QColor colour)
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

// Adds helpers that build the two kinds of key used in this file, on top of the console fixture.
class OnOffButtonTest : public ConsoleFixture {
protected:
    // Loads the standard on/off pictures and sets `address`. An `index` below 0 leaves the button
    // unbound, so a test can set the clip, inversion or mask before binding, since binding
    // triggers the first refresh.
    COnOffButton* makeButton(const QString& address, int index, const char* name = "button")
    {
        auto* button = new COnOffButton(&window, name);
        button->setOffState(NS_Utilities::loadPixmap(QStringLiteral("CS_OnOff.png")));
        button->setTrackingState(NS_Utilities::loadPixmap(QStringLiteral("CS_Ontrack.png")));
        button->setOnState(NS_Utilities::loadPixmap(QStringLiteral("CS_OnOn.png")));
        button->setNamedAddress(address);
        if (index >= 0) {
            api->bindMemoryProxies(button, index);
        }
        return button;
    }
    // Builds a selection key for `channel` with the select pictures; select mode must be on before
    // binding.
    COnOffButton* makeSelectKey(int channel)
    {
        auto* key = new COnOffButton(&window, "select");
        key->setOffState(NS_Utilities::loadPixmap(QStringLiteral("CS_SelectOff.png")));
        key->setTrackingState(NS_Utilities::loadPixmap(QStringLiteral("CS_Selecttrack.png")));
        key->setOnState(NS_Utilities::loadPixmap(QStringLiteral("CS_SelectOn.png")));
        key->setSelectMode(true);
        // Channels from 124 up bind to index 0 of their own address, while lower channels bind to
        // their own index of kSelectAddress.
        key->setNamedAddress(channel >= 124 ? QStringLiteral("7CkBackupKeySelect/kKeySelectSelCh") : kSelectAddress);
        api->bindMemoryProxies(key, channel >= 124 ? 0 : channel);
        return key;
    }
    // A click that completes, with the click delay run out.
    static void clickAndSettle(COnOffButton* button)
    {
        // (3,3) is inside every button built here.
        click(button, QPoint(3, 3));
        // The timer exists only when there is a tracking picture and a click left it running.
        // Expiring it ends the pressed look, so the next click starts from the settled state.
        if (QTimer* timer = button->clickDelayTimer(); timer != nullptr && timer->isActive()) {
            ASSERT_TRUE(expire(timer));
        }
    }
    // The one selected-channel value that all selection keys read and write.
    int selected() { return memoryValue(kBackupKeySelect, kKeySelectSelCh, 0); }
};

} // namespace

// ---- Value to state and back -----------------------------------------------------------------------

struct ShowCase {
    // One row of the refresh table: the button's clip value, inversion and bit mask, the memory
    // value, and whether the button must show on.
    const char* name;
    int clip;
    bool inverted;
    int mask;
    int value;
    bool on;
};

// Combines the fixture with value parameters, so each row gets a fresh console and window.
class OnOffShowTest : public OnOffButtonTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(OnOffShowTest, RefreshShowsTheStateAndWritesNothing)
{
    const ShowCase& row = GetParam();
    // The value is in place before binding, so the first refresh shows it.
    setFromEditor(kInputFader, 0, 0, row.value);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputFader"), -1);
    button->setBoolClipValue(row.clip);
    button->setInvertedLogic(row.inverted);
    button->setBitMask(row.mask);
    const int sentBefore = parameterMessagesToConsole();
    // Binding reads the value and shows it; it must neither change memory nor send anything to the
    // console.
    api->bindMemoryProxies(button, 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(button->isOn(), row.on);
    EXPECT_EQ(memoryValue(kInputFader, 0, 0), row.value);
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore) << "a refresh wrote to the console";
}

// A clip of 0 treats only 1 as on, so 2 is off; a clip of 3 treats 3 as on. Inversion swaps the
// result. A mask tests only its bit, so with mask 4, value 5 (4|1) is on and 1 is off. The last
// two rows pin what a mask of 1 shows at value 0, plain and inverted.
INSTANTIATE_TEST_SUITE_P(
    Values, OnOffShowTest,
    ::testing::Values(ShowCase{"ClipZeroCountsAsOne", 0, false, 0, 1, true},
                      ShowCase{"ClipZeroValueTwoIsOff", 0, false, 0, 2, false},
                      ShowCase{"ClipThree", 3, false, 0, 3, true},
                      ShowCase{"InvertedValueZeroIsOn", 1, true, 0, 0, true},
                      ShowCase{"InvertedValueOneIsOff", 1, true, 0, 1, false},
                      ShowCase{"MaskFourOfValueOneIsOff", 0, false, 4, 1, false},
                      ShowCase{"MaskFourOfValueFiveIsOn", 0, false, 4, 5, true},
                      ShowCase{"MaskOfTheOwnChannelBitIsAlwaysOn", 0, false, 1, 0, true},
                      ShowCase{"MaskOfTheOwnChannelBitInvertedIsOff", 0, true, 1, 0, false}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

// One row of the write table: the button settings, the start value, and the memory value expected
// after each of two clicks.
struct WriteCase {
    const char* name;
    int clip;
    bool inverted;
    int mask;
    int start;
    int afterFirstClick;
    int afterSecondClick;
};

class OnOffWriteTest : public OnOffButtonTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(OnOffWriteTest, ClicksWriteTheStateAndItReachesTheConsole)
{
    const WriteCase& row = GetParam();
    // Answers yes to any question a click asks, so no row can stop at a question.
    ScriptedQuestions questions;
    questions.answer = true;
    setFromEditor(kInputFader, 0, 0, row.start);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputFader"), -1);
    button->setBoolClipValue(row.clip);
    button->setInvertedLogic(row.inverted);
    button->setBitMask(row.mask);
    api->bindMemoryProxies(button, 0);
    ASSERT_TRUE(drain());

    clickAndSettle(button);
    EXPECT_EQ(memoryValue(kInputFader, 0, 0), row.afterFirstClick);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, 0) == row.afterFirstClick; }));
    clickAndSettle(button);
    EXPECT_EQ(memoryValue(kInputFader, 0, 0), row.afterSecondClick);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, 0) == row.afterSecondClick; }));
}

// The on value written is the clip value, or 1 when the clip is 0, and off writes 0. Inversion
// writes 0 for on. With mask 4, only bit 2 changes: 1|4 gives 5, and 5 with bit 2 cleared gives 1
// again.
INSTANTIATE_TEST_SUITE_P(
    Values, OnOffWriteTest,
    ::testing::Values(WriteCase{"ClipZeroWritesOne", 0, false, 0, 0, 1, 0},
                      WriteCase{"ClipSevenWritesSeven", 7, false, 0, 0, 7, 0},
                      WriteCase{"InvertedWritesZeroWhenOn", 1, true, 0, 1, 0, 1},
                      WriteCase{"MaskFourSetsAndClearsItsBitKeepingTheOwnChannelBit", 0, false, 4, 1, 5, 1}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A value from the console must change the shown state without the button sending it back.
TEST_F(OnOffButtonTest, ConsoleChangeIsShownWithoutEcho)
{
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    ASSERT_TRUE(drain());
    const int sentBefore = parameterMessagesToConsole();
    setFromConsole(25, 0, 4, 1);
    EXPECT_TRUE(waitUntil([&] { return button->isOn(); }));
    setFromConsole(25, 0, 4, 0);
    EXPECT_TRUE(waitUntil([&] { return !button->isOn(); }));
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);
}

// ---- Painting --------------------------------------------------------------------------------------

namespace {

// What the window paints under its children: an opaque picture, one with transparent pixels, or
// none at all.
enum class WindowPicture { kOpaque, kWithTransparentPixels, kNone };

// Four coloured quarters, so that a misplaced slice shows; one pixel per row is transparent when asked.
QPixmap quarters(QSize size, WindowPicture kind)
{
    // The opaque kind uses a format without alpha, so the picture has no transparent pixels.
    QImage image(size, kind == WindowPicture::kOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(200, 0, 0));
    painter.fillRect(w, 0, w, h, QColor(0, 200, 0));
    painter.fillRect(0, h, w, h, QColor(0, 0, 200));
    painter.fillRect(w, h, w, h, QColor(200, 200, 200));
    painter.end();
    // One pixel per row, stepping to the right and wrapping at the width, is made fully
    // transparent, so any region of the picture lets the window show through.
    if (kind == WindowPicture::kWithTransparentPixels) {
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(y % size.width(), y, qRgba(0, 0, 0, 0));
    }
    return QPixmap::fromImage(image);
}

struct PaintCase {
    const char* name;
    WindowPicture picture;
    // The expected answer for each kind of picture.
    bool windowRepainted; // whether the window paints under the button when only the button changes
};

class OnOffPaintTest : public OnOffButtonTest, public ::testing::WithParamInterface<PaintCase> {};

} // namespace

// A button that covers itself with an opaque picture of the window repaints alone when its state
// changes; where the window's picture would show through it, the window is painted under it first.
TEST_P(OnOffPaintTest, AConsoleChangeRepaintsTheWindowUnderTheButtonOnlyWhereItShowsThrough)
{
    const PaintCase& param = GetParam();
    // The picture covers the whole window, so the part under the button is known.
    const QPixmap picture = quarters(window.size(), param.picture);
    if (param.picture != WindowPicture::kNone)
        CachedBackground::setWindowPicture(&window, picture);
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    // Moves the button away from the window's origin, so a slice taken from the wrong place would
    // not match.
    button->move(90, 90);
    ASSERT_TRUE(drain());
    // Counters start before the window is shown, so they see every paint, including the first.
    const PaintCounter windowPaints(&window);
    const PaintCounter buttonPaints(button);
    window.show();
    // The first paints, and the repaint of the window that a button no longer opaque asks for.
    ASSERT_TRUE(waitUntil([&] { return buttonPaints.count > 0 && windowPaints.count > 0; }));
    ASSERT_TRUE(drain());
    const int windowBefore = windowPaints.count;
    const int buttonBefore = buttonPaints.count;

    // A state change from the console must repaint the button; the window counter shows whether
    // the window was painted under it.
    setFromConsole(25, 0, 4, 1);
    ASSERT_TRUE(waitUntil([&] { return button->isOn() && buttonPaints.count > buttonBefore; }));
    EXPECT_EQ(windowPaints.count > windowBefore, param.windowRepainted);
    if (param.picture == WindowPicture::kOpaque) {
        // The window's picture under the button with the "on" face over it.
        QImage expected = picture.copy(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, NS_Utilities::loadPixmap(QStringLiteral("CS_OnOn.png")));
        painter.end();
        EXPECT_EQ(window.grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OnOffPaintTest,
    ::testing::Values(PaintCase{"OpaqueWindowPicture", WindowPicture::kOpaque, false},
                      PaintCase{"PictureWithTransparentPixels", WindowPicture::kWithTransparentPixels, true},
                      PaintCase{"NoWindowPicture", WindowPicture::kNone, true}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

TEST_F(OnOffButtonTest, RefreshFromAnotherThreadIsCarriedToTheUserInterfaceThread)
{
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    ASSERT_TRUE(drain());
    // Stores a received value from a worker thread and joins it before checking.
    std::jthread([&] { api->storeReceivedValue(25, 0, 4, 1, MemApiTest::kLocal); }).join();
    // Right after the join the button still shows off: the change has to reach the UI thread
    // through its event loop first.
    EXPECT_FALSE(button->isOn()) << "the other thread touched the widget";
    // Processing events during the wait delivers the change, and the button turns on.
    EXPECT_TRUE(waitUntil([&] { return button->isOn(); }));
}

// ---- Operations ------------------------------------------------------------------------------------

TEST_F(OnOffButtonTest, SetDefaultWritesAChangedStateBackSetNominalChangesNothing)
{
    // The channel starts off, which differs from its default of on.
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    ASSERT_TRUE(drain());
    const int defaultValue = api->defaultValue(25, 0, 4);
    ASSERT_EQ(defaultValue, 1) << "channels are on by default";
    // Resetting to nominal leaves this off channel as it is, in both the shown state and memory.
    button->resetToNominal(0);
    EXPECT_FALSE(button->isOn());
    EXPECT_EQ(memoryValue(25, 0, 4), 0);
    // Resetting to default writes the default, 1, to memory at once and to the console later.
    button->resetToDefault(0);
    EXPECT_TRUE(button->isOn());
    EXPECT_EQ(memoryValue(25, 0, 4), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(25, 0, 4) == 1; }));
}

TEST_F(OnOffButtonTest, StoredStateRestoresIntoAnotherChannel)
{
    // Stores the off state of channel 4, then rebinds to channel 7, which is on.
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_3_3);
        button->storeValue(&out, 0);
    }
    // Something must have been written, or the restore below would test nothing.
    ASSERT_GT(buffer.data().size(), 0);
    api->bindMemoryProxies(button, 7);
    ASSERT_TRUE(button->isOn());
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_3_3);
    // The restore applies the stored off state to the bound channel 7, not to channel 4, and
    // writes it on.
    button->restoreValue(&in, 0);
    EXPECT_FALSE(button->isOn());
    EXPECT_EQ(memoryValue(25, 0, 7), 0);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(25, 0, 7) == 0; }));
}

TEST_F(OnOffButtonTest, UnboundButtonTogglesOnScreenAndWritesNothing)
{
    // Empty address and no binding: the button works as a plain toggle on screen.
    COnOffButton* button = makeButton(QString(), -1);
    const int sentBefore = parameterMessagesToConsole();
    clickAndSettle(button);
    EXPECT_TRUE(button->isOn());
    // Pictures are compared by cache key, which shows the button displays the very pixmap it holds
    // as its on state.
    EXPECT_EQ(button->currentPicture().cacheKey(), button->onState().cacheKey());
    ASSERT_TRUE(drain());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);
}

// ---- Mouse -----------------------------------------------------------------------------------------

TEST_F(OnOffButtonTest, PressShowsTheTrackingPictureUntilTheClickDelayEnds)
{
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    setFromEditor(25, 0, 4, 0);
    ASSERT_TRUE(drain());
    press(button, QPoint(3, 3));
    EXPECT_TRUE(button->isPressedLook());
    // While pressed, the tracking picture is shown.
    EXPECT_EQ(button->currentPicture().cacheKey(), button->trackingState().cacheKey());
    release(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn()) << "the state changes at the release";
    EXPECT_TRUE(button->isPressedLook()) << "the tracking picture stays for the click delay";
    ASSERT_NE(button->clickDelayTimer(), nullptr);
    // The click delay lasts 100 ms.
    EXPECT_EQ(button->clickDelayTimer()->interval(), 100);
    ASSERT_TRUE(expire(button->clickDelayTimer()));
    EXPECT_FALSE(button->isPressedLook());
    EXPECT_EQ(button->currentPicture().cacheKey(), button->onState().cacheKey());
}

TEST_F(OnOffButtonTest, NullTrackingPictureSkipsTheClickDelay)
{
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    // A null tracking picture leaves nothing to show while pressed, so no click delay timer is
    // made and the pressed look never appears.
    button->setTrackingState(QPixmap());
    click(button, QPoint(3, 3));
    EXPECT_FALSE(button->isPressedLook());
    EXPECT_EQ(button->clickDelayTimer(), nullptr);
}

TEST_F(OnOffButtonTest, RightButtonAndDisabledUIAreIgnored)
{
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    ASSERT_TRUE(drain());
    // The right button never toggles.
    press(button, QPoint(3, 3), Qt::RightButton);
    release(button, QPoint(3, 3), Qt::RightButton);
    EXPECT_FALSE(button->isOn());
    // With the UI disabled, a left click is ignored too, and memory stays 0.
    button->setDisabledUI(true);
    click(button, QPoint(3, 3));
    EXPECT_FALSE(button->isOn());
    EXPECT_FALSE(button->isPressedLook());
    EXPECT_EQ(memoryValue(25, 0, 4), 0);
}

TEST_F(OnOffButtonTest, PushTriggerSwitchesOnAtThePressAndTheReleaseDoesNotToggleAgain)
{
    setFromEditor(25, 0, 4, 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    // With the push trigger, switching on happens at the press instead of the release.
    button->setOnStateTrigger(COnOffButton::buttonPush);
    ASSERT_TRUE(drain());
    press(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn());
    EXPECT_FALSE(button->isPressedLook()) << "the pressed look ends at once";
    // The press alone already sent the value.
    EXPECT_TRUE(waitUntil([&] { return consoleValue(25, 0, 4) == 1; })) << "the press reached the console";
    release(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn());
    EXPECT_EQ(memoryValue(25, 0, 4), 1);
    // The push may or may not leave a running delay; the test expires it only if one runs.
    if (button->clickDelayTimer() != nullptr && button->clickDelayTimer()->isActive()) {
        ASSERT_TRUE(expire(button->clickDelayTimer()));
    }
    // Switching off keeps the release trigger.
    press(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn());
    release(button, QPoint(3, 3));
    EXPECT_FALSE(button->isOn());
    EXPECT_TRUE(waitUntil([&] { return consoleValue(25, 0, 4) == 0; }));
}

// ---- The GEQ link question ---------------------------------------------------------------------------

TEST_F(OnOffButtonTest, LinkQuestionNoChangesNothingYesLinksTheUnits)
{
    // Records each question asked and its caption, and answers with `answer`.
    ScriptedQuestions questions;
    // The name "link_03" with bit mask 4 makes this a GEQ link key that asks before linking. Undo
    // is turned off for it, and it is bound after its settings are set.
    COnOffButton* link3 = makeButton(QStringLiteral("FEkGEQ/kGEQLinkType"), -1, "link_03");
    link3->setBitMask(4);
    link3->setUndoEnable(false);
    api->bindMemoryProxies(link3, 0);
    ASSERT_TRUE(drain());
    ASSERT_FALSE(link3->isOn());
    const int sentBefore = parameterMessagesToConsole();

    // Answering no leaves the key off and up, with no pressed look, no memory change and nothing
    // sent.
    questions.answer = false;
    clickAndSettle(link3);
    ASSERT_EQ(questions.questions.size(), 1u);
    EXPECT_EQ(questions.questions[0], QStringLiteral("Link GEQ?"));
    EXPECT_EQ(questions.captions[0], api->mainCaption());
    EXPECT_FALSE(link3->isOn());
    EXPECT_FALSE(link3->isDown());
    EXPECT_FALSE(link3->isPressedLook());
    EXPECT_EQ(memoryValue(kGEQ, kGEQLinkType, 0), 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);

    questions.answer = true;
    // Answering yes sets bit 2 for the linked unit and bit 0 for the key's own unit: 4|1 gives 5.
    // The same value is also written for unit 2.
    clickAndSettle(link3);
    EXPECT_TRUE(link3->isOn());
    EXPECT_EQ(memoryValue(kGEQ, kGEQLinkType, 0), 5) << "unit 2's bit and the own unit's bit";
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kGEQ, kGEQLinkType, 0) == 5; }));
    EXPECT_EQ(memoryValue(kGEQ, kGEQLinkType, 2), 5) << "unit 2 is linked too";

    clickAndSettle(link3);
    // Each answered click has asked once, so the third question is at index 2; when the key is on
    // it asks about unlinking instead.
    ASSERT_EQ(questions.questions.size(), 3u);
    EXPECT_EQ(questions.questions[2], QStringLiteral("Unlink GEQ?"));
    EXPECT_FALSE(link3->isOn());
    // Unlinking clears unit 2 as well, and the console's value for unit 0 returns to 0.
    EXPECT_EQ(memoryValue(kGEQ, kGEQLinkType, 2), 0);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kGEQ, kGEQLinkType, 0) == 0; }));
}

TEST_F(OnOffButtonTest, ReleaseOutsideOrWithTheRightButtonAsksNothing)
{
    ScriptedQuestions questions;
    questions.answer = true;
    COnOffButton* link3 = makeButton(QStringLiteral("FEkGEQ/kGEQLinkType"), -1, "link_03");
    link3->setBitMask(4);
    api->bindMemoryProxies(link3, 0);
    // A release at (60,60), outside the button, and a right-button click must neither ask nor
    // toggle.
    press(link3, QPoint(3, 3));
    release(link3, QPoint(60, 60));
    press(link3, QPoint(3, 3), Qt::RightButton);
    release(link3, QPoint(3, 3), Qt::RightButton);
    EXPECT_TRUE(questions.questions.empty());
    EXPECT_FALSE(link3->isOn());
}

// ---- Selection keys --------------------------------------------------------------------------------

TEST_F(OnOffButtonTest, SelectionKeyTakesItsChannelAndSelectsIt)
{
    // The selected channel starts at 0, so the key of channel 5 starts off.
    setFromEditor(kBackupKeySelect, kKeySelectSelCh, 0, 0);
    COnOffButton* key = makeSelectKey(5);
    ASSERT_TRUE(drain());
    EXPECT_EQ(key->ownChannel(), 5);
    // `channel()` is the index the key follows, 0, while `ownChannel()` is the channel the key
    // selects.
    EXPECT_EQ(key->channel(), 0) << "the key follows the one selected-channel value";
    EXPECT_FALSE(key->isOn());
    int announced = -1;
    // Captures the channel announced through the api's `channelChanged` signal.
    QObject::connect(api.get(), &TMemAPIBasic::channelChanged, [&](int channel) { announced = channel; });
    clickAndSettle(key);
    // The click writes the key's own channel into the selected-channel value and announces it.
    EXPECT_EQ(selected(), 5);
    EXPECT_EQ(announced, 5);
    EXPECT_TRUE(key->isOn());
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kBackupKeySelect, kKeySelectSelCh, 0) == 5; }));
}

TEST_F(OnOffButtonTest, SelectedKeyStaysOnWhenClickedAndOthersGoOff)
{
    COnOffButton* key5 = makeSelectKey(5);
    COnOffButton* key6 = makeSelectKey(6);
    clickAndSettle(key5);
    ASSERT_EQ(selected(), 5);
    // Clicking the selected key again must not deselect it.
    clickAndSettle(key5);
    EXPECT_TRUE(key5->isOn());
    EXPECT_EQ(selected(), 5);
    // Selecting another channel turns the earlier key off once its refresh arrives, which `drain`
    // lets through.
    clickAndSettle(key6);
    ASSERT_TRUE(drain());
    EXPECT_EQ(selected(), 6);
    EXPECT_TRUE(key6->isOn());
    EXPECT_FALSE(key5->isOn());
}

TEST_F(OnOffButtonTest, StereoKeyMovesTheSelectionToTheOtherSideWithEachClick)
{
    // The stereo side flag starts at 0, so the first click selects 124.
    setFromEditor(kBackupKeySelect, kKeySelectSelStereo, 0, 0);
    COnOffButton* stereo = makeSelectKey(124);
    ASSERT_TRUE(drain());
    EXPECT_EQ(stereo->ownChannel(), 124);
    clickAndSettle(stereo);
    EXPECT_EQ(selected(), 124);
    EXPECT_TRUE(stereo->isOn());
    // Each further click on the stereo key moves between 124 and 125; the stereo value records
    // which side is selected, and it is 1 for 125.
    clickAndSettle(stereo);
    EXPECT_EQ(selected(), 125);
    EXPECT_EQ(memoryValue(kBackupKeySelect, kKeySelectSelStereo, 0), 1);
    clickAndSettle(stereo);
    EXPECT_EQ(selected(), 124);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kBackupKeySelect, kKeySelectSelCh, 0) == 124; }));
}

TEST_F(OnOffButtonTest, MatrixPairKeyMovesTheSelectionToTheOtherSide)
{
    COnOffButton* key = makeSelectKey(118);
    // The key of channel 118 moves between 118 and 119 the same way, with no stereo value to set
    // first.
    clickAndSettle(key);
    EXPECT_EQ(selected(), 118);
    clickAndSettle(key);
    EXPECT_EQ(selected(), 119);
    EXPECT_TRUE(key->isOn()) << "the key of the pair stays lit for either side";
    clickAndSettle(key);
    EXPECT_EQ(selected(), 118);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kBackupKeySelect, kKeySelectSelCh, 0) == 118; }));
}

// One row of the layer table: the current layer, the remote target and remote strip values written
// for that layer, and the channel expected.
struct LayerCase {
    const char* name;
    int layer;
    int remoteTarget;
    int remoteStrip;
    int expected;
};

class LayerSelectedChannelTest : public OnOffButtonTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerSelectedChannelTest, RemoteLayersNumberTheirStripsAfterTheMixChannels)
{
    const LayerCase& row = GetParam();
    // Writes locally and straight into memory, setting the selected channel to 7 for every row.
    api->setValue(kBackupKeySelect, kKeySelectSelCh, 0, 7, MemApiTest::kLocal, 0);
    api->setValue(kBackupKeySelect, MemApiTest::kKeySelectLayer, 0, row.layer, MemApiTest::kLocal, 0);
    // Remote layers, from 5 up, read their target from element 150 at index layer-5, and their
    // strip from the key-select parameter layer+20.
    if (row.layer >= 5) {
        api->setValue(150, 0, row.layer - 5, row.remoteTarget, MemApiTest::kLocal, 0);
        api->setValue(kBackupKeySelect, row.layer + 20, 0, row.remoteStrip, MemApiTest::kLocal, 0);
    }
    // `layerSelectedChannel` is static and reads only the api passed to it.
    EXPECT_EQ(COnOffButtonBase::layerSelectedChannel(*api), row.expected);
}

// A mix layer returns the selected channel as it is. The two remote rows with strips give 129 and
// 150, and the remote row without strips falls back to the selected channel, 7.
INSTANTIATE_TEST_SUITE_P(Layers, LayerSelectedChannelTest,
                         ::testing::Values(LayerCase{"MixLayer", 2, 0, 0, 7},
                                           LayerCase{"FirstRemoteLayer", 5, 0, 3, 129},
                                           LayerCase{"SecondRemoteLayer", 6, 1, 0, 150},
                                           LayerCase{"RemoteLayerWithoutStrips", 5, 5, 3, 7}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(OnOffButtonTest, KeyOfAPairedChannelBlinksWhileItsPartnerIsSelected)
{
    // The blink interval is set before any key uses the timer, so the interval check below is
    // meaningful.
    api->setBlinkInterval(512);
    // Pairing channel 2 marks channel 3 as its partner in memory as well.
    api->setValue(kInputPair, 0, 2, 1, MemApiTest::kAll, 1);
    ASSERT_EQ(memoryValue(kInputPair, 0, 3), 1) << "channel 3 is channel 2's partner";
    COnOffButton* key2 = makeSelectKey(2);
    COnOffButton* key3 = makeSelectKey(3);
    COnOffButton* key4 = makeSelectKey(4);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(key2->isPaired());
    ASSERT_TRUE(key3->isPaired());
    ASSERT_FALSE(key4->isPaired());

    clickAndSettle(key2);
    ASSERT_EQ(selected(), 2);
    EXPECT_FALSE(key2->isBlinking());
    // Only the unselected side of the selected pair blinks; the key of channel 4, which is not
    // paired, does not.
    EXPECT_TRUE(key3->isBlinking());
    EXPECT_FALSE(key4->isBlinking());
    QTimer* blink = api->blinkTimer();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->interval(), 512);

    const bool phase = api->blinkOnOffState();
    // The blinking key shows the on picture in the on phase of the shared blink state and the off
    // picture otherwise.
    EXPECT_EQ(key3->currentPicture().cacheKey(), (phase ? key3->onState() : key3->offState()).cacheKey());
    // Expiring the shared timer flips the phase, and every blinking key follows it.
    ASSERT_TRUE(expire(blink));
    EXPECT_NE(api->blinkOnOffState(), phase);
    EXPECT_EQ(key3->currentPicture().cacheKey(), (phase ? key3->offState() : key3->onState()).cacheKey())
        << "the key follows the shared blink phase";
    EXPECT_EQ(key2->currentPicture().cacheKey(), key2->onState().cacheKey()) << "the selected side stays lit";

    // Selecting the other side swaps which key blinks.
    clickAndSettle(key3);
    EXPECT_EQ(selected(), 3);
    EXPECT_FALSE(key3->isBlinking());
    EXPECT_TRUE(key2->isBlinking());
    EXPECT_EQ(key3->currentPicture().cacheKey(), key3->onState().cacheKey());

    // Unpairing ends the blinking.
    api->setValue(kInputPair, 0, 2, 0, MemApiTest::kAll, 1);
    EXPECT_TRUE(waitUntil([&] { return !key2->isBlinking(); }));
}

TEST_F(OnOffButtonTest, SilentStateChangeNeitherWritesNorSelects)
{
    setFromEditor(kBackupKeySelect, kKeySelectSelCh, 0, 0);
    COnOffButton* key = makeSelectKey(9);
    // A silent change sets the state on screen only: it selects no channel for a key.
    key->handleStateChangedSilent(kToggleOn);
    EXPECT_EQ(selected(), 0);
    COnOffButton* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"), 4);
    setFromEditor(25, 0, 4, 0);
    const int sentBefore = parameterMessagesToConsole();
    // On a plain button, a silent change writes nothing to memory or the console either.
    button->handleStateChangedSilent(kToggleOn);
    EXPECT_EQ(memoryValue(25, 0, 4), 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);
}

// ---- Pictures --------------------------------------------------------------------------------------

TEST_F(OnOffButtonTest, OffPictureFixesTheSizeAndTheOthersAreScaledToIt)
{
    // Clears the shared pixmap cache, so no scaled copy left by an earlier test can be picked up.
    QPixmapCache::clear();
    auto* button = new COnOffButton(&window, "scaled");
    // The tracking and on pictures are set before the off picture and at other sizes; setting the
    // off picture later rescales them.
    button->setTrackingState(filled(QSize(10, 4), Qt::red));
    button->setOnState(filled(QSize(54, 18), Qt::green));
    button->setOffState(filled(QSize(27, 9), Qt::black));
    // The off picture's size becomes the button's fixed size.
    EXPECT_EQ(button->size(), QSize(27, 9));
    EXPECT_EQ(button->minimumSize(), button->maximumSize());
    EXPECT_EQ(button->trackingState().size(), QSize(27, 9));
    EXPECT_EQ(button->onState().size(), QSize(27, 9));

    // Another button of the same name with other pictures gets its own scaled copies.
    auto* other = new COnOffButton(&window, "scaled");
    other->setOnState(filled(QSize(54, 18), Qt::blue));
    other->setOffState(filled(QSize(27, 9), Qt::black));
    EXPECT_EQ(other->onState().toImage().pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(button->onState().toImage().pixelColor(2, 2), QColor(Qt::green));
}
