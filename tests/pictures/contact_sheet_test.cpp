/*
 * Renders contact sheets of the generated pictures and saves them as PNG files to be looked over.
 * contactSheet keeps the manifest entries that a predicate accepts and lays them out in a grid of
 * fixed cells on a dark background. For each cell, drawThumbnail draws chosen bands of the picture
 * from the image server and drawCaption writes the picture's name and size below. Drawing uses
 * logical coordinates; the device-pixel ratio only scales the sheet's pixels and the pictures
 * fetched.
 */
#include "hostsdk/image_server.h"
#include "hostsdk/pictures/picture_manifest.h"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kCellWidth = 168;
constexpr int kThumbHeight = 104;
// The 26 pixels under each thumbnail hold the two caption lines.
constexpr int kCellHeight = kThumbHeight + 26;
const QColor kBackground(0x16, 0x18, 0x1c);

// The bands a sheet shows of a picture: the first, and for strips a middle and the last one.
QList<int> shownBands(const SPictureEntry& entry)
{
    if (entry.frames == 1)
        return {0};
    if (entry.frames == 2)
        return {0, 1};
    // With 31 frames this picks bands 0, 15 and 30.
    return {0, entry.frames / 2, entry.frames - 1};
}

QImage bandOf(const QImage& picture, const SPictureEntry& entry, int index, qreal ratio)
{
    const QSize cell = entry.cellSize();
    // The picture is fetched at the ratio, so the band's offset and size are in device pixels.
    // Band 2 of a 37x37 cell at ratio 2 starts at y = 148 and is 74x74.
    const QImage part = picture.copy(QRect(QPoint(0, int(index * cell.height() * ratio)), cell * ratio));
    return part;
}

// Draws one picture's bands side by side, scaled to fit the thumbnail box (enlarged by a whole
// factor when small, so small keys stay readable).
void drawThumbnail(QPainter& p, const SPictureEntry& entry, const QRect& box, qreal ratio)
{
    const QImage picture = CImageServer::image(entry.name, ratio);
    const QList<int> bands = shownBands(entry);
    const QSize cell = entry.cellSize();
    const int gap = 4;
    const double width = cell.width() * bands.size() + gap * (bands.size() - 1);
    // Fits the whole row of bands into the box, then caps enlargement at 4. For one 27x9 key in
    // the 156x100 box, the scale is min(156/27, 100/9) = 5.78, which becomes 4, giving 108x36
    // centred 24 pixels in from the left.
    double scale = qMin(box.width() / width, double(box.height()) / cell.height());
    if (scale >= 2)
        scale = std::floor(qMin(scale, 4.0));
    double x = box.left() + (box.width() - width * scale) / 2;
    const double y = box.top() + (box.height() - cell.height() * scale) / 2;
    // Filters smoothly only when shrinking, so enlarged pictures keep hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    for (int index : bands) {
        const QRectF target(x, y, cell.width() * scale, cell.height() * scale);
        p.drawImage(target, bandOf(picture, entry, index, ratio));
        x += (cell.width() + gap) * scale;
    }
}

void drawCaption(QPainter& p, const SPictureEntry& entry, const QRect& box)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(0xd0, 0xd4, 0xda));
    // The name takes the upper line, elided in the middle to fit the width; the bottom 12 pixels
    // are left for the detail line.
    p.drawText(box.adjusted(2, 0, -2, -12), Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(entry.name, Qt::ElideMiddle, box.width() - 4));
    p.setPen(QColor(0x88, 0x90, 0x9a));
    QString detail = QStringLiteral("%1x%2 %3").arg(entry.size.width()).arg(entry.size.height()).arg(pictureKindName(entry.kind));
    if (entry.frames > 1 || entry.columns > 1)
        detail += QStringLiteral(" %1x%2").arg(entry.frames).arg(entry.columns);
    p.drawText(box.adjusted(2, 12, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, detail);
}

QImage contactSheet(const std::function<bool(const SPictureEntry&)>& take, int columns, qreal ratio)
{
    QList<const SPictureEntry*> shown;
    for (const SPictureEntry& entry : CPictureManifest::instance().entries()) {
        if (take(entry))
            shown.append(&entry);
    }
    // Rows round up: 25 pictures in 12 columns need (25 + 11) / 12 = 3 rows. qMax keeps an empty
    // selection from making an image of zero height.
    const int rows = int((shown.size() + columns - 1) / columns);
    QImage sheet(QSize(columns * kCellWidth, qMax(1, rows) * kCellHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(kBackground);
    QPainter p(&sheet);
    for (int i = 0; i < shown.size(); ++i) {
        const QRect cell((i % columns) * kCellWidth, (i / columns) * kCellHeight, kCellWidth, kCellHeight);
        // The cell panel is inset by 2 pixels, so the sheet's corner keeps the background colour
        // that the first test checks.
        p.fillRect(cell.adjusted(2, 2, -2, -2), QColor(0x22, 0x25, 0x2b));
        drawThumbnail(p, *shown[i], QRect(cell.left() + 6, cell.top() + 4, kCellWidth - 12, kThumbHeight - 4), ratio);
        drawCaption(p, *shown[i], QRect(cell.left(), cell.top() + kThumbHeight, kCellWidth, 24));
    }
    return sheet;
}

QString screenshotPath(const QString& file)
{
    const QString folder = QStringLiteral(CALVAN_SCREENSHOT_DIR);
    // Creates the build-defined folder if it does not exist yet.
    QDir().mkpath(folder);
    return QDir(folder).filePath(file);
}

TEST(PictureContactSheet, WritesTheWholeSetOnADarkSheet)
{
    const QImage sheet = contactSheet([](const SPictureEntry&) { return true; }, 12, 1.0);
    ASSERT_TRUE(sheet.save(screenshotPath(QStringLiteral("pictures_contact_sheet.png"))));
    EXPECT_EQ(sheet.pixelColor(0, 0), kBackground);
    const int rows = int((CPictureManifest::instance().entries().size() + 11) / 12);
    EXPECT_EQ(sheet.height(), rows * kCellHeight);
}

// One sheet per kind at device-pixel ratio 2, to look at the drawing of each kind closely.
TEST(PictureContactSheet, WritesASharpSheetPerKind)
{
    for (int k = int(EPictureKind::Panel); k <= int(EPictureKind::Logo); ++k) {
        const EPictureKind kind = EPictureKind(k);
        int taken = 0;
        const QImage sheet = contactSheet(
            [&](const SPictureEntry& entry) { return entry.kind == kind && taken++ < 48; }, 8, 2.0);
        const QString file = QStringLiteral("pictures_kind_%1.png").arg(pictureKindName(kind));
        ASSERT_TRUE(sheet.save(screenshotPath(file))) << file.toStdString();
    }
}

} // namespace
