#pragma once

#include <QList>
#include <QPoint>

class CPatchMatrix;

// The layout of one patch grid, shared by the grid and its canvases: the sizes the grid's properties
// set, the counts of columns and rows, the cursor and the pair modes the titles number by.
//
// Columns are separated by one pixel and, after every odd column, by two; rows by two pixels and,
// after every fourth row, by four. The edge functions give positions in canvas pixels.
struct MatrixGeometry {
    // Which axis holds the destinations: the columns (RowToCol) or the rows (ColToRow, OneToOne).
    enum ConnectDirection : int { RowToCol = 0, ColToRow = 1, OneToOne = 2 };

    CPatchMatrix* owner = nullptr;
    int cellSize = 13;
    int colTitleHeight = 100;
    int rowTitle1Width = 60;
    int rowTitle2Width = 100;
    int columnCount = 0;
    int rowCount = 0;
    // -1: no column cursor.
    int cursorColumn = 0;
    int cursorRow = 0;
    // The cursor column remembered while the grid does not have the keyboard focus.
    int savedColumn = 0;
    ConnectDirection signalDirection = RowToCol;
    // Cells of the BLANK areas: drawn crossed out, never connected.
    QList<QPoint> blankCells;
    // Pair modes of input channels 1-48 and 49-96 (nonzero: paired).
    int pairBank1 = 0;
    int pairBank2 = 0;

    bool columnsAreDestinations() const { return signalDirection == RowToCol; }

    int columnLeft(int column) const;
    int columnRight(int column) const;
    int rowTop(int row) const;
    int rowBottom(int row) const;
    int allColumnsWidth() const;
    int allRowsHeight() const;
    // The first column whose right edge lies beyond x; columnCount when none does.
    int columnAt(int x) const;
    // The first row whose bottom edge lies beyond y; rowCount when none does.
    int rowAt(int y) const;

    int rowTitleAreaWidth() const { return rowTitle1Width + rowTitle2Width + 4; }
    int colTitleAreaHeight() const { return colTitleHeight + 2 * cellSize + 8; }

    bool isBlank(int column, int row) const { return blankCells.contains(QPoint(column, row)); }
};
