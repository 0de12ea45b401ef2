/*
 * Grows an outline ellipse from a point at its centre to its full width and height over a timed
 * run, and takes more frames the larger the ellipse is.
 */
#include "effects/surround/rotation/circle_degree_animation.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

CCircleDegreeAnimation::CCircleDegreeAnimation(QWidget* owner, const QColor& colour)
    : CAnimation(owner)
    , m_colour(colour)
{
}

void CCircleDegreeAnimation::animate(int duration, QPoint centre, int width, int height, bool reverse)
{
    m_centre = centre;
    m_width = width;
    m_height = height;
    // Each frame adds about 4/3 pixel of the larger size: width 60 and height 40 give max(45, 30)
    // = 45 frames.
    const int frames = int(std::max(width / (4.0 / 3.0), height / (4.0 / 3.0)));
    start(duration, frames, reverse);
}

void CCircleDegreeAnimation::drawFrame(QPainter* painter, int frame)
{
    painter->setPen(QPen(m_colour, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    const double t = frameCount() < 2 ? 1.0 : double(frame) / (frameCount() - 1);
    const int w = int(m_width * t);
    const int h = int(m_height * t);
    painter->drawEllipse(QRect(m_centre.x() - w / 2, m_centre.y() - h / 2, w, h));
}
