#pragma once

#include "link/notifiers/mem_proxy.h"
#include "windows/library_setup/patch/matrix_geometry.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class CColTitleCanvas;
class CColTitleView;
class CMatrixCanvas;
class CMatrixView;
class CRowTitleCanvas;
class CRowTitleView;
class TPatchEater;

// A memory-bound patch grid: one axis lists destinations (patch parameters of the console), the other
// their sources; a ball shows the source each destination is connected to. A click on a cell, or Space
// or Return on the cursor cell, connects that source, and doing so on the connected cell disconnects
// it.
//
// The grid is a composite: the cell canvas in a scroll view, the column and row title canvases in
// their clipping frames, and the corner painted by the grid itself. What it shows comes from three
// text tables of the memory API (column titles, row titles, destination lines). The grid's own named
// address makes it and its canvases active; the lines it edits come from the line table.
//
// The grids named "cPatchMatrix3" and "cPatchMatrix4" are the insert pair: siblings side by side that
// share the row cursor, pass the focus to each other with Tab and switch pointer tracking together.
class CPatchMatrix : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int rowTitlesTableId READ rowTitlesTableId WRITE setRowTitlesTableId)
    Q_PROPERTY(int colTitlesTableId READ colTitlesTableId WRITE setColTitlesTableId)
    Q_PROPERTY(int matrixTableId READ matrixTableId WRITE setMatrixTableId)
    Q_PROPERTY(QString rowTitles READ rowTitles WRITE setRowTitles)
    Q_PROPERTY(QString colTitles READ colTitles WRITE setColTitles)
    Q_PROPERTY(QPixmap ballImg READ ballImg WRITE setBallImg)
    Q_PROPERTY(ConnectDirection signalDirection READ signalDirection WRITE setSignalDirection)
    Q_PROPERTY(QColor colTitleFGColor READ colTitleFGColor WRITE setColTitleFGColor)
    Q_PROPERTY(QColor colTitleBGColor READ colTitleBGColor WRITE setColTitleBGColor)
    Q_PROPERTY(QColor rowTitle1BGColor READ rowTitle1BGColor WRITE setRowTitle1BGColor)
    Q_PROPERTY(QColor rowTitle1FGColor READ rowTitle1FGColor WRITE setRowTitle1FGColor)
    Q_PROPERTY(QColor rowTitle2BGColor READ rowTitle2BGColor WRITE setRowTitle2BGColor)
    Q_PROPERTY(QColor rowTitle2FGColor READ rowTitle2FGColor WRITE setRowTitle2FGColor)
    Q_PROPERTY(int cellSize READ cellSize WRITE setCellSize)
    Q_PROPERTY(int colTitleHeight READ colTitleHeight WRITE setColTitleHeight)
    Q_PROPERTY(int rowTitle1Width READ rowTitle1Width WRITE setRowTitle1Width)
    Q_PROPERTY(int rowTitle2Width READ rowTitle2Width WRITE setRowTitle2Width)
    Q_PROPERTY(ScrollBarSwMode vScrollBarSw READ vScrollBarSw WRITE setVScrollBarSw)
    Q_PROPERTY(ScrollBarSwMode hScrollBarSw READ hScrollBarSw WRITE setHScrollBarSw)
    Q_PROPERTY(bool anchor READ anchor WRITE setAnchor)
    Q_PROPERTY(int anchorMarginRight READ anchorMarginRight WRITE setAnchorMarginRight)
    Q_PROPERTY(int anchorMarginBottom READ anchorMarginBottom WRITE setAnchorMarginBottom)
    Q_PROPERTY(int m_OutputPatch READ outputPatch WRITE setOutputPatch)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum ConnectDirection : int { RowToCol = 0, ColToRow = 1, OneToOne = 2 };
    Q_ENUM(ConnectDirection)
    enum ScrollBarSwMode : int { Auto = 0, AlwaysOff = 1, AlwaysOn = 2 };
    Q_ENUM(ScrollBarSwMode)

    // When the "Change Patch?" question is asked.
    enum EAsk : int {
        kAskWhenSet, // when the editor setting PatchConfirmation is on; tracking pauses meanwhile
        kAskAlways,  // always (clearing the whole patch)
    };

    explicit CPatchMatrix(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPatchMatrix() override;

    int rowTitlesTableId() const;
    int colTitlesTableId() const;
    int matrixTableId() const;
    QString rowTitles() const;
    QString colTitles() const;
    QPixmap ballImg() const;
    ConnectDirection signalDirection() const { return ConnectDirection(m_geometry->signalDirection); }
    QColor colTitleFGColor() const;
    QColor colTitleBGColor() const;
    QColor rowTitle1BGColor() const;
    QColor rowTitle1FGColor() const;
    QColor rowTitle2BGColor() const;
    QColor rowTitle2FGColor() const;
    int cellSize() const { return m_geometry->cellSize; }
    int colTitleHeight() const { return m_geometry->colTitleHeight; }
    int rowTitle1Width() const { return m_geometry->rowTitle1Width; }
    int rowTitle2Width() const { return m_geometry->rowTitle2Width; }
    ScrollBarSwMode vScrollBarSw() const;
    ScrollBarSwMode hScrollBarSw() const;
    bool anchor() const { return m_anchor; }
    int anchorMarginRight() const { return m_anchorMarginRight; }
    int anchorMarginBottom() const { return m_anchorMarginBottom; }
    int outputPatch() const { return m_outputPatch; }
    void setOutputPatch(int number) { m_outputPatch = number; }

    virtual void setColTitles(const QString& text);
    virtual void setBallImg(const QPixmap& picture);
    virtual void setSignalDirection(ConnectDirection direction);
    virtual void setColTitleFGColor(const QColor& colour);
    virtual void setColTitleBGColor(const QColor& colour);
    virtual void setRowTitle1BGColor(const QColor& colour);
    virtual void setRowTitle1FGColor(const QColor& colour);
    virtual void setRowTitle2BGColor(const QColor& colour);
    virtual void setRowTitle2FGColor(const QColor& colour);
    virtual void setCellSize(int size);
    virtual void setColTitleHeight(int height);
    virtual void setRowTitle1Width(int width);
    virtual void setRowTitle2Width(int width);
    virtual void setVScrollBarSw(ScrollBarSwMode mode);
    virtual void setHScrollBarSw(ScrollBarSwMode mode);
    virtual void setAnchor(bool on);
    virtual void setAnchorMarginRight(int margin);
    virtual void setAnchorMarginBottom(int margin);

    // The parts of the grid.
    MatrixGeometry& geometry() const { return *m_geometry; }
    CMatrixView* matrixView() const { return m_view; }
    CMatrixCanvas* matrixCanvas() const { return m_canvas; }
    CColTitleCanvas* colTitleCanvas() const { return m_colCanvas; }
    CRowTitleCanvas* rowTitleCanvas() const { return m_rowCanvas; }
    CColTitleView* colTitleView() const { return m_colView; }
    CRowTitleView* rowTitleView() const { return m_rowView; }

    // Whether the grid is one of the insert pair, and its sibling of the other name (null when none).
    bool isInsertPairGrid() const;
    CPatchMatrix* insertPartner() const;

    // Asks "Change Patch?" (modal, No being the default); true on Yes, and at once when the question
    // is only asked with the setting on and the setting is off. False without a memory API.
    bool confirmChange(QWidget* parent, EAsk ask);

    // Sizes the grid to its parent, keeping the anchor margins.
    void fitToParent();
    // Sizes the title frames to the scroll view's viewport.
    void fitTitleFramesToViewport();

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address);
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

    // Disconnects every destination after asking "Change Patch?".
    void clearPatch();
    void handlePairModeChange(int pairBank1, int pairBank2);
    void setRowTitlesTableId(int id);
    void setColTitlesTableId(int id);
    void setMatrixTableId(int id);
    // Opens (or raises) the Library window on its Input Patch or Output Patch tab.
    void openInPatchLib();
    void openOutPatchLib();
    void setRowTitles(const QString& text);
    void setVScroll(int y);
    void setHScroll(int x);
    void vScrollForInternal(int y) { emit vScrollSignal(y); }
    void hScrollForInternal(int x) { emit hScrollSignal(x); }
    // Writes value to the grid's own parameter, unless the grid is being refreshed or bound.
    void matrixChanged(int ignored, int value);
    void moveVerticalCursor(int row);
    void emitLineCursorMoveSignal(int row) { emit lineCursorMoveSignal(row); }
    void h_vc(int ignored);

Q_SIGNALS:
    void vScrollSignal(int y);
    void hScrollSignal(int x);
    void lineCursorMoveSignal(int row);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layoutColTitles();
    void layoutRowTitles();
    void layoutGrid();
    void countLines();
    void layoutAll();
    // Resizes the scroll view to the grid less the title areas.
    void fitViewToGrid();
    void toggleCursorCell();
    void moveCursorByKey(int key);
    static void setScrollBarMode(QWidget* view, Qt::Orientation orientation, ScrollBarSwMode mode);

    std::unique_ptr<MatrixGeometry> m_geometry;
    TPatchEater* m_eater;
    CColTitleView* m_colView;
    CColTitleCanvas* m_colCanvas;
    CRowTitleView* m_rowView;
    CRowTitleCanvas* m_rowCanvas;
    CMatrixView* m_view;
    CMatrixCanvas* m_canvas;
    bool m_anchor = false;
    int m_anchorMarginRight = 10;
    int m_anchorMarginBottom = 10;
    int m_outputPatch = 1;
};
