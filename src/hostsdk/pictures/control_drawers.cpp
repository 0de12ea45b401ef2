/*
 * Paints the picture cells of console controls (keys, footswitches, knobs, fader caps, toggle
 * switches and lamps) with QPainter, one frame rectangle per call. Each public drawer reads the
 * entry's variant, colour and label strings and the frame's index, count, column and position to
 * pick a state, a size and colours. It then layers fills, bevels and gradients through the file's
 * helpers and the shared PictureCraft and PicturePalette routines. Helpers that switch on
 * antialiasing or change the pen wrap their work in save and restore, so the painter comes back as
 * it came in.
 */
#include "hostsdk/pictures/picture_craft.h"
#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_palette.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <array>
#include <cmath>

using namespace PictureCraft;

namespace {

// Look of a key: Down is pressed but not lit, On is lit in the entry's colour, Disabled is
// darkened.
enum class EKeyState { Off, Down, On, Disabled };

// The state a band of a key strip shows, by the number of bands (off, pressed, on ...).
EKeyState stripState(int index, int count)
{
    // For four bands, index 0..3 shows off, down, on, down.
    static constexpr std::array<EKeyState, 4> four{EKeyState::Off, EKeyState::Down, EKeyState::On, EKeyState::Down};
    // One band is always off; for five or more bands (or a count below one) band 0 is off and
    // every other band is down. Example: count 3, index 2 gives On.
    switch (count) {
    case 1: return EKeyState::Off;
    case 2: return index == 0 ? EKeyState::Off : EKeyState::On;
    case 3: return index == 0 ? EKeyState::Off : (index == 1 ? EKeyState::Down : EKeyState::On);
    case 4: return four[size_t(index)];
    default: return index == 0 ? EKeyState::Off : EKeyState::Down;
    }
}

// The order of the tests sets precedence: "dis" in either colour or variant wins over any variant,
// so a disabled strip shows every band disabled.
EKeyState keyState(const SPictureEntry& e, const SPictureFrame& f)
{
    if (e.colour == QLatin1String("dis") || e.variant == QLatin1String("dis"))
        return EKeyState::Disabled;
    if (e.variant == QLatin1String("on"))
        return EKeyState::On;
    if (e.variant == QLatin1String("down"))
        return EKeyState::Down;
    // Strip and foot pictures take their state from the band's place in the frame strip, not from
    // the entry.
    if (e.variant == QLatin1String("strip") || e.variant == QLatin1String("foot"))
        return stripState(f.index, f.count);
    // Row pictures: row 0 off, row 1 on, every later row disabled.
    if (e.variant == QLatin1String("rows"))
        return f.index == 0 ? EKeyState::Off : (f.index == 1 ? EKeyState::On : EKeyState::Disabled);
    return EKeyState::Off;
}

// Draws one key's face, optional glow and label inside r; the caller has already painted the
// surround.
void drawKeyBody(QPainter& p, const QRectF& r, EKeyState state, const QColor& litColour, const QString& label)
{
    // Corners are a quarter of the height, capped at 3: a key 8 high gets radius 2, one 20 high
    // gets 3.
    const double radius = qMin(3.0, r.height() / 4.0);
    QColor face = PicturePalette::keyFace();
    QColor text = PicturePalette::keyText();
    if (state == EKeyState::On) {
        // A lit key takes the lit colour as its face, so its label switches to near-black to stay
        // readable.
        face = litColour;
        text = QColor(0x10, 0x12, 0x14);
    } else if (state == EKeyState::Down) {
        face = face.lighter(125);
    } else if (state == EKeyState::Disabled) {
        face = face.darker(140);
        text = QColor(0x70, 0x74, 0x7a);
    }
    // Only a Down key is sunken; On and Disabled keys stay raised.
    bevel(p, r, face, state == EKeyState::Down ? EBevel::Sunken : EBevel::Raised, radius);
    if (state == EKeyState::On) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The glow reaches past the key's edge (larger side / 1.6) and fades from translucent
        // white to clear, brightening the middle of a lit face.
        QRadialGradient glow(r.center(), qMax(r.width(), r.height()) / 1.6);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
        p.restore();
    }
    // A pressed key's label moves half a pixel down and right with the sunken face.
    const QRectF textRect = r.adjusted(1.5, 0.5, -1.5, -0.5).translated(state == EKeyState::Down ? QPointF(0.5, 0.5) : QPointF());
    // Font size is 70% of the key's height but never below 6: a key 20 high gets 14.
    fitText(p, textRect, label, text, qMax(6.0, r.height() * 0.7));
}

