#include "hostsdk/pictures/picture_craft.h"
#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_palette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

using namespace PictureCraft;

namespace {

enum class EMeterRole { Level, Reduction };

// Segment colour: green, then yellow near the top, red at the top; amber for gain reduction.
QColor segmentColour(int segment, int segments, EMeterRole role)
{
    if (role == EMeterRole::Reduction)
        return PicturePalette::lit(QStringLiteral("amber"));
    const double t = double(segment + 1) / segments;
    if (segment == segments - 1 || t > 0.94)
        return PicturePalette::lit(QStringLiteral("red"));
    if (t > 0.75)
        return PicturePalette::lit(QStringLiteral("yellow"));
    return PicturePalette::lit(QStringLiteral("green"));
}

// Draws segments along the long side of r; lit counts from the start end (bottom or left, or
// right for a horizontal reduction meter).
void drawSegments(QPainter& p, const QRectF& r, int segments, int lit, EMeterRole role, bool fromRight)
{
    const bool vertical = r.height() > r.width();
    const double length = vertical ? r.height() : r.width();
    // Segment k spans the pixels the meter lights for level k + 1 (boundaries rounded as the meter
    // rounds its level position), so a lit bar always ends on a gap.
    const auto boundary = [&](int k) { return std::floor(length * k / segments + 0.5); };
    const double pitch = length / qMax(1, segments);
    const double gap = pitch >= 3 ? 1.0 : 0.0;
    p.fillRect(r, QColor(0x06, 0x07, 0x08));
    for (int k = 0; k < segments; ++k) {
        const QColor colour = segmentColour(k, segments, role);
        const QColor shown = k < lit ? colour : PicturePalette::dimmed(colour).darker(130);
        const double from = boundary(k);
        const double to = boundary(k + 1) - gap;
        QRectF seg;
        if (vertical)
            seg = QRectF(r.left(), r.top() + length - to, r.width(), to - from);
        else if (fromRight)
            seg = QRectF(r.left() + length - to, r.top(), to - from, r.height());
        else
            seg = QRectF(r.left() + from, r.top(), to - from, r.height());
        QLinearGradient shade(seg.topLeft(), vertical ? seg.topRight() : seg.bottomLeft());
        shade.setColorAt(0, shown.lighter(k < lit ? 135 : 100));
        shade.setColorAt(1, shown.darker(k < lit ? 115 : 100));
        p.fillRect(seg, shade);
    }
}

int meterSegments(const SPictureEntry& e)
{
    return e.variant == QLatin1String("32") ? 32 : 12;
}

void drawTick(QPainter& p, bool vertical, double at, double from, double to)
{
    if (vertical)
        p.drawLine(QPointF(from, at), QPointF(to, at));
    else
        p.drawLine(QPointF(at, from), QPointF(at, to));
}

void drawSlot(QPainter& p, const QRectF& r)
{
    const bool vertical = r.height() > r.width();
    const double thickness = qMax(2.0, (vertical ? r.width() : r.height()) * 0.25);
    const QRectF slot = vertical ? QRectF(r.center().x() - thickness / 2, r.top() + 2, thickness, r.height() - 4)
                                 : QRectF(r.left() + 1, r.center().y() - thickness / 2, r.width() - 2, thickness);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 0.8));
    p.setBrush(QColor(0x04, 0x04, 0x05));
    p.drawRoundedRect(slot, thickness / 2, thickness / 2);
    p.restore();
}

// dB marks of a fader, as fractions of the travel from the top.
constexpr std::array<std::pair<double, const char*>, 10> kFaderMarks{{
    {0.0, "10"}, {0.1, "5"}, {0.22, "0"}, {0.34, "5"}, {0.45, "10"},
    {0.58, "20"}, {0.7, "30"}, {0.8, "40"}, {0.9, "60"}, {1.0, "\u221e"},
}};

