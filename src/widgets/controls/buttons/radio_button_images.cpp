/*
 * Draws a bound radio button from one vertical strip of pictures. adjustToImage sets the off,
 * tracking and on indexes and sizes the widget to one band; currentIndex picks the band from the
 * pressed look, the on state and clickFixed, and paintEvent copies that band over the parent
 * background. The trigger decides whether the button goes on at the press or through the base's
 * release handling.
 */
#include "widgets/controls/buttons/radio_button_images.h"

#include <QMouseEvent>
#include <QPainter>

CRadioButtonImages::CRadioButtonImages(QWidget* parent, const char* name)
    : CRadioButtonBase(parent, name)
{
    setFocusPolicy(Qt::ClickFocus);
}

CRadioButtonImages::~CRadioButtonImages() = default;

void CRadioButtonImages::setImage(const QPixmap& picture)
{
    m_image = picture;
    adjustToImage();
}

void CRadioButtonImages::setnSubImages(int count)
{
    m_subImages = count;
    adjustToImage();
}

// Off first, on last of an odd strip or in the middle of an even one, tracking half way to on.
void CRadioButtonImages::adjustToImage()
{
    if (!m_image.isNull()) {
        const QSize size = m_image.deviceIndependentSize().toSize();
        if (m_subImages > 0) {
            m_offIndex = 0;
            // Worked: 3 pictures give on 2 and tracking 1; 4 give on 2 and tracking 1; 5 give on 4
            // and tracking 2; 2 give on 1 and tracking 0, the off picture.
            m_onIndex = m_subImages % 2 != 0 ? m_subImages - 1 : m_subImages / 2;
            m_trackingIndex = m_onIndex / 2;
            setFixedSize(size.width(), size.height() / m_subImages);
        } else {
            setFixedSize(size);
        }
    }
    repaint();
}

int CRadioButtonImages::currentIndex() const
{
    if (m_image.isNull() || m_subImages <= 0) {
        return -1;
    }
    // The pressed look uses the tracking band only when the strip has at least three pictures.
    if (isPressedLook() && m_subImages >= 3) {
        return m_trackingIndex;
    }
    if (!isOn()) {
        return m_offIndex;
    }
    return m_clickFixed ? m_trackingIndex : m_onIndex;
}

void CRadioButtonImages::mousePressEvent(QMouseEvent* event)
{
    if (isPressedLook()) {
        return;
    }
    setPressedLook(true);
    CRadioButtonBase::mousePressEvent(event);
    if (m_trigger == buttonPush) {
        // Going on at the press runs the base's state-change handler, which writes this button's
        // value.
        setOn(true);
    }
    update();
}

void CRadioButtonImages::mouseReleaseEvent(QMouseEvent* event)
{
    // The pressed look lasts for the click delay only when the strip has a tracking picture;
    // otherwise it ends now.
    if (!m_image.isNull() && m_subImages > 2) {
        startClickDelay();
    } else {
        setPressedLook(false);
    }
    if (m_trigger == buttonPush) {
        // The press switched the button on; the release must not toggle it again.
        setDown(false);
        QWidget::mouseReleaseEvent(event);
    } else {
        CRadioButtonBase::mouseReleaseEvent(event);
    }
    update();
}

void CRadioButtonImages::paintEvent(QPaintEvent* event)
{
    const int index = currentIndex();
    if (index < 0) {
        CRadioButtonBase::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPixmap background = parentBackground();
    if (!background.isNull()) {
        painter.drawPixmap(0, 0, background);
    }
    const QSize size = m_image.deviceIndependentSize().toSize();
    const int band = size.height() / m_subImages;
    // A strip shorter than its picture count, or a count below the index, draws only the
    // background.
    if (band <= 0 || index >= m_subImages) {
        return;
    }
    // Source rows are in device pixels, the target in logical ones, as in the on/off button.
    const qreal ratio = m_image.devicePixelRatio();
    painter.drawPixmap(QRectF(0, 0, size.width(), band), m_image,
                       QRectF(0, index * band * ratio, size.width() * ratio, band * ratio));
}