// A stomp switch: an LED near the top that lights only in the On state and a round metal cap below
// it.
void drawFootswitch(QPainter& p, const QRectF& r, EKeyState state, const QColor& litColour)
{
    p.fillRect(r, QColor(0x1c, 0x1e, 0x22));
    // Cap diameter is 80% of the smaller of the width and 60% of the height: a 40 x 50 cell gives
    // min(40, 30) * 0.8 = 24.
    const double d = qMin(r.width(), r.height() * 0.6) * 0.8;
    const QPointF ledCentre(r.center().x(), r.top() + r.height() * 0.14);
    lamp(p, ledCentre, qMax(2.0, d / 9), QColor(0xff, 0x30, 0x20), state == EKeyState::On);
    // The cap sits at 62% of the height and drops one pixel when Down.
    const QPointF c(r.center().x(), r.top() + r.height() * 0.62 + (state == EKeyState::Down ? 1 : 0));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Offsetting the gradient centre up and left puts the highlight on the cap's upper-left.
    QRadialGradient metal(c - QPointF(d / 5, d / 5), d * 0.8);
    metal.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    metal.setColorAt(0.6, QColor(0xa8, 0xae, 0xb6));
    metal.setColorAt(1, QColor(0x4a, 0x4e, 0x54));
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(metal);
    p.drawEllipse(c, d / 2, d / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(litColour.darker(300), 0.8));
    p.drawEllipse(c, d / 3.2, d / 3.2);
    p.restore();
}

// Returns the pointer angle in degrees, 0 at the middle of the sweep, from -sweep/2 to +sweep/2.
double knobAngle(const SPictureEntry& e, const SPictureFrame& f, double sweep)
{
    double position = f.position();
    // A variant "at<step>/<steps>" fixes the position: "at2/5" gives 2 / 4 = 0.5, angle 0. With
    // fewer than two steps the pointer rests at -sweep/2.
    if (e.variant.startsWith(QLatin1String("at"))) {
        const QStringList parts = e.variant.mid(2).split(u'/');
        const int steps = parts.value(1).toInt();
        position = steps > 1 ? parts.value(0).toDouble() / (steps - 1) : 0.0;
    }
    return -sweep / 2 + sweep * position;
}

// Knob cap colours by column, repeating every four: column 5 uses the second tint.
QColor categoryTint(int column)
{
    static constexpr std::array<QRgb, 4> tints{0x2a2c30, 0x6a4a22, 0x20324a, 0x4a2424};
    return QColor(tints[size_t(column) % tints.size()]);
}

