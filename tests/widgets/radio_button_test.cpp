/*
 * Tests for CRadioButton and CRadioButtonImages inside a CButtonGroup, both on screen and bound to
 * a console parameter through the fixture's memory proxies. A fixture builds three picture radio
 * buttons sharing one fader address and standing for 0, 1 and 2. Values set from the editor or the
 * console switch the matching button on, while clicks, default resets, push triggers and arrow
 * keys write the button's value back. Other tests cover the tracking picture shown during the
 * click delay, how a strip's frame count chooses the off, tracking and on pictures, and the group
 * background copied from the window picture.
 */
#include "widgets/controls/buttons/button_group.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/radio_button_images.h"

#include "button_fixture.h"

#include "ui_support/utilities_pictures.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <array>

namespace radio_button_test {

using namespace ButtonTest;
using LinkTest::expire;
using LinkTest::waitUntil;
using MemApiTest::kInputFader;

namespace {

// Channel passed to every bind and every memory or console lookup, so all buttons in a test work
// on one parameter.
constexpr int kChannel = 3;
// Given to every button before binding; the tests then read and write the fader through
// kInputFader on the same channel.
const QString kFaderAddress = QStringLiteral("FEkInputFader");

// Builds a vertical strip of frames cells, each filled with its own hue 60 degrees apart so every
// frame differs; 3 frames of 20x10 make a 20x30 pixmap.
QPixmap strip(int frames, QSize cell = QSize(20, 10))
{
    QPixmap picture(cell.width(), cell.height() * frames);
    QPainter painter(&picture);
    for (int frame = 0; frame < frames; ++frame) {
        painter.fillRect(QRect(0, frame * cell.height(), cell.width(), cell.height()), QColor::fromHsv(frame * 60, 255, 255));
    }
    return picture;
}

// Three radio buttons in a group, bound to one parameter, standing for 0, 1 and 2.
class RadioButtonTest : public ConsoleFixture {
protected:
    // Buttons sit at x = 4, 39 and 74 in the group and take their size from the off picture; each
    // on value equals the index, so button i stands for value i.
    RadioButtonTest()
    {
        group = new CButtonGroup(&window, "group");
        group->setGeometry(10, 20, 120, 40);
        for (int index = 0; index < 3; ++index) {
            auto* button = new CRadioButton(group, "radio");
            button->setOffState(NS_Utilities::loadPixmap(QStringLiteral("CS_SelectOff.png")));
            button->setTrackingState(NS_Utilities::loadPixmap(QStringLiteral("CS_Selecttrack.png")));
            button->setOnState(NS_Utilities::loadPixmap(QStringLiteral("CS_SelectOn.png")));
            button->setOnValue(index);
            button->setNamedAddress(kFaderAddress);
            button->move(4 + index * 35, 4);
            buttons[size_t(index)] = button;
        }
    }

    // Tests set the value with setFromEditor before calling this, so the binding shows that value
    // at once.
    void bind() { api->bindMemoryProxies(group, kChannel); }
    // Reads the value held in memory for the bound fader; what the console holds is checked
    // separately with consoleValue.
    int value() const { return memoryValue(kInputFader, 0, kChannel); }
    std::array<bool, 3> states() const
    {
        return {buttons[0]->isOn(), buttons[1]->isOn(), buttons[2]->isOn()};
    }

    CButtonGroup* group = nullptr;
    std::array<CRadioButton*, 3> buttons{};
};

using States = std::array<bool, 3>;

} // namespace

// ---- Values ----------------------------------------------------------------------------------------

TEST_F(RadioButtonTest, ValueSwitchesItsButtonOnAndAValueOfNoButtonSwitchesAllOff)
{
    setFromEditor(kInputFader, 0, kChannel, 1);
    const int sentBefore = parameterMessagesToConsole();
    bind();
    EXPECT_EQ(states(), (States{false, true, false}));
    // 7 matches no button's on value, so all three go off; neither this refresh nor the binding
    // may send anything back to the console.
    setFromConsole(kInputFader, 0, kChannel, 7);
    EXPECT_TRUE(waitUntil([&] { return states() == States{false, false, false}; }));
    setFromConsole(kInputFader, 0, kChannel, 2);
    EXPECT_TRUE(waitUntil([&] { return states() == States{false, false, true}; }));
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore) << "a refresh wrote to the console";
}

TEST_F(RadioButtonTest, ClickWritesTheButtonsValueOnceAndGoingOffWritesNothing)
{
    setFromEditor(kInputFader, 0, kChannel, 1);
    bind();
    // Draining first keeps messages caused by the binding out of the count taken next.
    ASSERT_TRUE(drain());
    const int sentBefore = parameterMessagesToConsole();
    // Clicking button 2 switches button 1 off; only the button going on writes, so the count grows
    // by exactly one.
    click(buttons[2], QPoint(2, 2));
    EXPECT_EQ(states(), (States{false, false, true}));
    EXPECT_EQ(value(), 2);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, kChannel) == 2; }));
    ASSERT_TRUE(drain());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore + 1) << "only the button going on writes";
}

