/*
 * Checks the surround field widget and its two mode panels. The geometry tests build an unbound
 * CSurround with plain filled pictures. They check how values in -63..63 map to puck pixels and
 * back, the position texts, and which ghost counts are accepted. The fixture binds a 200 x 200
 * field to channel 3 of the surround element through a memory API cabled to a console emulator, so
 * tests can set values, drive the widget with mouse events and compare what the console received.
 * The panel tests change modes and read the announced 6.1 state and the picture cell shown.
 */
#include "widgets/controls/panner/surround.h"
#include "widgets/controls/panner/surround_panel.h"
#include "widgets/controls/panner/surround_panel2.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include "link/sysex/sysex_protocol.h"
#include "memory/tables/named_address_registry.h"

#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace surround_test {

using namespace LinkTest;

namespace {

// Element index of the surround; in these tests parameters 5 and 6 of it hold the two coordinates.
constexpr int kInputSurround = 36;
constexpr int kChannel = 3;

// Memory API with no parent that calls shutDown when destroyed.
class SurroundMemAPI : public TMemAPI {
public:
    SurroundMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~SurroundMemAPI() override { shutDown(); }
};

// One-colour pictures are used for field and puck, so only their sizes drive the geometry under
// test.
QPixmap filled(int width, int height, const QColor& colour)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// A surround field of 200 x 200 with a puck of 20 x 20, bound to input channel 3, and the console
// emulator on the other end of the port pair.
class SurroundTest : public ::testing::Test {
protected:
    // The window is 220 square and the field sits at (10,10), so the 200 x 200 field fits inside
    // it. Every emitted position text is kept in texts, so a test can read the latest.
    SurroundTest()
    {
        cable.connect(*api);
        window.resize(220, 220);
        surround = new CSurround(&window, "surroundControl");
        surround->setPixmapBgnd(filled(200, 200, QColor(0, 40, 60)));
        surround->setPixmapMain(filled(20, 20, QColor(255, 160, 0)));
        surround->move(10, 10);
        surround->setNamedAddress(QStringLiteral("FEkInputSurround"));
        QObject::connect(surround, &CSurround::textualPositionChange, [this](const QString& text) { texts.push_back(text); });
    }

    void bindAndShow()
    {
        // Binding comes after any values a test set beforehand, so binding is what shows them. The
        // exposure wait and the drain are asserted, so a failure stops the test before it reads
        // widget or console state.
        api->bindMemoryProxies(&window, kChannel);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(cable.drain(*api));
    }
    // Reads a parameter of the surround element on channel 3 from the emulator's own memory, which
    // is what the console holds.
    int consoleValue(int parameter) { return cable.console.memory().element(kInputSurround)->value(kChannel, parameter); }
    // The parameter changes the console received for the surround element of the channel.
    std::vector<Bytes> surroundMessagesToConsole() const
    {
        // Builds a value-0 change for parameters 5 and 6 and keeps each console message of equal
        // length whose first nine bytes match it, so bytes after those, such as the value, don't
        // affect the match. The address is looked up once, for parameter 5.
        MemAddress address{};
        api->elementAddress(kInputSurround, 5, &address);
        std::vector<Bytes> found;
        for (const Bytes& message : cable.atConsole) {
            for (const int parameter : {5, 6}) {
                const Bytes prefix = Sysex::parameterChange(0, address.area, address.element, parameter, kChannel, 0);
                if (message.size() == prefix.size() && std::equal(prefix.begin(), prefix.begin() + 9, message.begin())) {
                    found.push_back(message);
                }
            }
        }
        return found;
    }
    // The exact message expected for a parameter and value, so sent messages can be compared byte
    // for byte.
    Bytes change(int parameter, int value) const
    {
        MemAddress address{};
        api->elementAddress(kInputSurround, parameter, &address);
        return Sysex::parameterChange(0, address.area, address.element, parameter, kChannel, value);
    }
    // The puck is 20 x 20, so adding (10,10) to its top-left pixel gives its centre, which is
    // inside the hit rectangle.
    QPoint puckCentre() const { return surround->pixelOfValue(surround->position()) + QPoint(10, 10); }

