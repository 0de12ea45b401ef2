/*
 * Draws the toggle from one vertical strip cut into nSubImages equal bands, painting only the band
 * picked by the base class over the cached parent background. showPicture sizes the control to one
 * band and stores the index; paintEvent then copies that band. A valid effective rectangle limits
 * which presses count and the area a switch measures; an invalid one means the whole control.
 */
#include "widgets/controls/buttons/toggle_control_images.h"

#include <QPainter>

CToggleControlImages::CToggleControlImages(QWidget* parent, const char* name)
    : CToggleControlBase(parent, name)
    , CachedBackground(this)
{
    setFocusPolicy(Qt::ClickFocus);
}

CToggleControlImages::~CToggleControlImages() = default;

void CToggleControlImages::setImage(const QPixmap& picture)
{
    // Both setters call showState so the new strip or band count is shown at once.
    m_image = picture;
    showState();
}

void CToggleControlImages::setnSubImages(int count)
{
    m_subImages = count;
    showState();
}

bool CToggleControlImages::showPicture(int index)
{
    if (m_image.isNull()) {
        return false;
    }
    // Example: a 40x120 strip with nSubImages 3 gives a fixed 40x40 control; with nSubImages 0 or
    // less the control takes the whole picture size.
    const QSize size = m_image.deviceIndependentSize().toSize();
    if (m_subImages > 0) {
        setFixedSize(size.width(), size.height() / m_subImages);
    } else {
        setFixedSize(size);
    }
    updateGeometry();
    setDisplayedIndex(index);
    return true;
}

void CToggleControlImages::setDisplayedIndex(int index)
{
    m_displayed = index;
    update();
}

bool CToggleControlImages::acceptPress(const QPoint& point)
{
    // An invalid rectangle, such as a default QRect, accepts every press.
    return !m_effective.isValid() || m_effective.contains(point);
}

QRect CToggleControlImages::switchArea() const
{
    return m_effective.isValid() ? m_effective : rect();
}

// A drag that left the clickable area with the switch between its ends finishes the switch.
void CToggleControlImages::releaseUnhandled(const QPoint& point)
{
    const int per = framesPerCategory();
    // Example with 5 frames per category: frames 1-3 are mid-swing and animate to the opposite
    // state; frames 0 and 4 are ends and are left as they are.
    if (m_effective.isValid() && !m_effective.contains(point) && currentFrame() > 0 && currentFrame() < per - 1) {
        startAnimation(!getState());
    }
}

void CToggleControlImages::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintBackground(painter);
    const QSize size = m_image.deviceIndependentSize().toSize();
    if (m_image.isNull() || m_subImages <= 0 || size.height() <= 0) {
        return;
    }
    const int band = size.height() / m_subImages;
    if (band == 0 || m_displayed < 0 || m_displayed >= m_subImages) {
        return;
    }
    // The source rectangle is in device pixels. Example: ratio 2, band 40, index 1 reads y 80,
    // height 80, into 40 logical pixels.
    const qreal ratio = m_image.devicePixelRatio();
    painter.drawPixmap(QRectF(0, 0, size.width(), band), m_image,
                       QRectF(0, m_displayed * band * ratio, size.width() * ratio, band * ratio));
}
