/*
 * Paints and handles the column-title strip of a patch grid, which is moved sideways to follow the
 * grid's scroll. paintTitles fills the background, then draws the band lines, the group labels
 * with each column's number, the rotated names and finally the cursor column's highlight, read
 * from the shared geometry. A click in the number or name band moves the matrix canvas cursor to
 * that column and opens the name editor. Scrolling moves the canvas and cancels any open edit.
 */
#include "windows/library_setup/patch/col_title_canvas.h"

#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/patch_matrix.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

CColTitleCanvas::CColTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name)
    : CTitleCanvas(geometry, parent, name)
{
}

void CColTitleCanvas::setFGColor(const QColor& colour)
{
    m_fgColor = colour;
    update();
}

void CColTitleCanvas::setBGColor(const QColor& colour)
{
    m_bgColor = colour;
    update();
}

void CColTitleCanvas::paintTitles(QPainter& painter)
{
    painter.fillRect(rect(), m_bgColor);
    paintBands(painter);
    paintGroups(painter);
    paintNames(painter);
    if (geometry().cursorColumn != -1) {
        paintHighlight(painter, geometry().cursorColumn);
    }
}

void CColTitleCanvas::paintBands(QPainter& painter) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    const int right = g.allColumnsWidth();
    painter.setPen(palette().color(foregroundRole()));
    // Double lines at the top, under the label band, under the number band and under the name
    // band: with cell size 20 and title height 60 they fall at y 0, 22, 44 and 106.
    for (int y : {0, c + 2, 2 * c + 4, g.colTitleHeight + 2 * c + 6}) {
        painter.drawLine(0, y, right, y);
        painter.drawLine(0, y + 1, right, y + 1);
    }
}

void CColTitleCanvas::paintGroups(QPainter& painter) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    // Column separators run from the number band down past the names: with c=20 and title height
    // 60, from y 24 to 108.
    const int bottom = g.colTitleHeight + 2 * c + 8;
    const QPen line(palette().color(foregroundRole()));
    int column = 0;
    for (const MatrixTitleElement& group : titles().groups()) {
        const int first = column;
        // column carries on from the previous group, so a group's j-th cell is at the grid column
        // after all earlier groups.
        for (int j = 0; j < group.count; ++j, ++column) {
            // Only "LR" shows its side texts here; every other group shows numbers.
            MatrixTitleElement numbering = group;
            if (group.mode != MatrixTitleElement::LR) {
                numbering.mode = MatrixTitleElement::Number;
            }
            const QString text = indexText(numbering, j);
            painter.setPen(m_fgColor);
            painter.drawText(QRect(g.columnLeft(column), c + 4, c, c), Qt::AlignCenter, text);
            painter.setPen(line);
            const int x = g.columnRight(column);
            painter.drawLine(x, c + 4, x, bottom);
            // Every second column of a group has a doubled separator.
            if (j % 2 == 1) {
                painter.drawLine(x + 1, c + 4, x + 1, bottom);
            }
        }
        // An empty group gets no label or closing line; column - 1 would be the previous group's
        // last column.
        if (group.count <= 0) {
            continue;
        }
        const int right = g.columnRight(column - 1);
        painter.setPen(line);
        painter.drawLine(right, 2, right, 2 * c + 4);
        // The closing line is doubled when the columns so far are even in number.
        if (column % 2 == 0) {
            painter.drawLine(right + 1, 2, right + 1, 2 * c + 4);
        }
        const int left = g.columnLeft(first);
        painter.setPen(m_fgColor);
        painter.drawText(QRect(left, 2, right - left, c), Qt::AlignCenter, group.label);
    }
}

void CColTitleCanvas::paintNames(QPainter& painter) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    const int length = g.colTitleHeight;
    const int count = titleCount();
    // Names outside the clip rectangle are skipped, since each one costs an image and a rotation.
    const QRect visible = painter.clipBoundingRect().toAlignedRect();
    for (int column = 0; column < count; ++column) {
        const QString name = titleName(column);
        const int left = g.columnLeft(column);
        if (name.isEmpty() || left > visible.right() || left + c < visible.left()) {
            continue;
        }
        // Bitmap fonts do not turn with the painter: the name is drawn level and the picture turned.
        QImage level(length, c, QImage::Format_ARGB32_Premultiplied);
        level.fill(Qt::transparent);
        {
            QPainter text(&level);
            text.setFont(painter.font());
            text.setPen(m_fgColor);
            text.drawText(level.rect(), Qt::AlignCenter, name);
        }
        // Rotating the title-height by c image by -90 degrees makes it c wide and title-height
        // tall, so the name reads bottom to top in its column, under the number band.
        painter.drawImage(left, 2 * c + 6, level.transformed(QTransform().rotate(-90)));
    }
}

void CColTitleCanvas::paintHighlight(QPainter& painter, int column) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    const int left = g.columnLeft(column);
    xorBox(painter, QRect(left, c + 4, c, c), m_bgColor);
    xorBox(painter, QRect(left, 2 * c + 6, c, g.colTitleHeight), m_bgColor);
}

QRect CColTitleCanvas::highlightArea(int column) const
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    // Spans y c+4 to 2c+6 plus the title height, covering both highlight boxes and the line
    // between them.
    return QRect(g.columnLeft(column), c + 4, c, g.colTitleHeight + c + 2);
}

void CColTitleCanvas::moveHighlight(int from, int to)
{
    if (from == -1) {
        update();
    } else {
        update(highlightArea(from));
    }
    if (to != -1) {
        update(highlightArea(to));
    }
}

void CColTitleCanvas::mousePressEvent(QMouseEvent* event)
{
    const MatrixGeometry& g = geometry();
    const int c = g.cellSize;
    const QPoint at = event->position().toPoint();
    // The canvas is moved left by the scroll offset, so only clicks within the frame count: with
    // x() = -100 and a 300-pixel frame, canvas x from 100 to 400.
    const int frameWidth = parentWidget() != nullptr ? parentWidget()->width() : width();
    const bool visible = -x() < at.x() && at.x() < frameWidth - x();
    // Only the number and name bands react; clicks in the group label band do nothing.
    const bool inBands = c + 4 < at.y() && at.y() < g.colTitleHeight + 2 * c + 8;
    if (visible && inBands) {
        const int column = g.columnAt(at.x());
        if (g.owner != nullptr) {
            g.owner->matrixCanvas()->moveCursorToColumn(column);
        }
        editTitle(column, QPoint(g.columnLeft(column), 2 * c + 6));
    }
    QWidget::mousePressEvent(event);
}

void CColTitleCanvas::sltHorScroll(int x)
{
    // Moving only when the position changes keeps an open editor when the scroll value repeats.
    if (pos() != QPoint(-x, 0)) {
        move(-x, 0);
        cancelEditedTitle();
    }
}
