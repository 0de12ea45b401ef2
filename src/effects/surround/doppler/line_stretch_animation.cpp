/*
 * Animates a line that grows from a fixed first point toward a second point. animate stores both
 * points and starts the base animation with the line's length in whole pixels as its frame count.
 * Each drawFrame then paints from the first point to movingEnd of that frame.
 */
#include "effects/surround/doppler/line_stretch_animation.h"

#include <QPainter>

#include <cmath>

namespace AutoDopplerHelpers {

namespace {

int roundHalfDown(double value)
{
    const double floor = std::floor(value);
    // For example, 2.5 rounds to 2, 2.6 rounds to 3 and -1.5 rounds to -2.
    return int(value - floor > 0.5 ? floor + 1 : floor);
}

} // namespace

CLineStretchAnimation::CLineStretchAnimation(QWidget* owner, const QColor& colour, int penWidth)
    : CAnimation(owner)
    , m_colour(colour)
    , m_penWidth(penWidth)
{
}

void CLineStretchAnimation::animate(int duration, QPoint from, QPoint to, bool reverse)
{
    m_from = from;
    m_to = to;
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    start(duration, int(std::sqrt(dx * dx + dy * dy)), reverse);
}

QPoint CLineStretchAnimation::movingEnd(int frame) const
{
    const double t = frameCount() > 1 ? double(frame) / (frameCount() - 1) : 1.0;
    return {roundHalfDown(m_from.x() + (m_to.x() - m_from.x()) * t),
            roundHalfDown(m_from.y() + (m_to.y() - m_from.y()) * t)};
}

void CLineStretchAnimation::drawFrame(QPainter* painter, int frame)
{
    painter->setPen(QPen(m_colour, m_penWidth, Qt::SolidLine));
    painter->drawLine(m_from, movingEnd(frame));
}

} // namespace AutoDopplerHelpers
