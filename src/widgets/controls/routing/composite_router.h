#pragma once

#include "widgets/controls/routing/composite_control.h"

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <array>
#include <vector>

class CRouterChild;
class CSimpleNotifier;

// A grid of small on/off switches (cells, CRouterChild) in one widget, each bound to its own
// parameter: the stem named address plus the cell prefix with "%1" numbered from 1 (for example
// "FEkInputRouting/" and "kRoutingBus%1" give kRoutingBus1..8).
//
// Each cell is drawn from the on, off or pressed (tracking) picture list of the primary set (the bus
// numbers) or, in a surround mode, of the second set (the surround channel names): the grid watches
// the console's surround mode and its three bus-assignment tables (25 watchers, made at the first
// binding) and redraws once when any of them changes. Which picture a cell shows is worked out when
// something changes; painting only draws it.
//
// The grid binds only through its cells (see CCompositeControl).
class CCompositeRouter : public CCompositeControl {
    Q_OBJECT
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(int numChildren READ numChildren WRITE setNumChildren)
    Q_PROPERTY(int headerSpace READ headerSpace WRITE setHeaderSpace)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(int paddingH READ paddingH WRITE setPaddingH)
    Q_PROPERTY(int paddingV READ paddingV WRITE setPaddingV)
    Q_PROPERTY(int numColumns READ numColumns WRITE setNumColumns)
    Q_PROPERTY(bool selectMode READ selectMode WRITE setSelectMode)
    Q_PROPERTY(bool invertedLogic READ invertedLogic WRITE setInvertedLogic)
    Q_PROPERTY(int boolClipValue READ boolClipValue WRITE setBoolClipValue)
    Q_PROPERTY(int bitMask READ bitMask WRITE setBitMask)
    Q_PROPERTY(int clickDelay READ clickDelay WRITE setClickDelay)
    Q_PROPERTY(QString offImageList READ offImageList WRITE setOffImageList)
    Q_PROPERTY(QString onImageList READ onImageList WRITE setOnImageList)
    Q_PROPERTY(QString trackingImageList READ trackingImageList WRITE setTrackingImageList)
    Q_PROPERTY(QString offImageList2 READ offImageList2 WRITE setOffImageList2)
    Q_PROPERTY(QString onImageList2 READ onImageList2 WRITE setOnImageList2)
    Q_PROPERTY(QString trackingImageList2 READ trackingImageList2 WRITE setTrackingImageList2)
    Q_PROPERTY(QSize childSize READ childSize WRITE setChildSize)
    Q_PROPERTY(QString childNamedAddressPrefix READ childNamedAddressPrefix WRITE setChildNamedAddressPrefix)

public:
    // The picture lists: primary set first, then the second set.
    enum EList : int { kOnList = 0, kOffList = 1, kTrackingList = 2, kSecondSet = 3, kListCount = 6 };

    // Which picture of which set a cell shows.
    struct PictureChoice {
        bool secondSet = false;
        int number = 0;
    };

    static constexpr int kSceneSurroundMode = 19;
    static constexpr int kSetupSurrBusAssign = 219;
    static constexpr int kDefaultClickDelay = 100;

    explicit CCompositeRouter(QWidget* parent = nullptr, const char* name = nullptr);
    ~CCompositeRouter() override;

    // The picture a cell of an index shows in a surround mode (0 stereo, 1 3-1, 2 5.1, 3 6.1) with the
    // bus assignment of its bus (read only where the mode assigns that bus).
    static PictureChoice surroundPicture(int mode, int cellIndex, int assignment);
    // Whether a surround mode assigns the bus of a cell index.
    static bool modeAssigns(int mode, int cellIndex);

