#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QRect>

// The open list of a CComboBoxImages: a pop-up window under the box with one row per item, drawn as
// text in the host's dot font ("km/h", "m/sec", "mph"). The row under the mouse, or moved to with
// the arrow keys, is highlighted; the current item is marked. A left click or Return takes a row:
// the list announces it (changed), hides and gives the box the focus. Escape, or a right click
// outside every row, closes it without a choice.
class ComboPopup : public QFrame {
    Q_OBJECT

public:
    static constexpr int kTexts = 3;

    explicit ComboPopup(QWidget* parent = nullptr);
    ~ComboPopup() override;

    // The list texts.
    static QString itemText(int item);

    void setItemImage(const QPixmap& picture) { m_picture = picture; }
    int currentItem() const { return m_current; }
    void setCurrentItem(int item) { m_current = item; }
    int highlightedItem() const { return m_highlighted; }
    QWidget* box() const { return m_box; }
    // The number of items a picture holds for a box height: (picture height / 2) / box height, at most 3.
    static int itemCount(const QPixmap& picture, int boxHeight);
    // Opens under the box.
    void popupUnder(QWidget* box);
    // Takes the highlighted (or pressed) row: the current item, the box repainted, changed(), the list
    // hidden and the box focused.
    void takeItem(int item);

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The item whose hit area holds a point, -1 for none.
    int itemAt(const QPoint& point) const;
    void drawItems(QPainter& painter, bool withHighlight) const;

    QPixmap m_picture;
    QRect m_boxRect{QPoint(0, 0), QPoint(-1, -1)};
    int m_highlighted = -1;
    int m_current = -1;
    int m_underMouse = -1;
    bool m_showHighlight = true;
    QPointer<QWidget> m_box;
};
