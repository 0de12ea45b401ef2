/*
 * Draws a bound radio button from three pictures. currentPicture shows the tracking picture while
 * the pressed look is held and one exists, otherwise the on or off picture; paintEvent puts it
 * over the cached parent background or falls back to the standard look. The mouse handlers set the
 * pressed look on press and, at release, either start the base's click delay, which clears it
 * later, or clear it at once.
 */
#include "widgets/controls/buttons/radio_button.h"

#include <QMouseEvent>
#include <QPainter>

CRadioButton::CRadioButton(QWidget* parent, const char* name)
    : CRadioButtonBase(parent, name)
{
    setFocusPolicy(Qt::NoFocus);
}

CRadioButton::~CRadioButton() = default;

void CRadioButton::setOffState(const QPixmap& picture)
{
    m_off = picture;
    if (!picture.isNull()) {
        setFixedSize(picture.deviceIndependentSize().toSize());
    }
}

const QPixmap& CRadioButton::currentPicture() const
{
    if (isPressedLook() && !m_tracking.isNull()) {
        return m_tracking;
    }
    return isOn() ? m_on : m_off;
}

void CRadioButton::mousePressEvent(QMouseEvent* event)
{
    // A press while the look is still held, as during the click delay, is dropped without reaching
    // the base.
    if (isPressedLook()) {
        return;
    }
    setPressedLook(true);
    CRadioButtonBase::mousePressEvent(event);
    update();
}

void CRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a tracking picture there is nothing to hold, so the look ends at the release.
    if (!m_tracking.isNull()) {
        startClickDelay();
    } else {
        setPressedLook(false);
    }
    CRadioButtonBase::mouseReleaseEvent(event);
    update();
}

void CRadioButton::paintEvent(QPaintEvent* event)
{
    const QPixmap& picture = currentPicture();
    if (picture.isNull()) {
        CRadioButtonBase::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPixmap background = parentBackground();
    if (!background.isNull()) {
        painter.drawPixmap(0, 0, background);
    }
    painter.drawPixmap(0, 0, picture);
}
