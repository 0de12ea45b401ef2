/*
 * Tests two picture-strip buttons against a scripted console: COnOffButtonImages, which takes its
 * faces from one vertical strip, and CCircleButton, which splits a round key into sections. Pure
 * cases check how a strip's frame count and direction pick the off, pressed and on frames, and
 * which section a point falls in. Fixture cases bind a button to a channel through `api` and drive
 * it with `press`, `release`, `click` and `move`. They then read the button's shown frame, the
 * memory copy and the console copy. The click delay timer is expired by hand wherever a test needs
 * the final face.
 */
#include "widgets/controls/buttons/circle_button.h"
#include "widgets/controls/buttons/on_off_button_images.h"

#include "button_fixture.h"

#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

namespace on_off_button_images_test {

using namespace ButtonTest;
using LinkTest::expire;
using LinkTest::waitUntil;

namespace {

// Element of the channel on/off parameter, used with `setFromEditor`, `memoryValue` and
// `consoleValue` in the fixture tests.
constexpr int kChannelOnElement = 25;
// Channel index every fixture button is bound to, unless a test rebinds it.
constexpr int kChannel = 4;

// Builds a vertical strip of `frames` cells stacked top to bottom, each filled with its own hue.
// Any frame shown in the wrong place then gives different pixels. The default cell of 30 by 10 is
// the button size the index test expects.
QPixmap strip(int frames, QSize cell = QSize(30, 10))
{
    QPixmap picture(cell.width(), cell.height() * frames);
    QPainter painter(&picture);
    for (int frame = 0; frame < frames; ++frame) {
        // Frame n covers rows n*h to n*h+h-1; with the default cell, frame 2 covers rows 20 to 29.
        painter.fillRect(QRect(0, frame * cell.height(), cell.width(), cell.height()), QColor::fromHsv(frame * 50, 255, 255));
    }
    return picture;
}

// One row of the index table: the strip's frame count, whether it is read in reverse, and the
// frame expected for each of the four looks.
struct IndexCase {
    const char* name;
    int frames;
    bool reverse;
    int off;
    int pressedOn;
    int on;
    int pressedOff;
};

} // namespace

// Value-parameterised over IndexCase, so each strip layout shows up as its own named test.
class StripIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(StripIndexTest, IndexesFollowTheStripAndItsDirection)
{
    const IndexCase& row = GetParam();
    // A button with no parent and no address, so only the frame arithmetic runs.
    COnOffButtonImages button;
    // The frame count is set before the picture, so the strip is cut into that many cells.
    button.setnSubImages(row.frames);
    button.setImage(strip(row.frames));
    button.setReverse(row.reverse);
    EXPECT_EQ(button.offIndex(), row.off);
    EXPECT_EQ(button.pressedOnIndex(), row.pressedOn);
    EXPECT_EQ(button.onIndex(), row.on);
    EXPECT_EQ(button.pressedOffIndex(), row.pressedOff);
    // The button takes the size of one cell, not the size of the whole strip.
    EXPECT_EQ(button.size(), QSize(30, 10));
}

// Three frames share frame 1 for both pressed looks, and two frames reuse the off and on frames as
// the pressed looks. The reversed rows read the strip the other way, so "on" becomes frame 0. The
// last lambda uses each row's `name` as the test's name.
INSTANTIATE_TEST_SUITE_P(Strips, StripIndexTest,
                         ::testing::Values(IndexCase{"Three", 3, false, 0, 1, 2, 1}, IndexCase{"Four", 4, false, 0, 1, 2, 3},
                                           IndexCase{"Two", 2, false, 0, 0, 1, 1},
                                           IndexCase{"FourReversed", 4, true, 2, 3, 0, 1},
                                           IndexCase{"FiveReversed", 5, true, 4, 2, 0, 2}),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// Fixture with a console link (`window`, `api`, editor and console setters) from ButtonTest; each
// test makes its buttons as children of `window`.
class OnOffButtonImagesTest : public ConsoleFixture {
protected:
    // Makes a three-frame button inside the fixture window, gives it `address` and binds it to
    // channel kChannel. The picture and address must be set before binding.
    COnOffButtonImages* makeButton(const QString& address)
    {
        auto* button = new COnOffButtonImages(&window, "strip");
        button->setImage(strip(3));
        button->setNamedAddress(address);
        api->bindMemoryProxies(button, kChannel);
        return button;
    }
};

// The editor sets the channel off first, so the click has a known state to switch from.
TEST_F(OnOffButtonImagesTest, ClickWritesAndThePressedPictureShowsUntilTheClickDelayEnds)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    COnOffButtonImages* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"));
    EXPECT_EQ(button->currentIndex(), 0);
    // While held down, the button shows frame 1, the pressed-on look of a three-frame strip.
    press(button, QPoint(3, 3));
    EXPECT_EQ(button->currentIndex(), 1);
    release(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn());
    // The state is already on after the release, but the pressed frame stays until the click delay
    // runs out.
    EXPECT_EQ(button->currentIndex(), 1);
    ASSERT_TRUE(expire(button->clickDelayTimer()));
    // Frame 2 is the on frame.
    EXPECT_EQ(button->currentIndex(), 2);
    // The write travels to the console asynchronously, so the test waits for it instead of reading
    // it at once.
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kChannelOnElement, 0, kChannel) == 1; }));
}