TEST_F(RadioButtonTest, SetDefaultWritesThroughTheButtonOfTheDefault)
{
    const int defaultValue = api->defaultValue(kInputFader, 0, kChannel);
    ASSERT_GE(defaultValue, 0);
    ASSERT_LE(defaultValue, 2) << "the test needs a button for the default";
    // Starts from a value that is not the default so the reset is visible: a default of 1 starts
    // from 2, any other default from 1.
    const int other = defaultValue == 1 ? 2 : 1;
    setFromEditor(kInputFader, 0, kChannel, other);
    bind();
    for (CRadioButton* button : buttons) {
        // Every button is reset; only the button whose on value is the default ends on, and its
        // write reaches memory and then the console.
        button->resetToDefault(0);
    }
    EXPECT_EQ(value(), defaultValue);
    EXPECT_TRUE(buttons[size_t(defaultValue)]->isOn());
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, kChannel) == defaultValue; }));
}

TEST_F(RadioButtonTest, UnboundButtonsStillSwitchOnScreen)
{
    // Without a binding the group still keeps the buttons exclusive on screen.
    click(buttons[1], QPoint(2, 2));
    EXPECT_EQ(states(), (States{false, true, false}));
    click(buttons[0], QPoint(2, 2));
    EXPECT_EQ(states(), (States{true, false, false}));
}

// ---- Pictures and the click delay --------------------------------------------------------------------

TEST_F(RadioButtonTest, OffPictureFixesTheSizeAndTheTrackingPictureShowsForTheClickDelay)
{
    // The size comes from the off picture loaded in the fixture.
    EXPECT_EQ(buttons[0]->size(), QSize(27, 9));
    // Pressing at (20, 5), well away from the left edge, still tracks, and the release there
    // switches the button on.
    press(buttons[0], QPoint(20, 5));
    EXPECT_EQ(buttons[0]->currentPicture().cacheKey(), buttons[0]->trackingState().cacheKey());
    release(buttons[0], QPoint(20, 5));
    EXPECT_TRUE(buttons[0]->isOn()) << "the whole button takes the click, not only an indicator";
    EXPECT_TRUE(buttons[0]->isPressedLook());
    // After the release the pressed look lasts until the click delay timer fires; expiring it at
    // once makes the on picture current.
    ASSERT_TRUE(expire(buttons[0]->clickDelayTimer()));
    EXPECT_EQ(buttons[0]->currentPicture().cacheKey(), buttons[0]->onState().cacheKey());
}

TEST_F(RadioButtonTest, NoTrackingPictureEndsThePressedLookAtTheRelease)
{
    // An empty tracking picture means no click delay, so the pressed look ends at the release and
    // no timer is created.
    buttons[0]->setTrackingState(QPixmap());
    click(buttons[0], QPoint(2, 2));
    EXPECT_FALSE(buttons[0]->isPressedLook());
    EXPECT_EQ(buttons[0]->clickDelayTimer(), nullptr);
}

// ---- Strip buttons -----------------------------------------------------------------------------------

struct StripCase {
    // Frame count of the strip, followed by the expected off, tracking and on frame indexes.
    int frames;
    int off;
    int tracking;
    int on;
};

class RadioStripIndexTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(RadioStripIndexTest, IndexesAndSizeFollowTheStrip)
{
    const StripCase& row = GetParam();
    CRadioButtonImages button;
    button.setnSubImages(row.frames);
    button.setImage(strip(row.frames));
    EXPECT_EQ(button.offIndex(), row.off);
    EXPECT_EQ(button.trackingIndex(), row.tracking);
    EXPECT_EQ(button.onIndex(), row.on);
    // The size is one cell of the strip, 20x10, whatever the frame count.
    EXPECT_EQ(button.size(), QSize(20, 10));
}

// Two frames reuse frame 0 for tracking; four frames use 0, 1 and 2 and leave the last unused;
// five frames use 0, 2 and 4.
INSTANTIATE_TEST_SUITE_P(Strips, RadioStripIndexTest,
                         ::testing::Values(StripCase{3, 0, 1, 2}, StripCase{2, 0, 0, 1}, StripCase{4, 0, 1, 2},
                                           StripCase{5, 0, 2, 4}));

TEST_F(RadioButtonTest, StripButtonWithClickFixedKeepsTheTrackingPictureWhileOn)
{
    auto* button = new CRadioButtonImages(&window, "strip");
    button->setImage(strip(3));
    // With click fixed on, a strip button that is on keeps showing the tracking frame 1; turning
    // it off again shows the on frame 2.
    button->setClickFixed(true);
    EXPECT_EQ(button->currentIndex(), 0);
    click(button, QPoint(2, 2));
    ASSERT_TRUE(expire(button->clickDelayTimer()));
    EXPECT_TRUE(button->isOn());
    EXPECT_EQ(button->currentIndex(), 1);
    button->setClickFixed(false);
    EXPECT_EQ(button->currentIndex(), 2);
}

