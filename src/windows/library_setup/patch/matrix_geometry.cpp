/*
 * Converts column and row indices to canvas pixel edges with the separator gaps included, and
 * pixel positions back to indices by scanning those edges in order.
 */
#include "windows/library_setup/patch/matrix_geometry.h"

int MatrixGeometry::columnLeft(int column) const
{
    if (column == 0) {
        return 0;
    }
    // One pixel per column boundary plus one more after each odd column: with cellSize 13, column
    // 2 starts at 26 + 2 + 1 = 29.
    return column * cellSize + (column / 2) * 2 + (column + 1) / 2;
}

int MatrixGeometry::columnRight(int column) const
{
    if (column == 0) {
        return cellSize;
    }
    return cellSize * (column + 1) + (column / 2) * 2 + (column + 1) / 2;
}

int MatrixGeometry::rowTop(int row) const
{
    // 2 pixels per row within a group of four plus 10 per full group: with cellSize 13, row 4
    // starts at 52 + 0 + 10 = 62.
    return row * cellSize + (row % 4) * 2 + (row / 4) * 10;
}

int MatrixGeometry::rowBottom(int row) const
{
    return (row + 1) * cellSize + (row % 4) * 2 + (row / 4) * 10;
}

int MatrixGeometry::allColumnsWidth() const
{
    return columnCount > 0 ? columnRight(columnCount - 1) : 0;
}

int MatrixGeometry::allRowsHeight() const
{
    return rowCount > 0 ? rowBottom(rowCount - 1) : 0;
}

int MatrixGeometry::columnAt(int x) const
{
    for (int column = 0; column < columnCount; ++column) {
        // A pixel in the gap after a column belongs to the next column: x = 13 gives column 1.
        if (x < columnRight(column)) {
            return column;
        }
    }
    return columnCount;
}

int MatrixGeometry::rowAt(int y) const
{
    for (int row = 0; row < rowCount; ++row) {
        if (y < rowBottom(row)) {
            return row;
        }
    }
    return rowCount;
}