void drawFaderScale(QPainter& p, const QRectF& r, bool upToTen)
{
    panelFace(p, r, PicturePalette::panel());
    const double top = r.top() + 8;
    const double travel = r.height() - 16;
    drawSlot(p, QRectF(r.center().x() - 6, r.top() + 2, 12, r.height() - 4));
    p.setPen(QPen(PicturePalette::title(), 1));
    for (const auto& [at, text] : kFaderMarks) {
        const double fraction = upToTen ? at : qMin(1.0, at * 0.78 + 0.22 * (at > 0.0));
        const double y = top + travel * fraction;
        drawTick(p, true, std::floor(y) + 0.5, r.center().x() - 11, r.center().x() - 7);
        drawTick(p, true, std::floor(y) + 0.5, r.center().x() + 7, r.center().x() + 11);
        fitText(p, QRectF(r.left() + 1, y - 4, r.center().x() - 12 - r.left(), 8), QString::fromUtf8(text),
                PicturePalette::title(), 7, Qt::AlignRight | Qt::AlignVCenter, EWeight::Regular);
    }
}

void drawStripSection(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    panelFace(p, r, PicturePalette::panel());
    const QColor tint = PicturePalette::lit(e.colour);
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 9), tint.darker(230));
    fitText(p, QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 9), e.label, tint.lighter(120), 8);
    // The fader's travel in the strip: a slot with marks to its left.
    const QRectF travel(r.left() + 11, r.top() + 106, 20, 186);
    drawSlot(p, travel.adjusted(4, 4, -4, -4));
    p.setPen(QPen(PicturePalette::title(), 1));
    for (const auto& mark : kFaderMarks)
        drawTick(p, true, std::floor(travel.top() + 6 + (travel.height() - 12) * mark.first) + 0.5, r.left() + 4,
                 r.left() + (mark.second == QStringLiteral("0") ? 11 : 8));
}

// The texts at the top, middle and bottom of a dB scale: a label "\u00b1N" spans -N..+N, a label
// "A..B" spans A (bottom) to B (top) with their mean in the middle.
std::array<QString, 3> dbScaleTexts(const QString& label)
{
    const QString range = label.isEmpty() ? QStringLiteral("\u00b112") : label;
    const QStringList ends = range.split(QStringLiteral(".."));
    if (ends.size() == 2) {
        const int bottom = ends[0].toInt();
        const int top = ends[1].toInt();
        return {QString::number(top), QString::number((top + bottom) / 2), QString::number(bottom)};
    }
    return {QStringLiteral("+") + range.mid(1), QStringLiteral("0"), QStringLiteral("-") + range.mid(1)};
}

void drawDbScale(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    p.fillRect(r, PicturePalette::panel());
    const std::array<QString, 3> texts = dbScaleTexts(e.label);
    const double h = qMin(8.0, r.width() * 0.6);
    p.setPen(QPen(PicturePalette::title(), 1));
    for (int i = 0; i <= 4; ++i)
        drawTick(p, true, std::floor(r.top() + 3 + (r.height() - 6) * i / 4) + 0.5, r.right() - 3, r.right());
    fitText(p, QRectF(r.left(), r.top(), r.width() - 3, h), texts[0], PicturePalette::title(), h, Qt::AlignCenter,
            EWeight::Regular);
    fitText(p, QRectF(r.left(), r.center().y() - h / 2, r.width() - 3, h), texts[1], PicturePalette::title(), h,
            Qt::AlignCenter, EWeight::Regular);
    fitText(p, QRectF(r.left(), r.bottom() - h, r.width() - 3, h), texts[2], PicturePalette::title(), h,
            Qt::AlignCenter, EWeight::Regular);
}

