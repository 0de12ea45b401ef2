/*
 * Tests the picture displays of a strip. StateDisplayWidget turns a value into one of up to eight
 * pictures from a semicolon list, showing a placeholder for anything out of range or unloadable.
 * Bound through the memory API, it follows the console, writes only through setValueFromData, and
 * marks itself as opaquely painted only while its picture covers it. The picture switcher, the
 * animation label with its players and the hot-spot label are driven directly, through their
 * setters and mouse presses.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/displays/animation_player.h"
#include "widgets/controls/displays/hotspot_label.h"
#include "widgets/controls/displays/movie_widget.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/displays/state_display_widget.h"

#include "button_fixture.h"

#include "hostsdk/image_server.h"

#include "ui_support/utilities_pictures.h"
#include "support/paint_counter.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace state_display_test {

using namespace ButtonTest;
using LinkTest::expire;
using LinkTest::flushPostedEvents;
using LinkTest::waitUntil;
using MemApiTest::kBusComp;
using MemApiTest::kCompKnee;

namespace {

const QString kA = QStringLiteral("CS_GTOff.png");
const QString kB = QStringLiteral("CS_GTGreen.png");
const QString kC = QStringLiteral("CS_GTRed.png");

// Pictures are compared as images, so equal pixels match even when the pixmaps differ.
QImage imageOf(const QString& name)
{
    return NS_Utilities::loadPixmap(name).toImage();
}

struct SlotCase {
    const char* name;
    bool booleanLogic;
    int value;
    const char* shows; // a picture name, or the placeholder
};

} // namespace

// ---- The state display -------------------------------------------------------------------------------

class StateDisplaySlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StateDisplaySlotTest, ValueChoosesThePicture)
{
    const SlotCase& row = GetParam();
    StateDisplayWidget display(nullptr, "display");
    display.setImageList(kA + u';' + kB + u';' + kC);
    display.setBooleanLogic(row.booleanLogic);
    EXPECT_TRUE(display.currentPicture().isNull()) << "nothing is shown before the first value";
    // The value indexes the list: 1 shows the second name, a negative value the first, and 3, 8 or
    // 100, at or past the three names, the placeholder. With boolean logic any nonzero value shows
    // the second name and zero the first.
    display.setValue(row.value);
    EXPECT_EQ(display.currentPicture().toImage(), imageOf(QString::fromLatin1(row.shows)));
}

INSTANTIATE_TEST_SUITE_P(
    Values, StateDisplaySlotTest,
    ::testing::Values(SlotCase{"OneShowsTheSecond", false, 1, "CS_GTGreen.png"},
                      SlotCase{"NegativeShowsTheFirst", false, -5, "CS_GTOff.png"},
                      SlotCase{"PastTheListShowsThePlaceholder", false, 3, "tazmo.png"},
                      SlotCase{"EightShowsThePlaceholder", false, 8, "tazmo.png"},
                      SlotCase{"AHundredShowsThePlaceholder", false, 100, "tazmo.png"},
                      SlotCase{"BooleanSevenShowsTheSecond", true, 7, "CS_GTGreen.png"},
                      SlotCase{"BooleanZeroShowsTheFirst", true, 0, "CS_GTOff.png"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(StateDisplayPictures, NinthNameIsNotLoadedAndAMissingPictureBecomesThePlaceholder)
{
    StateDisplayWidget display;
    QStringList nine;
    for (int index = 0; index < 9; ++index) {
        nine << kB;
    }
    // Nine names with a different ninth; only the first eight are loaded, so index 8 shows the
    // placeholder rather than kC.
    nine[8] = kC;
    display.setImageList(nine.join(u';'));
    EXPECT_EQ(display.picture(7).toImage(), imageOf(kB));
    EXPECT_EQ(display.picture(8).toImage(), imageOf(QStringLiteral("tazmo.png")));

    // A name that fails to load becomes the placeholder in its own slot only; the next slot still
    // shows kC.
    display.setImageList(kA + QStringLiteral(";NoSuchLamp.png;") + kC);
    EXPECT_EQ(display.picture(1).toImage(), imageOf(QStringLiteral("tazmo.png")));
    EXPECT_EQ(display.picture(2).toImage(), imageOf(kC));
    EXPECT_EQ(display.sizeHint(), QSize(21, 5));
}

TEST(StateDisplayPictures, WithoutPicturesItDrawsNothingAndKeepsASmallSize)
{
    StateDisplayWidget display;
    // With no pictures the hint stays at 15 by 15, and grabbing still produces an image although
    // nothing is drawn.
    EXPECT_EQ(display.sizeHint(), QSize(15, 15));
    display.resize(display.sizeHint());
    display.setValue(3);
    EXPECT_TRUE(display.currentPicture().isNull());
    EXPECT_FALSE(display.grab().isNull());
}

class StateDisplayBindingTest : public ConsoleFixture {
protected:
    StateDisplayWidget* makeKneeDisplay(int index)
    {
        auto* display = new StateDisplayWidget(&window, "knee");
        display->setImageList(QStringLiteral("dbx_kneenone.png;dbx_kneeyellow.png;dbx_kneered.png"));
        // Two alternative addresses, one for the input compressor's knee and one for the bus
        // compressor's. As the tests below show, binding at index 96 + 5 lands on the bus
        // compressor's channel 5.
        display->setNamedAddress(QStringLiteral("FEkInputComp/kCompKnee;08FEkBusComp/kCompKnee"));
        // The display is bound as soon as it is made, so its first value comes from memory.
        api->bindMemoryProxies(display, index);
        return display;
    }
};

TEST_F(StateDisplayBindingTest, FollowsTheConsoleAndNeverWritesByItself)
{
    // The value is written before the display exists, so binding must read it.
    setFromEditor(kBusComp, kCompKnee, 5, 1);
    StateDisplayWidget* display = makeKneeDisplay(96 + 5);
    EXPECT_EQ(display->value(), 1);
    const int sentBefore = parameterMessagesToConsole();
    setFromConsole(kBusComp, kCompKnee, 5, 2);
    EXPECT_TRUE(waitUntil([&] { return display->value() == 2; }));
    // The resets and the store must leave the console's value of 2 in memory and send no messages,
    // as checked after the drain.
    display->resetToDefault(0);
    display->resetToNominal(0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    display->storeValue(&out, 0);
    EXPECT_EQ(buffer.data().size(), 0) << "the display stores nothing";
    ASSERT_TRUE(drain());
    EXPECT_EQ(memoryValue(kBusComp, kCompKnee, 5), 2);
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore);
}

TEST_F(StateDisplayBindingTest, WindowsWriteThroughItAndItFollows)
{
    StateDisplayWidget* display = makeKneeDisplay(96 + 5);
    // The memory holds 2 right after the call, with no wait, while the display and the console
    // catch up later.
    display->setValueFromData(2);
    EXPECT_EQ(memoryValue(kBusComp, kCompKnee, 5), 2);
    EXPECT_TRUE(waitUntil([&] { return display->value() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kBusComp, kCompKnee, 5) == 2; }));
}

TEST_F(StateDisplayBindingTest, ClickReportsTheGlobalChannelOfItsStrip)
{
    StateDisplayWidget* display = makeKneeDisplay(96 + 5);
    QSignalSpy clicked(display, &StateDisplayWidget::clicked);
    // A right press and release, then a left release with no left press before it: none of them
    // counts as a click.
    press(display, QPoint(2, 2), Qt::RightButton);
    release(display, QPoint(2, 2), Qt::RightButton);
    release(display, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 0) << "a release needs a left press before it";
    click(display, QPoint(2, 2));
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the index the display was bound with, 96 + 5 = 101.
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 101);
}

TEST_F(StateDisplayBindingTest, RefreshOfTheValueShownDoesNotRepaint)
{
    StateDisplayWidget* display = makeKneeDisplay(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drain());
    PaintCounter paints(display);
    // A reload that finds the value unchanged must not repaint, and a changed value must cost
    // exactly one paint.
    display->reloadMemoryAPIValues();
    ASSERT_TRUE(drain());
    EXPECT_EQ(paints.count, 0);
    display->setValue(display->value() + 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(paints.count, 1);
}

// ---- A display covered by its picture -----------------------------------------------------------------

namespace {

// Taller than the 96 lines from which Qt's span filler splits a draw over its thread pool.
constexpr QSize kFace(12, 120);
// An opaque child in the middle, so that the display's paint region is more than one rectangle.
const QRect kChild(2, 50, 8, 20);
// These colours differ from each picture's colour, so a wrong layer shows up in the comparison.
constexpr QRgb kBackground = 0xff204060;
constexpr QRgb kChildColour = 0xff00ff00;

enum class Cover { kWhole, kHole, kNarrow };

// A picture of the display's face in one colour: whole and opaque, with a transparent square in the
// middle, or two pixels narrower than the face.
QImage facePicture(Cover cover, QRgb colour)
{
    // The narrow picture is 10 pixels wide, which leaves the display's last two columns to the
    // background.
    QImage picture(cover == Cover::kNarrow ? kFace - QSize(2, 0) : kFace, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    if (cover == Cover::kHole) {
        for (int y = 10; y < 20; ++y) {
            for (int x = 2; x < 10; ++x) {
                // A zero pixel in the premultiplied format is fully transparent. The hole spans x
                // 2 to 9 and y 10 to 19, well above the child at y 50.
                picture.setPixel(x, y, 0);
            }
        }
    }
    return picture;
}

const QString kWholeName = QStringLiteral("test_face_whole.png");
const QString kHoleName = QStringLiteral("test_face_hole.png");
const QString kNarrowName = QStringLiteral("test_face_narrow.png");

// What a display over its own background picture shows with a picture on it, with its child.
QImage expectedFace(Cover cover, QRgb colour)
{
    // Built the way the display is expected to composite: the background, then the picture, then
    // the opaque child. RGB32 matches the format onScreen returns.
    QImage face(kFace, QImage::Format_RGB32);
    face.fill(kBackground);
    QPainter painter(&face);
    painter.drawImage(0, 0, facePicture(cover, colour));
    painter.fillRect(kChild, QColor::fromRgb(kChildColour));
    return face;
}

// A display like a strip's section: its own background picture, a picture per value over it and an
// opaque control inside it, in a window shown on the screen.
class CoveredDisplayTest : public ::testing::Test {
protected:
    CoveredDisplayTest()
    {
        // The three faces are registered with the image server under these names, so the display's
        // image list can load them.
        CImageServer::addPicture(kWholeName, facePicture(Cover::kWhole, 0xffc08020));
        CImageServer::addPicture(kHoleName, facePicture(Cover::kHole, 0xff8020c0));
        CImageServer::addPicture(kNarrowName, facePicture(Cover::kNarrow, 0xff20c080));
        window.resize(kFace);
        display = new StateDisplayWidget(&window, "section");
        display->setGeometry(QRect(QPoint(0, 0), kFace));
        QPixmap background(kFace);
        background.fill(QColor::fromRgb(kBackground));
        CachedBackground::setWindowPicture(display, background);
        display->setImageList(kWholeName + u';' + kHoleName + u';' + kNarrowName);
        auto* child = new QWidget(display);
        child->setGeometry(kChild);
        child->setAutoFillBackground(true);
        QPalette colours = child->palette();
        colours.setColor(QPalette::Window, QColor::fromRgb(kChildColour));
        child->setPalette(colours);
        // The counter is attached after the child exists and counts the display's paints.
        paints = std::make_unique<PaintCounter>(display);
    }
    ~CoveredDisplayTest() override
    {
        for (const QString& name : {kWholeName, kHoleName, kNarrowName}) {
            CImageServer::addPicture(name, QImage());
        }
    }

    // Shows value and waits until the display has painted it.
    void show(int value)
    {
        // Counting paints from before the value is set means the wait ends only on a paint that
        // came after it. Showing the window again does nothing once it is visible.
        const int before = paints->count;
        display->setValue(value);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return paints->count > before; }));
    }
    // What the window shows on the screen (its flushed backing store).
    QImage onScreen()
    {
        // Grabbing the screen reads what was flushed, not what a widget would render now. The crop
        // drops anything past the face, and RGB32 drops the alpha channel so the image compares
        // with expectedFace.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return shown.copy(QRect(QPoint(0, 0), kFace)).convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    StateDisplayWidget* display = nullptr;
    std::unique_ptr<PaintCounter> paints;
};

struct CoverCase {
    const char* name;
    int value;
    Cover cover;
    QRgb colour;
    bool opaque; // nothing under the display is painted
};

class CoveredDisplayCaseTest : public CoveredDisplayTest, public ::testing::WithParamInterface<CoverCase> {};

} // namespace

// A picture that covers the display with opaque pixels is all it paints: neither its background nor
// its parent is painted under it. A picture with a transparent pixel, or one narrower than the
// display, shows the background where it leaves the display uncovered.
TEST_P(CoveredDisplayCaseTest, ThePictureCoversTheDisplayOrLetsItsBackgroundThrough)
{
    const CoverCase& row = GetParam();
    show(row.value);
    // Only the whole opaque picture lets the display paint opaquely.
    EXPECT_EQ(display->testAttribute(Qt::WA_OpaquePaintEvent), row.opaque);
    EXPECT_TRUE(waitUntil([&] { return onScreen() == expectedFace(row.cover, row.colour); }));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CoveredDisplayCaseTest,
                         ::testing::Values(CoverCase{"WholeAndOpaque", 0, Cover::kWhole, 0xffc08020, true},
                                           CoverCase{"WithATransparentSquare", 1, Cover::kHole, 0xff8020c0, false},
                                           CoverCase{"NarrowerThanTheDisplay", 2, Cover::kNarrow, 0xff20c080, false}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// A display that stops being covered by its picture is opaque no longer from the value on: its next
// paint, the only one, brings the background under the new picture. Covered again, it is opaque.
TEST_F(CoveredDisplayTest, ANewPictureThatLeavesTheDisplayUncoveredIsShownInOnePaint)
{
    show(0);
    ASSERT_TRUE(display->testAttribute(Qt::WA_OpaquePaintEvent));
    const int before = paints->count;
    display->setValue(1);
    EXPECT_FALSE(display->testAttribute(Qt::WA_OpaquePaintEvent)) << "opaque until its next paint";
    ASSERT_TRUE(waitUntil([&] { return paints->count > before; }));
    // Flushing posted events after the first paint would reveal any second, queued paint, so the
    // count must have risen by exactly one.
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(paints->count, before + 1);
    EXPECT_TRUE(waitUntil([&] { return onScreen() == expectedFace(Cover::kHole, 0xff8020c0); }));

    show(0);
    EXPECT_TRUE(display->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(waitUntil([&] { return onScreen() == expectedFace(Cover::kWhole, 0xffc08020); }));
}

// ---- The picture switcher ----------------------------------------------------------------------------

TEST(PixmapSwitcher, SecondGroupShowsTheSecondHalfOfTheList)
{
    CPixmapSwitcher switcher;
    switcher.setImageList(QStringLiteral("CHax_3-1.png;CHax_3-2.png;CS_GTOff.png;CS_GTRed.png"));
    QSignalSpy changed(&switcher, &CPixmapSwitcher::indexChanged);
    switcher.setImageGroup(true);
    switcher.setCurrentImage(1);
    // In the second group, image 1 is the second of the last two names, index 3, which is kC.
    EXPECT_EQ(switcher.shownIndex(), 3);
    EXPECT_EQ(switcher.shownPicture().toImage(), imageOf(kC));
    EXPECT_EQ(switcher.size(), QSize(21, 5)) << "the switcher takes the shown picture's size";
    ASSERT_EQ(changed.count(), 1);
    switcher.setCurrentImage(1);
    switcher.setCurrentImage(4);
    switcher.setCurrentImage(-1);
    EXPECT_EQ(changed.count(), 1) << "unchanged and out-of-range numbers are ignored";
    // Toggling steps over all four names starting from 1: two steps reach 3 and a third wraps to
    // 0.
    switcher.toggleImage();
    switcher.toggleImage();
    EXPECT_EQ(switcher.currentImage(), 3);
    switcher.toggleImage();
    EXPECT_EQ(switcher.currentImage(), 0) << "toggling wraps";
}

TEST(PixmapSwitcher, TabStripSelectsThePictureUnderThePressAndNothingOnItsEdge)
{
    CPixmapSwitcher switcher;
    switcher.setImageList(QStringLiteral("CHax_3-1.png;CHax_3-2.png;CS_GTOff.png;CS_GTRed.png"));
    switcher.setTabbed(true);
    switcher.setTabArea(QRect(10, 0, 100, 20));
    switcher.resize(200, 40);
    // The tab area spans x 10 to 109 and is split into four tabs of 25, so x 70 gives (70 - 10) /
    // 25 = 2. Presses on the left edge at x = 10 or the top edge at y = 0 are ignored, while x 11
    // selects tab 0.
    press(&switcher, QPoint(70, 10));
    EXPECT_EQ(switcher.currentImage(), 2);
    press(&switcher, QPoint(10, 10));
    press(&switcher, QPoint(50, 0));
    EXPECT_EQ(switcher.currentImage(), 2);
    press(&switcher, QPoint(11, 10));
    EXPECT_EQ(switcher.currentImage(), 0);
}

TEST(PixmapSwitcher, PaletteModeMakesThePictureTheBackgroundAndBandsFixTheHeight)
{
    QWidget window;
    CPixmapSwitcher switcher(&window, "faderBG");
    // In palette mode the shown picture becomes the switcher's background picture and follows the
    // current image.
    switcher.setUsesPalleteBitmap(true);
    switcher.setImageList(QStringLiteral("13314_GEgeq_2-5.png;13315_GEgeq_2-6.png"));
    EXPECT_EQ(CachedBackground::backgroundPictureOf(&switcher).toImage(), imageOf(QStringLiteral("13314_GEgeq_2-5.png")));
    switcher.setCurrentImage(1);
    EXPECT_EQ(CachedBackground::backgroundPictureOf(&switcher).toImage(), imageOf(QStringLiteral("13315_GEgeq_2-6.png")));

    CPixmapSwitcher banded(&window, "banded");
    banded.setImageList(kB);
    // Splitting the picture into five bands fixes the switcher's height, here at 1.
    banded.setnSubImages(5);
    EXPECT_EQ(banded.height(), 1);
    // toggleVisible flips between hidden and shown on each call.
    banded.toggleVisible();
    EXPECT_TRUE(banded.isHidden());
    banded.toggleVisible();
    EXPECT_FALSE(banded.isHidden());
}

// ---- The animation label -----------------------------------------------------------------------------

TEST(MovieWidget, PrefixIsJoinedToEachNameWithoutASeparator)
{
    CMovieWidget movie;
    movie.setPathPrefix(QStringLiteral("C:/x"));
    movie.setImageFileNameList(QStringLiteral("a.gif;b.gif"));
    ASSERT_EQ(movie.players().size(), 2);
    EXPECT_EQ(movie.players()[0]->fileName(), QStringLiteral("C:/xa.gif"));
    EXPECT_EQ(movie.players()[0]->frameCount(), 0) << "a missing file has no frames";
    movie.setCurrentMovie(0);
    EXPECT_TRUE(movie.pixmap().isNull());
    // Even with no frames loaded, the size hint is 530 by 37.
    EXPECT_EQ(movie.sizeHint(), QSize(530, 37));
}

TEST(MovieWidget, TapeAnimationsPlayAsFrameStripsAndSwitch)
{
    CMovieWidget movie;
    movie.setImageFileNameList(QStringLiteral("tapeAnimOld.mng;tapeAnimNew.mng"));
    // No animation is current until one is chosen.
    EXPECT_EQ(movie.currentMovie(), -1);
    movie.selectFirstMovie();
    CAnimationPlayer* old = movie.currentPlayer();
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->isStrip());
    EXPECT_EQ(old->frameCount(), 8);
    EXPECT_EQ(movie.pixmap().size(), QSize(530, 37));
    EXPECT_TRUE(old->isRunning());
    // Expiring the strip timer advances one frame, and the label's pixmap follows it.
    ASSERT_TRUE(expire(old->stripTimer()));
    EXPECT_EQ(old->currentFrameNumber(), 1);
    EXPECT_EQ(movie.pixmap().toImage(), old->currentFrame().toImage());

    // Toggling forward picks the second animation and stops the first. Setting 2, past the two
    // loaded, leaves the second one current.
    movie.toggleMovie(true);
    EXPECT_EQ(movie.currentMovie(), 1);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(movie.currentPlayer()->currentFrameNumber(), 0) << "a chosen animation starts from its beginning";
    movie.setCurrentMovie(2);
    EXPECT_EQ(movie.currentMovie(), 1);

    // Slow playback doubles the strip interval and sets speed 50, which players created by a later
    // list keep.
    movie.playBackSpeed(false);
    EXPECT_EQ(movie.currentPlayer()->stripTimer()->interval(), 2 * CAnimationPlayer::kStripFrameInterval);
    movie.setImageFileNameList(QStringLiteral("tapeAnimNew.mng;tapeAnimOld.mng"));
    EXPECT_EQ(movie.players()[0]->speed(), 50) << "animations loaded later keep the speed";
}

// ---- The hot-spot label ------------------------------------------------------------------------------

TEST(HotspotLabel, LeftPressStrictlyInsideTheHotSpotIsReported)
{
    CHotspotLabel label;
    label.resize(530, 19);
    // The hot spot runs from (200, 0) to (327, 19). A press at x 250 is inside, while x 200 on its
    // edge, a right button and x 100 outside are not reported.
    label.setHotSpot(QRect(QPoint(200, 0), QPoint(327, 19)));
    QSignalSpy clicked(&label, &CHotspotLabel::hotspotClicked);
    press(&label, QPoint(250, 10));
    EXPECT_EQ(clicked.count(), 1);
    press(&label, QPoint(200, 10));
    press(&label, QPoint(250, 10), Qt::RightButton);
    press(&label, QPoint(100, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(MovieWidget, GifAnimationsPlayWithTheirOwnTiming)
{
    // Two frames of one pixel, 100 ms each: black, then white.
    const QByteArray gif = QByteArray::fromHex(
        "474946383961010001008000000000" "00ffffff"
        "21ff0b4e45545343415045322e300301000000"
        "21f904000a000000" "2c000000000100010000" "0202440100"
        "21f904000a000000" "2c000000000100010000" "02024c0100"
        "3b");
    // The animation is written to a temporary folder because players load by file name. The prefix
    // ends in '/' because it is joined to each name without a separator.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("blink.gif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    file.close();

    CMovieWidget movie;
    movie.setPathPrefix(folder.path() + u'/');
    movie.setImageFileNameList(QStringLiteral("blink.gif"));
    ASSERT_EQ(movie.players().size(), 1);
    CAnimationPlayer* player = movie.players()[0];
    // Not a strip, so the test waits for the GIF's own frame delay rather than expiring a timer.
    EXPECT_FALSE(player->isStrip());
    EXPECT_EQ(player->frameCount(), 2);
    movie.setCurrentMovie(0);
    EXPECT_TRUE(player->isRunning());
    EXPECT_TRUE(waitUntil([&] { return player->currentFrameNumber() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return movie.pixmap().toImage().pixelColor(0, 0) == QColor(Qt::white); }));
    // Slow playback sets speed 50 for a GIF player as well.
    movie.playBackSpeed(false);
    EXPECT_EQ(player->speed(), 50);
}

} // namespace state_display_test