// Draws the dark track over the whole sweep and, over it, the accent showing the knob's value: pan
// knobs in cyan, all others in orange.
void drawKnobRing(QPainter& p, const SPictureEntry& e, const QPointF& c, double radius, double angle, double sweep)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = e.variant == QLatin1String("pan") ? PicturePalette::lit(QStringLiteral("cyan"))
                                                            : PicturePalette::lit(QStringLiteral("orange"));
    const double width = qMax(1.4, radius * 0.14);
    const QRectF arcRect(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(0x12, 0x14, 0x18), width + 1.0, Qt::SolidLine, Qt::FlatCap));
    // Qt arcs count 1/16 degrees anticlockwise from 3 o'clock, so starting at 90 + sweep/2 with a
    // negative span runs clockwise across the top; angle 0 lands at 12 o'clock.
    p.drawArc(arcRect, int((90 + sweep / 2) * 16), int(-sweep * 16));
    if (e.variant == QLatin1String("level")) {
        // Level knobs show 11 dots lit up to the pointer; the 0.01 margin keeps a dot lit when the
        // angle equals its place but rounding leaves it a hair short.
        const int dots = 11;
        for (int i = 0; i < dots; ++i) {
            const double a = -sweep / 2 + sweep * i / (dots - 1);
            const bool on = a <= angle + 0.01;
            p.setPen(Qt::NoPen);
            p.setBrush(on ? accent : PicturePalette::dimmed(accent));
            p.drawEllipse(polar(c, radius, a), width * 0.55, width * 0.55);
        }
    } else {
        // A pan arc grows from the centre either way (a negative angle gives a positive,
        // anticlockwise span); other knobs fill from the left end of the sweep.
        const double from = e.variant == QLatin1String("pan") ? 0.0 : -sweep / 2;
        p.setPen(QPen(accent, width, Qt::SolidLine, Qt::FlatCap));
        const double span = angle - from;
        p.drawArc(arcRect, int((90 - from) * 16), int(-span * 16));
    }
    p.restore();
}

// Paints a knob at c: a drop shadow offset down-right, a conical skirt, a domed top at 78% of the
// radius and a pointer from 25% to 92% of the radius at the given angle.
void drawKnobBody(QPainter& p, const QPointF& c, double radius, double angle, const QColor& cap, bool disabled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(c + QPointF(0.6, 1.0), radius, radius);
    QConicalGradient skirt(c, 135);
    // The stops at 0 and 1 are the same colour so the conical gradient has no seam.
    skirt.setColorAt(0, cap.lighter(240));
    skirt.setColorAt(0.25, cap.lighter(120));
    skirt.setColorAt(0.5, cap.darker(150));
    skirt.setColorAt(0.75, cap.lighter(120));
    skirt.setColorAt(1, cap.lighter(240));
    p.setBrush(skirt);
    p.setPen(QPen(QColor(0, 0, 0, 220), 0.8));
    p.drawEllipse(c, radius, radius);
    QRadialGradient top(c - QPointF(radius * 0.3, radius * 0.35), radius * 1.1);
    top.setColorAt(0, cap.lighter(190));
    top.setColorAt(1, cap.darker(130));
    p.setBrush(top);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, radius * 0.78, radius * 0.78);
    const QColor pointer = disabled ? QColor(0x80, 0x84, 0x8a) : QColor(0xf8, 0xf8, 0xf4);
    p.setPen(QPen(pointer, qMax(1.3, radius / 7), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(c, radius * 0.25, angle), polar(c, radius * 0.92, angle));
    p.restore();
}

} // namespace

