#pragma once

#include "effects/surround/doppler/animation.h"

#include <QColor>
#include <QPoint>

// A circle (ellipse) that grows from its centre to its full width and height: the guide of the
// field-rotation scope's degree handle.
class CCircleDegreeAnimation : public AutoDopplerHelpers::CAnimation {
    Q_OBJECT

public:
    CCircleDegreeAnimation(QWidget* owner, const QColor& colour);

    // Frames: the larger half-size in parameter units (4/3 pixel each).
    void animate(int duration, QPoint centre, int width, int height, bool reverse);
    // A run of fewer than two frames draws the full size.
    void drawFrame(QPainter* painter, int frame) override;

    QPoint centre() const { return m_centre; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    QColor m_colour;
    QPoint m_centre;
    int m_width = 1;
    int m_height = 1;
};
