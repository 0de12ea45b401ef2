#include "hostsdk/pictures/picture_craft.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace PictureCraft {

namespace {

// The width of a text in the label font, by text, pixel size and weight. The pictures fit the same
// few captions at the same few sizes over and over; measuring shapes the text each time.
class TAdvanceCache {
public:
    // Looks the width up under the lock and measures only on a miss, with the lock still held, so
    // a second thread asking for the same key waits and then finds the stored width instead of
    // measuring again.
    double advance(const QString& text, int pixelSize, EWeight weight)
    {
        const Key key{text, pixelSize, weight};
        QMutexLocker locker(&m_mutex);
        if (const auto it = m_advances.constFind(key); it != m_advances.cend())
            return *it;
        const double width = QFontMetricsF(labelFont(pixelSize, weight)).horizontalAdvance(text);
        m_advances.insert(key, width);
        return width;
    }

private:
    struct Key {
        QString text;
        int pixelSize;
        EWeight weight;
        bool operator==(const Key&) const = default;
        // Hashes all three fields, matching the defaulted equality, so keys that differ only in
        // weight or size get separate entries.
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.pixelSize, int(key.weight));
        }
    };

    QMutex m_mutex;
    // Entries are never removed; each distinct combination of text, size and weight adds one.
    QHash<Key, double> m_advances;
};

TAdvanceCache& advances()
{
    // Allocated once and never deleted, so no static destructor runs for the cache at exit.
    static TAdvanceCache* cache = new TAdvanceCache;
    return *cache;
}

int pixelSizeOf(double pixelSize)
{
    // QFont takes a whole pixel size, so this rounds to the nearest integer with a floor of 1: 7.5
    // gives 8 and 0.3 gives 1.
    return qMax(1, int(std::lround(pixelSize)));
}

} // namespace

QFont labelFont(double pixelSize, EWeight weight)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    // The SansSerif hint lets font matching fall back to a sans serif family when the named family
    // is not available.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSizeOf(pixelSize));
    font.setBold(weight == EWeight::Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void fitText(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour,
             double maxPixel, Qt::Alignment align, EWeight weight)
{
    // Nothing is drawn for empty text or for a cell narrower than 2 or lower than 3 pixels.
    if (text.isEmpty() || rect.width() < 2 || rect.height() < 3)
        return;
    // Starts at the smaller of maxPixel and the rect height, e.g. maxPixel 14 in a 10-high rect
    // starts at 10; a start of 5 or below is drawn at its rounded size without measuring.
    double size = qMin(maxPixel, rect.height());
    int pixels = pixelSizeOf(size);
    // Steps down half a pixel at a time until the measured width fits. Half steps that round to
    // the same whole size hit the cache. If nothing fits, the loop ends after trying 5.5, so the
    // text is drawn at 6 pixels and may be wider than rect.
    while (size > 5) {
        pixels = pixelSizeOf(size);
        if (advances().advance(text, pixels, weight) <= rect.width())
            break;
        size -= 0.5;
    }
    p.save();
    p.setFont(labelFont(pixels, weight));
    p.setPen(colour);
    // TextDontClip lets a caption that is still too wide run past rect rather than be cut off.
    p.drawText(rect, int(align) | Qt::TextDontClip, text);
    p.restore();
}

// Draws three layers in order: a dark rounded shadow over the full rect, a body inset by 0.75 with
// a vertical gradient, and a thin line along the top. Sunken reverses the gradient, giving a dark
// top and a light bottom, and makes the top line dark instead of white.
void bevel(QPainter& p, const QRectF& rect, const QColor& face, EBevel bevel, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool sunken = bevel == EBevel::Sunken;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    // The extra half pixel of radius keeps the shadow's corners as round as the inset body's, so
    // the dark rim shows evenly all round.
    p.drawRoundedRect(rect, radius + 0.5, radius + 0.5);
    const QRectF body = rect.adjusted(0.75, 0.75, -0.75, -0.75);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, sunken ? face.darker(125) : face.lighter(135));
    gradient.setColorAt(0.5, face);
    gradient.setColorAt(1, sunken ? face.lighter(115) : face.darker(140));
    p.setBrush(gradient);
    p.drawRoundedRect(body, radius, radius);
    QPen edge(sunken ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 70), 0.75);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    // The top line stops one radius short of each end, so it stays on the straight part of the
    // edge.
    p.drawLine(QPointF(body.left() + radius, body.top() + 0.5), QPointF(body.right() - radius, body.top() + 0.5));
    p.restore();
}

