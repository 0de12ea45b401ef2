/*
 * Cuts the current mode's cell out of a vertical strip of equal cells and shows it through an
 * erase picture cached in QPixmapCache. Setting the strip or the cell count fixes the widget to
 * one cell and rebuilds the erase picture; mode changes rebuild it too. paintEvent draws the erase
 * picture, or draws the cell directly when the erase picture is null.
 */
#include "widgets/controls/panner/surround_panel2.h"

#include <QPainter>
#include <QPixmapCache>

CSurroundPanel2::CSurroundPanel2(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
}

CSurroundPanel2::~CSurroundPanel2() = default;

int CSurroundPanel2::cellHeight() const
{
    // Integer division: a 300-pixel strip in 3 cells gives 100 each, and any leftover rows at the
    // bottom are never shown.
    return m_subImages > 0 ? m_image.height() / m_subImages : 0;
}

int CSurroundPanel2::indexOf(TSorroundMode mode) const
{
    switch (mode) {
    case CSurroundPanel::TStereo:
        return m_indexSt;
    case CSurroundPanel::T3_1Channel:
        return m_index31;
    case CSurroundPanel::T5_1Channel:
        return m_index51;
    case CSurroundPanel::T6_1Channel:
        return m_index61;
    }
    return 0;
}

void CSurroundPanel2::drawBackground(QPainter& painter) const
{
    const int index = indexOf(m_mode);
    const int height = cellHeight();
    // An index outside 0 to count - 1 draws nothing. With height 100, index 2 copies rows 200 to
    // 299 of the strip.
    if (m_subImages <= 0 || index >= m_subImages || index < 0 || height == 0) {
        return;
    }
    painter.drawPixmap(QPoint(0, 0), m_image, QRect(0, index * height, m_image.width(), height));
}

void CSurroundPanel2::adjustToImage()
{
    // Without a strip or with no cells the size stays as it is, but the erase picture is still
    // rebuilt.
    if (!m_image.isNull() && m_subImages > 0) {
        setFixedSize(m_image.width(), cellHeight());
        updateGeometry();
    }
    updateErasePixmap();
}

// The cache key names the strip itself besides the object and the mode, so that a new strip, or
// another panel of the same name with another strip, never shows a picture drawn from an old one.
void CSurroundPanel2::updateErasePixmap()
{
    const QString key = QStringLiteral("CSurroundPanel2/%1/%2/%3/%4x%5/%6")
                            .arg(objectName())
                            .arg(int(m_mode))
                            .arg(m_image.cacheKey())
                            .arg(width())
                            .arg(height())
                            .arg(indexOf(m_mode));
    // A picture already cached under the same key is reused without drawing.
    if (QPixmapCache::find(key, &m_erase)) {
        return;
    }
    // Sized to the widget, which is one cell after adjustToImage. A zero size gives a null
    // picture, and paintEvent then draws the cell directly.
    m_erase = QPixmap(size());
    if (m_erase.isNull()) {
        return;
    }
    // Pixels that the cell does not cover stay transparent.
    m_erase.fill(Qt::transparent);
    QPainter painter(&m_erase);
    drawBackground(painter);
    painter.end();
    QPixmapCache::insert(key, m_erase);
}

void CSurroundPanel2::setImage(const QPixmap& strip)
{
    m_image = strip;
    adjustToImage();
}

void CSurroundPanel2::setnSubImages(int count)
{
    m_subImages = count;
    adjustToImage();
}

void CSurroundPanel2::setSorroundMode(TSorroundMode mode)
{
    m_mode = mode;
    updateErasePixmap();
    update();
}

void CSurroundPanel2::changeSurroundMode(int mode)
{
    // An out-of-range mode keeps the current mode but still rebuilds, repaints and emits false.
    if (mode >= CSurroundPanel::TStereo && mode <= CSurroundPanel::T6_1Channel) {
        m_mode = TSorroundMode(mode);
    }
    updateErasePixmap();
    update();
    emit is61CH(mode == CSurroundPanel::T6_1Channel);
}

void CSurroundPanel2::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (!m_erase.isNull()) {
        painter.drawPixmap(0, 0, m_erase);
    } else {
        drawBackground(painter);
    }
}
