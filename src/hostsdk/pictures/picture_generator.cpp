/*
 * Serves manifest pictures from one process-wide cache keyed by device-pixel ratio and name,
 * drawing a picture on its first request. picture() finds the entry, then holds the cache mutex
 * across both the lookup and render, so concurrent requests are serialised and each key is drawn
 * once. render() sizes the image in device pixels, lets the kind's drawer paint every band and
 * column inside its own clip, and marks a fully opaque result as RGB32.
 */
#include "hostsdk/pictures/picture_generator.h"

#include "hostsdk/pictures/picture_drawers.h"
#include "hostsdk/pictures/picture_manifest.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <cmath>

namespace {

struct SPictureCache {
    QMutex mutex;
    QHash<QString, QImage> pictures; // by ratio and name
};

SPictureCache& cache()
{
    static SPictureCache* c = new SPictureCache;
    return *c;
}

QString cacheKey(const QString& name, qreal ratio)
{
    // The ratio is printed to four significant digits, so ratios that agree to four digits share
    // one cached picture; 1.5 gives the key "1.5/name".
    return QString::number(ratio, 'g', 4) + u'/' + name;
}

bool isOpaque(const QImage& image)
{
    // Reads each pixel as a 32-bit QRgb, which fits the ARGB32_Premultiplied image that render
    // makes, and stops at the first pixel below full alpha.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QImage CPictureGenerator::picture(const QString& name, qreal ratio)
{
    const SPictureEntry* entry = CPictureManifest::instance().find(name);
    // !(ratio > 0) also rejects NaN, which compares false with everything.
    if (!entry || !(ratio > 0))
        return QImage();
    SPictureCache& c = cache();
    QMutexLocker locker(&c.mutex);
    const QString key = cacheKey(name, ratio);
    if (const auto it = c.pictures.constFind(key); it != c.pictures.cend())
        return *it;
    const QImage drawn = render(*entry, ratio);
    c.pictures.insert(key, drawn);
    return drawn;
}

QImage CPictureGenerator::render(const SPictureEntry& entry, qreal ratio)
{
    // Rounded up so a fractional ratio still covers the whole logical size: 100 x 30 at ratio 1.25
    // gives 125 x 38 pixels.
    const QSize pixels(int(std::ceil(entry.size.width() * ratio)), int(std::ceil(entry.size.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent so areas a drawer leaves untouched stay see-through and the opacity
    // test finds them.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    const PictureDrawers::Drawer drawer = PictureDrawers::drawerFor(entry.kind);
    const QSize cell = entry.cellSize();
    QPainter painter(&image);
    for (int row = 0; row < entry.frames; ++row) {
        for (int column = 0; column < entry.columns; ++column) {
            SPictureFrame frame;
            frame.index = row;
            frame.count = entry.frames;
            frame.column = column;
            frame.columns = entry.columns;
            // Cells are placed in logical pixels; the device-pixel ratio set on the image scales
            // the painter to device pixels.
            frame.rect = QRectF(column * cell.width(), row * cell.height(), cell.width(), cell.height());
            painter.save();
            // The clip keeps a drawer's overflow, such as fitText's unclipped text, out of
            // neighbouring cells; restore drops the clip and any state the drawer left behind.
            painter.setClipRect(frame.rect);
            drawer(painter, entry, frame);
            painter.restore();
        }
    }
    // The painter has to end before the pixels are scanned and reinterpreted.
    painter.end();
    // An opaque picture is served without its alpha channel (the same bytes), as a screen pixmap
    // wants it: a pixmap made from it then shares its pixels instead of copying them.
    if (isOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}
