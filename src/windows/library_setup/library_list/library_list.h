#pragma once

#include "windows/library_setup/operators/lib_operator_basic.h"
#include "windows/library_setup/operators/library_operator_owner.h"

#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QSemaphore>
#include <QString>

#include <memory>
#include <vector>

class CLibTitleEdit;
class CLibraryListDocument;
class CPopup;
class LibraryDiskData;
class QDrag;
class QMimeData;
class QTimer;
class TMemAPIBasic;

namespace NS_Utilities {
class IShellDialogs;
}

// One library list of the Library window: the rows of one library kind, either the console's library
// (console mode) or the window's library document (file mode). The list owns the operator of its
// kind and mode and runs the window's commands on its selected rows (store, recall, clear, protect,
// undo) with the checks that guard them and their messages; it edits titles in place on a second
// click, edits the patch links of scene rows through a chooser, and moves entries by drag and drop
// between the two lists of its window (copy, Shift-swap) and inside itself (move between rows).
//
// Rows paint from a copy of their entry's title, state and links that the list reloads whenever the
// operator announces a change (or reloadRows is called), so painting never touches the memory.
//
// Every command takes the list's one-slot operation guard only when it is free at once: a command
// that arrives while another runs (behind one of its message boxes, or a drop during a command) does
// nothing. Message boxes and questions go through the shell's dialogs service, counted as modal
// dialogs of the memory API; no lock of the memory API is held while one is open.
//
// User-interface thread only.
class CLibraryList : public QListWidget, public ILibraryOperatorOwner {
    Q_OBJECT
    Q_PROPERTY(int rowNumber READ rowNumber WRITE setRowNumber)
    Q_PROPERTY(int indexWidth READ indexWidth WRITE setIndexWidth)
    Q_PROPERTY(QPixmap triMarkImg READ triMarkImg WRITE setTriMarkImg)
    Q_PROPERTY(QPixmap crossMarkImg READ crossMarkImg WRITE setCrossMarkImg)
    Q_PROPERTY(int indexOrigin READ indexOrigin WRITE setIndexOrigin)

public:
    // The state of a row's entry, tested in this order: no data, damaged, read-only, protected,
    // writable. A damaged entry holds data that cannot be used (a library file entry that failed its
    // checks): it can be overwritten or cleared, and every other use of it is refused with
    // kMsgDamaged.
    enum ERowStatus : int {
        kRowNoData = 0,
        kRowWritable = 1,
        kRowProtected = 2,
        kRowReadOnly = 3,
        kRowDamaged = 4,
    };
    // The texts of showLibraryError.
    enum EMessage : int {
        kMsgReadOnly = 0,
        kMsgEmpty = 1,
        kMsgProtected = 2,
        kMsgReadOnlyOrProtected = 3,
        kMsgEmptyOrReadOnly = 4,
        kMsgDifferentKinds = 5,
        kMsgNoGate = 6,
        kMsgNoComp = 7,
        kMsgEffectUnavailable = 8,
        kMsgMultipleSwap = 9,
        kMsgSeparatedRows = 10,
        kMsgNoCapacity = 11,
        kMsgNothingToStore = 12,
        kMsgDamaged = 13,
        kMessageCount = 14,
        kNoMessage = -1,
    };
    enum EStoreKind : bool {
        kOtherOperation = false,
        kStoreOperation = true,
    };
    // The patch-link columns of scene rows, in viewport x.
    static constexpr int kInputLinkX = 258;
    static constexpr int kOutputLinkX = 298;
    static constexpr int kTitleLength = 16;
    // A drag starts once the pointer has moved this far from the press in x or in y.
    static constexpr int kDragDistance = 3;

    // What a row paints.
    struct RowView {
        QString title;
        int status = kRowNoData;
        int inputLink = 0;
        int outputLink = 0;
    };
    // Where a drop would land while a drag is over the list.
    struct DragState {
        bool pressed = false;
        QPoint pressPosition;
        bool dropFromSelf = false;
        bool swapMode = false;
        bool insertMode = false;
        int markerRow = -1;
        bool markerShown = false;
        bool previousInsertMode = false;
        int previousMarkerRow = -1;
    };

