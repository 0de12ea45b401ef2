/*
 * Checks the process-wide store of room position marks and the button that shows a mark.
 * CRoomERPositionMark::instance() keeps up to five left-right and front-rear positions per mark.
 * It emits markChanged on every add or clear, whether the mark is valid or not. The fixture clears
 * every mark before and after each test because the store outlives the tests. CPositionMarkButton
 * picks a frame from a four-frame picture strip by its on and pressed state, and draws a white
 * pixel for each position on top. It takes its clicks from COnOffButtonBase, including the click
 * delay that holds the pressed frame after a click.
 */
#include "effects/surround/position_mark_button.h"
#include "effects/surround/room_er_position_mark.h"
#include "link_thread_fixture.h"
#include "support/paint_counter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The process-wide store starts every test with all marks empty.
class PositionMarkStoreTest : public ::testing::Test {
protected:
    // Clearing in both the constructor and the destructor keeps marks left by another test out and
    // leaves none behind.
    PositionMarkStoreTest() { clearAll(); }
    ~PositionMarkStoreTest() override { clearAll(); }
    static void clearAll()
    {
        // kMarkCount bounds the valid mark indices.
        for (int mark = 0; mark < CRoomERPositionMark::kMarkCount; ++mark) {
            store().clearMark(mark);
        }
    }
    static CRoomERPositionMark& store() { return CRoomERPositionMark::instance(); }
};

// A strip of four 25 x 25 frames, each filled with its own colour.
QPixmap fourFrameStrip()
{
    // Frames stack vertically, frame i at y = 25 i. The frame tests below use frame 0 (dark grey)
    // for off, 1 (dark blue) for on and pressed, 2 (blue) for on, and 3 (dark red) for off and
    // pressed.
    QPixmap strip(25, 100);
    QPainter painter(&strip);
    const QColor colours[] = {Qt::darkGray, Qt::darkBlue, Qt::blue, Qt::darkRed};
    for (int frame = 0; frame < 4; ++frame) {
        painter.fillRect(0, frame * 25, 25, 25, colours[frame]);
    }
    return strip;
}

} // namespace

// ---- The store ----------------------------------------------------------------------------------------

TEST_F(PositionMarkStoreTest, OneStoreKeepsUpToFivePositionsPerMark)
{
    QSignalSpy changed(&store(), &CRoomERPositionMark::markChanged);
    for (int k = 0; k < 6; ++k) {
        // Six adds to mark 3, with k running 0 to 5. The last one kept (k = 4) is (14, 96); the
        // sixth, (15, 95), is dropped.
        store().addPosition(3, 10 + k, 100 - k);
    }
    EXPECT_EQ(&store(), &CRoomERPositionMark::instance());
    EXPECT_EQ(store().positionCount(3), 5) << "the sixth position is dropped";
    EXPECT_EQ(store().positionLR(3, 4), 14);
    EXPECT_EQ(store().positionFR(3, 4), 96);
    // Each of the six adds emits markChanged with the mark index, the dropped one too.
    ASSERT_EQ(changed.count(), 6) << "the dropped position is announced as well";
    EXPECT_EQ(changed.last().at(0).toInt(), 3);

    store().clearMark(3);
    EXPECT_EQ(store().positionCount(3), 0);
    // clearMark emits once more, 7 signals in all.
    EXPECT_EQ(changed.count(), 7);
}

TEST_F(PositionMarkStoreTest, InvalidMarksChangeNothingButAreAnnounced)
{
    QSignalSpy changed(&store(), &CRoomERPositionMark::markChanged);
    store().addPosition(0, 1, 2);
    // Each invalid mark gets an add and a clear, two signals each and six in all. Reads answer 0
    // positions and -1.
    for (int mark : {-1, 10, 1000}) {
        store().addPosition(mark, 5, 5);
        store().clearMark(mark);
        EXPECT_EQ(store().positionCount(mark), 0) << mark;
        EXPECT_EQ(store().positionLR(mark, 0), -1) << mark;
        EXPECT_EQ(store().positionFR(mark, 0), -1) << mark;
    }
    EXPECT_EQ(changed.count(), 1 + 6);
    // The signal carries the invalid index as given, here -1.
    EXPECT_EQ(changed.at(1).at(0).toInt(), -1);
    EXPECT_EQ(store().positionCount(0), 1);
}

