#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <array>

// The small button that shows one position mark of the room editor: a frame of its vertical
// picture strip (four frames: off 0, on and pressed 1, on 2, off and pressed 3) with one white pixel
// per stored position, the 0-126 field reduced to a 15 x 15 square at (4, 4) whose top edge is the
// front and whose left edge is LR 0.
//
// "On" is the light flag while the button blinks, else the toggle state; "pressed" lasts while the
// left button is held on it. The button keeps up to five positions; a sixth is ignored.
class CPositionMarkButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kPositionCount = 5;

    explicit CPositionMarkButton(QWidget* parent = nullptr, const char* name = nullptr);

    void setImage(const QPixmap& strip);
    const QPixmap& image() const { return m_strip; }
    int nSubImages() const { return m_subImages; }
    void setnSubImages(int count);

    int count() const { return m_count; }
    bool blink() const { return m_blink; }
    bool light() const { return m_light; }
    bool inside() const { return m_inside; }
    // The frame drawn for the current state.
    int frameIndex() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    void clearMark();
    void setMark(int lr, int fr);
    void setBlink(bool on);
    void setLight(bool on);

Q_SIGNALS:
    void mouseEntered(bool inside);

protected:
    virtual void drawButton(QPainter* painter);
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_strip;
    int m_subImages = 4;
    bool m_blink = false;
    bool m_light = false;
    bool m_inside = false;
    int m_count = 0;
    std::array<int, kPositionCount> m_lr{};
    std::array<int, kPositionCount> m_fr{};
};