    // Text n of the message table; empty outside 0-13.
    static QString libraryErrorText(int n);
    // The text number of an operator result; kNoMessage for success and for codes without a text.
    static int errorMessageIndex(int result, EStoreKind store);
    // Set from a drag entering any list until it ends.
    static bool isDragActive() { return s_dragActive; }

    explicit CLibraryList(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLibraryList() override;

    // ---- Properties -------------------------------------------------------------------------------

    int rowNumber() const override { return count(); }
    void setRowNumber(int rows);
    int indexWidth() const { return m_indexWidth; }
    void setIndexWidth(int width);
    QPixmap triMarkImg() const { return m_triMark; }
    void setTriMarkImg(const QPixmap& picture);
    QPixmap crossMarkImg() const { return m_crossMark; }
    void setCrossMarkImg(const QPixmap& picture);
    int indexOrigin() const { return m_indexOrigin; }
    void setIndexOrigin(int origin);

    // ---- Set-up by the window -----------------------------------------------------------------------

    void setMemoryAPI(TMemAPIBasic* api);
    TMemAPIBasic* memoryAPI() const { return m_api; }
    void setDiskData(LibraryDiskData* document);
    void setPartnerList(CLibraryList* partner) { m_partner = partner; }
    CLibraryList* partnerList() const { return m_partner; }
    // Replaces the operator by the one of the kind and the current mode (none for a kind without a
    // library), re-reads every row and ends a title edit.
    void setLibraryKind(int kind);
    int libraryKind() const { return m_kind; }
    bool isInternalMode() const { return m_internalMode; }
    bool patchLinkShow() const { return m_patchLinkShow; }
    CLibOperatorBasic* libraryOperator() const { return m_operator.get(); }
    CLibraryListDocument* document() const { return m_document.get(); }
    // The questions and messages; null restores the toolkit's.
    void setDialogs(NS_Utilities::IShellDialogs* dialogs);
    NS_Utilities::IShellDialogs& dialogs() const;

    // ---- ILibraryOperatorOwner --------------------------------------------------------------------

    CLibOperatorBasic* partnerOperator() const override;
    void openEffectEditor(bool dedicatedOnly, int unit) override;

    // ---- Commands -----------------------------------------------------------------------------------

    void storeSelection(int ignored);
    void recallRow(int row, int marks);
    void clearSelectedEntries();
    void protectSelectedEntries(bool on);
    void undoLast();

    // ---- Selection tests (with their messages) -------------------------------------------------------

    bool selectionWritable();
    bool selectionHasData();
    bool selectionReadOnly();
    bool selectionProtected();
    // False, with kMsgDamaged, when a selected row is damaged; else true.
    bool selectionUsable();
    int selectedCount() const;
    bool checkSingleSelection();
    // The selected rows in row order.
    QList<quint16> selectedRowList() const;

    // ---- Rows ---------------------------------------------------------------------------------------

    bool rowHasData(int row);
    int rowStatus(int row);
    QString titleOfRow(int row);
    void setRowTitle(int row, const QString& text);
    int inputPatchLink(int row);
    int outputPatchLink(int row);
    // What the row paints (an empty view outside the rows).
    const RowView& rowView(int row) const;
    // Reads every row's view again and repaints.
    void reloadRows();
    const DragState& dragState() const { return m_drag; }
    // The clicked row: the row last pressed or released on.
    int clickedRow() const { return m_clickedRow; }

    // Shows text n as a critical message; nothing outside 0-13.
    void showLibraryError(int n);
    // Offers to save the file side's document; true when the caller must not go on.
    bool querySaveLibrary(bool noCancel);

    CLibTitleEdit* titleEditor() const { return m_titleEdit; }
    CPopup* patchChooser() const { return m_patchChooser; }
    bool isPatchChooserForOutput() const { return m_chooserForOutput; }

    // One step of the drag tracking: marker from the last drag position, then the auto-scroll from
    // the pointer. The list's 50 ms timer runs it while a drag is active.
    void trackDrag();

public Q_SLOTS:
    void editCREnter();
    void editFocusOut();
    void patchSelected(int link);
    void closedPatchPopup();
    void setPatchLinkShow(bool on);
    void setInternalMode(bool on);
    void redrawLibrary(int row);
    void updateSelection(int row, int count);
    void newSession();
    void eraseCurrentDocument();
    void dirtyDocument(int index);

Q_SIGNALS:
    void getFocus(bool focused);
    void titleChange(const QString& name);
    void protectChanged();
    // Painted with the focus and a selection inside the console panel: the first selected row's
    // protect state, for the window's PROTECT button.
    void protectStateShown(bool on);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The list's drag of its selection; also where the view's own drag start leads.
    void startDrag(Qt::DropActions supportedActions) override;

    // The operator of a kind and mode; null for a kind without a library.
    virtual std::unique_ptr<CLibOperatorBasic> createOperator(int kind, bool internalMode);
    // Runs the drag to its end; the toolkit's drag loop by default.
    virtual void execDrag(QDrag* drag);

private:
    // Takes the list's one-slot guard only when it is free at once, and gives it back at the end.
    class OperationGuard {
    public:
        explicit OperationGuard(QSemaphore& guard)
            : m_guard(guard)
            , m_taken(guard.tryAcquire())
        {
        }
        ~OperationGuard()
        {
            if (m_taken) {
                m_guard.release();
            }
        }
        OperationGuard(const OperationGuard&) = delete;
        OperationGuard& operator=(const OperationGuard&) = delete;
        explicit operator bool() const { return m_taken; }

    private:
        QSemaphore& m_guard;
        bool m_taken;
    };

    void startTitleEdit(int row);
    void placeTitleEditor();
    void pressOnLinkColumn(const QPoint& position);
    bool checkCurrentTarget();
    void reloadRow(int row);
    int entryOfRow(int row) const;
    bool askYes(const QString& text);
    int rowAt(const QPoint& position) const;
    QRect rowRect(int row) const;
    void repaintRow(int row);
    bool acceptsDragFrom(const QObject* source, const QPoint& position) const;
    static CLibraryList* dragSource(const QMimeData* data);
    void clearMarker();
    void hideMarker();
    void copyOrSwapDrop(int row);
    void moveDrop();
    bool dropHandsOnDamaged(CLibraryList& source, const QList<quint16>& sourceRows, int row);
    int performDrop(CLibraryList* source, const QList<quint16>& entries, int sourceEntry, int destination);
    void autoScroll(const QPoint& globalPosition);

    static bool s_dragActive;

    std::unique_ptr<CLibOperatorBasic> m_operator;
    std::unique_ptr<CLibraryListDocument> m_document;
    TMemAPIBasic* m_api = nullptr;
    QPointer<LibraryDiskData> m_diskData;
    QPointer<CLibraryList> m_partner;
    NS_Utilities::IShellDialogs* m_dialogs = nullptr;
    int m_kind = -1;
    bool m_internalMode = true;
    bool m_patchLinkShow = false;
    int m_indexWidth = 20;
    int m_indexOrigin = 1;
    QPixmap m_triMark;
    QPixmap m_crossMark;
    std::vector<RowView> m_rows;
    int m_clickedRow = -1;
    int m_lastReleasedRow = -1;
    bool m_pressedOnViewport = false;
    CLibTitleEdit* m_titleEdit = nullptr;
    CPopup* m_patchChooser = nullptr;
    bool m_chooserForOutput = false;
    QSemaphore m_guard{1};
    DragState m_drag;
    QPoint m_dragPosition;
    QTimer* m_trackTimer = nullptr;
};