TEST_F(PositionMarkStoreTest, PositionIndexOutsideTheStoredOnesAnswersMinusOne)
{
    // Indices past the count (or below 0) would read leftovers of an earlier mark or outside the
    // five slots; they answer -1 like an invalid mark.
    store().addPosition(2, 40, 50);
    store().addPosition(2, 41, 51);
    // Clearing and then adding one position leaves index 1 answering -1, even though 41 and 51
    // were stored there before.
    store().clearMark(2);
    store().addPosition(2, 7, 8);
    struct Row {
        int k;
        int lr;
        int fr;
    };
    const Row rows[] = {{0, 7, 8}, {1, -1, -1}, {4, -1, -1}, {5, -1, -1}, {-1, -1, -1}, {1000, -1, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(store().positionLR(2, row.k), row.lr) << row.k;
        EXPECT_EQ(store().positionFR(2, row.k), row.fr) << row.k;
    }
}

// ---- The button ---------------------------------------------------------------------------------------

TEST(PositionMarkButtonTest, FrameFollowsOnAndPressed)
{
    CPositionMarkButton button(nullptr, "Mark1");
    button.setImage(fourFrameStrip());
    button.setCheckable(true);
    button.resize(25, 25);
    EXPECT_EQ(button.nSubImages(), 4);
    EXPECT_EQ(button.objectName(), QStringLiteral("Mark1"));

    struct Row {
        bool blink;
        bool light;
        bool checked;
        bool pressed;
        int frame;
    };
    // The shown on state is light when blink is set, and checked otherwise. The frame is 2 for on,
    // 1 for on and pressed, 0 for off and 3 for off and pressed. For example, blink with light off
    // and checked on shows off (frame 0), and shows frame 3 when pressed.
    const Row rows[] = {
        {false, false, false, false, 0}, {false, false, false, true, 3}, {false, false, true, false, 2},
        {false, false, true, true, 1},   {false, true, false, false, 0}, {true, true, false, false, 2},
        {true, false, true, false, 0},   {true, true, false, true, 1},   {true, false, true, true, 3},
    };
    for (const Row& row : rows) {
        // Ends any click delay left by the previous row's release, so the pressed frame it holds
        // does not carry into this row.
        button.clickDelayDone();
        button.setBlink(row.blink);
        button.setLight(row.light);
        button.setChecked(row.checked);
        if (row.pressed)
            QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(button.frameIndex(), row.frame)
            << row.blink << row.light << row.checked << row.pressed;
        if (row.pressed)
            QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 12));
    }
}

TEST(PositionMarkButtonTest, KeepsFivePositionsAndRepaintsOnlyOnChange)
{
    QWidget window;
    auto* button = new CPositionMarkButton(&window, "Mark2");
    button->setImage(fourFrameStrip());
    button->setGeometry(0, 0, 25, 25);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    PaintCounter paints(button);
    for (int k = 0; k < 5; ++k) {
        // Five distinct positions, from (0, 126) to (40, 86).
        button->setMark(10 * k, 126 - 10 * k);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(button->count(), 5);
    const int afterFive = paints.count;
    EXPECT_GE(afterFive, 1);

    // A sixth position is ignored: the count stays at 5 and no repaint follows.
    button->setMark(1, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->count(), 5);
    EXPECT_EQ(paints.count, afterFive) << "a sixth position neither counts nor repaints";

    button->clearMark();
    QCoreApplication::processEvents();
    EXPECT_EQ(button->count(), 0);
    const int afterClear = paints.count;
    // The second clear finds nothing to remove.
    button->clearMark();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, afterClear) << "clearing an empty button repaints nothing";
}