    ConsoleCable cable;
    std::unique_ptr<SurroundMemAPI> api = std::make_unique<SurroundMemAPI>();
    QWidget window;
    CSurround* surround = nullptr;
    std::vector<QString> texts;
};

} // namespace

// ---- Geometry and mapping ------------------------------------------------------------------------

TEST(SurroundGeometry, FieldFollowsItsPicturesAndMapsValuesToPixels)
{
    CSurround field;
    // With no pictures the field is 16 x 16 and has no puck, so any pointer reads as the centre.
    EXPECT_EQ(field.size(), QSize(16, 16)) << "without pictures";
    EXPECT_EQ(field.valueOfPointer(QPoint(0, 0)), QPoint(0, 0)) << "no puck: nothing to drag";
    field.setPixmapBgnd(filled(200, 200, Qt::black));
    field.setPixmapMain(filled(20, 20, Qt::white));
    EXPECT_EQ(field.size(), QSize(200, 200));
    // Travel is the field less the puck: 200 - 20 = 180 pixels on each axis, over which -63..63 is
    // spread.
    EXPECT_EQ(field.travel(), QSize(180, 180));
    struct Case {
        QPoint value;
        QPoint pixel;
    };
    // Value 0 puts the puck's top-left at 90, half the travel. 63 gives 179 and -63 gives 1, so
    // the extremes stay one pixel inside. 10 gives 104 and -1 gives 89.
    const Case cases[] = {{{0, 0}, {90, 90}}, {{63, -63}, {179, 1}}, {{-63, 63}, {1, 179}}, {{10, -1}, {104, 89}}};
    for (const Case& c : cases) {
        EXPECT_EQ(field.pixelOfValue(c.value), c.pixel) << c.value.x() << "," << c.value.y();
    }
    // Pointer positions are limited to the travel and the values to -63 .. 63.
    EXPECT_EQ(field.valueOfPointer(QPoint(100, 100)), QPoint(0, 0));
    EXPECT_EQ(field.valueOfPointer(QPoint(500, -500)), QPoint(63, -63));
    EXPECT_EQ(field.valueOfPointer(QPoint(10, 190)), QPoint(-63, 63));
}

TEST(SurroundGeometry, PuckAsLargeAsTheFieldNeverDividesByZero)
{
    CSurround field;
    field.setPixmapBgnd(filled(20, 20, Qt::black));
    field.setPixmapMain(filled(20, 20, Qt::white));
    // A puck as large as the field leaves no travel, and both mappings then give zero rather than
    // dividing by it.
    EXPECT_EQ(field.travel(), QSize(0, 0));
    EXPECT_EQ(field.pixelOfValue(QPoint(63, 63)), QPoint(0, 0));
    EXPECT_EQ(field.valueOfPointer(QPoint(15, 3)), QPoint(0, 0));
}

TEST(SurroundGeometry, PositionTexts)
{
    // Negative x is L and positive x is R. Negative y is F and positive y is R. Zero on either
    // axis is C, and magnitudes are shown without sign.
    const std::pair<QPoint, const char*> cases[] = {
        {{-20, -10}, "L20 F10"}, {{0, 0}, "C C"}, {{0, 37}, "C R37"}, {{63, 0}, "R63 C"}, {{-1, 1}, "L1 R1"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CSurround::positionText(value), QString::fromLatin1(text));
    }
}

TEST(SurroundGeometry, GhostCountOutsideOneToThirtyOneIsIgnored)
{
    CSurround field;
    field.setGhosts(5);
    EXPECT_EQ(field.ghosts(), 5);
    // 0, 32 and -1 are outside 1..31 and leave the count at 5. Setting 5 again also reads 5.
    for (const int count : {0, 32, 5, -1}) {
        field.setGhosts(count);
        EXPECT_EQ(field.ghosts(), 5) << count;
    }
    field.setGhosts(31);
    EXPECT_EQ(field.ghosts(), 31);
    EXPECT_EQ(field.trailCount(), 0);
}

// ---- Binding -------------------------------------------------------------------------------------

