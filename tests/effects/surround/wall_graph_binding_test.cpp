/*
 * Binds a wall character graph to one effect unit and checks both directions. Changes of the level
 * and length parameters repaint the figure, and a drag of its corner handle writes both parameters
 * through the memory API to the emulated console. The fixture places the graph at (10, 10) in the
 * window with level 30 and length 20. The tests read the figure off the graph's erase pixmap,
 * where the held line runs at y 107 - level from x 7 to the corner at x 7 + length. Each test
 * binds before it checks watchers, paint or drags.
 */
#include "effects/surround/wall_character_graph.h"

#include "surround_fixture.h"

#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>
#include <QPointer>
#include <QTest>

using namespace SurroundTest;

namespace {

// The graph's two parameters as effect parameter numbers, used both to set values and to read them
// back.
constexpr int kLevel = 11;
constexpr int kLength = 12;

class WallGraphBindingTest : public SurroundBindingTest {
protected:
    WallGraphBindingTest()
    {
        graph = new CWallCharacterGraph(&window, "WallCharacterGraph");
        graph->setGeometry(10, 10, 116, 116);
        setFromEditor(kLevel, 30);
        setFromEditor(kLength, 20);
    }

    // The figure as the graph last drew it into its erase pixmap.
    QImage face() const { return graph->erasePixmap().toImage(); }

    CWallCharacterGraph* graph = nullptr;
};

} // namespace

TEST_F(WallGraphBindingTest, BindingMakesTwoWatchersOfItsUnit)
{
    EXPECT_EQ(graph->namedAddress(), QStringLiteral("FEkEffect/"));
    bind();
    ASSERT_EQ(graph->watchers().size(), 2);
    // The watchers come in level-then-length order.
    EXPECT_EQ(graph->watchers()[0]->parameter(), effectParameter(kLevel));
    EXPECT_EQ(graph->watchers()[1]->parameter(), effectParameter(kLength));
    EXPECT_EQ(graph->watchers()[0]->channel(), kUnit);
}

TEST_F(WallGraphBindingTest, ReattachingDeletesThePreviousWatchers)
{
    // The watchers of an earlier binding would stay children of the graph and keep repainting it
    // for the unit it was bound to before.
    bind();
    const QPointer<CSimpleNotifier> first = graph->watchers()[0];
    bind();
    // Processing events lets the deferred deletion of the old watchers run before the pointer is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(graph->findChildren<CSimpleNotifier*>().size(), 2);
}

TEST_F(WallGraphBindingTest, DrawsTheLevelHeldToTheHighCutThenTheSlope)
{
    bind();
    // Forces the redraw here, so the pixmap is current before it is read.
    graph->valueChange();
    const QImage image = face();
    const QColor line(108, 13, 107);
    EXPECT_EQ(image.pixelColor(7, 77), line) << "held part starts at the left";
    EXPECT_EQ(image.pixelColor(27, 77), line) << "corner at (7 + 20, 107 - 30)";
    EXPECT_EQ(image.pixelColor(47, 107), line) << "slope ends on the floor";
    // Seven pixels above the corner lies off the figure.
    EXPECT_NE(image.pixelColor(27, 70), line);
}

TEST_F(WallGraphBindingTest, DragOfTheCornerReachesTheConsoleAsBothParameters)
{
    bind();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint corner(27, 77);
    // The press lands on the corner (7 + 20, 107 - 30), which grabs the handle.
    mouse(graph, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(graph->dragging());
    mouse(graph, QEvent::MouseMove, corner + QPoint(5, -4), Qt::NoButton, Qt::LeftButton);
    // Each pixel of movement is one step. Moving up 4 raises the level from 30 to 34, and moving
    // right 5 lengthens 20 to 25. The values are written during the drag, not only at release.
    EXPECT_EQ(memoryValue(kLevel), 34);
    EXPECT_EQ(memoryValue(kLength), 25);
    mouse(graph, QEvent::MouseMove, corner + QPoint(8, -10), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, corner + QPoint(10, -12), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(graph->dragging());
    // The release point, 10 right of and 12 above the start, gives the final 30 and 42.
    EXPECT_EQ(memoryValue(kLevel), 42);
    EXPECT_EQ(memoryValue(kLength), 30);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(kLevel) == 42 && consoleValue(kLength) == 30; }))
        << consoleValue(kLevel) << " " << consoleValue(kLength);
    // The new corner is at (7 + 30, 107 - 42) = (37, 65).
    EXPECT_EQ(face().pixelColor(37, 65), QColor(108, 13, 107)) << "the figure follows the new corner";
}