TEST_F(OnOffButtonImagesTest, ClicksCountOnlyInsideTheEffectiveArea)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    COnOffButtonImages* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"));
    // Only x from 10 to 19 across the full height counts for clicks; (3,3) falls outside it and
    // (15,5) inside it.
    button->setEffective(QRect(10, 0, 10, 10));
    // A click outside the area neither toggles nor shows a pressed look.
    click(button, QPoint(3, 3));
    EXPECT_FALSE(button->isOn());
    EXPECT_FALSE(button->isPressedLook());
    // Pressed inside but released outside: the release decides, so nothing is toggled.
    press(button, QPoint(15, 5));
    release(button, QPoint(3, 3));
    EXPECT_FALSE(button->isOn()) << "a release outside the area does not toggle";
    EXPECT_FALSE(button->isDown());
    // The press inside started the click delay, which must run out before the next click counts.
    ASSERT_TRUE(expire(button->clickDelayTimer()));
    click(button, QPoint(15, 5));
    EXPECT_TRUE(button->isOn());
    // The memory copy is read directly, because the write reaches memory during the release.
    EXPECT_EQ(memoryValue(kChannelOnElement, 0, kChannel), 1);
}

TEST_F(OnOffButtonImagesTest, ReferredGroupChangesOnlyThePictureResetsThroughTheWindowAndStoresEachAddress)
{
    setFromEditor(kChannelOnElement, 0, kChannel, 0);
    setFromEditor(kChannelOnElement, 0, 5, 1);
    COnOffButtonImages* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"));
    // Two addresses separated by ";" make two referred notifiers.
    button->setReferNamedAddressList(QStringLiteral("FEkInputChannelOn/kChannelOn;FEkInputFader"));
    EXPECT_EQ(button->referredCount(), 2);
    const int sentBefore = parameterMessagesToConsole();
    // With a referred list, the click changes only the picture; the state is shown as on, but
    // neither memory nor the console changes.
    click(button, QPoint(3, 3));
    EXPECT_TRUE(button->isOn());
    // `drain` lets any queued message go out before the sent count is compared.
    ASSERT_TRUE(drain());
    EXPECT_EQ(memoryValue(kChannelOnElement, 0, kChannel), 0);
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore) << "the button writes nothing of its own";

    // The spy records the `reset2Defaults` signal, through which resetting goes to the window
    // instead of the button writing defaults itself.
    QSignalSpy reset(button, &COnOffButtonImages::reset2Defaults);
    button->resetToDefault(0);
    EXPECT_EQ(reset.count(), 1);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QDataStream out(&buffer);
        // Both streams use the same Qt 3.3 format, so the records read back the way they were
        // written.
        out.setVersion(QDataStream::Qt_3_3);
        button->storeValue(&out, 0);
    }
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_3_3);
    int records = 0;
    ParamValueRecord record;
    // Reads records until `read` fails; each referred address gives exactly one record.
    while (record.read(&in)) {
        ++records;
    }
    EXPECT_EQ(records, 2) << "one record per referred address";

    // Rebinding re-creates the referred notifiers for the new channel.
    api->bindMemoryProxies(button, 5);
    EXPECT_EQ(button->referredCount(), 2);
}

// Empty items in the list, whether from ";;" or a trailing ";", must make no notifier.
TEST_F(OnOffButtonImagesTest, EmptyEntriesOfTheReferredListMakeNoNotifier)
{
    COnOffButtonImages* button = makeButton(QStringLiteral("FEkInputChannelOn/kChannelOn"));
    button->setReferNamedAddressList(QStringLiteral("FEkInputChannelOn/kChannelOn;;FEkInputFader;"));
    EXPECT_EQ(button->referredCount(), 2) << "a trailing or doubled \";\" names no address";
    // Rebinding to another channel rebuilds the notifiers from the same list and must skip the
    // empty items again.
    api->bindMemoryProxies(button, 5);
    EXPECT_EQ(button->referredCount(), 2) << "nor when the binding re-creates them";
}

