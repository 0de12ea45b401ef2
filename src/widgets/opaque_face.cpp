/*
 * Decides whether a picture hides everything under a control, and sets the control's opaque-paint
 * attribute to match. Pixel checks and opaque copies are cached by QPixmap cache key, so a picture
 * is scanned only once while its pixels stay the same. The two paint functions draw the background
 * and then call setOpaque with the result of covers or isOpaque.
 */
#include "widgets/opaque_face.h"

#include "widgets/cached_background.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace {

// Pictures looked at, by cache key (a picture's key changes with its pixels); forgotten in one go
// when there are this many.
constexpr qsizetype kRememberedPictures = 4096;

template <typename Value>
void remember(QHash<qint64, Value>& known, qint64 key, const Value& value)
{
    // The cache is not trimmed one entry at a time. When it holds 4096 entries it is emptied
    // completely before the new one is added.
    if (known.size() >= kRememberedPictures)
        known.clear();
    known.insert(key, value);
}

bool allPixelsOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The caller converts the image to ARGB32 first, so every scan line can be read as QRgb
        // values.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

bool OpaqueFace::isOpaque(const QPixmap& picture)
{
    if (picture.isNull())
        return false;
    // A pixmap with no alpha channel cannot have transparent pixels, so it is accepted without
    // scanning.
    if (!picture.hasAlphaChannel())
        return true;
    static QHash<qint64, bool> known;
    const qint64 key = picture.cacheKey();
    if (const auto found = known.constFind(key); found != known.constEnd())
        return found.value();
    const bool opaque = allPixelsOpaque(picture.toImage().convertToFormat(QImage::Format_ARGB32));
    remember(known, key, opaque);
    return opaque;
}

bool OpaqueFace::covers(const QPixmap& picture, const QWidget& widget)
{
    if (picture.isNull() || widget.width() <= 0 || widget.height() <= 0)
        return false;
    const QSizeF size = picture.deviceIndependentSize();
    // Sizes are compared in device-independent pixels. For example, a 200×100 pixmap at ratio 2
    // covers a 100×50 widget.
    return size.width() >= widget.width() && size.height() >= widget.height() && isOpaque(picture);
}

QPixmap OpaqueFace::opaqueCopy(const QPixmap& picture)
{
    if (!picture.hasAlphaChannel() || !isOpaque(picture))
        return picture;
    static QHash<qint64, QPixmap> copies;
    const qint64 key = picture.cacheKey();
    if (const auto found = copies.constFind(key); found != copies.constEnd())
        return found.value();
    // Converting to RGB32 drops the alpha channel. Copying the device pixel ratio keeps the drawn
    // size the same as the original's.
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(picture.devicePixelRatio());
    const QPixmap copy = QPixmap::fromImage(image);
    remember(copies, key, copy);
    return copy;
}

void OpaqueFace::drawPicture(QPainter& painter, const QRegion& region, const QPixmap& picture)
{
    // save and restore keep the per-rectangle clip from applying to later drawing with the same
    // painter.
    painter.save();
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawPixmap(0, 0, picture);
    }
    painter.restore();
}

void OpaqueFace::setOpaque(QWidget& widget, bool opaque)
{
    // When the attribute is already as requested, nothing changes and no extra update is
    // scheduled.
    if (widget.testAttribute(Qt::WA_OpaquePaintEvent) == opaque)
        return;
    widget.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // This paint left out what lies under the control; the next one brings it.
    if (!opaque)
        widget.update();
}

void OpaqueFace::paintBackground(const CachedBackground& control, QWidget& widget, QPainter& painter)
{
    if (control.erasePixmap().isNull()) {
        paintParentBackground(control, widget, painter);
        return;
    }
    painter.drawPixmap(0, 0, control.erasePixmap());
    // An erase picture makes the control opaque only if it is at least as large as the control and
    // has no transparent pixel.
    setOpaque(widget, covers(control.erasePixmap(), widget));
}

// The parent's picture is tiled over the whole control: it covers the control when it is opaque.
void OpaqueFace::paintParentBackground(const CachedBackground& control, QWidget& widget, QPainter& painter)
{
    const QPixmap picture = control.parentBackground();
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    // Opacity is judged on the parent's own background picture (backgroundPictureOf) rather than
    // on the copy returned by parentBackground.
    setOpaque(widget, !picture.isNull() && isOpaque(CachedBackground::backgroundPictureOf(widget.parentWidget())));
}
