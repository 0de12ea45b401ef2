/*
 * Draws a position-mark button. paintFace copies one frame of the base's vertical picture strip,
 * chosen by frameIndex from the blink, light, toggle and pressed states, then plots one white
 * pixel for each stored position. The setters change state and schedule a repaint, and the enter
 * and leave handlers report crossings through mouseEntered.
 */
#include "effects/surround/position_mark_button.h"

#include <QPainter>

namespace {

constexpr int kFrames = 4;
// The square the marks are drawn in: 15 x 15 pixels from (4, 4).
constexpr int kMarkInset = 4;
constexpr int kMarkSquare = 15;

int markX(int lr)
{
    // LR 0 lands on x 4, and LR 126 on 126 * 15 / 127 = 14, plus 4, giving 18.
    return lr * kMarkSquare / 127 + kMarkInset;
}

int markY(int fr)
{
    // FR 126, the front, lands on y 4, and FR 0 on y 18.
    return (126 - fr) * kMarkSquare / 127 + kMarkInset;
}

} // namespace

CPositionMarkButton::CPositionMarkButton(QWidget* parent, const char* name)
    : COnOffButtonImages(parent, name)
{
    setnSubImages(kFrames);
}

int CPositionMarkButton::frameIndex() const
{
    const bool on = m_blink ? m_light : isOn();
    const bool pressed = isPressedLook();
    if (on) {
        return pressed ? 1 : 2;
    }
    return pressed ? 3 : 0;
}

void CPositionMarkButton::clearMark()
{
    // Nothing is repainted when there was no mark to clear.
    if (m_count > 0) {
        m_count = 0;
        update();
    }
}

void CPositionMarkButton::setMark(int lr, int fr)
{
    if (m_count >= kPositionCount) {
        return;
    }
    m_lr[size_t(m_count)] = lr;
    m_fr[size_t(m_count)] = fr;
    ++m_count;
    update();
}

void CPositionMarkButton::setBlink(bool on)
{
    m_blink = on;
    update();
}

void CPositionMarkButton::setLight(bool on)
{
    m_light = on;
    update();
}

void CPositionMarkButton::paintFace(QPainter& painter, Face)
{
    const QPixmap& strip = image();
    // Example: a 92-pixel strip gives 23-pixel frames, and frame 2 is cut from y 46. A null strip
    // or zero frames draws nothing.
    const int frameHeight = nSubImages() > 0 ? strip.height() / nSubImages() : 0;
    if (strip.isNull() || frameHeight == 0) {
        return;
    }
    painter.drawPixmap(0, 0, strip, 0, frameIndex() * frameHeight, strip.width(), frameHeight);
    // In the pressed look, the marks are drawn one pixel lower.
    const int pressedShift = isPressedLook() ? 1 : 0;
    painter.setPen(QColor(255, 255, 255));
    for (int k = 0; k < m_count; ++k) {
        painter.drawPoint(markX(m_lr[size_t(k)]), markY(m_fr[size_t(k)]) + pressedShift);
    }
}

void CPositionMarkButton::enterEvent(QEnterEvent* event)
{
    COnOffButtonImages::enterEvent(event);
    // m_inside keeps a repeated enter or leave from emitting the signal twice.
    if (!m_inside) {
        m_inside = true;
        emit mouseEntered(true);
    }
}

void CPositionMarkButton::leaveEvent(QEvent* event)
{
    COnOffButtonImages::leaveEvent(event);
    if (m_inside) {
        m_inside = false;
        emit mouseEntered(false);
    }
}
