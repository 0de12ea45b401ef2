/*
 * Shows one of four stored pictures, chosen by the surround mode. Each picture setter stores its
 * picture and repaints only if that picture's mode is the current one. changeSurroundMode accepts
 * only modes 0 to 3. paintEvent draws the current picture and emits is61CH.
 */
#include "widgets/controls/panner/surround_panel.h"

#include <QPainter>

CSurroundPanel::CSurroundPanel(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::ClickFocus);
}

CSurroundPanel::~CSurroundPanel() = default;

void CSurroundPanel::setSorroundMode(TSorroundMode mode)
{
    m_mode = mode;
    update();
}

void CSurroundPanel::setImage(QPixmap* slot, const QPixmap& picture, TSorroundMode shownIn)
{
    *slot = picture;
    // A picture for a mode that is not shown waits until that mode is chosen.
    if (m_mode == shownIn) {
        update();
    }
}

void CSurroundPanel::setImageSt(const QPixmap& picture)
{
    setImage(&m_imageSt, picture, TStereo);
}

void CSurroundPanel::setImage31(const QPixmap& picture)
{
    setImage(&m_image31, picture, T3_1Channel);
}

void CSurroundPanel::setImage51(const QPixmap& picture)
{
    setImage(&m_image51, picture, T5_1Channel);
}

void CSurroundPanel::setImage61(const QPixmap& picture)
{
    setImage(&m_image61, picture, T6_1Channel);
}

void CSurroundPanel::changeSurroundMode(int mode)
{
    if (mode >= TStereo && mode <= T6_1Channel) {
        setSorroundMode(TSorroundMode(mode));
    }
}

const QPixmap* CSurroundPanel::pictureOf(TSorroundMode mode) const
{
    switch (mode) {
    case TStereo:
        return &m_imageSt;
    case T3_1Channel:
        return &m_image31;
    case T5_1Channel:
        return &m_image51;
    case T6_1Channel:
        return &m_image61;
    }
    // Reached only for a value outside the enum; paintEvent then neither draws nor announces.
    return nullptr;
}

void CSurroundPanel::paintEvent(QPaintEvent* event)
{
    (void)event;
    const QPixmap* picture = pictureOf(m_mode);
    if (picture == nullptr) {
        return;
    }
    // An empty picture is not drawn, but the 6.1 answer is still emitted.
    if (!picture->isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, *picture);
    }
    // Emitted on every repaint, so receivers can get the same answer many times.
    emit is61CH(m_mode == T6_1Channel);
}
