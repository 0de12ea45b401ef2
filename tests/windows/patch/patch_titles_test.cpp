// The titles of the patch grid bound to the memory API with the console emulator behind it: pair
// numbering, names read live (trimmed, per channel pair where the console stores them so) and the
// popup editor that writes them back.
#include "widgets/chrome/name_editor.h"
#include "windows/library_setup/patch/col_title_canvas.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/pop_up_title_dlg.h"
#include "windows/library_setup/patch/row_title_canvas.h"

#include "patch_fixture.h"

namespace patch_titles_test {

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

// The memory addresses of the input channel names and the stereo output names, which writeName,
// memoryName, consoleValue and address take as they stand.
constexpr const char* kInputName = "00kInputChannelName/kChannelNameLong1";
constexpr const char* kStereoOutName = "00kStereoOutModuleName/kStOutModuleNameLong1";
// Every name fills sixteen one-byte slots, so a shorter name is padded with blanks: "ABCDE" is
// followed by 11 blanks to make 16.
constexpr int kNameLength = 16;
// BUS 8, AUX 12 and MATRIX 8 rows come before the stereo outputs in the output grid's rows.
constexpr int kFirstStereoRow = 28;
// The two stereo rows, 28 (STEREO-L) and 29 (STEREO-R), come first, so the surround rows run from
// 30 to 39 of the 40 output rows, with "Surr Ls" at 32 and "CR R" at 39.
constexpr int kFirstSurroundRow = 30;

// Reads and writes names byte by byte in the memory API, and drives the popup editor of the row
// title canvas the way the user does.
class TitleTest : public PatchGridTest {
protected:
    // Pads the name with blanks up to kNameLength and writes one byte per index; bytes past the
    // sixteenth are never written, so a longer name is cut.
    void writeName(const char* address, int channel, const QByteArray& name)
    {
        for (int i = 0; i < kNameLength; ++i)
            setMemory(address, channel, i < name.size() ? name[i] : ' ', i);
    }
    // Returns all sixteen bytes, padding included, so expected values must carry their trailing
    // blanks.
    QByteArray memoryName(const char* address, int channel) const
    {
        QByteArray name;
        for (int i = 0; i < kNameLength; ++i)
            name.append(char(memoryValue(address, channel, i)));
        return name;
    }
    // Opens the editor on a row's name.
    void clickRowName(CPatchMatrix* grid, int row)
    {
        // Aims 10 px past rowTitle1Width, into the name column and past the label column (a click
        // in the label column does nothing), and 4 px below the row's top edge.
        const MatrixGeometry& g = grid->geometry();
        click(grid->rowTitleCanvas(), QPoint(g.rowTitle1Width + 10, g.rowTop(row) + 4));
    }
    void pressOnEditor(CPatchMatrix* grid, int key)
    {
        // sendEvent delivers the key to the editor at once, without needing the editor to have
        // focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->rowTitleCanvas()->popup()->editor(), &press);
    }
};

// Once paired, the rows alternate between channel n and channel n+24: rows 0 to 3 show CH1, CH25,
// CH2, CH26. Rows 48 and 49 show CH49 and CH50.
TEST_F(TitleTest, PairedInputsNumberTheirRowsByPairs)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    CRowTitleCanvas* rows = grid->rowTitleCanvas();
    EXPECT_EQ(rows->rowLabel(1), QStringLiteral("CH2"));
    grid->handlePairModeChange(1, 0);
    QStringList labels;
    for (int row : {0, 1, 2, 3, 48, 49})
        labels << rows->rowLabel(row);
    EXPECT_EQ(labels, QStringList({"CH1", "CH25", "CH2", "CH26", "CH49", "CH50"}));
}

