#pragma once

#include "widgets/controls/buttons/on_off_button_images.h"

// A round strip button divided into press sections around its centre: two (upper and lower half)
// or four (top, left, bottom, right) as btnStyle says. A press inside the diamond of half the
// width around the centre shows the strip's picture of its section (1-4) and, completed as a
// click, reports the section with buttonChanged. Hovering over the circle is reported with
// mouseOn, and with four sections every move reports the axis under the pointer (changeDirt 1 for
// top and bottom, 2 for left and right).
class CCircleButton : public COnOffButtonImages {
    Q_OBJECT
    Q_PROPERTY(int btnStyle READ btnStyle WRITE setBtnStyle)

public:
    explicit CCircleButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~CCircleButton() override;

    int btnStyle() const { return m_style; }
    // The section of the last press; 0 outside.
    int section() const { return m_section; }
    bool isHovering() const { return m_hovering; }

    // The section of a point for a style; 0 outside the diamond of half the width around the
    // centre, or for a style other than 2 and 4.
    static int sectionAt(const QSize& size, const QPoint& point, int style);

public Q_SLOTS:
    void setBtnStyle(int style) { m_style = style; }
    void process_bridge() {}
    void handleMouseEnter();

Q_SIGNALS:
    void buttonChanged(int section);
    void mouseOn(bool on);
    void changeDirt(int axis);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_style = 2;
    int m_section = 0;
    bool m_hovering = false;
};
