#pragma once

#include "link/notifiers/mem_proxy.h"
#include "windows/library_setup/patch/matrix_line_table.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

struct MatrixGeometry;
class CPatchMatrix;

// The cell area of a patch grid. It holds the line table that says which console parameter each
// destination line is, maps parameter values to cells and back, paints the cells, the balls and the
// cursor, toggles a cell on a click and lets the cursor follow the mouse.
//
// It observes every parameter of its line table; the sources shown are read at every refresh and
// painting shows the ones read last. Cursor moves change the shared geometry and schedule repaints
// of the canvas and of the highlights of the titles. User-interface thread; process() carries calls
// from other threads there.
class CMatrixCanvas : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kDefaultTrackingInterval = 50;

    CMatrixCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name);
    ~CMatrixCanvas() override;

    // The period of the pointer tracking of canvases made from now on; 0 makes them without the
    // timer (tests drive trackPointer themselves).
    static void setTrackingInterval(int milliseconds);

    QPixmap ballImage() const { return m_ball; }
    void setBallImage(const QPixmap& ball) { m_ball = ball; }

    // Loads the descriptor table when the id differs from the stored one and a memory API is set; the
    // id is always stored. Ids of 0 or less leave everything empty.
    void loadTable(int tableId);
    int tableId() const { return m_tableId; }
    const MatrixLineTable& lineTable() const { return m_table; }

    // The parameter of destination line n.
    MatrixLine line(int n) const { return m_table.line(n); }
    // The source index line n is connected to (the memory's value - 1); -1 when not connected,
    // without a memory API or for a line without a parameter.
    int currentSource(int n) const;
    // Connects line n to a source index (writes index + 1; -1 writes 0), all marks, sent.
    void setLineSource(int n, int index);
    // Connects the source of a cell, or disconnects it when it is connected already; nothing for a
    // blank cell.
    void toggleCell(int column, int row);
    // The source index line n showed at the last refresh.
    int shownSource(int n) const { return n >= 0 && n < m_shownSources.size() ? m_shownSources[n] : -1; }

    // Cursor moves; each repaints the canvas and moves the title highlights.
    void moveCursorBy(int columns, int rows);
    void moveCursorToColumn(int column);
    void moveCursorToRow(int row);
    // Moves the row cursor and removes the column cursor (the partner grid of a pair follows the
    // grid in use).
    void moveVerticalCursor(int row);

    bool isTracking() const { return m_tracking; }
    bool keyboardMoved() const { return m_keyboardMove; }
    // One step of the pointer tracking with the pointer at a global position.
    void trackPointer(const QPoint& global);

    void attach() override;
    void detach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // Switches the pointer tracking; the grids of the insert pair switch together.
    void setTimerEnable(bool on);

Q_SIGNALS:
    // Every accepted click, before its cell is toggled.
    void mousePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CPatchMatrix* grid() const;
    void reloadTable();
    void refreshSources();
    QList<quint32> lineObserverKeys() const;
    // The destination line and source position of a cell.
    void cellToLine(int column, int row, int* destination, int* position) const;
    // Repaints and moves the title highlights from the old cursor to the new one.
    void cursorMoved(int oldColumn, int oldRow, bool announce);
    bool countsAsShown(bool* partnerHadFocus) const;
    void paintCells(QPainter& painter) const;
    void paintBalls(QPainter& painter) const;

    MatrixGeometry* m_geometry;
    QPixmap m_ball;
    MatrixLineTable m_table;
    QList<int> m_shownSources;
    QList<quint32> m_registeredKeys;
    int m_tableId = 0;
    bool m_keyboardMove = false;
    QPoint m_pressedCell{-1, -1};
    bool m_tracking = true;
    int m_timerId = 0;

    static QPoint s_lastPointer;
    static int s_trackingInterval;
};
