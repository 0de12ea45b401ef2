#pragma once

#include "effects/surround/doppler/animation.h"

#include <QColor>
#include <QPoint>

namespace AutoDopplerHelpers {

// A line that stretches from its first point to its second (or contracts back when reversed), one
// frame per pixel of length. A line shorter than 2 pixels has fewer than two frames: it is drawn
// whole, once.
class CLineStretchAnimation : public CAnimation {
    Q_OBJECT

public:
    CLineStretchAnimation(QWidget* owner, const QColor& colour, int penWidth);

    virtual void animate(int duration, QPoint from, QPoint to, bool reverse);
    void drawFrame(QPainter* painter, int frame) override;

    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }
    // The moving end at a frame: rounded to the nearest pixel, a fraction of exactly one half down.
    QPoint movingEnd(int frame) const;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_colour;
    int m_penWidth;
};

} // namespace AutoDopplerHelpers