void drawVuFace(QPainter& p, const QRectF& r, double position, bool lit, bool reduction)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(0x18, 0x18, 0x1a));
    const QRectF face = r.adjusted(2, 2, -2, -2);
    QLinearGradient paper(face.topLeft(), face.bottomLeft());
    paper.setColorAt(0, lit ? QColor(0xff, 0xe6, 0xa8) : QColor(0x4a, 0x46, 0x3c));
    paper.setColorAt(1, lit ? QColor(0xe8, 0xb0, 0x50) : QColor(0x30, 0x2e, 0x28));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(paper);
    p.drawRoundedRect(face, 2, 2);
    const QPointF pivot(face.center().x(), face.bottom() + face.height() * 0.35);
    const double radius = face.height() * 1.05;
    const double sweep = 90.0;
    const QColor ink = lit ? QColor(0x20, 0x18, 0x10) : QColor(0x14, 0x12, 0x10);
    p.setClipRect(face);
    for (int i = 0; i <= 10; ++i) {
        const double a = -sweep / 2 + sweep * i / 10;
        const bool red = !reduction && i >= 7;
        p.setPen(QPen(red ? QColor(0xc0, 0x20, 0x18) : ink, i % 5 == 0 ? 1.4 : 0.9));
        p.drawLine(polar(pivot, radius * 0.78, a), polar(pivot, radius * (i % 5 == 0 ? 0.9 : 0.86), a));
    }
    QPen arc(!reduction ? QColor(0xc0, 0x20, 0x18) : ink, 2.0);
    p.setPen(arc);
    const QRectF arcRect(pivot.x() - radius * 0.78, pivot.y() - radius * 0.78, radius * 1.56, radius * 1.56);
    if (!reduction)
        p.drawArc(arcRect, int((90 - sweep * 0.2) * 16), int(-sweep * 0.3 * 16));
    fitText(p, QRectF(face.left(), face.top() + face.height() * 0.45, face.width(), face.height() * 0.3),
            reduction ? QStringLiteral("GR") : QStringLiteral("VU"), ink, face.height() * 0.24);
    const double needle = reduction ? sweep / 2 - sweep * position : -sweep / 2 + sweep * position;
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(pivot, radius * 0.3, needle), polar(pivot, radius * 0.95, needle));
    p.restore();
}

} // namespace

namespace PictureDrawers {

void drawScale(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    if (e.variant == QLatin1String("strip"))
        drawStripSection(p, e, f.rect);
    else if (e.variant == QLatin1String("slot")) {
        p.fillRect(f.rect, e.colour == QLatin1String("blue") ? QColor(0x22, 0x2c, 0x44) : PicturePalette::panel());
        drawSlot(p, f.rect);
    } else if (e.variant.startsWith(QLatin1String("fader")))
        drawFaderScale(p, f.rect, e.variant == QLatin1String("fader10"));
    else
        drawDbScale(p, e, f.rect);
}

void drawMeter(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const int segments = meterSegments(e);
    const bool reduction = e.variant == QLatin1String("gr");
    const int lit = e.colour == QLatin1String("dark") ? 0 : segments;
    drawSegments(p, f.rect, segments, lit, reduction ? EMeterRole::Reduction : EMeterRole::Level, false);
}

void drawStripMeter(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const int slices = qMax(f.count, f.columns);
    const int slice = f.count > 1 ? f.index : f.column;
    const bool vertical = f.rect.height() > f.rect.width();
    const double length = vertical ? f.rect.height() : f.rect.width();
    const int segments = qMax(1, qMin(slices - 1, int(length / 3)));
    const int lit = slices > 1 ? int(std::lround(double(slice) * segments / (slices - 1))) : segments;
    const bool reduction = e.variant == QLatin1String("gr");
    drawSegments(p, f.rect, segments, lit, reduction ? EMeterRole::Reduction : EMeterRole::Level, reduction);
}

void drawVu(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const bool off = e.variant == QLatin1String("off");
    drawVuFace(p, f.rect, off ? 0.0 : f.position(), !off, e.variant == QLatin1String("gr"));
}

} // namespace PictureDrawers