TEST_F(WallGraphBindingTest, PressOutsideTheHandleStartsNoDrag)
{
    bind();
    struct Row {
        QPoint at;
        bool grabs;
    };
    // The handle is the 9 by 9 box around the corner, from (23, 73) to (31, 81). One pixel past
    // its right or top edge misses it.
    const Row rows[] = {
        {QPoint(23, 73), true}, {QPoint(31, 81), true}, {QPoint(32, 77), false}, {QPoint(27, 72), false},
        {QPoint(5, 5), false},
    };
    for (const Row& row : rows) {
        mouse(graph, QEvent::MouseButtonPress, row.at, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(graph->dragging(), row.grabs) << row.at.x() << "," << row.at.y();
        mouse(graph, QEvent::MouseButtonRelease, row.at, Qt::LeftButton, Qt::NoButton);
        // A press and release without movement leaves the level as it was.
        EXPECT_EQ(memoryValue(kLevel), 30);
    }
    mouse(graph, QEvent::MouseButtonPress, QPoint(27, 77), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(graph->dragging()) << "only the left button drags";
}

TEST_F(WallGraphBindingTest, HandleShowsOnlyWhileThePointerIsOver)
{
    bind();
    // The handle box around the corner at (27, 77).
    const QRect handle(23, 73, 9, 9);
    const QImage idle = face();
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(graph, &enter);
    EXPECT_TRUE(graph->hover());
    EXPECT_NE(face().copy(handle), idle.copy(handle)) << "the hover handle is drawn on the corner";
    // Starting a drag before the leave event checks that the handle also goes away while a drag is
    // running.
    mouse(graph, QEvent::MouseButtonPress, QPoint(27, 77), Qt::LeftButton, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(graph, &leave);
    EXPECT_EQ(face().copy(handle), idle.copy(handle)) << "no handle outside, also during a drag";
}

TEST_F(WallGraphBindingTest, ChangesMadeElsewhereRepaintTheGraph)
{
    bind();
    graph->valueChange();
    setFromEditor(kLevel, 60);
    setFromEditor(kLength, 70);
    // With level 60 and length 70 the corner moves to (77, 47) and the slope runs past the graph's
    // right edge. The test waits for the point where the slope is cut there.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return face().pixelColor(108, 93) == QColor(108, 13, 107); }))
        << "slope cut at the right border at (108, 93)";
}

TEST_F(WallGraphBindingTest, StoreWritesBothValuesLevelFirst)
{
    bind();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    // The stream is passed through the data pointer of process; both calls write into the same
    // buffer.
    graph->process(reinterpret_cast<const UINT8*>(&stream), procStore, 0);
    graph->process(reinterpret_cast<const UINT8*>(&stream), procRefresh, 0);
    buffer.seek(0);
    ParamValueRecord level;
    ParamValueRecord length;
    ASSERT_TRUE(level.read(&stream));
    ASSERT_TRUE(length.read(&stream));
    // The records come back in level, length order, carrying the fixture's values.
    EXPECT_EQ(level.value, 30);
    EXPECT_EQ(length.value, 20);
    ParamValueRecord none;
    EXPECT_FALSE(none.read(&stream)) << "a refresh writes nothing";
}
