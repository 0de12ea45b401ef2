// The patch grid bound to the memory API with the console emulator behind it: clicks and keys write
// the patch parameters, changes on the console move the balls, the "Change Patch?" question, clearing
// the patch, the cursor and its tracking, the insert pair, anchoring and the table ids.
#include "windows/library_setup/patch/col_title_canvas.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/matrix_view.h"
#include "windows/library_setup/patch/row_title_canvas.h"

#include "patch_fixture.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

QPoint cellCentre(const MatrixGeometry& g, int column, int row)
{
    // The cell centre is the midpoint of the column's left and right edges and of the row's top
    // and bottom edges.
    return QPoint((g.columnLeft(column) + g.columnRight(column)) / 2, (g.rowTop(row) + g.rowBottom(row)) / 2);
}

class BoundGridTest : public PatchGridTest {
protected:
    // The value of destination line n in the memory, and on the console.
    int lineValue(CPatchMatrix* grid, int n) const
    {
        const MatrixLine line = grid->matrixCanvas()->line(n);
        return api->getValue(line.element, line.parameter, line.channel);
    }
    bool consoleLineReaches(CPatchMatrix* grid, int n, int value)
    {
        const MatrixLine line = grid->matrixCanvas()->line(n);
        // A longer time-out of 3000 is passed here because the value has to cross the cable before
        // the console holds it.
        return waitUntil([&] { return cable.console.memory().element(line.element)->value(line.channel, line.parameter) == value; },
                         3000);
    }
    void setLine(CPatchMatrix* grid, int n, int value)
    {
        const MatrixLine line = grid->matrixCanvas()->line(n);
        api->setValue(line.element, line.parameter, line.channel, value, api->allMarks(), 1);
    }
};

// After setNamedAddress, the title texts report defaults. Once bound, however, the grid has no
// rows or columns until those texts are set again. Setting them gives 16 rows labelled CH1 to
// CH16.
TEST_F(BoundGridTest, WithoutTablesTheGridHasNoLinesUntilTitleTextsAreSetWhileBound)
{
    auto* grid = new CPatchMatrix(&window, "grid");
    grid->setNamedAddress(QStringLiteral("00kChannelInput/kChannelIn"));
    EXPECT_EQ(grid->rowTitles(), QStringLiteral("CH;16;NUM"));
    EXPECT_EQ(grid->colTitles(), QStringLiteral("BUS;16;NUM"));
    bind();
    EXPECT_EQ(grid->geometry().rowCount, 0);
    EXPECT_EQ(grid->geometry().columnCount, 0);
    grid->setRowTitles(QStringLiteral("CH;16;NUM"));
    grid->setColTitles(QStringLiteral("BUS;16;NUM"));
    EXPECT_EQ(grid->geometry().rowCount, 16);
    EXPECT_EQ(grid->geometry().columnCount, 16);
    EXPECT_EQ(grid->rowTitleCanvas()->rowLabel(0), QStringLiteral("CH1"));
    EXPECT_EQ(grid->rowTitleCanvas()->rowLabel(15), QStringLiteral("CH16"));
    EXPECT_EQ(grid->colTitleCanvas()->titles().groups().first().label, QStringLiteral("BUS"));
}

TEST_F(BoundGridTest, AGridWithAnAddressThatNamesNothingStaysHiddenAndInactive)
{
    // The address resolves to nothing, so the grid stays hidden and inactive even after its window
    // is shown and bound.
    auto* grid = makeGrid({"grid", "00kNoSuchElement/kNothing", 140, 150, 160, CPatchMatrix::ColToRow});
    window.show();
    bind();
    EXPECT_FALSE(grid->isActive());
    EXPECT_FALSE(grid->matrixCanvas()->isActive());
    EXPECT_FALSE(grid->isVisible());
}

