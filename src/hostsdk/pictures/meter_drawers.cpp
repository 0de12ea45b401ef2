#include "hostsdk/pictures/picture_craft.h"
#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_palette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <span>
#include <string_view>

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

// The pixel where a meter puts scale point k along its length (the range control's rounding of k
// out of `points` to `length` pixels).
int meterBoundary(int k, int points, int length)
{
    if (points <= 0)
        return 0;
    if (points > length)
        return int((2LL * k * length + points) / (2LL * points));
    const int whole = length / points;
    const int rest = length % points;
    return k * whole + int((2LL * k * rest + points) / (2LL * points));
}

// Draws segments along the long side of r; lit counts from the start end (bottom or left, or
// right for a horizontal reduction meter). A vertical reduction meter hangs from the top: its bar
// runs from below the first point down to the point of the reduction, so segment k fills the rows
// after point k's row up to point k + 1's, and the row of each point stays clear.
void drawSegments(QPainter& p, const QRectF& r, int segments, int lit, EMeterRole role, bool fromRight)
{
    const bool vertical = r.height() > r.width();
    const bool hanging = vertical && role == EMeterRole::Reduction;
    const double length = vertical ? r.height() : r.width();
    // Segment k spans the pixels the meter lights for level k + 1 (boundaries rounded as the meter
    // rounds its level position), so a lit bar always ends on a gap.
    const auto boundary = [&](int k) {
        return hanging ? double(meterBoundary(k, segments, int(length))) : std::floor(length * k / segments + 0.5);
    };
    const double pitch = length / qMax(1, segments);
    const double gap = pitch >= 3 ? 1.0 : 0.0;
    // A hanging meter's gaps stay clear: the meter shows its lit rows over the panel, so the row of
    // a point it lights without reduction shows nothing.
    if (!hanging)
        p.fillRect(r, QColor(0x06, 0x07, 0x08));
    for (int k = 0; k < segments; ++k) {
        const QColor colour = segmentColour(k, segments, role);
        const QColor shown = k < lit ? colour : PicturePalette::dimmed(colour).darker(130);
        const double from = boundary(k);
        const double to = boundary(k + 1) - gap;
        QRectF seg;
        if (hanging)
            seg = QRectF(r.left(), r.top() + from + gap, r.width(), to - from);
        else if (vertical)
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

// A dB mark of a fader scale at the fader position (0 bottom .. 255 top of travel) that the
// console's fader law gives that level.
struct SFaderMark {
    double position;
    const char* text;
};

// The input law: +10 dB at the top of travel, 0 dB at position 207.
constexpr std::array<SFaderMark, 10> kInputFaderMarks{{
    {255, "10"}, {231, "5"}, {207, "0"}, {179, "5"}, {143, "10"},
    {79, "20"}, {43, "30"}, {23, "40"}, {11, "50"}, {0, "\u221e"},
}};

// The output law: 0 dB at the top of travel.
constexpr std::array<SFaderMark, 9> kOutputFaderMarks{{
    {255, "0"}, {229.1, "5"}, {203.2, "10"}, {151.3, "20"}, {101.7, "30"},
    {77.8, "40"}, {53.9, "50"}, {41.9, "60"}, {0, "\u221e"},
}};

// Where a fader lies on its scale picture: the top of the fader's box, its height and the height
// of its thumb. The thumb's centre travels from top + thumb / 2 (position 255) down by
// height - thumb (to position 0).
struct SFaderTravel {
    double top = 0;
    double height = 0;
    double thumb = 0;

    double y(double position) const { return top + thumb / 2 + (height - thumb) * (255 - position) / 255; }
};

// A scale variant "fader<top dB>/<fader top>/<fader height>/<thumb height>": "fader0/6/229/13".
SFaderTravel faderTravel(const QString& variant)
{
    const QStringList parts = variant.split(u'/');
    return {parts.value(1).toDouble(), parts.value(2).toDouble(), parts.value(3).toDouble()};
}

std::span<const SFaderMark> faderMarks(bool upToTen)
{
    if (upToTen)
        return kInputFaderMarks;
    return kOutputFaderMarks;
}

void drawFaderScale(QPainter& p, const QRectF& r, const QString& variant)
{
    const bool upToTen = variant.section(u'/', 0, 0) == QLatin1String("fader10");
    const SFaderTravel travel = faderTravel(variant);
    panelFace(p, r, PicturePalette::panel());
    drawSlot(p, QRectF(r.center().x() - 6, r.top() + 2, 12, r.height() - 4));
    p.setPen(QPen(PicturePalette::title(), 1));
    for (const SFaderMark& mark : faderMarks(upToTen)) {
        const double y = r.top() + travel.y(mark.position);
        drawTick(p, true, std::floor(y) + 0.5, r.center().x() - 11, r.center().x() - 7);
        drawTick(p, true, std::floor(y) + 0.5, r.center().x() + 7, r.center().x() + 11);
        fitText(p, QRectF(r.left() + 1, y - 4, r.center().x() - 12 - r.left(), 8), QString::fromUtf8(mark.text),
                PicturePalette::title(), 7, Qt::AlignRight | Qt::AlignVCenter, EWeight::Regular);
    }
}

// A fader's track on a panel: its slot and, left of it, the marks of its law with their levels.
// The variant "track<top dB>/<x>/<y>/<width>/<height>/<thumb height>" places the fader:
// "track0/29/454/20/186/11".
void drawFaderTrack(QPainter& p, const QRectF& r, const QString& variant)
{
    const QStringList parts = variant.split(u'/');
    const bool upToTen = parts.value(0) == QLatin1String("track10");
    const double x = r.left() + parts.value(1).toDouble();
    const double width = parts.value(3).toDouble();
    const SFaderTravel travel{parts.value(2).toDouble(), parts.value(4).toDouble(), parts.value(5).toDouble()};
    drawSlot(p, QRectF(x, r.top() + travel.top, width, travel.height).adjusted(4, 4, -4, -4));
    p.setPen(QPen(PicturePalette::title(), 1));
    for (const SFaderMark& mark : faderMarks(upToTen)) {
        const double y = r.top() + travel.y(mark.position);
        drawTick(p, true, std::floor(y) + 0.5, x - 4, x);
        fitText(p, QRectF(r.left() + 1, y - 4, x - 6 - r.left(), 8), QString::fromUtf8(mark.text), PicturePalette::title(),
                7, Qt::AlignRight | Qt::AlignVCenter, EWeight::Regular);
    }
}

// The strip's fader: 20 x 186 at (11, 106) of the section, with a thumb 11 high.
constexpr SFaderTravel kStripFaderTravel{106, 186, 11};

void drawStripSection(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    panelFace(p, r, PicturePalette::panel());
    const QColor tint = PicturePalette::lit(e.colour);
    // The kind's name sits in the rows that both views leave free above the automix status: under
    // the pan dial (rows 16-42) in the stereo view, between the surround panner (rows 14-40) and its
    // LFE send (rows 50-53) in the surround view. The value label at the top of the section (pan
    // position, send levels) covers the section's first rows.
    const QRectF title(r.left() + 1, r.top() + 43, r.width() - 2, 7);
    p.fillRect(title, tint.darker(230));
    fitText(p, title, e.label, tint.lighter(120), 8);
    // The fader's travel in the strip: a slot with marks to its left, a longer one at 0 dB.
    const QRectF slot(r.left() + 11, r.top() + kStripFaderTravel.top, 20, kStripFaderTravel.height);
    drawSlot(p, slot.adjusted(4, 4, -4, -4));
    p.setPen(QPen(PicturePalette::title(), 1));
    for (const SFaderMark& mark : faderMarks(e.variant != QLatin1String("strip0")))
        drawTick(p, true, std::floor(r.top() + kStripFaderTravel.y(mark.position)) + 0.5, r.left() + 4,
                 r.left() + (mark.text == std::string_view("0") ? 11 : 8));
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

void drawPanelFaderTrack(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    drawFaderTrack(p, r, e.variant);
}

void drawScale(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    if (e.variant.startsWith(QLatin1String("strip")))
        drawStripSection(p, e, f.rect);
    else if (e.variant == QLatin1String("slot")) {
        p.fillRect(f.rect, e.colour == QLatin1String("blue") ? QColor(0x22, 0x2c, 0x44) : PicturePalette::panel());
        drawSlot(p, f.rect);
    } else if (e.variant.startsWith(QLatin1String("fader")))
        drawFaderScale(p, f.rect, e.variant);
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
