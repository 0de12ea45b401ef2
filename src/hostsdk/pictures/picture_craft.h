#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

// Small drawing helpers shared by the picture drawers: bevels, lamps, fitted text.
namespace PictureCraft {

enum class EBevel { Raised, Sunken };
enum class EWeight { Regular, Bold };

// The label font (DejaVu Sans Condensed) at a pixel size.
QFont labelFont(double pixelSize, EWeight weight = EWeight::Bold);
// Draws text centred (or as aligned) in rect at the largest size up to maxPixel that fits.
void fitText(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour,
             double maxPixel, Qt::Alignment align = Qt::AlignCenter, EWeight weight = EWeight::Bold);
// A rounded bevelled body: gradient face, light upper edge, dark lower edge.
void bevel(QPainter& p, const QRectF& rect, const QColor& face, EBevel bevel, double radius);
// A round lamp with a glow when lit.
void lamp(QPainter& p, const QPointF& centre, double radius, const QColor& colour, bool lit);
// A panel screw head.
void screw(QPainter& p, const QPointF& centre, double radius);
// Brushed dark panel face with a thin edge.
void panelFace(QPainter& p, const QRectF& rect, const QColor& tint);
// The point at angle degrees (from straight up, clockwise) and radius around centre.
QPointF polar(const QPointF& centre, double radius, double degrees);

} // namespace PictureCraft