// Stored values are the source plus one, with 0 meaning no source, which is why the canvas shows
// 156 for a stored 157. On this grid a click at row 38 of column 104 writes 157. In column 0, row
// 38 is blank and the same source sits at row 30.
TEST_F(BoundGridTest, TheOutputGridsClickBehindItsMaskAndBlankWrites157)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    bind();
    CMatrixCanvas* canvas = grid->matrixCanvas();
    ASSERT_GE(grid->geometry().columnCount, 110);
    ASSERT_GE(grid->geometry().rowCount, 40);
    ASSERT_TRUE(canvas->line(104).isValid());
    setLine(grid, 104, 0);
    click(canvas, cellCentre(grid->geometry(), 104, 38));
    EXPECT_EQ(lineValue(grid, 104), 157);
    EXPECT_TRUE(consoleLineReaches(grid, 104, 157));
    EXPECT_EQ(canvas->shownSource(104), 156);

    click(canvas, cellCentre(grid->geometry(), 104, 38));
    EXPECT_EQ(lineValue(grid, 104), 0) << "clicking the connected cell disconnects";
    EXPECT_TRUE(consoleLineReaches(grid, 104, 0));

    setLine(grid, 0, 5);
    click(canvas, cellCentre(grid->geometry(), 0, 38));
    EXPECT_EQ(lineValue(grid, 0), 5) << "a blank cell is not a source";
    click(canvas, cellCentre(grid->geometry(), 0, 30));
    EXPECT_EQ(lineValue(grid, 0), 157) << "source 156 shows in display row 30 for the slots";
}

TEST_F(BoundGridTest, APressAndAReleaseOnDifferentCellsOrARightClickChangeNothing)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    CMatrixCanvas* canvas = grid->matrixCanvas();
    setLine(grid, 2, 0);
    // A press on column 3 followed by a release on column 4 writes nothing. A release that has no
    // press before it, and a right click, write nothing either.
    sendMouse(canvas, QEvent::MouseButtonPress, cellCentre(grid->geometry(), 3, 2), Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, cellCentre(grid->geometry(), 4, 2), Qt::LeftButton);
    EXPECT_EQ(lineValue(grid, 2), 0);
    sendMouse(canvas, QEvent::MouseButtonRelease, cellCentre(grid->geometry(), 4, 2), Qt::LeftButton);
    EXPECT_EQ(lineValue(grid, 2), 0) << "a release without its press";
    click(canvas, cellCentre(grid->geometry(), 3, 2), Qt::RightButton);
    EXPECT_EQ(lineValue(grid, 2), 0);
    // The spy is created only after the earlier presses, so it counts the single left click below.
    QSignalSpy presses(canvas, &CMatrixCanvas::mousePress);
    click(canvas, cellCentre(grid->geometry(), 3, 2));
    EXPECT_EQ(lineValue(grid, 2), 4) << "the input grid's rows are its destinations";
    EXPECT_EQ(presses.count(), 1);
}

TEST_F(BoundGridTest, AChangeOnTheConsoleMovesTheBall)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    CMatrixCanvas* canvas = grid->matrixCanvas();
    const MatrixLine line = canvas->line(5);
    // setParameter changes only the emulator's memory. reportParameter is what sends the change
    // back over the cable, and the ball moves to source 8 for the value 9.
    cable.console.setParameter(line.element, line.parameter, line.channel, 9);
    ASSERT_TRUE(cable.console.reportParameter(line.element, line.parameter, line.channel));
    EXPECT_TRUE(waitUntil([&] { return canvas->shownSource(5) == 8; }));
}

TEST_F(BoundGridTest, SpaceTogglesTheCursorCellOnceWhileTheKeyRepeats)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    setLine(grid, 0, 0);
    for (int step = 0; step < 3; ++step)
        sendKey(grid, Qt::Key_Right);
    EXPECT_EQ(grid->geometry().cursorColumn, 3);
    sendKey(grid, Qt::Key_Space);
    EXPECT_EQ(lineValue(grid, 0), 4);
    // Space and Return arriving as auto-repeats leave the cell alone. A fresh Enter toggles it
    // again, and because the cell is connected that clears it to 0.
    sendKey(grid, Qt::Key_Space, true);
    sendKey(grid, Qt::Key_Return, true);
    EXPECT_EQ(lineValue(grid, 0), 4) << "auto-repeat does not toggle";
    sendKey(grid, Qt::Key_Enter);
    EXPECT_EQ(lineValue(grid, 0), 0);
    EXPECT_TRUE(consoleLineReaches(grid, 0, 0));
}

