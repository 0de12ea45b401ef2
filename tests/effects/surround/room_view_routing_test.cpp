// The room position view's event routing against the console emulator: every drag and every run of
// arrow keys is one undo step that Edit > Undo takes back in the memory and at the console, a menu
// accelerator over the view starts a new undo action, a key that moves the focus to another window
// ends the view's hover and keyboard grab, and a held direction arrow turns back toward the pointer
// when the console moves its point.
#include "effects/surround/room_er_position_view.h"

#include "console_changes.h"
#include "surround_fixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <vector>

using namespace SurroundTest;
using LinkTest::waitUntil;
using Model = RoomViewModel;
using State = RoomViewState;

namespace {

// Source (80, 80) facing front, listener (40, 30), a square room, and the source travelling a path
// from (63, 96) over key 1 (34, 46) to key 2 (92, 46).
const std::pair<int, int> kScene[] = {
    {9, 0},  {10, 30}, {1, 80},  {2, 80},  {3, 180}, {4, 1},   {5, 40},  {6, 30},  {7, 180},
    {13, 0}, {14, 0},  {19, 0},  {20, 0},  {22, 100}, {23, 200}, {24, 0}, {30, 63 * 127 + 96},
    {31, 34 * 127 + 46}, {32, 92 * 127 + 46},
};

// The parameters a drag may write: positions, directions, the room shape and the path points.
constexpr int kEdited[] = {1, 2, 3, 5, 6, 7, 10, 18, 30, 31, 32};

class RoomViewRoutingTest : public SurroundBindingTest {
protected:
    RoomViewRoutingTest()
    {
        view = new CRoomERPositionView(&window, "RoomERPositionView");
        view->setGeometry(0, 0, 321, 323);
        for (auto [number, value] : kScene)
            setFromEditor(number, value);
        for (auto [number, value] : kScene)
            EXPECT_TRUE(waitUntil([&, number = number, value = value] { return consoleValue(number) == value; })) << number;
        bind();
        view->grab(); // the drawing places the path handles
    }

    // The values of the edited parameters.
    std::vector<int> edited() const
    {
        std::vector<int> values;
        for (int number : kEdited)
            values.push_back(memoryValue(number));
        return values;
    }

    // Hovers the view, as the pointer does on its way to a press.
    void hover(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
    {
        hover(from);
        QTest::mousePress(view, Qt::LeftButton, modifiers, from);
        QTest::mouseEvent(QTest::MouseMove, view, Qt::NoButton, modifiers, (from + to) / 2);
        QTest::mouseEvent(QTest::MouseMove, view, Qt::NoButton, modifiers, to);
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
    }

    // Lets the events posted so far run: a marker posted now arrives after them.
    static bool postedEventsRan()
    {
        bool arrived = false;
        QObject marker;
        QMetaObject::invokeMethod(&marker, [&arrived] { arrived = true; }, Qt::QueuedConnection);
        return waitUntil([&] { return arrived; });
    }

    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    }

    // Undo takes the values back in the memory, and the console receives them.
    void expectUndoRestores(const std::vector<int>& before, const char* what)
    {
        const size_t from = cable.atConsole.size();
        const std::vector<int> after = edited();
        api->doUndo();
        EXPECT_EQ(edited(), before) << what;
        for (size_t i = 0; i < std::size(kEdited); ++i) {
            if (after[i] != before[i]) {
                EXPECT_TRUE(consoleReceivesChange(cable, from, kEdited[i], before[i], kUnit)) << what << " " << kEdited[i];
            }
        }
    }

    QPoint pixel(int item) const { return view->model().pixel(item); }

    void moveAtConsole(int number, int value)
    {
        cable.console.setParameter(kEffect, effectParameter(number), kUnit, value);
        ASSERT_TRUE(cable.console.reportParameter(kEffect, effectParameter(number), kUnit));
        ASSERT_TRUE(waitUntil([&] { return memoryValue(number) == value; }));
    }

    CRoomERPositionView* view = nullptr;
};

// Keeps a run of key presses one step however slowly the test runs.
class LongKeyPause {
public:
    LongKeyPause() { QGuiApplication::styleHints()->setCursorFlashTime(60000); }
    ~LongKeyPause() { QGuiApplication::styleHints()->setCursorFlashTime(m_saved); }

private:
    int m_saved = QGuiApplication::styleHints()->cursorFlashTime();
};

} // namespace

