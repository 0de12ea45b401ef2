/*
 * Tests how the room position view answers the pointer and keys: clicks that cycle through points
 * drawn on one pixel, Shift deselection, rubber bands, and point, arrow and room-corner drags. It
 * also covers arrow keys that act only while the pointer is inside, Control scaling, Alt rotation
 * and the keyboard grab. The fixture writes a scene through the editor, binds and draws the view,
 * then sends synthetic events straight to it. Each result is read back from the view's model and
 * state or from the memory values the view writes.
 */
#include "effects/surround/room_er_position_view.h"

#include "surround_fixture.h"

#include <QKeyEvent>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

using namespace SurroundTest;
using Model = RoomViewModel;

namespace {

// The position view bound to the unit with the source facing front and the listener behind it.
class RoomViewPointerTest : public SurroundBindingTest {
protected:
    // Values are written before bind() so the binding starts from this scene. processEvents lets
    // the queued updates arrive, valueChange(true) makes the view re-read them, and grab() draws
    // the view once so that pixel positions exist before any event is sent.
    RoomViewPointerTest()
    {
        view = new CRoomERPositionView(&window, "RoomERPositionView");
        // Every pixel offset in the tests below depends on this size.
        view->setGeometry(0, 0, 321, 323);
        const std::pair<int, int> values[] = {{9, 0}, {10, 30}, {1, 80}, {2, 80}, {3, 180}, {4, 1}, {5, 40},
                                              {6, 30}, {7, 180}, {13, 0}, {14, 0}, {19, 1}};
        for (auto [number, value] : values) {
            setFromEditor(number, value);
        }
        bind();
        QCoreApplication::processEvents();
        view->valueChange(true);
        view->grab();
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        // Press and release name LeftButton as the button that changed, and a move names none;
        // buttons is the state after the event, so a release passes NoButton.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // The midpoint move makes the view see the drag as two moves rather than one jump.
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QCoreApplication::sendEvent(view, &release);
    }
    // Use this for a scene change after binding; without valueChange the model keeps the old
    // pixels for the next event.
    void setAndRefresh(int number, int value)
    {
        setFromEditor(number, value);
        QCoreApplication::processEvents();
        view->valueChange(true);
    }
    QPoint source() const { return view->model().pixel(Model::kSource); }

    CRoomERPositionView* view = nullptr;
};

} // namespace

TEST_F(RoomViewPointerTest, ClicksWithoutMovingStepThroughCoincidentPoints)
{
    // Setting the listener to (80, 80) puts it on the source's pixel, as the assertion checks.
    setAndRefresh(5, 80);
    setAndRefresh(6, 80);
    ASSERT_EQ(view->model().pixel(Model::kListener), source());
    click(source());
    EXPECT_TRUE(view->model().selected(Model::kSource)) << "the front one first";
    EXPECT_FALSE(view->model().selected(Model::kListener));
    click(source());
    EXPECT_TRUE(view->model().selected(Model::kListener)) << "then the one under it";
    EXPECT_FALSE(view->model().selected(Model::kSource));
    click(source());
    EXPECT_TRUE(view->model().selected(Model::kSource)) << "and round again";
}