namespace PictureDrawers {

// A footswitch paints its own background over the whole frame; other keys get a dark surround and
// a face inset by half a pixel.
void drawKey(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const EKeyState state = keyState(e, f);
    const QColor litColour = PicturePalette::lit(e.colour);
    if (e.variant == QLatin1String("foot")) {
        drawFootswitch(p, f.rect, state, litColour);
        return;
    }
    p.fillRect(f.rect, QColor(0x14, 0x16, 0x1a));
    drawKeyBody(p, f.rect.adjusted(0.5, 0.5, -0.5, -0.5), state, litColour, e.label);
}

// Picks the sweep, the decoration and the cap colour from the entry, then paints the ring or ticks
// before the body so the body covers their inner part.
void drawKnob(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const bool selector = e.variant == QLatin1String("sel");
    // Selectors of up to five positions turn 120 degrees, larger ones 270; plain knobs turn 300.
    const double sweep = selector ? (f.count <= 5 ? 120.0 : 270.0) : 300.0;
    const double angle = knobAngle(e, f, sweep);
    const double side = qMin(f.rect.width(), f.rect.height());
    const QPointF c = f.rect.center();
    // A value ring needs a side of at least 23 and a non-black knob, so the tick marks below are
    // drawn only for black knobs with a side of at least 30.
    const bool ring = side >= 23 && e.colour != QLatin1String("black");
    const double outer = side / 2 - 1.0;
    const bool disabled = e.variant == QLatin1String("dis") || e.colour == QLatin1String("gray");
    if (ring)
        drawKnobRing(p, e, c, outer - 0.5, angle, sweep);
    else if (side >= 30)
        for (int i = 0; i < (selector ? f.count : 11); ++i) {
            const int steps = selector ? f.count : 11;
            // qMax keeps a one-position selector from dividing by zero; its single tick sits at
            // -sweep/2.
            const double a = -sweep / 2 + sweep * i / qMax(1, steps - 1);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xe0, 0xe0, 0xd8), 1.0));
            p.drawLine(polar(c, outer - 2.5, a), polar(c, outer, a));
            p.restore();
        }
    QColor cap = e.colour == QLatin1String("black") ? QColor(0x26, 0x27, 0x2a) : QColor(0x4a, 0x50, 0x5a);
    // Precedence of cap colours: disabled grey over the column tint over the black or default cap.
    if (e.columns > 1)
        cap = categoryTint(f.column);
    if (disabled)
        cap = QColor(0x50, 0x52, 0x56);
    // Example, side 40: outer 19, the ring is drawn at radius 18.5 and the body at 19 * 0.72 =
    // 13.68; a black knob with ticks gets 15.5.
    const double body = ring ? outer * 0.72 : (side >= 30 ? outer - 3.5 : outer);
    drawKnobBody(p, c, body, angle, cap, disabled);
}

// Declared here because drawFaderCap calls it before its definition below.
void drawFaderCapIn(QPainter& p, const SPictureEntry& e, const SPictureFrame& f);

// A picture of several cells is the frame strip of a picture fader: each cell is the whole fader, a
// groove along its travel and the cap the cell's share of the way along it (cells side by side: a
// vertical fader, its first cell with the cap at the bottom; cells stacked: a horizontal fader, its
// first cell with the cap at the left). A single cell is the cap alone.
void drawFaderCap(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    // Cells in the whole strip; a strip of 5 columns by 1 row has 5.
    const int cells = f.count * f.columns;
    if (cells <= 1) {
        drawFaderCapIn(p, e, f);
        return;
    }
    const bool vertical = f.columns > 1;
    // Example: 5 cells side by side, column 2, gives t = 0.5, the cap halfway along the travel.
    const double t = double(vertical ? f.column : f.index) / (cells - 1);
    const QRectF r = f.rect;
    p.fillRect(r, PicturePalette::panel());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x08, 0x0a));
    // A copy of the frame so only the rectangle changes when the cap is handed on.
    SPictureFrame cap = f;
    if (vertical) {
        const QSizeF size(std::round(r.width() * 0.68), 14.0);
        // The groove runs between the cap centre's two end points: from half a cap below the top,
        // over the height less one cap.
        p.drawRoundedRect(QRectF(r.center().x() - 1.5, r.top() + size.height() / 2, 3, r.height() - size.height()), 1, 1);
        // At t = 0 the cap's top is at height - 14, so it rests on the bottom edge; at t = 1 it
        // touches the top.
        cap.rect = QRectF(QPointF(r.center().x() - size.width() / 2, r.top() + (1 - t) * (r.height() - size.height())), size);
    } else {
        const QSizeF size(11.0, std::round(r.height() * 0.68));
        p.drawRoundedRect(QRectF(r.left() + size.width() / 2, r.center().y() - 1.5, r.width() - size.width(), 3), 1, 1);
        cap.rect = QRectF(QPointF(r.left() + t * (r.width() - size.width()), r.center().y() - size.height() / 2), size);
    }
    drawFaderCapIn(p, e, cap);
}