TEST_F(SurroundTest, RefreshShowsTheConsolesPositionWithoutWritingBack)
{
    // Values are written locally before binding. kSurroundY 10 shows as y -10 because the widget's
    // y grows downward while positive kSurroundY is the front.
    api->setValue(kInputSurround, 5, kChannel, -20, MemApiTest::kLocal, 0);
    api->setValue(kInputSurround, 6, kChannel, 10, MemApiTest::kLocal, 0);
    // Counts earlier surround messages, so the last check sees only those caused by binding or the
    // refresh.
    const size_t before = surroundMessagesToConsole().size();
    bindAndShow();
    EXPECT_EQ(surround->position(), QPoint(-20, -10)) << "front (positive y) is above the middle";
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), QStringLiteral("L20 F10"));

    // The emulator changes x and reports it, testing the console-to-widget path. waitUntil polls
    // because the report does not arrive synchronously.
    cable.console.setParameter(kInputSurround, 5, kChannel, 30);
    ASSERT_TRUE(cable.console.reportParameter(kInputSurround, 5, kChannel));
    ASSERT_TRUE(waitUntil([&] { return surround->position() == QPoint(30, -10); }));
    EXPECT_EQ(texts.back(), QStringLiteral("R30 F10"));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(surroundMessagesToConsole().size(), before) << "a refresh was sent back";
}

TEST_F(SurroundTest, EffectKindShowsTheBoundParameterAndTheNextAroundTheMiddle)
{
    // The kind is set before the address, which names kSurroundX. The widget then takes the
    // following parameter, 6, as y.
    surround->setSurroundKind(CSurround::FxSurr);
    surround->setNamedAddress(QStringLiteral("FEkInputSurround/kSurroundX"));
    api->setValue(kInputSurround, 5, kChannel, 63, MemApiTest::kLocal, 0);
    api->setValue(kInputSurround, 6, kChannel, 40, MemApiTest::kLocal, 0);
    bindAndShow();
    EXPECT_EQ(surround->xParameter(), 5);
    EXPECT_EQ(surround->yParameter(), 6);
    // Stored x 63 shows as 0 and y 40 as -23 (text F23), so in this kind 63 is the middle of each
    // axis.
    EXPECT_EQ(surround->position(), QPoint(0, -23));
    EXPECT_EQ(texts.back(), QStringLiteral("C F23"));
}

TEST_F(SurroundTest, DragWritesBothCoordinatesAsOneChange)
{
    bindAndShow();
    // An observer of x reads y when told, and checks that the memory API's lock is free meanwhile.
    RecordingReceiver observer;
    std::vector<int> seenY;
    std::atomic<bool> lockHeld{false};
    // The observer is keyed on x only. On each report it records y, then starts a thread that
    // takes and releases the memory API's lock, and joins it before returning.
    observer.onProcess = [&] {
        seenY.push_back(api->getValue(kInputSurround, 6, kChannel));
        std::atomic<bool> taken{false};
        std::jthread other([&] {
            api->lock();
            taken = true;
            api->unlock();
        });
        other.join();
        lockHeld = lockHeld || !taken;
    };
    api->registerObserver(&observer, TMemAPIBasic::makeObserverKey(kInputSurround, 5, kChannel), nullptr);

    const size_t before = surroundMessagesToConsole().size();
    QTest::mousePress(surround, Qt::LeftButton, {}, puckCentre());
    ASSERT_TRUE(surround->isDragging());
    // The move is built by hand so it carries the held left button. (190,10) less half the puck is
    // (180,0), the right and top ends of the travel, giving (63,-63).
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 10), surround->mapToGlobal(QPointF(190, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surround, &move);
    EXPECT_EQ(surround->position(), QPoint(63, -63));
    EXPECT_EQ(api->getValue(kInputSurround, 5, kChannel), 63);
    EXPECT_EQ(api->getValue(kInputSurround, 6, kChannel), 63) << "the top of the field is the front: kSurroundY = -y";
    ASSERT_TRUE(waitUntil([&] { return consoleValue(5) == 63 && consoleValue(6) == 63; }));
    const std::vector<Bytes> sent = surroundMessagesToConsole();
    // Exactly two new messages, x before y, show both coordinates went out from the one move.
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before], change(5, 63));
    EXPECT_EQ(sent[before + 1], change(6, 63));
    ASSERT_FALSE(seenY.empty());
    // y was already 63 when the observer of x ran, so both coordinates were written before
    // observers were told.
    EXPECT_EQ(seenY.front(), 63) << "an observer of x saw the old y";
    EXPECT_FALSE(lockHeld) << "observers ran under the memory API's lock";
    EXPECT_EQ(texts.back(), QStringLiteral("R63 F63"));

    // Releasing where the last move left the puck writes nothing more.
    QTest::mouseRelease(surround, Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_FALSE(surround->isDragging());
    ASSERT_TRUE(cable.drain(*api));
    // The count is still two past the start, so the release sent nothing.
    EXPECT_EQ(surroundMessagesToConsole().size(), before + 2);
}

