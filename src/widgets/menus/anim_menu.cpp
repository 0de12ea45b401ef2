/*
 * A four-state machine driven by a 20 ms timer that is created on first use. startAnimation()
 * turns Open into Closing and Closed into Opening. Each animProc tick moves m_reveal by kStep;
 * once it leaves 1..height() the timer stops and the end state is entered. setOpen() jumps
 * straight to an end state without animating. While the timer runs, paintEvent splits the two
 * pictures at m_reveal; otherwise it draws the whole open or closed picture.
 */
#include "widgets/menus/anim_menu.h"

#include <QPainter>
#include <QTimer>

CAnimMenu::CAnimMenu(QWidget* parent, const char* name)
    : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Emitted during construction, before any connection can exist, so no receiver sees it.
    emit showMenu(false);
}

CAnimMenu::~CAnimMenu() = default;

bool CAnimMenu::isAnimating() const
{
    return m_timer != nullptr && m_timer->isActive();
}

void CAnimMenu::setPicture(QPixmap* slot, const QPixmap& picture)
{
    *slot = picture;
    if (!picture.isNull()) {
        // Each non-null picture fixes the frame to its own size, so the last one set decides the
        // height the animation runs over.
        setFixedSize(picture.size());
    }
}

void CAnimMenu::setCloseImage(const QPixmap& picture)
{
    setPicture(&m_closeImage, picture);
}

void CAnimMenu::setMoveImage(const QPixmap& picture)
{
    setPicture(&m_moveImage, picture);
}

void CAnimMenu::setOpenImage(const QPixmap& picture)
{
    setPicture(&m_openImage, picture);
}

void CAnimMenu::enterState(AnimWindowStatus state)
{
    m_state = state;
    emit stateChanged(state);
}

void CAnimMenu::startAnimation()
{
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CAnimMenu::animProc);
    }
    // Called while already opening or closing, neither branch matches: the timer restarts and the
    // direction is kept.
    m_timer->start(kTickMilliseconds);
    if (m_state == AnimOpen) {
        emit showMenu(false);
        enterState(AnimClosing);
    } else if (m_state == AnimClosed) {
        enterState(AnimOpening);
    }
}

void CAnimMenu::animProc()
{
    if (!isAnimating()) {
        return;
    }
    // Example with height 40: opening from 0 steps 2, 4, ..., 40, repainting each time, and the
    // tick reaching 42 stops it. Closing from 40 runs down and stops when it reaches 0.
    m_reveal += m_state == AnimOpening ? kStep : -kStep;
    if (m_reveal > 0 && m_reveal <= height()) {
        update();
        return;
    }
    m_timer->stop();
    if (m_state == AnimOpening) {
        enterState(AnimOpen);
    } else if (m_state == AnimClosing) {
        enterState(AnimClosed);
    }
    update();
    if (m_state == AnimOpen) {
        emit showMenu(true);
    }
}

void CAnimMenu::setOpen(bool open)
{
    // The closed picture's height counts as fully revealed.
    m_reveal = open ? m_closeImage.height() : 0;
    enterState(open ? AnimOpen : AnimClosed);
    update();
    emit showMenu(open);
}

void CAnimMenu::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (isAnimating()) {
        // Clamped so the source rectangles below never get a negative height.
        const int reveal = qMax(0, m_reveal);
        if (!m_moveImage.isNull()) {
            // The moving picture's bottom reveal rows are drawn at the top, so it appears to slide
            // down over the closed picture, which is shown from row reveal downward.
            painter.drawPixmap(QPoint(0, 0), m_moveImage,
                               QRect(0, m_moveImage.height() - reveal, m_moveImage.width(), reveal));
        }
        if (!m_closeImage.isNull()) {
            painter.drawPixmap(QPoint(0, reveal), m_closeImage,
                               QRect(0, reveal, m_closeImage.width(), m_closeImage.height() - reveal));
        }
        return;
    }
    const QPixmap& picture = m_state == AnimOpen ? m_openImage : m_closeImage;
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
    }
}
