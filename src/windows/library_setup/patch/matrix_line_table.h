#pragma once

#include "windows/library_setup/patch/matrix_geometry.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

class TMemAPIBasic;

// One run of destination lines of a patch grid: channelCount channels of paramsPerChannel parameters
// each, starting at (element, firstParameter, firstChannel).
struct MatrixCanvasElement {
    int lineCount = 0;
    int firstChannel = 0;
    int channelCount = 0;
    int element = -1;
    int firstParameter = -1;
    int paramsPerChannel = 1;
};

// One TRANS area: display cells shifted along the source axis by offset.
struct MatrixCanvasOffset {
    QRect rect;
    int offset = 0;
};

// The parameter of one destination line; valid only when the line table covers the line with a
// parameter that the memory API knows.
struct MatrixLine {
    int element = -1;
    int parameter = -1;
    int channel = -1;
    bool isValid() const { return element >= 0 && parameter >= 0 && channel >= 0; }
};

// What a patch grid's descriptor table says: which console parameter each destination line is, and
// the areas that hide (MASK), blank out (BLANK) or shift (TRANS) sources on the display.
//
//   MASK;x;y;width;height          sources of the rectangle's source range are not shown for its
//                                  destinations; the sources after them move up
//   BLANK;x;y;width;height         display cells that are no source: crossed out, never connected
//   TRANS;x;y;width;height;offset  display cells shifted along the source axis
//   firstChannel;channelCount;address;argument;paramsPerChannel
//                                  one run of lines; "%1" in the address takes the argument when
//                                  paramsPerChannel is above 0
//
// Rectangles count columns along x and rows along y; the destination range of a rectangle is its
// column range when the columns are the destinations, else its row range.
class MatrixLineTable {
public:
    // Reads the descriptor lines; lines with too few fields are skipped, and a run whose address
    // names no parameter gives lines without a parameter. Without a memory API no address resolves.
    static MatrixLineTable parse(const QStringList& lines, const TMemAPIBasic* api);

    const QList<MatrixCanvasElement>& elements() const { return m_elements; }
    const QList<QRect>& masks() const { return m_masks; }
    const QList<QRect>& blanks() const { return m_blanks; }
    const QList<MatrixCanvasOffset>& shifts() const { return m_shifts; }

    // Every cell of the BLANK areas, area by area, row by row.
    QList<QPoint> blankCells() const;
    // The number of lines the runs cover.
    int lineCount() const;
    // The parameter of line n; invalid for a negative line, one beyond the last run or one of a run
    // without a parameter.
    MatrixLine line(int n) const;

    // The display position along the source axis of source index value on destination d; -1 when the
    // source is not shown there.
    int valueToDisplay(int destination, int value, MatrixGeometry::ConnectDirection direction) const;
    // The source index that display position p of destination d selects.
    int displayToValue(int destination, int position, MatrixGeometry::ConnectDirection direction) const;

private:
    void parseLine(const QString& text, const TMemAPIBasic* api);

    QList<MatrixCanvasElement> m_elements;
    QList<QRect> m_masks;
    QList<QRect> m_blanks;
    QList<MatrixCanvasOffset> m_shifts;
};
