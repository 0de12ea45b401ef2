#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QStringList>

#include <optional>

class CHardwareWidget;
class CPopupItem;

// The pop-up value chooser: a flat button that shows the text of one bound parameter's value and,
// pressed, opens a grid of every choice (CPopupItem); choosing a cell writes its value.
//
// Entries and values. Entry n shows label n; its value is n until removeMenuEntry builds the entry
// map, which keeps the values of the remaining entries. The labels come from the form (";"-separated)
// or from a value-text table (tableId), read once per setting of the id (the id is then negative).
//
// confirmKind (set by the window) chooses what a choice asks first: plain patch questions (100-399,
// 600-999), the effect outputs (400 + 10 * unit + output) and the insert out (500) with the names of
// what is patched now, the surround mode (1000), or nothing; 2000 makes the chooser a channel chooser
// that changes the window's channel tracker. An attached tracker (setHardwareWidget) makes the
// chooser show and change the tracker's channel instead of a parameter.
//
// A refresh shows the memory's value without writing it back. A disabled chooser shows "---" and
// ignores selections. User-interface thread; a refresh from another thread is posted.
class CPopup : public QPushButton, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString labels READ labels WRITE setLabels)
    Q_PROPERTY(int columnsCount READ columnsCount WRITE setColumnsCount)
    Q_PROPERTY(QSize labelSize READ labelSize WRITE setLabelSize)
    Q_PROPERTY(int cellMargin READ cellMargin WRITE setCellMargin)
    Q_PROPERTY(int cellSpacing READ cellSpacing WRITE setCellSpacing)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QColor buttonTextColor READ buttonTextColor WRITE setButtonTextColor)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // The confirmation kinds the windows set.
    static constexpr int kFirstPatchChooser = 100;
    static constexpr int kFirstEffectOutChooser = 400;
    static constexpr int kLastEffectOutChooser = 499;
    static constexpr int kInsertOutChooser = 500;
    static constexpr int kSurroundModeChooser = 1000;
    static constexpr int kChannelChooser = 2000;

    explicit CPopup(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPopup() override;

    QString labels() const { return m_labels.join(QLatin1Char(';')); }
    const QStringList& labelList() const { return m_labels; }
    int columnsCount() const { return m_columns; }
    QSize labelSize() const { return m_labelSize; }
    int cellMargin() const { return m_cellMargin; }
    int cellSpacing() const { return m_cellSpacing; }
    int tableId() const { return m_tableId; }
    QColor buttonTextColor() const { return m_textColor; }
    int selection() const { return m_selection; }
    int confirmKind() const { return m_confirmKind; }
    void setConfirmKind(int kind) { m_confirmKind = kind; }
    int userIndex() const { return m_userIndex; }
    void setUserIndex(int index) { m_userIndex = index; }
    CPopupItem* grid() const;
    CHardwareWidget* hardwareWidget() const;
    const QPixmap& buttonPicture() const { return m_picture; }

    // The value of entry n: entry 0's value for an n outside the entries.
    int valueOfEntry(int n) const;
    // The entry of a value: through the entry map when there is one (-1 when absent), else the value.
    int entryOfValue(int value) const;
    // Label n, or label 0 for an n outside the labels (empty without labels).
    QString labelOfEntry(int n) const;
    void clearEntryMap() { m_entryMap.reset(); }
    // Makes the chooser show and change the tracker's channel; null detaches.
    void setHardwareWidget(CHardwareWidget* tracker);
    // Announces the table id and, for a positive one with a memory API, reads the labels from it.
    void loadTableLabels();

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setLabels(const QString& text);
    void setColumnsCount(int columns) { m_columns = columns; }
    void setLabelSize(const QSize& size) { m_labelSize = size; }
    void setCellMargin(int margin) { m_cellMargin = margin; }
    void setCellSpacing(int spacing) { m_cellSpacing = spacing; }
    // Selects entry n and writes its value (or changes the attached tracker's channel).
    void setSelection(int n);
    // Shows the entry of value v without writing or signalling.
    void setSelectText(int value);
    void updateErasePixmapBridge();
    void setTableId(int kind) { m_tableId = kind; }
    void setButtonTextColor(const QColor& colour);
    // Opens the grid (an open one is deleted first).
    void dynamicPopup();
    void removeMenuEntry(int n);

Q_SIGNALS:
    void selectionChanged(int entry);
    void selectionChanged(int entry, CPopup* chooser);
    void updateTableId(int kind);
    void closePopup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button's picture: its background and the text in buttonTextColor, without a bevel.
    void updateErasePixmap();
    void refreshPicture();

    QPointer<CPopupItem> m_grid;
    QStringList m_labels;
    std::optional<QList<int>> m_entryMap;
    int m_columns = 12;
    QSize m_labelSize{37, 16};
    int m_cellMargin = 3;
    int m_cellSpacing = 1;
    int m_tableId = 0;
    int m_selection = -1;
    QPointer<CHardwareWidget> m_tracker;
    int m_userIndex = 0;
    int m_confirmKind = 0;
    QColor m_textColor{165, 207, 211};
    QPixmap m_picture;
    // What m_picture was drawn from: it is drawn again only when one of these changes.
    struct PictureSource {
        QSize size;
        QString text;
        QColor textColor;
        QColor paper;
        QFont font;
        bool operator==(const PictureSource&) const = default;
    };
    PictureSource m_pictureSource;
};
