/*
 * Draws an animated ring about a stored centre. animate records the centre and the largest radius,
 * then passes the duration, the frame count (one per pixel of radius) and the direction to the
 * base animation's start; drawFrame paints the ring for one frame number.
 */
#include "effects/surround/doppler/circle_spread_animation.h"

#include <QPainter>

namespace AutoDopplerHelpers {

CCircleSpreadAnimation::CCircleSpreadAnimation(QWidget* owner, const QColor& colour, int penWidth)
    : CAnimation(owner)
    , m_colour(colour)
    , m_penWidth(penWidth)
{
}

void CCircleSpreadAnimation::animate(int duration, QPoint centre, int maxRadius, bool reverse)
{
    // Centre and radius are stored before start, because drawFrame reads them for every frame.
    m_centre = centre;
    m_maxRadius = maxRadius;
    start(duration, maxRadius, reverse);
}

void CCircleSpreadAnimation::drawFrame(QPainter* painter, int frame)
{
    painter->setPen(QPen(m_colour, m_penWidth, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // Frame 0 gives radius 1. Frame 9 gives radius 10, a ring 20 pixels across whose bounding box
    // is offset by the radius so that it stays centred.
    const int radius = frame + 1;
    painter->drawEllipse(m_centre.x() - radius, m_centre.y() - radius, 2 * radius, 2 * radius);
}

} // namespace AutoDopplerHelpers
