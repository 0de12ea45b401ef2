/*
 * Loads the pictures named in the list and shows the one at the current number within the current
 * group, either painted by the label itself or set as its background. Setting the list, the
 * prefix, the band count or the palette mode reloads every picture. Selecting a number, by slot or
 * by a press on a tab, resizes the label to the shown picture, then repaints or resets the
 * background and emits indexChanged. The shown list index is the group times half the count, plus
 * the current number.
 */
#include "widgets/controls/displays/pixmap_switcher.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPixmapSwitcher::CPixmapSwitcher(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // Pictures keep their own size; the label is sized to them instead of stretching them.
    setScaledContents(false);
}

CPixmapSwitcher::~CPixmapSwitcher() = default;

void CPixmapSwitcher::setImageList(const QString& list)
{
    // Setting the same text again skips the reload.
    if (list == imageList()) {
        return;
    }
    m_names = list.split(QLatin1Char(';'));
    reload();
}

void CPixmapSwitcher::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reload();
}

void CPixmapSwitcher::setnSubImages(int count)
{
    m_subImages = count;
    reload();
}

void CPixmapSwitcher::setUsesPalleteBitmap(bool on)
{
    m_usesPalette = on;
    reload();
}

// The height follows the first band of the current picture (of the first group); with the palette
// mode that picture becomes the background.
void CPixmapSwitcher::reload()
{
    m_pictures.clear();
    for (const QString& name : std::as_const(m_names)) {
        // Every name appends one entry, loaded or null, so list positions keep matching the names.
        m_pictures.append(NS_Utilities::loadPixmap(name, &m_pathPrefix));
    }
    // A current number outside the new list leaves the height as it was.
    if (m_current < 0 || m_current >= m_pictures.size()) {
        return;
    }
    const QPixmap& picture = m_pictures[m_current];
    if (picture.isNull()) {
        return;
    }
    if (m_subImages > 0) {
        // Example: a 40×120 strip with nSubImages 3 makes the label 40 pixels high, one band.
        setFixedHeight(picture.deviceIndependentSize().toSize().height() / m_subImages);
    }
    if (m_usesPalette) {
        CachedBackground::setWindowPicture(this, picture);
    }
}

int CPixmapSwitcher::shownIndex() const
{
    // Example: seven pictures, group 1 and current 2 give 1 * (7 / 2) + 2 = 5, the sixth picture.
    return m_group * (count() / 2) + m_current;
}

QPixmap CPixmapSwitcher::shownPicture() const
{
    const int index = shownIndex();
    // Outside the list the result is a null picture, which callers take as nothing to show.
    return index >= 0 && index < count() ? m_pictures[index] : QPixmap();
}

int CPixmapSwitcher::setCurrentImage(int index)
{
    // Out-of-range and repeated numbers return before anything changes, so no signal is emitted
    // for them.
    if (index < 0 || index >= count() || index == m_current) {
        return -1;
    }
    m_current = index;
    // The label is resized before the repaint so that the new picture is drawn at its own size.
    updateDimensions();
    const QPixmap picture = shownPicture();
    // In palette mode the background carries the picture, so it is replaced instead of repainting.
    if (m_usesPalette) {
        if (!picture.isNull()) {
            CachedBackground::setWindowPicture(this, picture);
        }
    } else {
        repaint();
    }
    emit indexChanged(index);
    return -1;
}

void CPixmapSwitcher::toggleImage()
{
    // Wraps to the first picture after the last; with an empty list, 0 is out of range and nothing
    // changes.
    setCurrentImage(m_current + 1 < count() ? m_current + 1 : 0);
}

void CPixmapSwitcher::toggleVisible()
{
    // Shows a hidden label and hides a shown one.
    setVisible(isHidden());
}

void CPixmapSwitcher::updateDimensions()
{
    const QPixmap picture = shownPicture();
    if (!picture.isNull()) {
        // Keeping pos() pins the top-left corner while the size takes the picture's logical size.
        setGeometry(QRect(pos(), picture.deviceIndependentSize().toSize()));
    }
}

void CPixmapSwitcher::paintEvent(QPaintEvent* event)
{
    if (m_usesPalette) {
        // In palette mode the picture is the background, so only the label's own painting runs.
        QLabel::paintEvent(event);
        return;
    }
    const QPixmap picture = shownPicture();
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    if (m_subImages == 1) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    if (m_subImages <= 0) {
        return;
    }
    const QSize size = picture.deviceIndependentSize().toSize();
    // The source rectangle is in device pixels: a 40×120 picture at ratio 2 with 3 bands copies an
    // 80×80 source into a 40×40 target.
    const int band = size.height() / m_subImages;
    const qreal ratio = picture.devicePixelRatio();
    painter.drawPixmap(QRectF(0, 0, size.width(), band), picture, QRectF(0, 0, size.width() * ratio, band * ratio));
}

// A press strictly inside the tab area selects the picture of the tab under it.
void CPixmapSwitcher::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The strict comparisons leave the border pixels of the area outside it.
    const bool inside = point.x() > m_tabArea.left() && point.x() < m_tabArea.right()
        && point.y() > m_tabArea.top() && point.y() < m_tabArea.bottom();
    if (m_tabbed && inside && count() > 0) {
        // The 0.1 floor keeps the divisor above zero for an area narrower than the count. Example:
        // an area starting at x 10, 100 wide, over four pictures gives tabs 25 wide, and a press
        // at x 60 selects int(50 / 25) = 2.
        const double tabWidth = std::max(0.1, double(m_tabArea.width()) / count());
        setCurrentImage(int((point.x() - m_tabArea.left()) / tabWidth));
    }
    // The press reaches QLabel whether or not a tab was hit.
    QLabel::mousePressEvent(event);
}