void drawFaderCapIn(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    // A cap wider than tall belongs to a vertical fader: its grip lines and centre line run across
    // it, and its gradient runs top to bottom.
    const bool across = f.rect.width() >= f.rect.height(); // a cap of a vertical fader
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = f.rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient metal(across ? r.topLeft() : r.topLeft(), across ? r.bottomLeft() : r.topRight());
    metal.setColorAt(0, QColor(0xf0, 0xf2, 0xf4));
    metal.setColorAt(0.45, QColor(0x9c, 0xa2, 0xaa));
    metal.setColorAt(0.55, QColor(0x6c, 0x72, 0x7a));
    metal.setColorAt(1, QColor(0xc8, 0xcc, 0xd2));
    p.setPen(QPen(QColor(0, 0, 0, 230), 0.8));
    p.setBrush(metal);
    p.drawRoundedRect(r, 1.2, 1.2);
    // With no colour the centre line is based on white.
    const QColor line = PicturePalette::lit(e.colour.isEmpty() ? QStringLiteral("white") : e.colour);
    const double extent = across ? r.height() : r.width();
    p.setPen(QPen(QColor(0x30, 0x32, 0x36, 160), 0.6));
    // Grip lines come in pairs 2 pixels apart on both sides of the centre, stopping one pixel
    // short of the edges: a cap 14 high gets lines at plus and minus 2 and 4.
    for (double g = 2.0; g < extent / 2 - 1; g += 2.0) {
        for (double s : {-g, g}) {
            if (across)
                p.drawLine(QPointF(r.left() + 1, r.center().y() + s), QPointF(r.right() - 1, r.center().y() + s));
            else
                p.drawLine(QPointF(r.center().x() + s, r.top() + 1), QPointF(r.center().x() + s, r.bottom() - 1));
        }
    }
    // A white line would vanish on the light metal, so white becomes near-black; its width is a
    // ninth of the cap's short side, at least 1.
    p.setPen(QPen(line == PicturePalette::lit(QStringLiteral("white")) ? QColor(0x10, 0x10, 0x10) : line, qMax(1.0, extent / 9)));
    if (across)
        p.drawLine(QPointF(r.left() + 0.5, r.center().y()), QPointF(r.right() - 0.5, r.center().y()));
    else
        p.drawLine(QPointF(r.center().x(), r.top() + 0.5), QPointF(r.center().x(), r.bottom() - 0.5));
    p.restore();
}

// A toggle switch: a dark slot with a chrome bat at the switch's position and, on horizontal
// switches, the two end labels.
void drawSwitch(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    int position = f.index;
    int positions = f.count;
    // A variant "<position>/<last>" overrides the frame: "1/2" means position 1 of 3, so t = 0.5
    // and the bat sits mid-slot.
    if (e.variant.contains(u'/')) {
        position = e.variant.section(u'/', 0, 0).toInt();
        positions = e.variant.section(u'/', 1, 1).toInt() + 1;
    }
    const double t = positions > 1 ? double(position) / (positions - 1) : 0.0;
    const QRectF r = f.rect;
    const bool horizontal = r.width() > r.height();
    panelFace(p, r, QColor(0x24, 0x26, 0x2b));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The slot covers the middle 40% of a horizontal switch, or 18% to 82% of a vertical one's
    // height.
    QRectF slot = horizontal ? QRectF(r.left() + r.width() * 0.3, r.center().y() - 2.5, r.width() * 0.4, 5)
                             : QRectF(r.center().x() - 2.5, r.top() + r.height() * 0.18, 5, r.height() * 0.64);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x08, 0x0a));
    p.drawRoundedRect(slot, 2, 2);
    // Vertical switches have the off end at the bottom.
    const QPointF tip = horizontal ? QPointF(slot.left() + slot.width() * t, slot.center().y())
                                   : QPointF(slot.center().x(), slot.bottom() - slot.height() * t);
    // The bat is 42% of the switch's short side, at least 4; horizontal bats span almost the full
    // height, vertical ones are square.
    const double batWidth = qMax(4.0, (horizontal ? r.height() : r.width()) * 0.42);
    const QRectF bat = horizontal ? QRectF(tip.x() - batWidth / 2, r.top() + 1.5, batWidth, r.height() - 3)
                                  : QRectF(r.left() + (r.width() - batWidth) / 2, tip.y() - batWidth / 2, batWidth, batWidth);
    QLinearGradient chrome(bat.topLeft(), bat.bottomRight());
    chrome.setColorAt(0, QColor(0xfa, 0xfb, 0xfc));
    chrome.setColorAt(0.5, QColor(0x9a, 0xa0, 0xa8));
    chrome.setColorAt(1, QColor(0x5a, 0x5e, 0x64));
    p.setPen(QPen(QColor(0, 0, 0, 220), 0.8));
    p.setBrush(chrome);
    p.drawRoundedRect(bat, 1.5, 1.5);
    p.restore();
    // A label "A/B" puts A left and B right of the slot, each in about 28% of the width.
    if (horizontal && e.label.contains(u'/')) {
        const QStringList sides = e.label.split(u'/');
        fitText(p, QRectF(r.left() + 1, r.top(), r.width() * 0.28, r.height()), sides.value(0).trimmed(), PicturePalette::title(), r.height() * 0.6);
        fitText(p, QRectF(r.right() - r.width() * 0.29, r.top(), r.width() * 0.28, r.height()), sides.value(1).trimmed(), PicturePalette::title(), r.height() * 0.6);
    }
}

