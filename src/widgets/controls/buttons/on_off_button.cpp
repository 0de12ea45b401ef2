/*
 * Draws an on/off button from three pictures: off, tracking and on. Each setter stores its picture
 * and rebuilds the set. The off picture fixes the widget size, and the other two are replaced by
 * copies scaled to it through a named picture cache. Painting picks the picture for the face the
 * base class chooses.
 */
#include "widgets/controls/buttons/on_off_button.h"

#include "ui_support/utilities_pictures.h"

#include <QPainter>

COnOffButton::COnOffButton(QWidget* parent, const char* name)
    : COnOffButtonBase(parent, name)
{
}

COnOffButton::~COnOffButton() = default;

void COnOffButton::setOffState(const QPixmap& picture)
{
    m_off = picture;
    rebuildPictures();
}

void COnOffButton::setTrackingState(const QPixmap& picture)
{
    m_tracking = picture;
    rebuildPictures();
}

void COnOffButton::setOnState(const QPixmap& picture)
{
    m_on = picture;
    rebuildPictures();
}

// The scaled copies are cached under the object name and the source picture, so that buttons of one
// name share a copy and a button with other pictures never takes another's.
void COnOffButton::rebuildPictures()
{
    // Nothing is built until the off picture exists; a tracking or on picture set earlier is
    // scaled when setOffState later rebuilds everything.
    if (m_off.isNull()) {
        return;
    }
    setFixedSize(m_off.deviceIndependentSize().toSize());
    const auto key = [this](const char* slot, const QPixmap& source) {
        // Example key: "COnOffButton/onStateCache/<object name>/<source cache key>", so the slot,
        // the object name and the picture's own cache key all separate entries.
        return QStringLiteral("COnOffButton/%1/%2/%3").arg(QLatin1String(slot), objectName()).arg(source.cacheKey());
    };
    if (!m_tracking.isNull()) {
        // The source is held as its own copy because m_tracking is also passed as the first
        // argument of the scaling call.
        const QPixmap source = m_tracking;
        NS_Utilities::scaledPixmap(m_tracking, m_off, source, key("trackingStateCache", source));
    }
    if (!m_on.isNull()) {
        const QPixmap source = m_on;
        NS_Utilities::scaledPixmap(m_on, m_off, source, key("onStateCache", source));
    }
    update();
}

const QPixmap& COnOffButton::pictureOf(Face face) const
{
    switch (face) {
    // Both pressed faces show the tracking picture, whatever the state before the press.
    case kFacePressedWhileOff:
    case kFacePressedWhileOn:
        return m_tracking;
    case kFaceOn:
        return m_on;
    case kFaceOff:
        break;
    }
    return m_off;
}

const QPixmap& COnOffButton::currentPicture() const
{
    return pictureOf(currentFace());
}

void COnOffButton::paintFace(QPainter& painter, Face face)
{
    const QPixmap& picture = pictureOf(face);
    // A null picture, such as an unset tracking picture, leaves only the background painted.
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
    }
}
