/*
 * Tests how a CRoomERPositionView binds to the unit's effect parameters through the
 * SurroundBindingTest fixture: which watchers it keeps, that binding again replaces them, that a
 * refresh loads memory values into the view's model, when auto-turn writes a direction, and how
 * marks are shared through the CRoomERPositionMark singleton. Values reach the view either from
 * the editor through setFromEditor or from the console side of the cable. The view reads them on
 * valueChange, but only after queued events have been processed. The mark-display and picture
 * tests use the view without binding it.
 */
#include "effects/surround/room_er_position_mark.h"
#include "effects/surround/room_er_position_view.h"

#include "surround_fixture.h"

#include "link/notifiers/simple_notifier.h"

#include <QPointer>
#include <QSignalSpy>

using namespace SurroundTest;
using Model = RoomViewModel;

namespace {

class RoomViewBindingTest : public SurroundBindingTest {
protected:
    RoomViewBindingTest()
    {
        // The view is a child of the fixture window, so the window owns it and deletes it.
        view = new CRoomERPositionView(&window, "RoomERPositionView");
        view->setGeometry(0, 0, 321, 323);
        // Marks live in a singleton shared by every view and every test, so each one is cleared to
        // keep an earlier test's marks out of this one.
        for (int mark = 0; mark < CRoomERPositionMark::kMarkCount; ++mark) {
            CRoomERPositionMark::instance().clearMark(mark);
        }
    }

    // Sets a parameter and lets the view's watchers deliver it.
    void setAndRefresh(int number, int value)
    {
        // The order matters: events are processed so the watchers' queued notifications are
        // delivered before valueChange reads the values.
        setFromEditor(number, value);
        QCoreApplication::processEvents();
        view->valueChange();
    }

    CRoomERPositionView* view = nullptr;
};

} // namespace

TEST_F(RoomViewBindingTest, BindingWatchesTheRoomParametersAndTheSurroundMode)
{
    bind();
    // Binding creates 21 watchers, and 11 of them are kept and exposed, in the order of the
    // parameter numbers listed below, each on kUnit.
    EXPECT_EQ(view->watcherCount(), 21);
    ASSERT_EQ(view->keptWatchers().size(), 11);
    const int kept[] = {1, 2, 3, 5, 6, 7, 10, 18, 30, 31, 32};
    for (int index = 0; index < 11; ++index) {
        EXPECT_EQ(view->keptWatchers()[index]->parameter(), effectParameter(kept[index])) << index;
        EXPECT_EQ(view->keptWatchers()[index]->channel(), kUnit);
    }
    EXPECT_TRUE(view->disabledUI());
}

TEST_F(RoomViewBindingTest, ReattachingDeletesThePreviousWatchers)
{
    bind();
    // A QPointer turns null when its notifier is deleted, so it can be checked afterwards without
    // dangling.
    const QPointer<CSimpleNotifier> first = view->keptWatchers()[0];
    bind();
    // Events are processed first so that any deletion deferred to the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull()) << "the first binding's watchers would keep refreshing the view";
    // Exactly 21 notifier children means only the second binding's watchers remain under the view.
    EXPECT_EQ(view->findChildren<CSimpleNotifier*>().size(), 21);
}

TEST_F(RoomViewBindingTest, RefreshReadsTheUnitsValuesIntoTheModel)
{
    EXPECT_FALSE(view->model().loaded()) << "nothing is shown before the first refresh";
    bind();
    EXPECT_TRUE(view->model().loaded()) << "binding refreshes the view";
    setFromEditor(10, 60);
    setFromEditor(1, 100);
    QCoreApplication::processEvents();
    view->valueChange();
    ASSERT_TRUE(view->model().loaded());
    EXPECT_EQ(view->model().values()[10], memoryValue(10));
    EXPECT_EQ(view->model().storedPosition(Model::kSource).lr, memoryValue(1));
    ASSERT_EQ(memoryValue(10), 60);
    ASSERT_EQ(memoryValue(1), 100);
    // Shape 60 limits LR to 63 ± 10, so LR 100 is shown as 73, and at 2 pixels per step from the
    // centre x of 161 that is 161 + 2 × 10 = 181.
    EXPECT_EQ(view->model().pixel(Model::kSource).x(), 181) << "LR 100 shown at x 181";
    // The stored pixel keeps the unlimited LR of 100.
    EXPECT_EQ(view->model().storedPixel(Model::kSource).x(), RoomGeometry::pixelX(100));
}

// The console's memory takes room shapes beyond the 0-60 the editor sets; the view draws such a
// room as the nearest shape it edits and keeps every point inside it.
TEST_F(RoomViewBindingTest, AShapeBeyondTheEditedOnesFromTheConsoleKeepsThePointsInTheDrawnRoom)
{
    bind();
    const struct {
        int shape;
        int drawnAs;
    } rows[] = {{200, 60}, {61, 60}};
    // Parameters 1 and 2 are the source's LR and FR, and 5 and 6 the listener's.
    const std::pair<int, int> points[] = {{1, 100}, {2, 120}, {5, 10}, {6, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shape);
        for (auto [number, value] : points) {
            // Setting the value on the console and then reporting it sends it through the cable,
            // the way a console-side change arrives.
            cable.console.setParameter(kEffect, effectParameter(number), kUnit, value);
            ASSERT_TRUE(cable.console.reportParameter(kEffect, effectParameter(number), kUnit));
        }
        cable.console.setParameter(kEffect, effectParameter(10), kUnit, row.shape);
        ASSERT_TRUE(cable.console.reportParameter(kEffect, effectParameter(10), kUnit));
        // The report reaches the view asynchronously, so the test polls until the model holds the
        // new shape.
        ASSERT_TRUE(LinkTest::waitUntil([&] { return view->model().values()[10] == row.shape; }));
        ASSERT_EQ(memoryValue(10), row.shape);

        const RoomGeometry::RoomExtent drawn = RoomGeometry::roomExtent(row.drawnAs);
        EXPECT_EQ(view->model().room().rect, drawn.rect);
        EXPECT_EQ(view->model().room().lrHalfRange, drawn.lrHalfRange);
        for (int item : {Model::kSource, Model::kListener}) {
            EXPECT_TRUE(view->model().room().rect.contains(view->model().pixel(item)))
                << item << " shown at " << view->model().pixel(item).x() << "," << view->model().pixel(item).y();
        }
        // The source's LR 100 is limited to 63 + 10 = 73 and the listener's LR 10 to 63 − 10 = 53,
        // while FR is left as it is.
        EXPECT_EQ(view->model().shownPosition(Model::kSource), (RoomGeometry::Position{73, 120}));
        EXPECT_EQ(view->model().shownPosition(Model::kListener), (RoomGeometry::Position{53, 0}));
        EXPECT_FALSE(view->grab().isNull());
    }
}