TEST_F(RadioButtonTest, StripButtonWithTwoPicturesHasNoClickDelay)
{
    auto* button = new CRadioButtonImages(&window, "strip");
    button->setnSubImages(2);
    button->setImage(strip(2));
    // With two frames off and tracking share index 0, so the pressed button still shows frame 0
    // and the release ends the pressed look at once.
    press(button, QPoint(2, 2));
    EXPECT_EQ(button->currentIndex(), 0) << "two pictures have no tracking picture of their own";
    release(button, QPoint(2, 2));
    EXPECT_FALSE(button->isPressedLook());
    EXPECT_EQ(button->currentIndex(), 1);
}

TEST_F(RadioButtonTest, NullStripDrawsTheStandardLook)
{
    auto* button = new CRadioButtonImages(&window, "strip");
    // With no image the index is -1 and the button falls back to the standard look, which must
    // still render.
    EXPECT_EQ(button->currentIndex(), -1);
    button->resize(40, 20);
    EXPECT_FALSE(button->grab().isNull());
}

TEST_F(RadioButtonTest, PushTriggerWritesAtThePressAndTheReleaseDoesNotToggle)
{
    setFromEditor(kInputFader, 0, kChannel, 0);
    auto* strips = new CButtonGroup(&window, "strips");
    std::array<CRadioButtonImages*, 2> pair{};
    for (int index = 0; index < 2; ++index) {
        pair[size_t(index)] = new CRadioButtonImages(strips, "strip");
        pair[size_t(index)]->setImage(strip(3));
        // On values 4 and 5 differ from the starting 0, so the write of 5 is visible.
        pair[size_t(index)]->setOnValue(index + 4);
        // With the push trigger the value is written at the press; the release then neither
        // toggles the button nor leaves it down.
        pair[size_t(index)]->setTrigger(CRadioButtonImages::buttonPush);
        pair[size_t(index)]->setNamedAddress(kFaderAddress);
        pair[size_t(index)]->move(index * 30, 0);
    }
    api->bindMemoryProxies(strips, kChannel);
    press(pair[1], QPoint(2, 2));
    EXPECT_TRUE(pair[1]->isOn());
    EXPECT_EQ(value(), 5);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, kChannel) == 5; })) << "the press reached the console";
    release(pair[1], QPoint(2, 2));
    EXPECT_TRUE(pair[1]->isOn());
    EXPECT_FALSE(pair[1]->isDown());
    EXPECT_EQ(value(), 5);
}

// ---- The group ---------------------------------------------------------------------------------------

TEST_F(RadioButtonTest, ArrowKeyMovesTheFocusToTheNearestEnabledButtonAndSwitchesItOn)
{
    setFromEditor(kInputFader, 0, kChannel, 0);
    auto* strips = new CButtonGroup(&window, "strips");
    strips->setGeometry(0, 80, 200, 30);
    std::array<CRadioButtonImages*, 3> row{};
    for (int index = 0; index < 3; ++index) {
        row[size_t(index)] = new CRadioButtonImages(strips, "strip");
        row[size_t(index)]->setImage(strip(3));
        row[size_t(index)]->setOnValue(index);
        row[size_t(index)]->setNamedAddress(kFaderAddress);
        row[size_t(index)]->move(5 + index * 40, 5);
    }
    // Button 1 is disabled, so Right from button 0 must skip to button 2.
    row[1]->setEnabled(false);
    api->bindMemoryProxies(strips, kChannel);
    ASSERT_TRUE(strips->isExclusive());
    // Key clicks need an active window with real focus, so activation is awaited before focus is
    // set.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(row[0]->isOn());
    row[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), row[0]);

    QTest::keyClick(row[0], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), row[2]) << "the disabled button is skipped";
    EXPECT_TRUE(waitUntil([&] { return row[2]->isOn(); }));
    EXPECT_FALSE(row[0]->isOn());
    EXPECT_EQ(value(), 2);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, kChannel) == 2; }));
}

TEST(ButtonGroupBackground, ShowsTheParentsPictureFromItsOwnPositionAlsoAfterAResize)
{
    QWidget window;
    window.resize(100, 100);
    QImage gradient(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            gradient.setPixelColor(x, y, QColor(x * 2, y * 2, 100));
        }
    }
    // The group paints the part of this picture under its own geometry, so its pixel (0, 0) is the
    // gradient's (10, 20) and (29, 29) is (39, 49).
    CachedBackground::setWindowPicture(&window, QPixmap::fromImage(gradient));
    CButtonGroup group(&window, "group");
    group.setGeometry(10, 20, 30, 30);
    EXPECT_EQ(group.frameShape(), QFrame::NoFrame);
    QImage shot = group.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), gradient.pixelColor(10, 20));
    EXPECT_EQ(shot.pixelColor(29, 29), gradient.pixelColor(39, 49));
    // After growing to 50x40 the bottom right pixel (49, 39) maps to (59, 59), so the copy follows
    // the new size.
    group.resize(50, 40);
    shot = group.grab().toImage();
    EXPECT_EQ(shot.pixelColor(49, 39), gradient.pixelColor(59, 59));

    QWidget plain;
    // A parent without a window picture must still paint without failing.
    CButtonGroup orphan(&plain, "orphan");
    orphan.resize(20, 20);
    EXPECT_FALSE(orphan.grab().isNull()) << "no parent picture paints nothing, without failing";
}

} // namespace radio_button_test