// BUS takes rows 0-7, AUX rows 8-19 and MATRIX rows 20-27, labelled with an L or R per pair
// (MATRIX1L, MATRIX1R). The two stereo rows follow, then ten surround rows: 8 + 12 + 8 + 2 + 10 =
// 40.
TEST_F(TitleTest, TheOutputRowsShowTheirModesAfterTheirLabels)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    bind();
    CRowTitleCanvas* rows = grid->rowTitleCanvas();
    EXPECT_EQ(rows->rowLabel(0), QStringLiteral("BUS1"));
    EXPECT_EQ(rows->rowLabel(20), QStringLiteral("MATRIX1L"));
    EXPECT_EQ(rows->rowLabel(21), QStringLiteral("MATRIX1R"));
    EXPECT_EQ(rows->rowLabel(kFirstStereoRow + 1), QStringLiteral("STEREO-R"));
    EXPECT_EQ(rows->rowLabel(kFirstSurroundRow + 2), QStringLiteral("Surr Ls"));
    EXPECT_EQ(rows->rowLabel(kFirstSurroundRow + 9), QStringLiteral("CR R"));
    EXPECT_EQ(grid->geometry().rowCount, 40);
}

// "ABC" plus 13 blanks shows as "ABC". The editor opens on the trimmed text with all of it
// selected, and Return writes "ABCDE" back as 16 bytes.
TEST_F(TitleTest, ANameShowsWithoutTrailingBlanksAndAnEditWritesSixteenBytes)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    window.show();
    bind();
    writeName(kInputName, 3, QByteArray("ABC") + QByteArray(13, ' '));
    CRowTitleCanvas* rows = grid->rowTitleCanvas();
    // The canvas takes up the new name only later, so the test polls until it shows.
    EXPECT_TRUE(waitUntil([&] { return rows->titleName(3) == QStringLiteral("ABC"); }));

    clickRowName(grid, 3);
    CPopUpTitleDlg* popup = rows->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(grid->geometry().cursorRow, 3);
    EXPECT_EQ(popup->editor()->text(), QStringLiteral("ABC"));
    EXPECT_EQ(popup->editor()->selectedText(), QStringLiteral("ABC"));
    popup->editor()->setText(QStringLiteral("ABCDE"));
    pressOnEditor(grid, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(memoryName(kInputName, 3), QByteArray("ABCDE") + QByteArray(11, ' '));
    // Byte 4 ('E') and byte 15 (a blank) reaching the console emulator show that the whole padded
    // name was sent.
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputName, 3, 15) == ' ' && consoleValue(kInputName, 3, 4) == 'E'; }));
    EXPECT_EQ(rows->titleName(3), QStringLiteral("ABCDE"));
}

// Both Escape and a scroll close the editor. After Escape editedIndex is -1, and neither path
// changes the stored "KICK".
TEST_F(TitleTest, EscapeAndScrollingCloseTheEditorWithoutWriting)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    window.show();
    bind();
    writeName(kInputName, 0, "KICK");
    CRowTitleCanvas* rows = grid->rowTitleCanvas();
    ASSERT_TRUE(waitUntil([&] { return rows->titleName(0) == QStringLiteral("KICK"); }));

    clickRowName(grid, 0);
    ASSERT_TRUE(rows->popup()->isVisible());
    rows->popup()->editor()->setText(QStringLiteral("SNARE"));
    pressOnEditor(grid, Qt::Key_Escape);
    EXPECT_FALSE(rows->popup()->isVisible());
    EXPECT_EQ(rows->editedIndex(), -1);

    clickRowName(grid, 0);
    ASSERT_TRUE(rows->popup()->isVisible());
    rows->popup()->editor()->setText(QStringLiteral("SNARE"));
    rows->sltVerScroll(20);
    EXPECT_FALSE(rows->popup()->isVisible());
    // Calling fixEditedTitle after the scroll proves the scroll dropped the pending "SNARE":
    // memory still holds "KICK" and 12 blanks.
    rows->fixEditedTitle();
    EXPECT_EQ(memoryName(kInputName, 0), QByteArray("KICK") + QByteArray(12, ' '));
}

// Without scrolling, surround row 31 lies below the shown part of the window, so the click falls
// on no row and cursorRow stays 0.
TEST_F(TitleTest, ClicksOutsideTheVisibleRowsAreIgnored)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    window.show();
    bind();
    clickRowName(grid, kFirstSurroundRow + 1);
    EXPECT_EQ(grid->geometry().cursorRow, 0) << "the row lies below the visible part";
}

