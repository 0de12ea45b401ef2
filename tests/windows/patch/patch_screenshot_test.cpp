// Pictures of the patch grids as the Patch Editor shows them, with a few connections and names, for a
// person to look at; the pixel checks find the balls, the cursor and the blank cells where they belong.
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/matrix_view.h"

#include "patch_fixture.h"

namespace patch_screenshot_test {

using namespace PatchTest;

namespace {

// Addresses that writeName fills: each channel slot holds a name of up to 16 characters for the
// grid's titles to draw.
constexpr const char* kInputName = "00kInputChannelName/kChannelNameLong1";
constexpr const char* kPortName = "00kSetupPortNameAD/kNameADLong1";
const QColor kCursorGreen(0, 255, 0);
const QColor kBlankGrey(190, 190, 190);

class GridPictureTest : public PatchGridTest {
protected:
    // Clearing the style sheet lets the palette and font set here take effect, so each picture is
    // drawn with the same window colour and dot font.
    GridPictureTest()
    {
        window.setStyleSheet(QString());
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(170, 170, 170));
        window.setPalette(palette);
        QFont font(QStringLiteral("Ostrel Dot Font 1"));
        font.setPointSize(8);
        window.setFont(font);
    }
    void writeName(const char* address, int channel, const QByteArray& name)
    {
        // Always writes 16 bytes, one per index: "KICK" becomes K, I, C, K and twelve spaces, and
        // a longer name is cut after its sixteenth byte.
        for (int i = 0; i < 16; ++i)
            setMemory(address, channel, i < name.size() ? name[i] : ' ', i);
    }
    void setLine(CPatchMatrix* grid, int n, int value)
    {
        // Writes the value to the element, parameter and channel behind line n of the canvas,
        // under all marks; the tests drain the cable before taking a picture.
        const MatrixLine line = grid->matrixCanvas()->line(n);
        api->setValue(line.element, line.parameter, line.channel, value, api->allMarks(), 1);
    }
    // The position of a cell's centre in the grid's picture.
    QPoint inPicture(CPatchMatrix* grid, int column, int row) const
    {
        // Averages the cell's edges, so column 0 (0 to 13) gives x 6, then maps from the canvas to
        // the grid because the picture is of the whole grid, title areas included.
        const MatrixGeometry& g = grid->geometry();
        const QPoint centre((g.columnLeft(column) + g.columnRight(column)) / 2, (g.rowTop(row) + g.rowBottom(row)) / 2);
        return grid->matrixCanvas()->mapTo(grid, centre);
    }
};

TEST_F(GridPictureTest, TheInputGrid)
{
    CPatchMatrix* grid = makeGrid(kInputGrid);
    grid->setBallImg(NS_Utilities::loadPixmap(QStringLiteral("patchballblue.png")));
    window.show();
    bind();
    for (int channel = 0; channel < 6; ++channel)
        setLine(grid, channel, channel + 1);
    setLine(grid, 6, 25);
    writeName(kInputName, 0, "KICK");
    writeName(kInputName, 1, "SNARE");
    writeName(kInputName, 2, "HI-HAT");
    writeName(kPortName, 0, "MIC 1");
    writeName(kPortName, 1, "MIC 2");
    // Drained before the cursor moves and the picture is taken, so the memory writes and names
    // reach the grid first.
    ASSERT_TRUE(cable.drain(*api));
    grid->matrixCanvas()->moveCursorToRow(2);
    grid->matrixCanvas()->moveCursorToColumn(4);
    const Screenshot shot = Screenshot::of(*grid, QStringLiteral("patch_grid"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), grid->size());
    const QPoint ball = inPicture(grid, 3, 3);
    // The blue ball should leave a colour within 120 of pure blue in the 7 by 7 box at cell (3,
    // 3); the cell below must show none within 60.
    EXPECT_TRUE(shot.hasColourNear(QColor(0, 0, 255), 120, QRect(ball - QPoint(3, 3), QSize(7, 7))));
    const QPoint empty = inPicture(grid, 3, 4);
    EXPECT_FALSE(shot.hasColourNear(QColor(0, 0, 255), 60, QRect(empty - QPoint(2, 2), QSize(5, 5))));
    // Row 2 is the cursor row set above; the green is looked for in a 13 by 13 box at column 10 of
    // that row.
    EXPECT_TRUE(shot.hasColourNear(kCursorGreen, 10, QRect(inPicture(grid, 10, 2) - QPoint(6, 6), QSize(13, 13))));
    // The box starts at x 0 and y 134, under the 134-pixel column title area and inside the
    // 164-pixel row title area, where the written names add colours.
    EXPECT_GT(shot.distinctColours(QRect(0, 134, 164, 60)), 4) << "row titles with names";
}

TEST_F(GridPictureTest, TheOutputGridWithItsBlankCells)
{
    CPatchMatrix* grid = makeGrid(kOutputGrid);
    grid->setBallImg(NS_Utilities::loadPixmap(QStringLiteral("patchballred.png")));
    window.show();
    bind();
    setLine(grid, 0, 1);
    setLine(grid, 1, 2);
    setLine(grid, 2, 157);
    ASSERT_TRUE(cable.drain(*api));
    // Scrolls far right and down, then drains again so the grid redraws before the picture.
    grid->setHScroll(1100);
    grid->setVScroll(1000);
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(*grid, QStringLiteral("patch_grid_output"));
    ASSERT_TRUE(shot.saved());
    const QPoint blank = inPicture(grid, 104, 32);
    // Cell (104, 32) should be kBlankGrey within 4, in the 5 by 5 box ending at its centre.
    EXPECT_TRUE(shot.hasColourNear(kBlankGrey, 4, QRect(blank - QPoint(4, 4), QSize(5, 5))));
    grid->setHScroll(0);
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot start = Screenshot::of(*grid, QStringLiteral("patch_grid_output_start"));
    const QPoint ball = inPicture(grid, 2, 30);
    EXPECT_TRUE(start.hasColourNear(QColor(255, 0, 0), 120, QRect(ball - QPoint(3, 3), QSize(7, 7))));
}

} // namespace

} // namespace patch_screenshot_test
