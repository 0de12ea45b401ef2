#pragma once

#include "effects/surround/doppler/animation.h"

#include <QColor>
#include <QPoint>

namespace AutoDopplerHelpers {

// A circle about a centre that grows from radius 1 to its largest radius (or shrinks back when
// reversed), one frame per pixel of radius.
class CCircleSpreadAnimation : public CAnimation {
    Q_OBJECT

public:
    CCircleSpreadAnimation(QWidget* owner, const QColor& colour, int penWidth);

    virtual void animate(int duration, QPoint centre, int maxRadius, bool reverse);
    void drawFrame(QPainter* painter, int frame) override;

    QPoint centre() const { return m_centre; }
    int maxRadius() const { return m_maxRadius; }

private:
    QPoint m_centre;
    int m_maxRadius = 0;
    QColor m_colour;
    int m_penWidth;
};

} // namespace AutoDopplerHelpers
