#pragma once

#include "windows/library_setup/patch/title_canvas.h"

// The row titles of a patch grid: a first column with label and number ("CH1", "Surr Ls") and a
// second with the console's name. A click on a name moves the grid's cursor to the row and opens
// the name editor there.
class CRowTitleCanvas : public CTitleCanvas {
    Q_OBJECT

public:
    CRowTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name);

    // The text of the first title column of row n: the group's label followed by its index text.
    QString rowLabel(int n) const;

    QColor title1FGColor() const { return m_title1FG; }
    QColor title1BGColor() const { return m_title1BG; }
    QColor title2FGColor() const { return m_title2FG; }
    QColor title2BGColor() const { return m_title2BG; }
    void setTitle1FGColor(const QColor& colour);
    void setTitle1BGColor(const QColor& colour);
    void setTitle2FGColor(const QColor& colour);
    void setTitle2BGColor(const QColor& colour);
    // Repaints the highlight of the cursor row where it was and where it is now.
    void moveHighlight(int from, int to);

public Q_SLOTS:
    // Follows the grid's vertical scroll position; an open editor is cancelled.
    void sltVerScroll(int y);

protected:
    void paintTitles(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintRows(QPainter& painter) const;
    void paintHighlight(QPainter& painter, int row) const;
    QRect highlightArea(int row) const;

    QColor m_title1FG{0xC6, 0x82, 0x00};
    QColor m_title1BG{0x18, 0x1C, 0x21};
    QColor m_title2FG{0xA5, 0xD3, 0xDE};
    QColor m_title2BG{0x31, 0x30, 0x73};
};