TEST_F(BoundGridTest, ArrowKeysRepeatAndStopAtTheFirstAndLastCell)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    window.show();
    bind();
    QSignalSpy rows(grid, &CPatchMatrix::lineCursorMoveSignal);
    const MatrixGeometry& g = grid->geometry();
    // Left and Up at (0, 0) stay where they are. Every key after the first is sent as an
    // auto-repeat, and the extra five presses each way run into the last row and the last column.
    sendKey(grid, Qt::Key_Left);
    sendKey(grid, Qt::Key_Up);
    EXPECT_EQ(g.cursorColumn, 0);
    EXPECT_EQ(g.cursorRow, 0);
    for (int step = 0; step < g.rowCount + 5; ++step)
        sendKey(grid, Qt::Key_Down, step > 0);
    for (int step = 0; step < g.columnCount + 5; ++step)
        sendKey(grid, Qt::Key_Right, step > 0);
    EXPECT_EQ(g.cursorRow, g.rowCount - 1);
    EXPECT_EQ(g.cursorColumn, g.columnCount - 1);
    // Each key press emits lineCursorMoveSignal, including those that hit an edge: 2 + (rowCount +
    // 5) + (columnCount + 5).
    EXPECT_EQ(rows.count(), 2 + g.rowCount + 5 + g.columnCount + 5);
    EXPECT_EQ(rows.last().at(0).toInt(), g.rowCount - 1);
    EXPECT_GT(grid->matrixView()->horizontalScrollBar()->value(), 0) << "the cursor is scrolled into view";
}

TEST_F(BoundGridTest, TheQuestionGuardsClicksAndKeysWhileTheSettingIsOn)
{
    ScriptedQuestions questions;
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    setLine(grid, 1, 0);
    // With the setting off, no question is asked and column 2 writes 3.
    click(grid->matrixCanvas(), cellCentre(grid->geometry(), 2, 1));
    EXPECT_EQ(questions.asked, 0) << "the setting is off";
    EXPECT_EQ(lineValue(grid, 1), 3);

    setPatchConfirmation(true);
    questions.answer = false;
    // With the setting on and the answer no, the click and the Space key each ask, and neither one
    // writes. The question goes through the service, so no modal dialog is counted and tracking
    // stays on.
    click(grid->matrixCanvas(), cellCentre(grid->geometry(), 5, 1));
    sendKey(grid, Qt::Key_Space);
    EXPECT_EQ(questions.asked, 2);
    EXPECT_EQ(lineValue(grid, 1), 3);
    EXPECT_EQ(questions.lastQuestion, QStringLiteral("Change Patch?"));
    EXPECT_EQ(questions.lastCaption, api->mainCaption());
    EXPECT_EQ(api->modalDialogCount(), 0);
    EXPECT_TRUE(grid->matrixCanvas()->isTracking());

    questions.answer = true;
    // Answering yes lets the same click write 6 for column 5.
    click(grid->matrixCanvas(), cellCentre(grid->geometry(), 5, 1));
    EXPECT_EQ(lineValue(grid, 1), 6);
}

TEST_F(BoundGridTest, SpaceWithoutAColumnCursorStillAsksAndChangesNothing)
{
    ScriptedQuestions questions;
    setPatchConfirmation(true);
    CPatchMatrix* grid = makeGrid(kInsertInGrid);
    bind();
    // The insert-input grid starts with no column cursor (-1). Space still asks the question, but
    // it has no cell to toggle.
    ASSERT_EQ(grid->geometry().cursorColumn, -1);
    const int before = lineValue(grid, 0);
    sendKey(grid, Qt::Key_Space);
    EXPECT_EQ(questions.asked, 1);
    EXPECT_EQ(lineValue(grid, 0), before);
}

TEST_F(BoundGridTest, ClearingThePatchAlwaysAsksAndNoKeepsEveryValue)
{
    ScriptedQuestions questions;
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    for (int n : {0, 47, 95})
        setLine(grid, n, n + 1);
    questions.answer = false;
    grid->clearPatch();
    EXPECT_EQ(questions.asked, 1);
    for (int n : {0, 47, 95})
        EXPECT_EQ(lineValue(grid, n), n + 1);
    questions.answer = true;
    grid->clearPatch();
    for (int n : {0, 47, 95})
        EXPECT_EQ(lineValue(grid, n), 0);
    EXPECT_TRUE(consoleLineReaches(grid, 95, 0));
    EXPECT_EQ(api->modalDialogCount(), 0);
}