// When lit, a halo reaching 1.8 times the radius fades out to transparent. A dark rim 0.6 wider
// than the lamp follows, then the body, whose gradient centre is shifted up and left to give a
// highlight.
void lamp(QPainter& p, const QPointF& centre, double radius, const QColor& colour, bool lit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (lit) {
        QRadialGradient glow(centre, radius * 1.8);
        QColor halo = colour;
        halo.setAlpha(90);
        glow.setColorAt(0, halo);
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(glow);
        p.drawEllipse(centre, radius * 1.8, radius * 1.8);
    }
    p.setBrush(QColor(0, 0, 0, 220));
    p.drawEllipse(centre, radius + 0.6, radius + 0.6);
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    // darker(420) divides the colour's value by 4.2, so an unlit lamp keeps its hue but sits near
    // black; its highlight is then lighter(170) of that base instead of white.
    const QColor base = lit ? colour : colour.darker(420);
    body.setColorAt(0, lit ? QColor(255, 255, 255) : base.lighter(170));
    body.setColorAt(0.35, base);
    body.setColorAt(1, base.darker(lit ? 160 : 130));
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void screw(QPainter& p, const QPointF& centre, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient head(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    head.setColorAt(0, QColor(0xd8, 0xdc, 0xe0));
    head.setColorAt(1, QColor(0x50, 0x54, 0x5a));
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.6));
    p.setBrush(head);
    p.drawEllipse(centre, radius, radius);
    // The slot is at least 0.6 wide. It runs through the centre from 60 to 240 degrees, a
    // diagonal, because polar measures angles clockwise from straight up.
    p.setPen(QPen(QColor(0x30, 0x30, 0x34), qMax(0.6, radius / 3)));
    p.drawLine(polar(centre, radius * 0.75, 60), polar(centre, radius * 0.75, 240));
    p.restore();
}

void panelFace(QPainter& p, const QRectF& rect, const QColor& tint)
{
    p.save();
    QLinearGradient face(rect.topLeft(), rect.bottomLeft());
    face.setColorAt(0, tint.lighter(112));
    face.setColorAt(1, tint.darker(118));
    p.fillRect(rect, face);
    // Fine horizontal brushing, fixed pattern so the picture is the same every time.
    for (int y = int(rect.top()) + 1; y < int(rect.bottom()); y += 3) {
        // For y at or above 0, y*37 % 11 gives a shade from -5 to 5. Positive shades draw white
        // lines and the rest black, at alpha |shade|+2, so each line depends only on its y. For y
        // = 4, 148 % 11 = 5, so shade 0 gives a black line at alpha 2.
        const int shade = (y * 37 % 11) - 5;
        p.setPen(QColor(shade > 0 ? 255 : 0, shade > 0 ? 255 : 0, shade > 0 ? 255 : 0, qAbs(shade) + 2));
        p.drawLine(QPointF(rect.left(), y + 0.5), QPointF(rect.right(), y + 0.5));
    }
    p.setPen(QPen(QColor(0, 0, 0, 180), 1));
    p.setBrush(Qt::NoBrush);
    // The outline is inset half a pixel so the one-pixel pen lands on whole pixels inside rect.
    p.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawLine(QPointF(rect.left() + 1, rect.top() + 1.5), QPointF(rect.right() - 1, rect.top() + 1.5));
    p.restore();
}

// Angle 0 points up and grows clockwise because screen y grows downward: 90 degrees gives centre +
// (radius, 0), and 180 gives centre + (0, radius).
QPointF polar(const QPointF& centre, double radius, double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0;
    return QPointF(centre.x() + radius * std::sin(r), centre.y() - radius * std::cos(r));
}

} // namespace PictureCraft
