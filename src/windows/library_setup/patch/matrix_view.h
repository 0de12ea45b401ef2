#pragma once

#include <QScrollArea>

struct MatrixGeometry;

// The scroll view of a patch grid: it holds the grid canvas and tells the grid's title canvases where
// the contents stand, so that they scroll with the cells.
class CMatrixView : public QScrollArea {
    Q_OBJECT

public:
    CMatrixView(MatrixGeometry* geometry, QWidget* parent, const char* name);

    // The mode of a scroll bar: 0 Auto, 1 AlwaysOff, 2 AlwaysOn; false for other values.
    static bool scrollBarPolicy(int mode, Qt::ScrollBarPolicy* policy);

public Q_SLOTS:
    // Emits contentsXMoving(x), then contentsYMoving(y).
    void contentsXYMoving(int x, int y);

Q_SIGNALS:
    void contentsMoving(int x, int y);
    void contentsXMoving(int x);
    void contentsYMoving(int y);

protected:
    // A resized viewport resizes the title frames to match it.
    bool viewportEvent(QEvent* event) override;

private:
    void contentsMoved();

    MatrixGeometry* m_geometry;
};