TEST_F(SurroundTest, PressBesideThePuckDoesNotDrag)
{
    bindAndShow();
    // The hit rectangle is the puck's, one pixel larger on every side.
    const std::pair<QPoint, bool> cases[] = {
        {{-1, -1}, true}, {{20, 20}, true}, {{-2, 0}, false}, {{21, 5}, false},
    };
    for (const auto& [offset, drags] : cases) {
        // Offsets are from the puck's top-left: (-1,-1) and (20,20) lie on the one-pixel border,
        // while (-2,0) and (21,5) lie just outside. After each case both values go back to 0 with
        // kAll, so the next case starts from the centre.
        const QPoint at = surround->pixelOfValue(surround->position()) + offset;
        QTest::mousePress(surround, Qt::LeftButton, {}, at);
        EXPECT_EQ(surround->isDragging(), drags) << offset.x() << "," << offset.y();
        QTest::mouseRelease(surround, Qt::LeftButton, {}, at);
        api->setValue(kInputSurround, 5, kChannel, 0, MemApiTest::kAll, 1);
        api->setValue(kInputSurround, 6, kChannel, 0, MemApiTest::kAll, 1);
        ASSERT_EQ(surround->position(), QPoint(0, 0));
    }
    // Only the left button starts a drag.
    QTest::mousePress(surround, Qt::RightButton, {}, puckCentre());
    EXPECT_FALSE(surround->isDragging());
}

TEST_F(SurroundTest, StoreRestoreAndDefaultCoverBothCoordinates)
{
    bindAndShow();
    // Written with kAll so the bound widget shows them before storing.
    api->setValue(kInputSurround, 5, kChannel, -40, MemApiTest::kAll, 1);
    api->setValue(kInputSurround, 6, kChannel, 25, MemApiTest::kAll, 1);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        surround->storeValue(&out, 0);
    }
    // Store covers both coordinates in 24 bytes.
    EXPECT_EQ(bytes.size(), 24);
    surround->resetToDefault(0);
    EXPECT_EQ(api->getValue(kInputSurround, 5, kChannel), api->defaultValue(kInputSurround, 5, kChannel));
    EXPECT_EQ(api->getValue(kInputSurround, 6, kChannel), api->defaultValue(kInputSurround, 6, kChannel));
    EXPECT_EQ(surround->position(), QPoint(0, 0));
    QDataStream in(bytes);
    surround->restoreValue(&in, 0);
    // Restoring brings back x -40 and kSurroundY 25, which shows as y -25.
    EXPECT_EQ(surround->position(), QPoint(-40, -25));
}

