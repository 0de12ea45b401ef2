#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <memory>

class TParentEater;

// The painted background of the patch editor and the library window: a main area (area 1) and,
// optionally, a narrow area 2 of 56 columns at the right edge with switch recesses, between metal
// bands at the top (8 rows) and bottom (9 rows). With alignClient it fills its parent and follows
// its resizes. A left click announces itself (the library window ends a title edit with it).
class CDecorationPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor area1BGColor READ area1BGColor WRITE setArea1BGColor)
    Q_PROPERTY(QColor area2BGColor READ area2BGColor WRITE setArea2BGColor)
    Q_PROPERTY(bool area2visible READ area2visible WRITE setArea2visible)
    Q_PROPERTY(bool alignClient READ alignClient WRITE setAlignClient)
    Q_PROPERTY(bool storeSwVisible READ storeSwVisible WRITE setStoreSwVisible)

public:
    static constexpr int kArea2Width = 56;
    static constexpr int kTopBand = 8;
    static constexpr int kBottomBand = 9;

    explicit CDecorationPanel(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDecorationPanel() override;

    QColor area1BGColor() const { return m_area1; }
    QColor area2BGColor() const { return m_area2; }
    bool area2visible() const { return m_area2Visible; }
    bool alignClient() const { return m_alignClient; }
    bool storeSwVisible() const { return m_storeSwVisible; }
    // The tops of the switch recesses drawn in area 2 (x = width - 54).
    QList<int> recessRows() const;

    virtual void setArea1BGColor(const QColor& colour);
    virtual void setArea2BGColor(const QColor& colour);
    virtual void setArea2visible(bool on);
    virtual void setAlignClient(bool on);

public Q_SLOTS:
    virtual void setStoreSwVisible(bool on);
    void setStoreSwVisible(int on) { setStoreSwVisible(on != 0); }
    virtual void setStoreSwHidden(bool hidden) { setStoreSwVisible(!hidden); }

Q_SIGNALS:
    void mousePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintArea2(QPainter& painter);
    const QPixmap& picture(QPixmap& slot, QPixmap (*draw)());

    bool m_alignClient = false;
    QColor m_area1{0x52, 0x5D, 0x73};
    QColor m_area2{0x7B, 0x79, 0x7B};
    bool m_area2Visible = true;
    // Read only while area 2 is shown; the windows that show it set it first. Shown by default.
    bool m_storeSwVisible = true;
    std::unique_ptr<TParentEater> m_eater;
    QPixmap m_topTile;
    QPixmap m_bottomTile;
    QPixmap m_recess;
    QPixmap m_topCorner;
    QPixmap m_bottomCorner;
};