// Lamps are lit unless the colour is "dark"; mode lamps light only in frame 0.
void drawLamp(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    const QColor colour = PicturePalette::lit(e.colour);
    const bool lit = e.colour != QLatin1String("dark") && !(e.variant == QLatin1String("mode") && f.index > 0);
    const QColor shown = lit ? colour : PicturePalette::dimmed(PicturePalette::lit(QStringLiteral("orange")));
    // Round lamps: an unlit one is drawn in a fixed dark red, not a dimmed form of its colour.
    if (e.variant == QLatin1String("led") || e.variant == QLatin1String("ball") || e.variant == QLatin1String("knob")) {
        p.fillRect(r, QColor(0x14, 0x16, 0x1a));
        const double radius = qMin(r.width(), r.height()) / 2 - 1.0;
        lamp(p, r.center(), radius, lit ? colour : QColor(0x80, 0x20, 0x18), lit);
        return;
    }
    if (e.variant == QLatin1String("outline")) {
        p.fillRect(r, QColor(0x14, 0x16, 0x1a));
        p.setPen(QPen(colour, 1));
        p.drawRect(r.adjusted(0.5, 0.5, -1.5, -1.5));
        return;
    }
    if (e.variant == QLatin1String("text") || e.variant == QLatin1String("mode")) {
        p.fillRect(r, QColor(0x0e, 0x10, 0x13));
        p.setPen(QPen(QColor(0x40, 0x44, 0x4c), 1));
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        // Unlit text: grey, darker still in frame 2.
        const QColor text = lit ? colour : (f.index == 2 ? QColor(0x44, 0x48, 0x4e) : QColor(0x70, 0x74, 0x7a));
        fitText(p, r.adjusted(1.5, 0.5, -1.5, -0.5), e.label, text, r.height() * 0.75);
        return;
    }
    // Bar lamps: a gradient face when lit, a flat dark grey when unlit; pair lamps add a symbol in
    // the middle.
    p.fillRect(r, QColor(0x0c, 0x0d, 0x10));
    QLinearGradient bar(r.topLeft(), r.bottomLeft());
    bar.setColorAt(0, shown.lighter(lit ? 150 : 110));
    bar.setColorAt(1, shown.darker(lit ? 120 : 130));
    p.fillRect(r.adjusted(1, 1, -1, -1), lit ? QBrush(bar) : QBrush(QColor(0x26, 0x28, 0x2c)));
    if (e.variant == QLatin1String("pair"))
        fitText(p, r, QStringLiteral("\u221e"), lit ? QColor(0x10, 0x10, 0x10) : QColor(0x60, 0x64, 0x6a), r.height());
}

} // namespace PictureDrawers
