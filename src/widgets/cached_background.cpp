/*
 * Gives a widget a Qt 3-style erase picture over its parent's background. backgroundPictureOf
 * finds the parent's picture. parentBackground cuts it to the widget's rectangle and caches the
 * result against the parent picture's cache key, the widget's position and size, and the pixel
 * ratio. composeBase starts a face from that slice, and paintBackground draws the erase picture
 * or, lacking one, the slice.
 */
#include "widgets/cached_background.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

CachedBackground::CachedBackground(QWidget* self)
    : m_self(self)
{
}

CachedBackground::~CachedBackground() = default;

void CachedBackground::setErasePixmap(const QPixmap& picture)
{
    m_erase = picture;
    m_self->update();
}

QPixmap CachedBackground::backgroundPictureOf(const QWidget* widget)
{
    if (widget == nullptr)
        return {};
    // A parent that is itself such a control offers its composed face first, which is how nested
    // controls stack their pictures.
    if (const auto* cached = dynamic_cast<const CachedBackground*>(widget);
        cached != nullptr && !cached->m_erase.isNull())
        return cached->m_erase;
    const QBrush brush = widget->palette().brush(widget->backgroundRole());
    if (brush.style() == Qt::TexturePattern)
        return brush.texture();
    return {};
}

void CachedBackground::setWindowPicture(QWidget* widget, const QPixmap& picture)
{
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), QBrush(picture));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPixmap CachedBackground::parentBackground() const
{
    const QPixmap source = backgroundPictureOf(m_self->parentWidget());
    if (source.isNull() || m_self->width() <= 0 || m_self->height() <= 0)
        return {};
    const qreal ratio = m_self->devicePixelRatioF();
    // The parent picture's cache key detects a new parent picture without comparing pixels.
    if (source.cacheKey() == m_sliceSource && m_self->pos() == m_slicePos && m_self->size() == m_sliceSize
        && ratio == m_sliceRatio && !m_slice.isNull())
        return m_slice;

    QPixmap slice(m_self->size() * ratio);
    slice.setDevicePixelRatio(ratio);
    slice.fill(Qt::transparent);
    {
        QPainter painter(&slice);
        // Starting the tiles at the control's position makes the slice show what lies under it: a
        // control at (10, 5) begins at the parent's pixel (10, 5), wrapping when the parent
        // picture is smaller.
        painter.drawTiledPixmap(QRect(QPoint(0, 0), m_self->size()), source, m_self->pos());
    }
    m_slice = slice;
    m_sliceSource = source.cacheKey();
    m_slicePos = m_self->pos();
    m_sliceSize = m_self->size();
    m_sliceRatio = ratio;
    return m_slice;
}

QPixmap CachedBackground::composeBase() const
{
    const QPixmap slice = parentBackground();
    if (!slice.isNull())
        return slice.copy();
    const qreal ratio = m_self->devicePixelRatioF();
    QPixmap base(m_self->size() * ratio);
    base.setDevicePixelRatio(ratio);
    base.fill(Qt::transparent);
    return base;
}

void CachedBackground::paintBackground(QPainter& painter) const
{
    const QPixmap picture = m_erase.isNull() ? parentBackground() : m_erase;
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
}
