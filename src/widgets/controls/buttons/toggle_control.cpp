/*
 * Gives the toggle base its pictures, loaded from a ";"-separated list of names within a directory
 * prefix. Either setter reloads every picture and shows the current state again; showPicture sets
 * the label's pixmap and size and records the index, and showPressedLook uses the tracking
 * picture.
 */
#include "widgets/controls/buttons/toggle_control.h"

#include "ui_support/utilities_pictures.h"

CToggleControl::CToggleControl(QWidget* parent, const char* name)
    : CToggleControlBase(parent, name)
{
}

CToggleControl::~CToggleControl() = default;

void CToggleControl::setImageList(const QString& list)
{
    // The list is compared in its joined form, so setting the same text does no reload.
    if (list == imageList()) {
        return;
    }
    // Empty entries stay in the list, so each keeps its place as a null picture.
    m_names = list.split(QLatin1Char(';'));
    reload();
}

void CToggleControl::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reload();
}

void CToggleControl::reload()
{
    m_pictures.clear();
    for (const QString& name : std::as_const(m_names)) {
        m_pictures.append(NS_Utilities::loadPixmap(name, &m_pathPrefix));
    }
    showState();
}

bool CToggleControl::showPicture(int index)
{
    // Returning false leaves the last picture on screen, and showState then keeps its current
    // frame.
    if (index < 0 || index >= m_pictures.size() || m_pictures[index].isNull()) {
        return false;
    }
    const QPixmap& picture = m_pictures[index];
    setPixmap(picture);
    setFixedSize(picture.deviceIndependentSize().toSize());
    m_shown = index;
    return true;
}

void CToggleControl::showPressedLook()
{
    // Without a tracking picture the current picture stays.
    if (!trackingState().isNull()) {
        setPixmap(trackingState());
    }
}