TEST_F(RoomViewBindingTest, AutoTurnWritesTheDirectionOnlyWhileOffline)
{
    bind();
    // Parameter 13 at 1 turns on auto-turn for the source, which then starts at (63, 63) facing 0.
    setAndRefresh(13, 1);
    setAndRefresh(1, 63);
    setAndRefresh(2, 63);
    setAndRefresh(3, 0);
    ASSERT_EQ(memoryValue(13), 1);
    // Moving LR from 63 to 73 heads toward the right, and the model turns the direction part of
    // the way, to 338.
    setAndRefresh(1, 73);
    EXPECT_EQ(memoryValue(3), 338) << "the worked example: 0 turns to 338";
    EXPECT_TRUE(view->notificationsAccepted());
    ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(3) == 338; })) << consoleValue(3);

    // Both calls are needed before isConsoleOnline holds, and the events carry the status change
    // to the view.
    api->setOnline(true);
    api->setHardOnline();
    QCoreApplication::processEvents();
    ASSERT_TRUE(api->isConsoleOnline());
    setAndRefresh(1, 80);
    EXPECT_EQ(memoryValue(3), 338) << "no turn is written while the console is online";
}

TEST_F(RoomViewBindingTest, SetMarkStoresTheSelectedPointsForEveryView)
{
    bind();
    // A second view sees the same marks because the store is a singleton.
    auto* other = new CRoomERPositionView(&window, "OtherView");
    QSignalSpy otherChanged(other, &CRoomERPositionView::markChanged);
    setAndRefresh(1, 40);
    setAndRefresh(2, 50);
    view->model().setSelected(Model::kSource, true);
    view->model().setSelected(Model::kListener, true);
    // The mark stores the selected points in order: the source first, then the listener. An index
    // past the stored count reads as −1.
    view->setMark(4);
    EXPECT_EQ(other->markCount(4), 2);
    EXPECT_EQ(other->markLR(4, 0), memoryValue(1));
    EXPECT_EQ(other->markFR(4, 0), memoryValue(2));
    EXPECT_EQ(other->markLR(4, 1), memoryValue(5));
    EXPECT_EQ(other->markLR(4, 2), -1);
    EXPECT_GE(otherChanged.count(), 1);
    EXPECT_EQ(otherChanged.last().at(0).toInt(), 4);

    view->model().setSelected(Model::kSource, false);
    view->model().setSelected(Model::kListener, false);
    // Setting the mark again with nothing selected replaces the stored points rather than keeping
    // them.
    view->setMark(4);
    EXPECT_EQ(other->markCount(4), 0) << "with nothing selected the mark ends empty";
}

TEST_F(RoomViewBindingTest, MarkDisplayChangesOnlyForValidMarks)
{
    view->lightsOnMark(2);
    EXPECT_TRUE(view->markLit(2));
    EXPECT_FALSE(view->markHighlighted(2));
    view->highlightMark(2);
    EXPECT_TRUE(view->markHighlighted(2));
    view->lightsOffMark(2);
    EXPECT_FALSE(view->markLit(2));
    // The indexes −1 and 10 are expected to change nothing.
    for (int mark : {-1, 10}) {
        view->lightsOnMark(mark);
        view->highlightMark(mark);
        EXPECT_FALSE(view->markLit(mark));
    }
}

TEST_F(RoomViewBindingTest, PicturesAreLoadedAndKeyed)
{
    const QPixmap source = view->picture(QStringLiteral("rmer_pnt_src.png"));
    ASSERT_FALSE(source.isNull());
    EXPECT_FALSE(source.mask().isNull());
    const QPixmap cursor = view->picture(QStringLiteral("rmer_cur_arw_sft.png"));
    ASSERT_FALSE(cursor.isNull());
    EXPECT_EQ(cursor.size(), QSize(32, 32));
    const QImage cursorImage = cursor.toImage();
    // The cursor picture is 32 × 32, but only its top-left 17 × 17 pixels stay opaque, so (20, 20)
    // is transparent.
    EXPECT_EQ(cursorImage.pixelColor(20, 20).alpha(), 0) << "only the top-left 17 x 17 pixels are kept";
    const QImage band = view->rubberBand().toImage();
    // 281 × 281 is the size of the room field, which spans pixels 21 to 301.
    EXPECT_EQ(band.size(), QSize(281, 281));
    // Opaque and transparent pixels alternate, so (0, 0) is opaque and (1, 0) is not.
    EXPECT_GT(band.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(band.pixelColor(1, 0).alpha(), 0) << "a half-tone";
}
