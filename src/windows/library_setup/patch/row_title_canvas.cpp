/*
 * Paints the two row-title columns of a patch grid into CTitleCanvas's off-screen picture: the
 * label column, the name column, their separator lines and an XOR highlight on the cursor row. A
 * click in the name column moves the grid's cursor to that row and opens the name editor there.
 * Vertical scrolling moves the canvas inside its frame and cancels any open edit.
 */
#include "windows/library_setup/patch/row_title_canvas.h"

#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/patch_matrix.h"

#include <QMouseEvent>
#include <QPainter>

CRowTitleCanvas::CRowTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name)
    : CTitleCanvas(geometry, parent, name)
{
    setNumDefaultKind(0);
}

QString CRowTitleCanvas::rowLabel(int n) const
{
    // A row outside the titles gives an invalid position and so an empty label.
    const MatrixTitlePosition at = titles().position(n);
    if (!at.isValid()) {
        return QString();
    }
    const MatrixTitleElement& group = titles().groups()[at.group];
    // The label is the group's label followed by the index text, which depends on the pair-bank
    // settings in the geometry.
    return group.label + indexText(group, at.index);
}

void CRowTitleCanvas::setTitle1FGColor(const QColor& colour)
{
    m_title1FG = colour;
    update();
}

void CRowTitleCanvas::setTitle1BGColor(const QColor& colour)
{
    m_title1BG = colour;
    update();
}

void CRowTitleCanvas::setTitle2FGColor(const QColor& colour)
{
    m_title2FG = colour;
    update();
}

void CRowTitleCanvas::setTitle2BGColor(const QColor& colour)
{
    m_title2BG = colour;
    update();
}

void CRowTitleCanvas::paintTitles(QPainter& painter)
{
    const MatrixGeometry& g = geometry();
    const int w1 = g.rowTitle1Width;
    const int w2 = g.rowTitle2Width;
    painter.fillRect(rect(), palette().color(backgroundRole()));
    // Column 1 starts at x=1 and column 2 at w1+2, which leaves one-pixel gaps for the vertical
    // lines drawn below.
    painter.fillRect(QRect(1, 0, w1, height()), m_title1BG);
    painter.fillRect(QRect(w1 + 2, 0, w2, height()), m_title2BG);
    painter.setPen(palette().color(foregroundRole()));
    // Lines at 0 and w1+1 frame column 1, and the double line at w1+w2+2 and w1+w2+3 closes column
    // 2; with w1=40 and w2=80 they fall at x=0, 41, 122 and 123.
    for (int x : {0, w1 + 1, w1 + w2 + 2, w1 + w2 + 3}) {
        painter.drawLine(x, 0, x, height());
    }
    paintRows(painter);
    // The highlight is painted last, so its XOR acts on the finished rows.
    paintHighlight(painter, g.cursorRow);
}

void CRowTitleCanvas::paintRows(QPainter& painter) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    const int w1 = g.rowTitle1Width;
    const int w2 = g.rowTitle2Width;
    const int count = titleCount();
    const QPen line(palette().color(foregroundRole()));
    for (int row = 0; row < count; ++row) {
        const int top = g.rowTop(row);
        painter.setPen(m_title1FG);
        painter.drawText(QRect(1, top, w1, c), Qt::AlignCenter, rowLabel(row));
        painter.setPen(m_title2FG);
        painter.drawText(QRect(w1 + 2, top, w2, c), Qt::AlignCenter, titleName(row));
        painter.setPen(line);
        const int y = g.rowBottom(row);
        // Rows 3, 7, 11 and so on get a four-pixel separator instead of two, which groups the rows
        // in fours.
        const int lines = row % 4 == 3 ? 4 : 2;
        for (int k = 0; k < lines; ++k) {
            painter.drawLine(0, y + k, width(), y + k);
        }
    }
}

void CRowTitleCanvas::paintHighlight(QPainter& painter, int row) const
{
    const MatrixGeometry& g = geometry();
    const int top = g.rowTop(row);
    // The XOR source is the background XOR kHighlightXor, so a background pixel becomes exactly
    // kHighlightXor in both columns, while text pixels keep a colour of their own.
    xorBox(painter, QRect(1, top, g.rowTitle1Width, g.cellSize), m_title1BG);
    xorBox(painter, QRect(g.rowTitle1Width + 2, top, g.rowTitle2Width, g.cellSize), m_title2BG);
}

QRect CRowTitleCanvas::highlightArea(int row) const
{
    const MatrixGeometry& g = geometry();
    // The width w1+w2+1, starting at x=1, spans both highlight boxes and the gap between them, up
    // to x=w1+w2+2.
    return QRect(1, g.rowTop(row), g.rowTitle1Width + g.rowTitle2Width + 1, g.cellSize);
}

void CRowTitleCanvas::moveHighlight(int from, int to)
{
    // The old row must repaint as well, or its XOR box would stay on screen.
    update(highlightArea(from));
    update(highlightArea(to));
}

void CRowTitleCanvas::mousePressEvent(QMouseEvent* event)
{
    const MatrixGeometry& g = geometry();
    const int w1 = g.rowTitle1Width;
    const QPoint at = event->position().toPoint();
    // y() is negative once the canvas is scrolled, so the band from -y() to frameHeight-y() is the
    // part of the canvas that is shown.
    const int frameHeight = parentWidget() != nullptr ? parentWidget()->height() : height();
    // Accepts x from w1+3 to w1+w2+3, which is the name column and the double line to its right.
    const bool inNames = w1 + 2 < at.x() && at.x() < w1 + g.rowTitle2Width + 4;
    const bool visible = -y() < at.y() && at.y() < frameHeight - y();
    if (inNames && visible) {
        const int row = g.rowAt(at.y());
        // Without an owner, only the editor opens and the grid's cursor stays where it is.
        if (g.owner != nullptr) {
            g.owner->matrixCanvas()->moveCursorToRow(row);
        }
        editTitle(row, QPoint(w1 + 2, g.rowTop(row)));
    }
    QWidget::mousePressEvent(event);
}

void CRowTitleCanvas::sltVerScroll(int y)
{
    // Moving only on a real change keeps an open editor alive when the same scroll position is
    // reported again.
    if (pos() != QPoint(0, -y)) {
        move(0, -y);
        cancelEditedTitle();
    }
}
