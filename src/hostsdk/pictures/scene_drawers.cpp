#include "hostsdk/pictures/picture_craft.h"
#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_palette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <array>
#include <cstring>
#include <cmath>
#include <span>

using namespace PictureCraft;

namespace {

QColor panelTint(const QString& colour)
{
    if (colour == QLatin1String("silver"))
        return QColor(0x8a, 0x90, 0x98);
    if (colour == QLatin1String("black"))
        return QColor(0x1c, 0x1d, 0x20);
    if (colour == QLatin1String("gray"))
        return QColor(0x2e, 0x31, 0x37);
    if (colour == QLatin1String("blue"))
        return QColor(0x2b, 0x32, 0x44);
    return PicturePalette::lit(colour).darker(330);
}

bool lightFace(const QString& colour)
{
    return colour == QLatin1String("silver");
}

void drawScrews(QPainter& p, const QRectF& r)
{
    const double radius = qMin(4.0, qMin(r.width(), r.height()) / 16);
    if (radius < 2)
        return;
    const double inset = radius * 2.2;
    for (const QPointF& c : {QPointF(r.left() + inset, r.top() + inset), QPointF(r.right() - inset, r.top() + inset),
                             QPointF(r.left() + inset, r.bottom() - inset), QPointF(r.right() - inset, r.bottom() - inset)})
        screw(p, c, radius);
}

// A section's title band: a tenth of its height, 9 to 18 pixels, or the height given.
void drawSectionTitle(QPainter& p, const QRectF& r, const QString& title, bool light, double givenHeight = 0)
{
    if (title.isEmpty() || r.height() < 12)
        return;
    const double height = givenHeight > 0 ? givenHeight : qBound(9.0, r.height() * 0.1, 18.0);
    const QRectF band(r.left() + 1, r.top() + 1, r.width() - 2, height);
    const QColor text = light ? QColor(0x18, 0x1a, 0x1e) : PicturePalette::title();
    p.fillRect(band, light ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 70));
    p.setPen(light ? QColor(0, 0, 0, 90) : QColor(255, 255, 255, 40));
    p.drawLine(QPointF(band.left(), band.bottom() + 0.5), QPointF(band.right(), band.bottom() + 0.5));
    fitText(p, band.adjusted(height * 0.6, 0, -height * 0.6, 0), title, text, height * 0.8,
            r.width() > 80 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

// An AUX send section of a channel strip: the number of each send ("5-8": 5, 6, 7, 8) in the
// 10-pixel switch zone left of its bar, one every 7 pixels from y 1, 3 more after each fourth.
void drawSendNumbers(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    const QStringList ends = e.label.split(u'-');
    const int first = ends.value(0).toInt();
    const int last = ends.value(1).toInt();
    const QColor accent = PicturePalette::lit(e.colour);
    for (int send = first, y = 1; send <= last; ++send) {
        fitText(p, QRectF(r.left() + 1, r.top() + y, 9, 6), QString::number(send), accent.lighter(110), 6,
                Qt::AlignCenter, EWeight::Regular);
        y += (send - first + 1) % 4 == 0 ? 10 : 7;
    }
}

// A section of a channel strip: dark face, the channel kind's colour as a thin edge, and its
// name at the top (or across a one-line section); an AUX section numbers its sends instead.
void drawChannelSection(QPainter& p, const SPictureEntry& e, const QRectF& r)
{
    panelFace(p, r, PicturePalette::panel());
    const QColor accent = PicturePalette::lit(e.colour);
    p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), accent.darker(160));
    if (e.label.isEmpty())
        return;
    if (e.variant == QLatin1String("sends")) {
        drawSendNumbers(p, e, r);
        return;
    }
    if (r.height() <= 12)
        fitText(p, r.adjusted(2, 0, -1, 0), e.label, accent, r.height() * 0.8);
    else if (r.height() >= 18)
        fitText(p, QRectF(r.left() + 2, r.top() + 1, r.width() - 3, 7), e.label, accent.lighter(110), 7);
}

// Speaker directions (degrees clockwise from the front) of the surround layouts.
constexpr std::array<double, 2> kStereo{-30, 30};
constexpr std::array<double, 4> kThreeOne{-30, 0, 30, 180};
constexpr std::array<double, 5> kFiveOne{-30, 0, 30, 110, -110};
constexpr std::array<double, 6> kSixOne{-30, 0, 30, 110, -110, 180};

