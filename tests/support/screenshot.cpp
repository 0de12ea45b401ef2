/*
 * Renders a widget off-screen into an image, saves it as a PNG in a folder fixed at build time,
 * and answers pixel questions about the picture. of() polishes the widget, shows a hidden
 * top-level window and processes pending events before rendering. It then hands the image to
 * ofImage(), which stores it and saves it. Every area query goes through clip(): an empty area
 * means the whole picture, and any other area is cut to the image bounds.
 */
#include "support/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include <cstdlib>

QString Screenshot::folder()
{
    return QStringLiteral(CALVAN_SCREENSHOT_DIR);
}

Screenshot Screenshot::of(QWidget& widget, const QString& name)
{
    widget.ensurePolished();
    // Only a top-level window is shown; a hidden child widget is rendered as it stands.
    if (widget.isWindow() && !widget.isVisible())
        widget.show();
    QApplication::processEvents();
    // The transparent fill means pixels the widget does not paint stay transparent. Converting to
    // non-premultiplied ARGB afterwards makes pixel() return plain colour values.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return ofImage(image.convertToFormat(QImage::Format_ARGB32), name);
}

Screenshot Screenshot::ofImage(const QImage& image, const QString& name)
{
    Screenshot shot;
    shot.m_image = image;
    QDir().mkpath(folder());
    shot.m_path = QDir(folder()).filePath(name + QStringLiteral(".png"));
    shot.m_saved = image.save(shot.m_path, "PNG");
    return shot;
}

QRect Screenshot::clip(const QRect& area) const
{
    return area.isEmpty() ? m_image.rect() : area.intersected(m_image.rect());
}

bool Screenshot::isBlank(const QRect& area) const
{
    // An area lying wholly outside the image clips to nothing, which gives zero colours and so
    // also counts as blank.
    return distinctColours(area) <= 1;
}

int Screenshot::distinctColours(const QRect& area) const
{
    QSet<QRgb> colours;
    const QRect r = clip(area);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(m_image.pixel(x, y));
    }
    return int(colours.size());
}

QColor Screenshot::at(int x, int y) const
{
    // Coordinates outside the image give an invalid QColor instead of reading past the picture.
    return m_image.valid(x, y) ? QColor::fromRgba(m_image.pixel(x, y)) : QColor();
}

int Screenshot::countNear(const QColor& colour, int tolerance, const QRect& area) const
{
    int count = 0;
    const QRect r = clip(area);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = QColor::fromRgba(m_image.pixel(x, y));
            // Alpha is ignored. For example, tolerance 8 around red 250 accepts red values 242 to
            // 258.
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}