TEST_F(RoomViewRoutingTest, EveryDragIsOneUndoStep)
{
    struct Case {
        const char* what;
        std::function<QPoint()> from;
        QPoint by;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"source", [&] { return pixel(Model::kSource); }, {20, -10}, {}, {1, 2}},
        {"listener", [&] { return pixel(Model::kListener); }, {20, 0}, {}, {5}},
        {"path point", [&] { return pixel(Model::kKey1); }, {20, 0}, {}, {31}},
        {"direction arrow", [&] { return pixel(Model::kSource) + QPoint(0, -15); }, {20, 15}, {}, {3}},
        {"room corner", [] { return QPoint(301, 21); }, {-20, 40}, {}, {10}},
        {"whole path", [&] { return view->state().pathHandles.at(0); }, {20, 0}, {}, {30, 31, 32}},
        {"scaling", [&] { return pixel(Model::kSource); }, {20, -20}, Qt::ControlModifier, {1, 2}},
        {"rotating", [&] { return pixel(Model::kSource); }, {30, 20}, Qt::AltModifier, {1, 2}},
    };
    for (const Case& c : cases) {
        const std::vector<int> before = edited();
        const qsizetype steps = api->undoList().size();
        const QPoint from = c.from();
        drag(from, from + c.by, c.modifiers);
        for (int number : c.changed) {
            const size_t at = size_t(std::find(std::begin(kEdited), std::end(kEdited), number) - std::begin(kEdited));
            EXPECT_NE(memoryValue(number), before[at]) << c.what << " moves " << number;
            EXPECT_TRUE(waitUntil([&] { return consoleValue(number) == memoryValue(number); })) << c.what;
        }
        EXPECT_EQ(api->undoList().size(), steps + 1) << c.what;
        expectUndoRestores(before, c.what);
        view->grab();
    }
}

TEST_F(RoomViewRoutingTest, ARunOfArrowKeysIsOneUndoStep)
{
    const LongKeyPause pause;
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        int presses;
    };
    // Each click presses the modifier key first: a key that changes nothing opens no step of its own,
    // so the first arrow key still does.
    const Case cases[] = {{"moving", {}, 3}, {"scaling", Qt::ControlModifier, 2}, {"rotating", Qt::AltModifier, 2}};
    int consoleLR = 80;
    for (const Case& c : cases) {
        hover(pixel(Model::kSource));
        QTest::mouseClick(view, Qt::LeftButton, {}, pixel(Model::kSource));
        ASSERT_TRUE(view->model().selected(Model::kSource)) << c.what;
        // The console moves the selected source after the click, so that the click's own step (the
        // values at the press) is not what the run's step holds.
        consoleLR += 2;
        moveAtConsole(1, consoleLR);
        const std::vector<int> before = edited();
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(view, Qt::Key_Right, c.modifiers);
        EXPECT_NE(edited(), before) << c.what;
        expectUndoRestores(before, c.what);
        api->newUndoAction(); // as the pause after a run would
    }
}

TEST_F(RoomViewRoutingTest, AnAcceleratorOverTheViewWorksAndStartsANewUndoAction)
{
    const LongKeyPause pause;
    QAction undo(&window);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.addAction(&undo);
    QObject::connect(&undo, &QAction::triggered, api.get(), &TMemAPIBasic::doUndo);
    showActive();
    hover(pixel(Model::kSource));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel(Model::kSource));
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_EQ(memoryValue(1), 82);

    const size_t from = cable.atConsole.size();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memoryValue(1), 80) << "the accelerator undid the run";
    EXPECT_TRUE(consoleReceivesChange(cable, from, 1, 80, kUnit));
    ASSERT_TRUE(postedEventsRan());

    const qsizetype steps = api->undoList().size();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(memoryValue(1), 81);
    EXPECT_EQ(api->undoList().size(), steps + 1) << "the key after the accelerator starts a step of its own";
    api->doUndo();
    EXPECT_EQ(memoryValue(1), 80);
}

TEST_F(RoomViewRoutingTest, AKeyThatTakesTheFocusToAnotherWindowEndsTheHoverAndTheGrab)
{
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.resize(100, 100);
    QAction open(&window);
    open.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    window.addAction(&open);
    QObject::connect(&open, &QAction::triggered, &other, [&other] {
        other.show();
        other.activateWindow();
        other.setFocus();
    });
    showActive();
    const QPoint arrow = pixel(Model::kSource) + QPoint(0, -15);
    hover(arrow);
    ASSERT_TRUE(view->state().pointerInside);
    ASSERT_EQ(QWidget::keyboardGrabber(), view);
    ASSERT_EQ(view->state().fadeState[State::kSourceBeam], State::kFadingIn) << "the arrow under the pointer lights";

    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return QWidget::keyboardGrabber() != view; }));
    EXPECT_FALSE(view->state().pointerInside);
    const int beam = view->state().fadeState[State::kSourceBeam];
    EXPECT_TRUE(beam == State::kFadingOut || beam == State::kHidden) << beam;
}

TEST_F(RoomViewRoutingTest, AHeldArrowTurnsBackTowardThePointerWhenTheConsoleMovesItsPoint)
{
    // The source at pixel (195, 127) faces front; the pointer holds its arrow 15 pixels above it.
    ASSERT_EQ(pixel(Model::kSource), QPoint(195, 127));
    const QPoint held(195, 112);
    hover(held);
    QTest::mousePress(view, Qt::LeftButton, {}, held);
    ASSERT_EQ(view->model().dragTarget(), Model::kSourceArrow);

    // The console moves the source 10 steps right, to pixel (215, 127): the pointer now lies up and
    // to the left of it, at trunc(atan2(20, 15) + 180.5) = 233, so the direction becomes 360 - 233.
    moveAtConsole(1, 90);
    EXPECT_TRUE(waitUntil([&] { return memoryValue(3) == 127; })) << memoryValue(3);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(3) == 127; }));
    QTest::mouseRelease(view, Qt::LeftButton, {}, held);
}