TEST_F(BoundGridTest, ACursorBeyondTheLastColumnNamesNoCell)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    window.show();
    bind();
    // The column titles are cut to four columns, 0 to 3. A pointer 20 pixels past column 3 puts
    // the cursor on column 4, which names no cell, so Space writes nothing.
    grid->setColTitles(QStringLiteral("AD IN;4;NUM"));
    setLine(grid, 1, 0);
    const MatrixGeometry& g = grid->geometry();
    CMatrixCanvas* canvas = grid->matrixCanvas();
    const QPoint beyond = canvas->mapToGlobal(QPoint(g.columnRight(3) + 20, g.rowTop(1) + 3));
    canvas->trackPointer(beyond);
    EXPECT_EQ(g.cursorColumn, 4);
    EXPECT_EQ(g.cursorRow, 1);
    sendKey(grid, Qt::Key_Space);
    EXPECT_EQ(lineValue(grid, 1), 0);
}

TEST_F(BoundGridTest, APointerRestingAfterAKeyMoveLeavesTheCursorWhereTheKeysPutIt)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    window.show();
    bind();
    const MatrixGeometry& g = grid->geometry();
    CMatrixCanvas* canvas = grid->matrixCanvas();
    const QPoint pointer = canvas->mapToGlobal(cellCentre(g, 2, 2));
    // The pointer puts the cursor on (2, 2), and two Down keys take it to (2, 4). A pointer move
    // of two pixels each way leaves the cursor there, while a move of three pixels to the right
    // takes it back under the pointer.
    canvas->trackPointer(pointer);
    EXPECT_EQ(QPoint(g.cursorColumn, g.cursorRow), QPoint(2, 2));
    sendKey(grid, Qt::Key_Down);
    sendKey(grid, Qt::Key_Down);
    canvas->trackPointer(pointer + QPoint(2, -2));
    EXPECT_EQ(QPoint(g.cursorColumn, g.cursorRow), QPoint(2, 4));
    canvas->trackPointer(pointer + QPoint(3, 0));
    EXPECT_EQ(QPoint(g.cursorColumn, g.cursorRow), QPoint(2, 2)) << "a larger move takes the cursor back";
    canvas->setTimerEnable(false);
    EXPECT_FALSE(canvas->isTracking());
}

TEST_F(BoundGridTest, TheInsertPairSharesTheRowCursorAndOnlyTheGridInUseShowsAColumn)
{
    auto* page = new QWidget(&window);
    page->resize(700, 520);
    CPatchMatrix* outputs = makeGrid(kInsertOutGrid, page);
    CPatchMatrix* inputs = makeGrid(kInsertInGrid, page);
    // The two grids share their row cursor through lineCursorMoveSignal, wired both ways.
    // insertPartner links them only once they are bound.
    QObject::connect(outputs, &CPatchMatrix::lineCursorMoveSignal, inputs, &CPatchMatrix::moveVerticalCursor);
    QObject::connect(inputs, &CPatchMatrix::lineCursorMoveSignal, outputs, &CPatchMatrix::moveVerticalCursor);
    bind();
    ASSERT_EQ(outputs->insertPartner(), inputs);
    ASSERT_EQ(inputs->insertPartner(), outputs);
    EXPECT_EQ(inputs->geometry().cursorColumn, -1);

    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(inputs, &focusIn);
    // Focus restores the remembered column, 0 at first. Right moves it to 1 before the focus goes.
    EXPECT_EQ(inputs->geometry().cursorColumn, 0) << "the focus restores the remembered column";
    EXPECT_EQ(outputs->geometry().cursorColumn, -1);
    sendKey(inputs, Qt::Key_Right);
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(inputs, &focusOut);

    QCoreApplication::sendEvent(outputs, &focusIn);
    // Two Down keys on the output grid move the input grid to row 2 as well. The input grid hides
    // its column and keeps 1 as savedColumn until it gets the focus again.
    sendKey(outputs, Qt::Key_Down);
    sendKey(outputs, Qt::Key_Down);
    EXPECT_EQ(inputs->geometry().cursorRow, 2);
    EXPECT_EQ(inputs->geometry().cursorColumn, -1);
    EXPECT_EQ(inputs->geometry().savedColumn, 1);
    QCoreApplication::sendEvent(inputs, &focusIn);
    EXPECT_EQ(inputs->geometry().cursorColumn, 1);
    EXPECT_EQ(outputs->geometry().cursorColumn, -1);

    // Switching tracking on either grid's canvas switches it for both grids.
    outputs->matrixCanvas()->setTimerEnable(false);
    EXPECT_FALSE(inputs->matrixCanvas()->isTracking()) << "tracking switches for both";
    inputs->matrixCanvas()->setTimerEnable(true);
    EXPECT_TRUE(outputs->matrixCanvas()->isTracking());
}

