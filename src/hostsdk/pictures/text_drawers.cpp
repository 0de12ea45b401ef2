/*
 * Paints text-based pictures into frame rectangles with QPainter: single glyphs for digit and
 * character strips, captions in several styles chosen by the entry's variant, and a rounded logo
 * badge. Each public PictureDrawers function takes an entry (label, colour name, variant) and a
 * frame (rect, index, column, count). The anonymous helpers do the per-style painting, relying on
 * fitText, bevel and panelFace for text and chrome and on PicturePalette for named colours. A
 * label may carry one text per band as a ";"-separated list.
 */
#include "hostsdk/pictures/picture_craft.h"
#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_palette.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QStringList>

using namespace PictureCraft;

namespace {

// The text of a band: a ";"-list gives one text per band, a single text serves every band.
QString frameText(const SPictureEntry& e, int index)
{
    // Example: label "IN;OUT" with index 1 gives "OUT", and with index 5 value() gives an empty
    // string. A label without ";" splits into one element, so the whole label is returned for any
    // index.
    const QStringList texts = e.label.split(u';');
    return texts.size() > 1 ? texts.value(index) : e.label;
}

void drawGlyph(QPainter& p, const QRectF& cell, const QString& glyph, const QColor& colour)
{
    // The background is filled before the blank check, so a space or empty glyph still clears the
    // cell.
    p.fillRect(cell, QColor(0x05, 0x06, 0x07));
    if (glyph.trimmed().isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setBold(true);
    // The pixel size follows the cell height, with a floor of 5 px so tiny cells still get a
    // usable font.
    font.setPixelSize(qMax(5, int(cell.height())));
    font.setHintingPreference(QFont::PreferFullHinting);
    const double advance = QFontMetricsF(font).horizontalAdvance(glyph);
    // A glyph wider than the cell is narrowed in proportion, with a floor of 50 %. Example: cell 8
    // wide and advance 12 gives stretch 66; advance 20 would give 40 and is raised to 50.
    if (advance > cell.width())
        font.setStretch(qMax(50, int(100 * cell.width() / advance)));
    p.save();
    p.setFont(font);
    p.setPen(colour);
    // TextDontClip lets a glyph that is still too wide at the 50 % floor overhang the cell instead
    // of being cut.
    p.drawText(cell, Qt::AlignCenter | Qt::TextDontClip, glyph);
    p.restore();
}

void drawScreen(QPainter& p, const QRectF& r, const QString& text, const QColor& colour)
{
    p.fillRect(r, QColor(0x1a, 0x1c, 0x20));
    // Leaving 1 px of the outer fill around the glass forms the screen's frame.
    const QRectF glass = r.adjusted(1, 1, -1, -1);
    QLinearGradient shade(glass.topLeft(), glass.bottomLeft());
    shade.setColorAt(0, QColor(0x10, 0x14, 0x1a));
    shade.setColorAt(1, QColor(0x05, 0x07, 0x0a));
    p.fillRect(glass, shade);
    // The text is inset 1 px on each side, and 85 % of the glass height is passed to fitText as
    // the size.
    fitText(p, glass.adjusted(1, 0, -1, 0), text, colour, glass.height() * 0.85);
}

void drawTabs(QPainter& p, const SPictureEntry& e, const QRectF& r, int active)
{
    panelFace(p, r, PicturePalette::panelEdge().darker(160));
    const QStringList titles = e.label.split(u';');
    // The tab strip has a fixed offset and width (383) from the panel's top-left, whatever r's
    // width is.
    const QRectF area(r.left() + 18, r.top() + 27, 383, 13);
    // split() always yields at least one element, so qMax only guards the division. Example: three
    // titles give about 127.7 px per tab, 2 px of which is the gap.
    const double width = area.width() / qMax<qsizetype>(1, titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        // The active tab is moved up 2 px and made 2 px taller, so its bottom stays level with the
        // others.
        const QRectF tab(area.left() + i * width, area.top() - (i == active ? 2 : 0), width - 2, area.height() + (i == active ? 2 : 0));
        bevel(p, tab, i == active ? PicturePalette::panelEdge() : QColor(49, 48, 49), EBevel::Raised, 2);
        fitText(p, tab.adjusted(2, 0, -2, 0), titles[i], i == active ? PicturePalette::lit(QStringLiteral("orange")) : PicturePalette::title(), 9);
    }
    fitText(p, QRectF(r.left() + 18, r.top() + 4, r.width() - 36, 18), QStringLiteral("METER"), PicturePalette::title(), 14,
            Qt::AlignLeft | Qt::AlignVCenter);
}

void drawBar(QPainter& p, const QRectF& r, const QString& text, const QColor& colour)
{
    QLinearGradient bar(r.topLeft(), r.bottomLeft());
    bar.setColorAt(0, PicturePalette::panelEdge().lighter(115));
    bar.setColorAt(1, PicturePalette::panelEdge().darker(150));
    p.fillRect(r, bar);
    p.setPen(QColor(0, 0, 0, 180));
    // The shadow line sits half a pixel above the bottom so a 1 px pen covers one full pixel row.
    p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
    fitText(p, r.adjusted(6, 1, -6, -1), text, colour, r.height() * 0.62, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

namespace PictureDrawers {

void drawDigits(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    // Only the last decimal digit of the frame index is shown: frame 12 draws "2".
    drawGlyph(p, f.rect, QString::number(f.index % 10), PicturePalette::lit(e.colour));
}

void drawFont(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    // An index past the end of the label makes mid() return an empty string, which leaves a blank
    // cell.
    drawGlyph(p, f.rect, e.label.mid(f.index, 1), PicturePalette::lit(e.colour));
}

void drawCaption(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    // Multi-frame entries choose their text by frame index; single-frame entries choose it by
    // column.
    const QString text = frameText(e, f.count > 1 ? f.index : f.column);
    const QColor colour = e.colour == QLatin1String("gray") ? QColor(0x7a, 0x80, 0x88) : PicturePalette::lit(e.colour);
    // "tabs2" gives an active tab of 2; plain "tabs" converts an empty string, which gives 0.
    if (e.variant.startsWith(QLatin1String("tabs")))
        drawTabs(p, e, f.rect, e.variant.mid(4).toInt());
    else if (e.variant == QLatin1String("lcd"))
        drawScreen(p, f.rect, text, colour);
    else if (e.variant == QLatin1String("bar"))
        drawBar(p, f.rect, text, colour);
    else if (e.variant == QLatin1String("cover")) {
        // Alpha 235 lets what is underneath show through slightly.
        p.fillRect(f.rect, QColor(0x22, 0x25, 0x2b, 235));
        p.setPen(QPen(QColor(0x44, 0x48, 0x50), 1));
        p.drawRect(f.rect.adjusted(0.5, 0.5, -0.5, -0.5));
        // The size is capped at 10 so tall cover frames keep small text.
        fitText(p, f.rect.adjusted(2, 1, -2, -1), text, colour.darker(110), qMin(10.0, f.rect.height() * 0.5));
    } else if (e.variant == QLatin1String("icon")) {
        p.fillRect(f.rect, QColor(0x05, 0x06, 0x08));
        p.setPen(QPen(colour, 1));
        p.drawRect(f.rect.adjusted(0.5, 0.5, -0.5, -0.5));
        fitText(p, f.rect.adjusted(1, 1, -1, -1), text, colour, f.rect.height());
    } else {
        // Any other variant, including an empty one, gets a plain panel fill and text sized to the
        // frame.
        p.fillRect(f.rect, PicturePalette::panel());
        fitText(p, f.rect, text, colour, f.rect.height());
    }
}

void drawLogo(QPainter& p, const SPictureEntry& e, const SPictureFrame& f)
{
    const QRectF r = f.rect;
    const bool placeholder = e.variant == QLatin1String("placeholder");
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0, placeholder ? QColor(0x50, 0x54, 0x5a) : QColor(0x30, 0x36, 0x44));
    back.setColorAt(1, QColor(0x10, 0x12, 0x18));
    // The pen width scales with height, at least 1. Example: height 80 gives a 2 px pen and,
    // below, a corner radius of 10.
    p.setPen(QPen(PicturePalette::lit(e.colour), qMax(1.0, r.height() / 40)));
    p.setBrush(back);
    const double radius = r.height() / 8;
    // The 1 px inset keeps the outline stroke inside the frame.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
    // The text gets 8 % side margins and 20 % top and bottom margins. It is drawn after restore(),
    // so the antialiasing hint no longer applies to it.
    const QRectF textRect = r.adjusted(r.width() * 0.08, r.height() * 0.2, -r.width() * 0.08, -r.height() * 0.2);
    fitText(p, textRect, e.label, PicturePalette::lit(e.colour), r.height() * 0.45);
}

} // namespace PictureDrawers