TEST_F(TitleTest, AClickOnATitleWithoutNamesMovesTheCursorButOpensNoEditor)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    window.show();
    bind();
    // The large scroll value brings the surround rows into view.
    grid->setVScroll(1000);
    clickRowName(grid, kFirstSurroundRow + 1);
    EXPECT_EQ(grid->geometry().cursorRow, kFirstSurroundRow + 1);
    EXPECT_FALSE(grid->rowTitleCanvas()->popup()->isVisible());
    click(grid->rowTitleCanvas(), QPoint(10, grid->geometry().rowTop(kFirstSurroundRow + 3) + 4));
    EXPECT_EQ(grid->geometry().cursorRow, kFirstSurroundRow + 1) << "the label column does nothing";

    const MatrixGeometry& g = grid->geometry();
    // A y of cellSize + 8 lies below the label band at the top of the column titles, on the name
    // part of column 5. cancelEditedTitle closes that popup before the next click.
    click(grid->colTitleCanvas(), QPoint(g.columnLeft(5) + 3, g.cellSize + 8));
    EXPECT_EQ(g.cursorColumn, 5);
    EXPECT_TRUE(grid->colTitleCanvas()->popup()->isVisible()) << "slot outputs have names";
    grid->colTitleCanvas()->cancelEditedTitle();
    click(grid->colTitleCanvas(), QPoint(g.columnLeft(6) + 3, 4));
    EXPECT_EQ(g.cursorColumn, 5) << "the label band does nothing";
}

TEST_F(TitleTest, ANameChangedOnTheConsoleShowsInTheTitles)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    bind();
    // The name's bytes sit at consecutive parameters starting at parameter, so byte i of "VOX"
    // goes to parameter + i on channel 9.
    const auto [element, parameter] = address(kInputName);
    for (int i = 0; i < 3; ++i)
        cable.console.setParameter(element, parameter + i, 9, "VOX"[i]);
    ASSERT_TRUE(cable.console.reportParameterRun(element, 9));
    // Only the first three bytes are set, so only the start of the name is checked.
    EXPECT_TRUE(waitUntil([&] { return grid->rowTitleCanvas()->titleName(9).startsWith(QStringLiteral("VOX")); }));
}

// Rows 28 and 29 both show the name stored at channel 0 of kStereoOutName. An edit opened from row
// 29 writes back to that same channel, padded to 16 bytes.
TEST_F(TitleTest, StereoOutputsShowAndEditOneNameForTheirPair)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    window.show();
    bind();
    writeName(kStereoOutName, 0, "MAIN");
    grid->setVScroll(1000);
    CRowTitleCanvas* rows = grid->rowTitleCanvas();
    ASSERT_TRUE(waitUntil([&] { return rows->titleName(kFirstStereoRow) == QStringLiteral("MAIN"); }));
    EXPECT_EQ(rows->titleName(kFirstStereoRow + 1), QStringLiteral("MAIN"));
    clickRowName(grid, kFirstStereoRow + 1);
    rows->popup()->editor()->setText(QStringLiteral("PA"));
    rows->fixEditedTitle();
    EXPECT_EQ(memoryName(kStereoOutName, 0), QByteArray("PA") + QByteArray(14, ' '));
    EXPECT_EQ(rows->titleName(kFirstStereoRow), QStringLiteral("PA"));
}

// Without a memory API the row titles keep no names, titleName gives a null string, and the table
// id is kept. clearPatch and openInPatchLib only have to return.
TEST_F(TitleTest, WithoutAMemoryAPITitlesStayAsTheyWereAndNothingIsRead)
{
    CPatchMatrix grid(nullptr, "grid");
    grid.setRowTitles(QStringLiteral("CH;4;NUM;00;FEkInputChannelName/kChannelNameLong1;16;1"));
    grid.setRowTitlesTableId(140);
    EXPECT_EQ(grid.rowTitleCanvas()->titleCount(), 0);
    EXPECT_TRUE(grid.rowTitleCanvas()->titleName(0).isNull());
    EXPECT_EQ(grid.rowTitlesTableId(), 140);
    grid.clearPatch();
    grid.openInPatchLib();
}

} // namespace

} // namespace patch_titles_test