TEST_F(BoundGridTest, AnAnchoredGridFollowsItsParentAndAResizeTrimsTheView)
{
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 600, 400);
    CPatchMatrix* grid = makeGrid(kInputGrid, page);
    window.show();
    grid->move(2, 50);
    grid->setAnchorMarginRight(1);
    grid->setAnchorMarginBottom(1);
    grid->setAnchor(true);
    // The anchored size is the parent size minus the margin minus the grid's position: 600 - 1 - 2
    // = 597 wide and 400 - 1 - 50 = 349 high. A parent resize is followed.
    EXPECT_EQ(grid->size(), QSize(600 - 1 - 2, 400 - 1 - 50));
    page->resize(640, 480);
    EXPECT_EQ(grid->size(), QSize(640 - 1 - 2, 480 - 1 - 50));
    // Before binding, the view is 3 pixels narrower and 2 pixels shorter than it is after binding.
    EXPECT_EQ(grid->matrixView()->size(), QSize(grid->width() - 164 - 3, grid->height() - 134 - 2));
    bind();
    EXPECT_EQ(grid->matrixView()->size(), QSize(grid->width() - 164, grid->height() - 134));
}

TEST_F(BoundGridTest, TableIdsOfZeroOrLessEmptyTheGridAndTheSameIdLoadsOnce)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    bind();
    ASSERT_FALSE(grid->geometry().blankCells.isEmpty());
    // A made-up blank cell at (999, 999) acts as a marker. Setting the same matrix id again keeps
    // it, which shows the table was not reloaded.
    grid->geometry().blankCells.append(QPoint(999, 999));
    grid->setMatrixTableId(161);
    EXPECT_TRUE(grid->geometry().blankCells.contains(QPoint(999, 999))) << "the same id does not reload";
    // An id of 0 empties the blank cells, the lines and the masks. A negative id leaves the grid
    // just as empty, and row title ids behave the same way.
    grid->setMatrixTableId(0);
    EXPECT_TRUE(grid->geometry().blankCells.isEmpty());
    EXPECT_EQ(grid->matrixCanvas()->lineTable().lineCount(), 0);
    EXPECT_TRUE(grid->matrixCanvas()->lineTable().masks().isEmpty());
    grid->setMatrixTableId(-4);
    EXPECT_EQ(grid->matrixCanvas()->lineTable().lineCount(), 0);
    grid->setRowTitlesTableId(0);
    EXPECT_TRUE(grid->rowTitles().isEmpty());
    EXPECT_EQ(grid->rowTitleCanvas()->titleCount(), 0);
    grid->setRowTitlesTableId(-1);
    EXPECT_EQ(grid->rowTitleCanvas()->titleCount(), 0);
}

TEST_F(BoundGridTest, StoreAndRestoreCarryTheValueOfTheNamedLine)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    setLine(grid, 7, 12);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Both streams use the same Qt_3_3 version so the stored bytes read back as written. The
        // key carries the line number shifted left by 16.
        out.setVersion(QDataStream::Qt_3_3);
        grid->storeValue(&out, UInt32(7) << 16);
    }
    setLine(grid, 7, 3);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_3_3);
    grid->restoreValue(&in, UInt32(7) << 16);
    EXPECT_EQ(lineValue(grid, 7), 12);
    // The reset is compared against the default value of the grid's own element, parameter and
    // channel.
    grid->resetToDefault(UInt32(7) << 16);
    EXPECT_EQ(lineValue(grid, 7), api->defaultValue(grid->elementIndex(), grid->parameter(), grid->channel()));
}

} // namespace