std::span<const double> layout(int speakers)
{
    switch (speakers) {
    case 2: return kStereo;
    case 4: return kThreeOne;
    case 5: return kFiveOne;
    default: return kSixOne;
    }
}

void drawSpeakerIcon(QPainter& p, const QPointF& c, double size, double facing, const QColor& colour, bool outlined)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.rotate(facing);
    QPainterPath cone;
    const double s = size / 2;
    cone.addRect(QRectF(-s * 0.45, -s * 0.25, s * 0.4, s * 0.5));
    QPolygonF horn;
    horn << QPointF(-s * 0.05, -s * 0.25) << QPointF(s * 0.55, -s * 0.7) << QPointF(s * 0.55, s * 0.7) << QPointF(-s * 0.05, s * 0.25);
    cone.addPolygon(horn);
    cone.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 0, 220), qMax(0.6, size / 14)));
    p.setBrush(outlined ? QBrush(Qt::NoBrush) : QBrush(colour));
    if (outlined)
        p.setPen(QPen(colour, qMax(0.8, size / 12)));
    p.drawPath(cone);
    p.restore();
}

void drawField(QPainter& p, const QRectF& r, int speakers, bool bright)
{
    p.fillRect(r, QColor(0x08, 0x0c, 0x12));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double radius = qMin(r.width(), r.height()) * 0.36;
    const QColor grid = bright ? QColor(0x3f, 0xd8, 0xf2, 90) : QColor(0x3f, 0xd8, 0xf2, 45);
    p.setPen(QPen(grid, 1, Qt::DotLine));
    p.drawLine(QPointF(r.left() + 2, c.y()), QPointF(r.right() - 2, c.y()));
    p.drawLine(QPointF(c.x(), r.top() + 2), QPointF(c.x(), r.bottom() - 2));
    p.setPen(QPen(grid, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
    p.drawEllipse(c, radius / 2, radius / 2);
    p.restore();
    if (speakers <= 0)
        return;
    const double size = qMax(6.0, qMin(r.width(), r.height()) / 9);
    const QColor colour = bright ? PicturePalette::lit(QStringLiteral("orange")) : QColor(0x80, 0x60, 0x40);
    for (double direction : layout(speakers))
        drawSpeakerIcon(p, polar(c, radius + size * 0.7, direction), size, direction + 90, colour, false);
}

int speakersOfMode(const QString& mode)
{
    if (mode == QLatin1String("St"))
        return 2;
    if (mode == QLatin1String("31"))
        return 4;
    if (mode == QLatin1String("51"))
        return 5;
    return 6;
}

QColor bandColour(int band)
{
    static constexpr std::array<QRgb, 6> colours{0xff3b30, 0xff8c1a, 0xffd23f, 0x39e75f, 0x4f8bff, 0xa66bff};
    return QColor(colours[size_t(band) % colours.size()]);
}

void drawGridLines(QPainter& p, const QRectF& r, int columns, int rows, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    for (int i = 1; i < columns; ++i) {
        const double x = std::floor(r.left() + r.width() * i / columns) + 0.5;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int i = 1; i < rows; ++i) {
        const double y = std::floor(r.top() + r.height() * i / rows) + 0.5;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The dynamics curves' axes, truncated as the curves truncate. The compressor curve's are scaled:
// -72 dB to +18 dB over the whole picture on both axes, input level L at x = (L + 72) * (W - 1) / 90
// and output level L at y = (-72 - L) * (H - 1) / 90 + H - 1. The gate curve's are one pixel per dB
// from the bottom-left corner, not scaled: x = L + 72 and y = H - 1 - 72 - L.
struct LevelAxes {
    static constexpr int kLowest = -72;
    static constexpr int kSpan = 90;
    QRect r;
    bool perDecibel;

    int x(int level) const
    {
        const int d = level - kLowest;
        return r.left() + (perDecibel ? d : d * (r.width() - 1) / kSpan);
    }
    int y(int level) const
    {
        const int h1 = r.height() - 1;
        const int d = kLowest - level;
        return r.top() + h1 + (perDecibel ? d : d * h1 / kSpan);
    }
};

// Lines every 24 dB through 0 dB and the unity line dotted every 2 dB, where they fall inside the
// picture, so that a curve's unity and limit points fall on them.
void drawLevelGrid(QPainter& p, const QRectF& r, const QColor& colour, bool perDecibel)
{
    const LevelAxes axes{r.toRect(), perDecibel};
    p.setPen(QPen(colour, 1));
    for (int level : {-48, -24, 0}) {
        if (axes.x(level) <= axes.r.right())
            p.drawLine(QPointF(axes.x(level) + 0.5, r.top()), QPointF(axes.x(level) + 0.5, r.bottom()));
        if (axes.y(level) >= axes.r.top())
            p.drawLine(QPointF(r.left(), axes.y(level) + 0.5), QPointF(r.right(), axes.y(level) + 0.5));
    }
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    for (int level = LevelAxes::kLowest; level <= LevelAxes::kLowest + LevelAxes::kSpan; level += 2) {
        if (axes.r.contains(axes.x(level), axes.y(level)))
            p.drawPoint(axes.x(level), axes.y(level));
    }
}

// The channel EQ's curve runs over its 128 frequency indexes, twelve to the octave from 16 Hz, with
// index i at x = i * (W - 2) / 127 + 1; every other frequency graph is logarithmic from 20 Hz to 20 kHz.
double frequencyX(const QRectF& r, double hz, bool eqColumns)
{
    if (eqColumns) {
        const double index = std::round(12.0 * std::log2(hz / 16.0));
        return r.left() + std::floor(index * (r.width() - 2) / 127) + 1;
    }
    return r.left() + r.width() * std::log10(hz / 20.0) / std::log10(20000.0 / 20.0);
}

// Lines at 20, 50, 100 ... 20k Hz with labels where there is room.
void drawFrequencyGrid(QPainter& p, const QRectF& r, bool labels, bool eqColumns)
{
    static constexpr std::array<std::pair<double, const char*>, 10> marks{{
        {20, "20"}, {50, "50"}, {100, "100"}, {200, "200"}, {500, "500"},
        {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"},
    }};
    for (const auto& [hz, text] : marks) {
        const double x = std::floor(frequencyX(r, hz, eqColumns)) + 0.5;
        p.setPen(QPen(QColor(0x3f, 0xd8, 0xf2, 50), 1));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        // A label that would run past the graph's edge is left out rather than cut.
        if (labels && x + 2 + 7 * std::strlen(text) <= r.right())
            fitText(p, QRectF(x + 2, r.bottom() - 11, 24, 10), QString::fromLatin1(text), QColor(0x7a, 0xa8, 0xb8), 8,
                    Qt::AlignLeft | Qt::AlignVCenter, EWeight::Regular);
    }
}

// A zoom entry ("500ms", "4s") in milliseconds.
double spanMilliseconds(const QString& span)
{
    if (span.endsWith(QLatin1String("ms")))
        return span.chopped(2).toDouble();
    return span.chopped(1).toDouble() * 1000;
}

QString timeText(double ms, bool seconds)
{
    if (!seconds)
        return QStringLiteral("%1ms").arg(qRound(ms));
    return QStringLiteral("%1s").arg(ms / 1000, 0, 'g', 3);
}

// The reverb graph drawn over the time grids has its time axis on the front edge of its floor, from
// x 39 (time 0) to x 319 (the zoom's span) at y 293 of the 504 x 372 grid. The scale sits just under
// that edge: the lanes below it (from y 317 down) and the depth axis right of x 319 belong to the
// graph's knobs and their values.
void drawTimeScale(QPainter& p, const QRectF& r, const QString& span)
{
    constexpr double kAxisLeft = 39;
    constexpr double kAxisLength = 280;
    constexpr double kAxisY = 293;
    constexpr int kSteps = 5;
    const double total = spanMilliseconds(span);
    const QColor colour(0x7a, 0xa8, 0xb8);
    p.setPen(QPen(colour, 1));
    for (int i = 0; i <= kSteps; ++i) {
        const double x = std::floor(r.left() + kAxisLeft + kAxisLength * i / kSteps) + 0.5;
        p.drawLine(QPointF(x, r.top() + kAxisY + 1), QPointF(x, r.top() + kAxisY + 3));
        const QString text = i == 0 ? QStringLiteral("0") : timeText(total * i / kSteps, total >= 1000);
        // The end labels stay within the axis: the low-frequency knob starts just right of it.
        const Qt::Alignment side = i == 0 ? Qt::AlignLeft : (i == kSteps ? Qt::AlignRight : Qt::AlignHCenter);
        const double left = i == 0 ? x : (i == kSteps ? x - 40 : x - 20);
        fitText(p, QRectF(left, r.top() + kAxisY + 4, 40, 10), text, colour, 8, side | Qt::AlignVCenter,
                EWeight::Regular);
    }
}

} // namespace

namespace PictureDrawers {

void drawPanel(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    if (e.variant == QLatin1String("strip") || e.variant == QLatin1String("sends")) {
        drawChannelSection(p, e, r);
        return;
    }
    panelFace(p, r, panelTint(e.colour));
    const bool light = lightFace(e.colour);
    if (e.variant == QLatin1String("vintage") || e.variant == QLatin1String("rack") || e.variant == QLatin1String("pedal"))
        drawScrews(p, r);
    if (e.variant == QLatin1String("tape")) {
        p.fillRect(r.adjusted(r.width() * 0.06, r.height() * 0.2, -r.width() * 0.06, -r.height() * 0.12), QColor(0x10, 0x11, 0x13));
        fitText(p, QRectF(r.left(), r.top() + 2, r.width(), r.height() * 0.16), e.label, QColor(0x18, 0x1a, 0x1e), 14);
        return;
    }
    if (e.variant.startsWith(QLatin1String("track")))
        drawPanelFaderTrack(p, e, r);
    if (e.variant == QLatin1String("meters"))
        p.fillRect(r.adjusted(6, qBound(8.0, r.height() * 0.09, 16.0) + 6, -6, -6), QColor(0x0c, 0x0e, 0x11));
    // The variant "title<n>" keeps the title band to n pixels, for a panel whose controls start close
    // under its top edge.
    const double titleHeight = e.variant.startsWith(QLatin1String("title")) ? e.variant.mid(5).toDouble() : 0;
    drawSectionTitle(p, r, e.label, light, titleHeight);
}

void drawGrid(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    p.fillRect(r, PicturePalette::screen());
    const QColor accent = PicturePalette::lit(e.colour);
    QColor line = accent;
    line.setAlpha(45);
    p.save();
    if (e.variant == QLatin1String("comp") || e.variant == QLatin1String("gate")) {
        drawLevelGrid(p, r, line, e.variant == QLatin1String("gate"));
    } else if (e.variant.startsWith(QLatin1String("time"))) {
        drawGridLines(p, r, 10, 6, line);
        drawTimeScale(p, r, e.label.split(u';').value(e.variant.mid(4).toInt()));
    } else if (e.variant == QLatin1String("eqlog")) {
        // A bare screen: the response graph drawn over it brings its own scales and zero line.
    } else {
        const bool labels = r.width() >= 200;
        drawFrequencyGrid(p, r, labels, e.variant == QLatin1String("eq"));
        drawGridLines(p, r, 1, e.variant == QLatin1String("geq") ? 6 : 4, line);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(r.left(), std::floor(r.center().y()) + 0.5), QPointF(r.right(), std::floor(r.center().y()) + 0.5));
    }
    p.restore();
    p.setPen(QPen(QColor(0x40, 0x46, 0x50), 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void drawSurround(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    if (e.variant == QLatin1String("cells")) {
        drawField(p, f.rect, f.index == 0 ? 4 : (f.index == 1 ? 5 : 6), true);
    } else if (e.variant == QLatin1String("room")) {
        drawField(p, f.rect, 4 + f.index / 2, f.index % 2 == 0);
    } else if (e.variant == QLatin1String("field")) {
        drawField(p, f.rect, f.rect.width() >= 120 && f.count > 1 ? 4 + f.index : 0, true);
    } else {
        panelFace(p, f.rect, PicturePalette::panel());
        drawSectionTitle(p, f.rect, e.label + QStringLiteral("  ") + e.variant, false);
        const QRectF field(f.rect.left() + 47, f.rect.top() + 114, 268, 268);
        drawField(p, field, speakersOfMode(e.variant), true);
    }
}

void drawSpeaker(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    const bool on = e.variant.endsWith(QLatin1String("-on")) || (e.variant == QLatin1String("turn") && e.colour != QLatin1String("gray"));
    const QColor colour = on ? PicturePalette::lit(e.colour) : QColor(0x9a, 0xa0, 0xa8);
    if (e.variant != QLatin1String("turn"))
        p.fillRect(r, QColor(0, 0, 0));
    const double size = qMin(r.width(), r.height()) * 0.95;
    double facing = 90; // pointing down, towards the listener
    if (e.variant.startsWith(QLatin1String("rear")))
        facing = -90;
    if (e.variant == QLatin1String("turn"))
        facing = f.index + 90.0;
    const bool none = e.variant.startsWith(QLatin1String("none"));
    drawSpeakerIcon(p, r.center(), size, facing, colour, none);
    if (none) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(PicturePalette::lit(QStringLiteral("red")), 1.2));
        p.drawLine(r.center() + QPointF(-size / 3, -size / 3), r.center() + QPointF(size / 3, size / 3));
        p.restore();
    }
}

void drawPuck(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    QColor colour = e.variant == QLatin1String("bands") ? bandColour(f.index % 6) : PicturePalette::lit(e.colour);
    const bool ghost = e.variant.endsWith(QLatin1String("gh"));
    const bool selected = (e.variant == QLatin1String("bands") && f.index >= 6)
        || (!ghost && f.count >= 4 && f.index <= 1) || (f.count == 2 && !ghost && f.index == 0);
    const bool outside = f.count >= 4 ? f.index % 2 == 1 && f.index < 4 : (ghost && f.index == 1);
    const bool hover = f.count == 5 && f.index == 4;
    if (outside)
        colour.setAlpha(120);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double radius = qMin(r.width(), r.height()) / 2 - 1.2;
    if (hover) {
        QRadialGradient glow(c, radius + 1);
        glow.setColorAt(0, QColor(255, 255, 255, 200));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, radius + 1, radius + 1);
    }
    if (ghost) {
        p.setPen(QPen(colour, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
    } else {
        QRadialGradient fill(c - QPointF(radius / 3, radius / 3), radius * 1.4);
        fill.setColorAt(0, colour.lighter(150));
        fill.setColorAt(1, colour.darker(150));
        p.setPen(QPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0, 200), selected ? 1.4 : 0.8));
        p.setBrush(fill);
    }
    p.drawEllipse(c, radius, radius);
    p.restore();
    if (!ghost && radius >= 4 && e.variant != QLatin1String("bands"))
        fitText(p, r.adjusted(2, 2, -2, -2), e.label, QColor(0x10, 0x10, 0x10), radius * 1.3);
}

void drawHandle(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (e.variant == QLatin1String("cursor")) {
        QPolygonF arrow;
        arrow << r.topLeft() + QPointF(1, 1) << r.topLeft() + QPointF(1, 13) << r.topLeft() + QPointF(4.5, 10)
              << r.topLeft() + QPointF(7, 15) << r.topLeft() + QPointF(9, 14) << r.topLeft() + QPointF(6.5, 9)
              << r.topLeft() + QPointF(11, 9);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        p.restore();
        return;
    }
    const QColor colour = PicturePalette::lit(e.colour);
    const QRectF box = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(f.index == 0 ? QColor(255, 255, 255) : colour, 1));
    p.setBrush(f.index == 0 ? QBrush(colour) : QBrush(QColor(0, 0, 0, 160)));
    p.drawRect(box);
    p.restore();
}

void drawAnimation(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    panelFace(p, r, QColor(0x24, 0x26, 0x2a));
    const double radius = r.height() / 2 - 2;
    const QPointF left(r.left() + r.width() * 0.22, r.center().y());
    const QPointF right(r.right() - r.width() * 0.22, r.center().y());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x22), 2));
    p.drawLine(left + QPointF(0, radius * 0.9), right + QPointF(0, radius * 0.9));
    for (const QPointF& hub : {left, right}) {
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(QColor(0x5a, 0x3a, 0x22));
        p.drawEllipse(hub, radius * 0.9, radius * 0.9);
        p.setBrush(QColor(0xb8, 0xbc, 0xc2));
        p.drawEllipse(hub, radius * 0.45, radius * 0.45);
        const double turn = 360.0 / 3 * f.index / f.count; // the reels look the same every third turn
        p.setPen(QPen(QColor(0x20, 0x20, 0x22), 2));
        for (int spoke = 0; spoke < 3; ++spoke)
            p.drawLine(polar(hub, radius * 0.12, turn + spoke * 120), polar(hub, radius * 0.42, turn + spoke * 120));
    }
    p.restore();
    fitText(p, QRectF(r.center().x() - 40, r.top() + 2, 80, r.height() / 2 - 2), e.label, PicturePalette::title(), 10);
}

} // namespace PictureDrawers
