#pragma once

#include "widgets/controls/buttons/on_off_button_images.h"

#include <array>

// The small button that shows one position mark of the room editor: an on/off picture button (its
// click delay, triggers and disabledUI are the base's) whose vertical picture strip holds four
// frames (off 0, on and pressed 1, on 2, off and pressed 3), with one white pixel per stored
// position, the 0-126 field reduced to a 15 x 15 square at (4, 4) whose top edge is the front and
// whose left edge is LR 0.
//
// "On" is the light flag while the button blinks, else the toggle state; "pressed" is the base's
// pressed look. The button keeps up to five positions; a sixth is ignored.
class CPositionMarkButton : public COnOffButtonImages {
    Q_OBJECT

public:
    static constexpr int kPositionCount = 5;

    explicit CPositionMarkButton(QWidget* parent = nullptr, const char* name = nullptr);

    int count() const { return m_count; }
    bool blink() const { return m_blink; }
    bool light() const { return m_light; }
    bool inside() const { return m_inside; }
    // The frame drawn for the current state.
    int frameIndex() const;

public Q_SLOTS:
    void clearMark();
    void setMark(int lr, int fr);
    void setBlink(bool on);
    void setLight(bool on);

Q_SIGNALS:
    void mouseEntered(bool inside);

protected:
    // Replaces the base's drawing of the face: the frame of the mark's own on state and the marks.
    void paintFace(QPainter& painter, Face face) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_blink = false;
    bool m_light = false;
    bool m_inside = false;
    int m_count = 0;
    std::array<int, kPositionCount> m_lr{};
    std::array<int, kPositionCount> m_fr{};
};