TEST_F(RoomViewPointerTest, ShiftClickOnASelectedPointDeselectsItAndDragsNothing)
{
    click(source());
    ASSERT_TRUE(view->model().selected(Model::kSource));
    send(QEvent::MouseButtonPress, source(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(view->model().selected(Model::kSource));
    EXPECT_EQ(view->model().dragTarget(), Model::kNoTarget);
    // The button is still held after the Shift press, yet parameter 1 stays at 80 because the
    // press set no drag target.
    send(QEvent::MouseMove, source() + QPoint(20, 0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(memoryValue(1), 80) << "nothing moved";
}

TEST_F(RoomViewPointerTest, PressOnEmptyGroundClearsTheSelectionOutsideShiftMode)
{
    click(source());
    // A Shift click on empty ground keeps the selection, while a plain click there clears it.
    click(QPoint(250, 60), Qt::ShiftModifier);
    EXPECT_TRUE(view->model().selected(Model::kSource)) << "kept in Shift mode";
    click(QPoint(250, 60));
    EXPECT_EQ(view->model().selectedCount(), 0);
}

TEST_F(RoomViewPointerTest, RubberBandGrazingOnlyAnArrowSelectsThePoint)
{
    const QPoint p = source();
    // The band spans 16 to 19 pixels above the source, where its arrow is drawn, and never covers
    // the point itself.
    drag(p + QPoint(-3, -19), p + QPoint(20, -16));
    EXPECT_TRUE(view->model().selected(Model::kSource));
    EXPECT_FALSE(view->model().selected(Model::kListener));
    EXPECT_TRUE(view->state().rubberBand.isNull()) << "the band ends with the release";
    drag(p + QPoint(-30, -40), p + QPoint(-20, -30));
    EXPECT_EQ(view->model().selectedCount(), 0) << "a band touching nothing selects nothing";
}

TEST_F(RoomViewPointerTest, DraggingAPointMovesItByWholeSteps)
{
    // The pointer moves 20 pixels right and 10 up. At 2 pixels per step that is +10 on parameter 1
    // (80 to 90) and +5 on parameter 2 (80 to 85), since up raises it.
    drag(source(), source() + QPoint(20, -10));
    EXPECT_EQ(memoryValue(1), 90);
    EXPECT_EQ(memoryValue(2), 85);
    EXPECT_EQ(view->model().dragTarget(), Model::kNoTarget);
}

TEST_F(RoomViewPointerTest, ArrowDragPointsTheArrowAtThePointer)
{
    const QPoint p = source();
    // The press lands on the arrow 15 pixels above the source, which faces 180. Dragging to the
    // right turns it to 270, and the arrow drag selects nothing.
    drag(p + QPoint(0, -15), p + QPoint(60, 0));
    EXPECT_EQ(memoryValue(3), 270) << "straight to its right";
    EXPECT_EQ(view->model().selectedCount(), 0);
    // The arrow now points right, so the second press is 15 pixels to the right of the source.
    drag(p + QPoint(15, 0), p + QPoint(0, -60));
    EXPECT_EQ(memoryValue(3), 180) << "straight above";
}

TEST_F(RoomViewPointerTest, RoomCornerDragChangesTheShape)
{
    // Moving the corner by (100, 120) takes parameter 10 from 30 to 20.
    drag(QPoint(21, 21), QPoint(161 - 40, 161 - 20));
    EXPECT_EQ(memoryValue(10), 20);
}

// An arrow key during a room corner or path drag hands the drag over to the keys: the pointer's
// further moves and its release change nothing, also when the key itself could not go further.
TEST_F(RoomViewPointerTest, AnArrowKeyAtTheEndOfItsRangeEndsThePointersPartOfTheDrag)
{
    // Path points are packed as x * 127 + y. This one has x 126, the right edge, and kKey1 has x
    // 100.
    constexpr int kStartAtRightEdge = 126 * 127 + 63;
    constexpr int kKey1 = 100 * 127 + 63;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> scene;
        std::function<QPoint()> grab;
        int target;
        std::vector<int> edited;
    } cases[] = {
        {"room corner at the deepest shape", {{10, 60}},
         [&] { return view->model().room().rect.topRight(); }, RoomViewState::kRoomItem, {10}},
        {"path at the right edge", {{19, 0}, {22, 100}, {23, 100}, {30, kStartAtRightEdge}, {31, kKey1}},
         [&] { return view->state().pathHandles.at(0); }, RoomViewState::kPathItem, {30, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [number, value] : c.scene) {
            setAndRefresh(number, value);
        }
        view->grab(); // the drawing places the path handles
        const QPoint from = c.grab();
        // The hover comes before the press, as a real pointer would.
        send(QEvent::MouseMove, from, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        ASSERT_EQ(view->model().dragTarget(), c.target);
        QTest::keyClick(view, Qt::Key_Right);
        std::vector<int> afterKey;
        for (int number : c.edited) {
            // The snapshot is taken after the key, because at the end of its range the key may
            // change nothing.
            afterKey.push_back(memoryValue(number));
        }
        // These moves and the release come after the key took the drag over, so they must leave
        // every edited value as it was.
        send(QEvent::MouseMove, from + QPoint(-40, 60), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(-60, 80), Qt::NoButton);
        for (size_t i = 0; i < c.edited.size(); ++i) {
            EXPECT_EQ(memoryValue(c.edited[i]), afterKey[i]) << "the pointer moved kEffectParam" << c.edited[i];
        }
    }
}

TEST_F(RoomViewPointerTest, ArrowKeysMoveOnlyWhileThePointerIsInside)
{
    click(source());
    // Each arrow key press moves the selected point by one step: Right raises parameter 1 and Up
    // raises parameter 2.
    key(Qt::Key_Right);
    EXPECT_EQ(memoryValue(1), 81);
    key(Qt::Key_Up);
    EXPECT_EQ(memoryValue(2), 81);
    // A Leave event marks the pointer as outside; the next key must then change nothing.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    key(Qt::Key_Right);
    EXPECT_EQ(memoryValue(1), 81) << "outside the view the keys do nothing";
}

TEST_F(RoomViewPointerTest, AltArrowNearTheCentreOfRotationDoesNothing)
{
    // The listener is put on the source, so it lies on the centre it would rotate about.
    setAndRefresh(5, 80);
    setAndRefresh(6, 80);
    view->model().setSelected(Model::kListener, true);
    // The Alt move sets altMode, which the following Alt arrow key relies on.
    send(QEvent::MouseMove, QPoint(250, 250), Qt::NoButton, Qt::AltModifier);
    ASSERT_TRUE(view->state().altMode);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(memoryValue(5), 80);
    EXPECT_EQ(memoryValue(6), 80);

    // With the listener moved to x 40, away from the source, the same rotation now changes
    // parameter 6.
    setAndRefresh(5, 40);
    send(QEvent::MouseMove, QPoint(251, 250), Qt::NoButton, Qt::AltModifier);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_NE(memoryValue(6), 80) << "away from the centre the listener turns about the source";
}

namespace {

// Counts the key presses an installed filter (the editor's undo filter) sees.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::KeyPress ? 1 : 0;
        // Returning false lets every event go on to the view, so the filter only counts.
        return false;
    }
};

} // namespace

TEST_F(RoomViewPointerTest, KeyboardIsGrabbedOnlyWhileThePointerIsInsideAndFiltersSeeTheKeys)
{
    KeyCounter filter;
    view->installEventFilter(&filter);
    // Before the pointer enters, nothing holds the keyboard.
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    send(QEvent::MouseMove, QPoint(200, 200), Qt::NoButton);
    EXPECT_TRUE(view->state().pointerInside);
    EXPECT_EQ(QWidget::keyboardGrabber(), view);
    // Ctrl+Z is sent while the view holds the grab, and the filter must still see the press.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(filter.presses, 1) << "an undo shortcut reaches the filter";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->state().pointerInside);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(RoomViewPointerTest, ControlScalesAndAltRotatesAboutTheOtherPoint)
{
    // The distance is measured in parameter steps, from the source (1, 2) to the listener (5, 6).
    const auto distanceFromListener = [&] {
        return std::hypot(double(memoryValue(1) - memoryValue(5)), double(memoryValue(2) - memoryValue(6)));
    };
    const double before = distanceFromListener();
    click(source());
    send(QEvent::MouseMove, source(), Qt::NoButton, Qt::ControlModifier);
    ASSERT_TRUE(view->state().controlMode);
    key(Qt::Key_Right, Qt::ControlModifier);
    const double grown = distanceFromListener();
    EXPECT_GT(grown, before) << "Right grows a point that lies right of the centre";
    // One key press grows the distance by less than 3 steps.
    EXPECT_LT(grown, before + 3);

    drag(source(), source() + QPoint(-20, 20), Qt::ControlModifier);
    EXPECT_LT(distanceFromListener(), grown) << "dragged toward the centre it shrinks";

    const double radius = distanceFromListener();
    const int lr = memoryValue(1);
    send(QEvent::MouseMove, source(), Qt::NoButton, Qt::AltModifier);
    ASSERT_TRUE(view->state().altMode);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_NE(memoryValue(1), lr);
    // The 1.5-step tolerance allows for rounding the rotated point to whole steps.
    EXPECT_NEAR(distanceFromListener(), radius, 1.5) << "rotation keeps the distance";
}

TEST_F(RoomViewPointerTest, KeyHeldBeforeThePointerEnteredMovesNothingUntilPressedAgain)
{
    view->model().setSelected(Model::kSource, true);
    view->model().recordOrigins(source());
    send(QEvent::MouseMove, QPoint(250, 250), Qt::NoButton);
    // The last argument marks the press as an auto-repeat, like a key held down before the pointer
    // entered.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(view, &repeated);
    EXPECT_EQ(memoryValue(1), 80) << "an auto-repeat of a key pressed elsewhere";
    key(Qt::Key_Right);
    EXPECT_EQ(memoryValue(1), 81);
    // After the plain press at 81 was handled, the repeat counts once more and reaches 82.
    QCoreApplication::sendEvent(view, &repeated);
    EXPECT_EQ(memoryValue(1), 82) << "repeats count once a press was handled";
}
