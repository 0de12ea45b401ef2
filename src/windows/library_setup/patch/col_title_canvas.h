#pragma once

#include "windows/library_setup/patch/title_canvas.h"

// The column titles of a patch grid: a band of group labels, a band of numbers (or L and R) and a
// band of names read from bottom to top. A click on a number or a name moves the grid's cursor to
// the column and opens the name editor there.
class CColTitleCanvas : public CTitleCanvas {
    Q_OBJECT

public:
    CColTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name);

    QColor fgColor() const { return m_fgColor; }
    QColor bgColor() const { return m_bgColor; }
    void setFGColor(const QColor& colour);
    void setBGColor(const QColor& colour);
    // Repaints the highlight of the cursor column where it was and where it is now; from no column,
    // the whole canvas.
    void moveHighlight(int from, int to);

public Q_SLOTS:
    // Follows the grid's horizontal scroll position; an open editor is cancelled.
    void sltHorScroll(int x);

protected:
    void paintTitles(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBands(QPainter& painter) const;
    void paintGroups(QPainter& painter) const;
    void paintNames(QPainter& painter) const;
    void paintHighlight(QPainter& painter, int column) const;
    QRect highlightArea(int column) const;

    QColor m_fgColor{0xDE, 0xDF, 0xDE};
    QColor m_bgColor{0x39, 0x38, 0x39};
};