// When the list names an effect parameter and the button has no address of its own, the button
// takes that element's address, "FEkEffect/".
TEST_F(OnOffButtonImagesTest, ReferredListWithoutAnAddressBindsTheEffectElement)
{
    COnOffButtonImages button;
    button.setReferNamedAddressList(QStringLiteral("FEkEffect/kEffectParam1"));
    EXPECT_EQ(button.namedAddress(), QStringLiteral("FEkEffect/"));
}

// ---- Round keys --------------------------------------------------------------------------------------

struct SectionCase {
    // One row of the section table: a button style, a point on a 40 by 40 key, and the section
    // expected there.
    const char* name;
    int style;
    QPoint point;
    int section;
};

// `sectionAt` is static, so these cases need no widget.
class CircleSectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(CircleSectionTest, PointSelectsItsSection)
{
    const SectionCase& row = GetParam();
    EXPECT_EQ(CCircleButton::sectionAt(QSize(40, 40), row.point, row.style), row.section);
}

// Style 4 gives four sections: 1 above the centre, 2 below, 3 left and 4 right. Style 2 splits the
// key into an upper (1) and lower (2) half, where the centre row y=20 still counts as upper. The
// corner outside the circle gives 0, and so does style 3, which has no sections.
INSTANTIATE_TEST_SUITE_P(Sections, CircleSectionTest,
                         ::testing::Values(SectionCase{"CornerIsOutside", 4, {0, 0}, 0},
                                           SectionCase{"JustRightOfCentre", 4, {23, 20}, 4},
                                           SectionCase{"JustAboveCentre", 4, {20, 17}, 1},
                                           SectionCase{"Left", 4, {5, 20}, 3},
                                           SectionCase{"Below", 4, {20, 35}, 2},
                                           SectionCase{"UpperHalf", 2, {20, 20}, 1},
                                           SectionCase{"LowerHalf", 2, {20, 21}, 2},
                                           SectionCase{"OtherStyle", 3, {20, 20}, 0}),
                         [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

// No console binding is needed; the widget lives on the stack-owned `window`, which deletes it.
TEST(CircleButton, PressOutsideIsIgnoredAndAClickReportsItsSection)
{
    QWidget window;
    auto* circle = new CCircleButton(&window, "circle");
    circle->setBtnStyle(4);
    circle->setnSubImages(5);
    // Five frames: 0 for the idle key and one for each of the four sections.
    circle->setImage(strip(5, QSize(40, 40)));
    QSignalSpy changed(circle, &CCircleButton::buttonChanged);
    // (0,0) lies outside the circle, so the click must leave the section at 0, show no press and
    // emit nothing.
    click(circle, QPoint(0, 0));
    EXPECT_EQ(circle->section(), 0);
    EXPECT_FALSE(circle->isOn());
    EXPECT_FALSE(circle->isPressedLook());
    EXPECT_EQ(changed.count(), 0);

    // (20,5) is in the top section, so the pressed frame is that section's index.
    press(circle, QPoint(20, 5));
    EXPECT_EQ(circle->currentIndex(), 1) << "the pressed section shows";
    release(circle, QPoint(20, 5));
    ASSERT_EQ(changed.count(), 1);
    // The release emits `buttonChanged` with the section that was clicked.
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
}

// `mouseOn` is expected on entering and on leaving the circle, not on each move. `changeDirt` is
// expected for each new section with style 4.
TEST(CircleButton, HoverIsReportedOnceAndFourSectionsReportTheAxis)
{
    QWidget window;
    auto* circle = new CCircleButton(&window, "circle");
    circle->setBtnStyle(4);
    circle->setnSubImages(5);
    circle->setImage(strip(5, QSize(40, 40)));
    QSignalSpy hover(circle, &CCircleButton::mouseOn);
    QSignalSpy axis(circle, &CCircleButton::changeDirt);
    // Moves with no button held only hover; the first lands in the top section, the next on the
    // right, the last outside the circle.
    move(circle, QPoint(20, 5), Qt::NoButton);
    move(circle, QPoint(35, 20), Qt::NoButton);
    move(circle, QPoint(1, 1), Qt::NoButton);
    ASSERT_EQ(hover.count(), 2);
    EXPECT_TRUE(hover.at(0).at(0).toBool());
    EXPECT_FALSE(hover.at(1).at(0).toBool());
    ASSERT_EQ(axis.count(), 2);
    // Unlike `sectionAt`, which numbers the right section 4, `changeDirt` reports the right side
    // as 2.
    EXPECT_EQ(axis.at(0).at(0).toInt(), 1) << "top";
    EXPECT_EQ(axis.at(1).at(0).toInt(), 2) << "right";
}

} // namespace on_off_button_images_test