TEST_F(SurroundTest, PressRecordsBothCoordinatesForUndoAndControlClickResetsBoth)
{
    bindAndShow();
    api->setValue(kInputSurround, 5, kChannel, 30, MemApiTest::kAll, 1);
    api->setValue(kInputSurround, 6, kChannel, -30, MemApiTest::kAll, 1);
    // The undo list length before the press, so exactly one new step is expected from the press
    // and release.
    const int undoSteps = int(api->undoList().size());
    QTest::mousePress(surround, Qt::LeftButton, {}, puckCentre());
    QTest::mouseRelease(surround, Qt::LeftButton, {}, puckCentre());
    ASSERT_EQ(int(api->undoList().size()), undoSteps + 1);
    EXPECT_EQ(api->undoList().last()->size(), 24) << "one record per coordinate";

    // A control-click at (2,2), far from the centred puck, still resets both coordinates and
    // starts no drag.
    QTest::mouseClick(surround, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_EQ(api->getValue(kInputSurround, 5, kChannel), api->defaultValue(kInputSurround, 5, kChannel));
    EXPECT_EQ(api->getValue(kInputSurround, 6, kChannel), api->defaultValue(kInputSurround, 6, kChannel));
    EXPECT_FALSE(surround->isDragging());
}

// ---- Mode pictures -------------------------------------------------------------------------------

TEST(SurroundPanel, UnknownModeIsIgnoredAndTheSixOneModeIsAnnounced)
{
    CSurroundPanel panel;
    // The panel has a fixed size on construction.
    EXPECT_EQ(panel.size(), QSize(430, 482));
    QSignalSpy announced(&panel, &CSurroundPanel::is61CH);
    // Mode 2 is dropped and mode 4 selects 5.1.
    panel.changeSurroundMode(2);
    panel.changeSurroundMode(4);
    EXPECT_EQ(panel.sorroundMode(), CSurroundPanel::T5_1Channel);
    // The panel is rendered before announcements are counted; one, false, follows for 5.1.
    panel.grab();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_FALSE(announced.takeFirst().at(0).toBool());
    // Mode 3 selects 6.1 and announces true.
    panel.changeSurroundMode(3);
    panel.grab();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_TRUE(announced.takeFirst().at(0).toBool());
}

TEST(SurroundPanel2, ShowsTheCellOfTheModeFromItsStrip)
{
    // A 30 x 60 strip of three 20-pixel cells, red, green and blue from the top. The panel takes
    // the size of one cell.
    QPixmap strip(30, 60);
    {
        QPainter painter(&strip);
        painter.fillRect(0, 0, 30, 20, Qt::red);
        painter.fillRect(0, 20, 30, 20, Qt::green);
        painter.fillRect(0, 40, 30, 20, Qt::blue);
    }
    CSurroundPanel2 panel;
    panel.setImage(strip);
    EXPECT_EQ(panel.size(), QSize(30, 20));
    // The stereo mode in use after construction picks cell 1, which is green.
    EXPECT_EQ(panel.erasePicture().toImage().pixelColor(5, 5), QColor(Qt::green)) << "stereo shows cell 1";
    QSignalSpy announced(&panel, &CSurroundPanel2::is61CH);
    panel.changeSurroundMode(3);
    EXPECT_EQ(panel.erasePicture().toImage().pixelColor(5, 5), QColor(Qt::blue));
    // Mode 7 is unknown, so the mode stays 6.1, yet a second announcement, false, is made.
    panel.changeSurroundMode(7);
    EXPECT_EQ(panel.sorroundMode(), CSurroundPanel::T6_1Channel) << "an unknown mode keeps the mode";
    ASSERT_EQ(announced.count(), 2);
    EXPECT_TRUE(announced.at(0).at(0).toBool());
    EXPECT_FALSE(announced.at(1).at(0).toBool());

    // Index 3 asks for a fourth cell past the end of the three, so the picture is fully
    // transparent.
    panel.setIndex61(3);
    panel.setSorroundMode(CSurroundPanel::T6_1Channel);
    EXPECT_EQ(panel.erasePicture().toImage().pixelColor(5, 5).alpha(), 0) << "index beyond the strip shows nothing";

    // A new strip is drawn, never a picture cached from the old one.
    panel.setIndex61(2);
    // The copy is filled yellow and set as the strip. With index 2, the cell shown must come from
    // it.
    QPixmap other = strip;
    other.fill(Qt::yellow);
    panel.setImage(other);
    EXPECT_EQ(panel.erasePicture().toImage().pixelColor(5, 5), QColor(Qt::yellow));
}

} // namespace surround_test