    int tableId() const { return m_tableId; }
    int numChildren() const { return m_numChildren; }
    int headerSpace() const { return m_headerSpace; }
    int margin() const { return m_margin; }
    int paddingH() const { return m_paddingH; }
    int paddingV() const { return m_paddingV; }
    int numColumns() const { return m_numColumns; }
    bool selectMode() const { return m_selectMode; }
    bool invertedLogic() const { return m_invertedLogic; }
    int boolClipValue() const { return m_boolClipValue; }
    int bitMask() const { return m_bitMask; }
    int clickDelay() const { return m_clickDelay; }
    QString offImageList() const { return m_names[kOffList].join(QLatin1Char(';')); }
    QString onImageList() const { return m_names[kOnList].join(QLatin1Char(';')); }
    QString trackingImageList() const { return m_names[kTrackingList].join(QLatin1Char(';')); }
    QString offImageList2() const { return m_names[kSecondSet + kOffList].join(QLatin1Char(';')); }
    QString onImageList2() const { return m_names[kSecondSet + kOnList].join(QLatin1Char(';')); }
    QString trackingImageList2() const { return m_names[kSecondSet + kTrackingList].join(QLatin1Char(';')); }
    QSize childSize() const { return m_childSize; }
    QString childNamedAddressPrefix() const { return m_childPrefix; }

    QList<CRouterChild*> cells() const;
    // The first cell whose rectangle holds the point; null when none.
    CRouterChild* hitTest(const QPoint& point) const;
    CRouterChild* pressedCell() const { return m_pressed; }
    // What a cell shows, as last worked out.
    PictureChoice pictureChoice(const CRouterChild& cell) const;
    // The picture a cell shows now (pressed, on or off list of its set); null where it draws an
    // outline instead.
    QPixmap cellPicture(const CRouterChild& cell) const;
    bool hasTrackingPicture(const CRouterChild& cell) const;
    // The 25 watchers, once made (surround mode first).
    QList<CSimpleNotifier*> watchers() const { return m_watchers; }
    // Times the drawing was worked out again.
    int rebuildCount() const { return m_rebuilds; }

    // Works out every cell's picture and updates the grid.
    void rebuildDrawing();

    void applyConnection(int index) override;
    TMemProxy* proxyAt(QMouseEvent* event) override;

public Q_SLOTS:
    void setChildNamedAddressPrefix(const QString& prefix);
    void setNamedAddress(const QString& address) override;
    void setTableId(int kind) { m_tableId = kind; }
    void setNumChildren(int count);
    void setHeaderSpace(int space);
    void setMargin(int margin);
    void setPaddingH(int padding);
    void setPaddingV(int padding);
    void setNumColumns(int columns);
    void setOffImageList(const QString& names) { setList(kOffList, names); }
    void setTrackingImageList(const QString& names) { setList(kTrackingList, names); }
    void setOnImageList(const QString& names) { setList(kOnList, names); }
    void setOffImageList2(const QString& names) { setList(kSecondSet + kOffList, names); }
    void setTrackingImageList2(const QString& names) { setList(kSecondSet + kTrackingList, names); }
    void setOnImageList2(const QString& names) { setList(kSecondSet + kOnList, names); }
    void setSelectMode(bool on) { m_selectMode = on; }
    void setInvertedLogic(bool on) { m_invertedLogic = on; }
    void setBoolClipValue(int value) { m_boolClipValue = value; }
    void setBitMask(int mask) { m_bitMask = mask; }
    void setClickDelay(int milliseconds) { m_clickDelay = milliseconds; }
    void setChildSize(QSize size) { m_childSize = size; }
    // Places the cells row by row and fixes the grid's size.
    void layout();
    void valueChange(int value) override;
    void handle_surroundModeChange(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setList(int list, const QString& names);
    void setIfChanged(int* member, int value, int lowest);
    void createWatchers(int index);
    int surroundMode() const;

    int m_tableId = 5;
    int m_margin = 2;
    int m_headerSpace = 0;
    int m_paddingH = 2;
    int m_paddingV = 2;
    int m_numChildren = 0;
    int m_numColumns = 1;
    CRouterChild* m_pressed = nullptr;
    std::array<QStringList, kListCount> m_names;
    std::array<QList<QPixmap>, kListCount> m_pictures;
    bool m_selectMode = false;
    bool m_invertedLogic = false;
    int m_boolClipValue = 0;
    int m_bitMask = 0;
    int m_clickDelay = kDefaultClickDelay;
    QSize m_childSize{10, 10};
    QString m_childPrefix;
    CSimpleNotifier* m_surroundNotifier = nullptr;
    QList<CSimpleNotifier*> m_watchers;
    std::vector<PictureChoice> m_choices;
    int m_rebuilds = 0;
};
