/*
 * Maps lamp colour names to fixed RGB values and supplies the console's fixed greys for panels,
 * keys, titles and screens.
 */
#include "hostsdk/pictures/picture_palette.h"

#include <array>

namespace {

struct SNamedColour {
    const char* name;
    QRgb rgb;
};

constexpr std::array<SNamedColour, 17> kColours{{
    {"green", 0x39e75f},  {"orange", 0xff8c1a}, {"red", 0xff3b30},    {"yellow", 0xffd23f},
    {"cyan", 0x3fd8f2},   {"blue", 0x4f8bff},   {"white", 0xf2f2ee},  {"purple", 0xa66bff},
    {"magenta", 0xf25ccf}, {"amber", 0xffaa1c}, {"gray", 0x9aa3ad},   {"silver", 0xc9ced6},
    {"black", 0x2a2c30},  {"dark", 0x3a3d42},   {"dis", 0x6b7079},    {"cream", 0xf0e3c0},
    {"gold", 0xd9b45a},
}};

} // namespace

namespace PicturePalette {

QColor lit(const QString& name)
{
    for (const SNamedColour& colour : kColours) {
        if (name == QLatin1String(colour.name))
            return QColor(colour.rgb);
    }
    // An unknown or empty name falls back to the second table entry, orange.
    return QColor(kColours[1].rgb);
}

QColor dimmed(const QColor& litColour)
{
    QColor c = litColour.toHsv();
    // Keeps the hue, cuts saturation to two thirds and cuts value to a quarter with a floor of 40:
    // value 255 becomes 63, and value 100 becomes 40.
    return QColor::fromHsv(c.hue(), c.saturation() * 2 / 3, qMax(40, c.value() / 4));
}

QColor panel() { return QColor(0x2b, 0x30, 0x3a); }
QColor panelEdge() { return QColor(0x52, 0x5d, 0x73); }
QColor title() { return QColor(0xc8, 0xd2, 0xdc); }
QColor keyFace() { return QColor(0x3b, 0x40, 0x49); }
QColor keyText() { return QColor(0xd8, 0xdc, 0xe2); }
QColor screen() { return QColor(0x0c, 0x10, 0x14); }

} // namespace PicturePalette
