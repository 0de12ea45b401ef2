/*
 * Builds the Library window's pictures on demand and caches them. picture() range-checks the
 * number and looks it up in a function-local static hash, calling make() only on a miss. make()
 * draws numbers 1 and 2 from the character grids. Every other number is one of three faces of a
 * button row from the included table: each row covers its first number and the two after it, and
 * the offset from first picks the off, tracking or on face.
 */
#include "windows/library_setup/library_window/library_pictures.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace {

// One row per button, filled from the included table through the BUTTON macro. first is the
// picture number of its off face, first + 1 its tracking face and first + 2 its on face, and
// tracking and on are those two faces' ground colours.
struct ButtonPictures {
    int first;
    int width;
    int height;
    const char* lettering;
    QColor tracking;
    QColor on;
};

// Each BUTTON(...) line in the .inc expands to one brace initializer with a trailing comma, so the
// array has exactly as many rows as the file has entries.
const ButtonPictures kButtons[] = {
#define BUTTON(first, width, height, lettering, tracking, on) {first, width, height, lettering, tracking, on},
#include "windows/library_setup/library_window/library_button_pictures.inc"
#undef BUTTON
};

const QColor kMarkLight(206, 222, 231);
const QColor kMarkShade(148, 170, 189);
const QColor kOffGround(99, 97, 99);
const QColor kLightLettering(222, 223, 222);
const QColor kDarkLettering(24, 24, 24);

// '#' light, '+' shade, '.' transparent.
const char* const kTriangle[] = {
    "#..........", "##.........", "#+#........", "#++#.......", "#+++#......", "#++++#.....",
    "#+++#......", "#++#.......", "#+#........", "##.........", "#..........",
};
const char* const kCross[] = {
    "#..........#", "##........##", "#+#......#+#", "#++#....#++#", "#+++#..#+++#", "#++++##++++#",
    "#+++#..#+++#", "#++#....#++#", "#+#......#+#", "##........##", "#..........#",
};

// The width comes from the first row, and x runs to that width on every row, so each row must hold
// at least that many characters. Rows is deduced from the array, so kTriangle gives an 11 x 11
// image and kCross a 12 x 11 one. '#' paints kMarkLight and any other non-'.' character paints
// kMarkShade.
template <size_t Rows>
QPixmap markOf(const char* const (&rows)[Rows])
{
    const int width = int(qstrlen(rows[0]));
    QImage image(width, int(Rows), QImage::Format_ARGB32);
    // The image is filled transparent first, because '.' cells are skipped and must stay
    // see-through in the ARGB32 image.
    image.fill(Qt::transparent);
    for (int y = 0; y < int(Rows); ++y) {
        for (int x = 0; x < width; ++x) {
            if (rows[y][x] != '.') {
                image.setPixelColor(x, y, rows[y][x] == '#' ? kMarkLight : kMarkShade);
            }
        }
    }
    return QPixmap::fromImage(image);
}

// A raised key face: ground, a light top-left and dark bottom-right edge, the lettering centred.
QPixmap buttonOf(const ButtonPictures& button, const QColor& ground, const QColor& lettering)
{
    // The face is opaque RGB32. The top and left edges use lighter(150) of the ground and the
    // bottom and right edges darker(200). The dark lines start at 1, so the top-right and
    // bottom-left corner pixels belong to the light edges.
    QImage image(button.width, button.height, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setPen(ground.lighter(150));
    painter.drawLine(0, 0, button.width - 1, 0);
    painter.drawLine(0, 0, 0, button.height - 1);
    painter.setPen(ground.darker(200));
    painter.drawLine(1, button.height - 1, button.width - 1, button.height - 1);
    painter.drawLine(button.width - 1, 1, button.width - 1, button.height - 1);
    QFont font(QStringLiteral("Ostrel Dot Font 1"));
    // Faces at least 18 high (the 18- and 21-high buttons) get 9-pixel lettering, and the 14-high
    // ones get 8.
    font.setPixelSize(button.height >= 18 ? 9 : 8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(lettering);
    // The text rectangle is inset by one pixel on every side, so centred lettering never covers
    // the bevel.
    painter.drawText(QRect(1, 1, button.width - 2, button.height - 2), Qt::AlignCenter,
                     QString::fromLatin1(button.lettering));
    // Painting is ended before the image is converted, so every stroke is in the pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

// The marks are tested first, then the first row whose first lies 0 to 2 below n wins. For
// example, with first = 3, n = 4 gives case 1: the tracking ground with light lettering. Only the
// on face uses dark lettering, and a number matching no row gives a null pixmap.
QPixmap make(int n)
{
    if (n == LibraryPictures::kTriMark) {
        return markOf(kTriangle);
    }
    if (n == LibraryPictures::kCrossMark) {
        return markOf(kCross);
    }
    for (const ButtonPictures& button : kButtons) {
        switch (n - button.first) {
        case 0: return buttonOf(button, kOffGround, kLightLettering);
        case 1: return buttonOf(button, button.tracking, kLightLettering);
        case 2: return buttonOf(button, button.on, kDarkLettering);
        default: break;
        }
    }
    return QPixmap();
}

} // namespace

// An out-of-range number returns null and is never cached. An in-range number is made once, even
// if make() returns null, and every later call returns the stored pixmap.
QPixmap LibraryPictures::picture(int n)
{
    static QHash<int, QPixmap> made;
    if (n < 1 || n > kCount) {
        return QPixmap();
    }
    auto found = made.find(n);
    if (found == made.end()) {
        found = made.insert(n, make(n));
    }
    return *found;
}
