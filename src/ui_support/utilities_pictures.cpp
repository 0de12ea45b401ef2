/*
 * Loads pictures from the host's image server or from disk, scales a picture to a reference size
 * through the application's pixmap cache, and washes out the colours of a picture or a grabbed
 * widget.
 */
#include "ui_support/utilities_pictures.h"

#include "hostsdk/image_server.h"

#include <QColor>
#include <QImage>
#include <QPixmapCache>
#include <QTransform>
#include <QWidget>

#include <algorithm>

namespace NS_Utilities {

QPixmap loadPixmap(const QString& name, const QString* directory)
{
    QPixmap picture = CImageServer::pixmap(name);
    if (!picture.isNull())
        return picture;
    const QString folder = directory != nullptr ? *directory : QStringLiteral("./images/");
    picture.load(folder + name);
    return picture;
}

void scaledPixmap(QPixmap& out, const QPixmap& reference, const QPixmap& source, const QString& key)
{
    // With equal sizes the key is neither looked up nor stored.
    if (reference.size() == source.size()) {
        out = source;
        return;
    }
    // Only the key identifies an entry, so a hit is returned even if the source has changed since
    // it was stored.
    if (QPixmapCache::find(key, &out))
        return;
    // A null source has zero width and would divide by zero below, so it is passed through
    // unscaled.
    if (source.isNull()) {
        out = source;
        return;
    }
    const QSize target = reference.isNull() ? source.size() : reference.size();
    // A 40 x 20 source with a 60 x 30 reference scales by 1.5 in each direction.
    const QTransform scale = QTransform::fromScale(qreal(target.width()) / source.width(),
                                                   qreal(target.height()) / source.height());
    // Unsmoothed, so that neighbouring frames of a picture strip do not bleed into each other.
    out = source.transformed(scale, Qt::FastTransformation);
    QPixmapCache::insert(key, out);
}

void washOutPixmap(const QPixmap& source, QPixmap* out, float saturationCut, float valueLift)
{
    if (out == nullptr)
        return;
    // RGB32 gives each pixel one QRgb word, which the scan-line cast relies on; alpha is dropped
    // here.
    QImage image = source.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int h = 0;
            int s = 0;
            int v = 0;
            QColor(line[x]).getHsv(&h, &s, &v);
            // With a cut of 0.85, a saturation of 200 loses int(170) and becomes 30; with a lift
            // of 0.65, a value of 100 gains int(100.75) = 100 and becomes 200.
            s = std::clamp(s - int(s * saturationCut), 0, 255);
            v = std::clamp(v + int((255 - v) * valueLift), 0, 255);
            line[x] = QColor::fromHsv(h, s, v).rgb();
        }
    }
    *out = QPixmap::fromImage(image);
}

void grabWashedOut(QWidget* widget, QPixmap* out)
{
    if (widget == nullptr || out == nullptr)
        return;
    washOutPixmap(widget->grab(), out, kWashOutSaturationCut, kWashOutValueLift);
}

} // namespace NS_Utilities