TEST(PositionMarkButtonTest, DrawsOneWhitePixelPerPositionInTheFifteenPixelSquare)
{
    CPositionMarkButton button(nullptr, "Mark3");
    button.setImage(fourFrameStrip());
    button.resize(25, 25);
    // Positions from 0 to 126 map into the 15-pixel square from (4, 4): x = 4 + lr / 9 and y = 4 +
    // (126 − fr) / 9. So (63, 63) lands at (11, 11).
    button.setMark(0, 126);   // front left: (4, 4)
    button.setMark(126, 0);   // rear right: (18, 18)
    button.setMark(63, 63);   // centre: (11, 11)
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(18, 18), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(11, 11), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::darkGray)) << "frame 0 around the marks";

    // The button is off, so pressing shows frame 3 and draws the dots one pixel lower.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    const QImage pressed = button.grab().toImage();
    EXPECT_EQ(pressed.pixelColor(4, 5), QColor(255, 255, 255)) << "one pixel lower while pressed";
    EXPECT_EQ(pressed.pixelColor(12, 12), QColor(Qt::darkRed)) << "off and pressed: frame 3";
}

TEST(PositionMarkButtonTest, NothingIsDrawnWithoutFrames)
{
    CPositionMarkButton button(nullptr, "Mark4");
    button.resize(25, 25);
    button.setMark(63, 63);
    // The image is filled green first, so any drawing by render would show.
    QImage image(25, 25, QImage::Format_ARGB32);
    image.fill(Qt::green);
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::green)) << "an empty strip draws nothing";

    QPixmap thin(25, 3);
    thin.fill(Qt::red);
    button.setImage(thin);
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::green)) << "frames of no height draw nothing";
}

TEST(PositionMarkButtonTest, ClicksFollowTheOnOffButtonBase)
{
    struct Case {
        const char* what;
        bool disabled;
        COnOffButtonBase::TOnOffStateTrigger trigger;
        bool onAfterPress;
        bool onAfterRelease;
    };
    const Case cases[] = {
        {"toggles at the release", false, COnOffButtonBase::buttonRelease, false, true},
        {"toggles at the press", false, COnOffButtonBase::buttonPush, true, true},
        {"takes no click while disabledUI", true, COnOffButtonBase::buttonRelease, false, false},
    };
    for (const Case& c : cases) {
        CPositionMarkButton button(nullptr, "Mark6");
        button.setImage(fourFrameStrip());
        button.setDisabledUI(c.disabled);
        button.setOnStateTrigger(c.trigger);
        QSignalSpy toggled(&button, &QAbstractButton::toggled);
        // With the release trigger the state toggles on release, and with the push trigger on
        // press. disabledUI ignores the click, and toggled never fires.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(button.isOn(), c.onAfterPress) << c.what;
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(button.isOn(), c.onAfterRelease) << c.what;
        EXPECT_EQ(toggled.count(), c.onAfterRelease ? 1 : 0) << c.what;
    }

    CPositionMarkButton button(nullptr, "Mark7");
    button.setImage(fourFrameStrip());
    // The click delay defaults to 100. While it runs, the button keeps its pressed frame.
    EXPECT_EQ(button.clickDelay(), 100);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(button.frameIndex(), 1) << "pressed while on, for the click delay";
    ASSERT_NE(button.clickDelayTimer(), nullptr);
    // LinkTest::expire fires the delay timer at once, after which the button shows plain on, frame
    // 2.
    ASSERT_TRUE(LinkTest::expire(button.clickDelayTimer()));
    EXPECT_EQ(button.frameIndex(), 2);
}

TEST(PositionMarkButtonTest, PointerEnteringAndLeavingIsAnnouncedOnce)
{
    CPositionMarkButton button(nullptr, "Mark5");
    QSignalSpy entered(&button, &CPositionMarkButton::mouseEntered);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The second enter and the second leave change nothing. That leaves two signals: true for
    // entering and false for leaving.
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QCoreApplication::sendEvent(&button, &leave);
    ASSERT_EQ(entered.count(), 2);
    EXPECT_TRUE(entered.at(0).at(0).toBool());
    EXPECT_FALSE(entered.at(1).at(0).toBool());
    EXPECT_FALSE(button.inside());
}
