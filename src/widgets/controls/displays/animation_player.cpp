/*
 * Plays an animation either through QMovie, when QImageReader reports the file as readable and
 * animated, or as a vertical picture strip that a QTimer steps one frame at a time. The object
 * owns the movie or the timer, depending on the path chosen in the constructor, and the rest of
 * the file tests m_movie to choose between them. Both paths report each new frame through
 * frameChanged. restart() starts playback, stop() halts it, and setSpeed() scales the frame timing
 * of either path.
 */
#include "widgets/controls/displays/animation_player.h"

#include "ui_support/utilities_pictures.h"

#include <QImageReader>
#include <QMovie>
#include <QTimer>

#include <algorithm>

CAnimationPlayer::CAnimationPlayer(const QString& fileName, int frameHeight, QObject* parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_frameHeight(std::max(1, frameHeight))
{
    QImageReader reader(fileName);
    if (reader.canRead() && reader.supportsAnimation()) {
        m_movie = new QMovie(fileName, QByteArray(), this);
        // CacheAll keeps every decoded frame, so looping and restarting do not decode the file
        // again.
        m_movie->setCacheMode(QMovie::CacheAll);
        // The lambda records the movie's frame number so that currentFrameNumber() matches it,
        // then passes the new pixmap on.
        connect(m_movie, &QMovie::frameChanged, this, [this](int frame) {
            m_frame = frame;
            emit frameChanged(m_movie->currentPixmap());
        });
        return;
    }
    const QString noFolder;
    // Only strip playback reaches this point; it needs the timer, which stepStrip() advances.
    m_strip = NS_Utilities::loadPixmap(fileName, &noFolder);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CAnimationPlayer::stepStrip);
}

CAnimationPlayer::~CAnimationPlayer() = default;

int CAnimationPlayer::frameCount() const
{
    if (m_movie != nullptr) {
        return m_movie->frameCount();
    }
    // A partial frame at the bottom of the strip is dropped by the integer division; for example,
    // a strip 32 wide and 330 high with frameHeight 32 gives 10 frames.
    return m_strip.isNull() ? 0 : m_strip.deviceIndependentSize().toSize().height() / m_frameHeight;
}

QSize CAnimationPlayer::frameSize() const
{
    if (m_movie != nullptr) {
        return m_movie->currentPixmap().size();
    }
    return frameCount() > 0 ? QSize(m_strip.deviceIndependentSize().toSize().width(), m_frameHeight) : QSize();
}

QPixmap CAnimationPlayer::currentFrame() const
{
    if (m_movie != nullptr) {
        return m_movie->currentPixmap();
    }
    if (frameCount() <= 0) {
        return {};
    }
    const qreal ratio = m_strip.devicePixelRatio();
    const int width = m_strip.deviceIndependentSize().toSize().width();
    // The copy is made in device pixels; for example, with ratio 2, frame 3 and height 32, the
    // source rectangle starts at y 192 and is 64 high.
    QPixmap frame = m_strip.copy(QRectF(0, m_frame * m_frameHeight * ratio, width * ratio, m_frameHeight * ratio)
                                     .toRect());
    // The ratio is set so that the frame keeps the strip's logical size.
    frame.setDevicePixelRatio(ratio);
    return frame;
}

int CAnimationPlayer::stripInterval() const
{
    // The interval scales inversely with the speed; for example, 200 percent gives 100*100/200 =
    // 50 ms, and a speed of 0 or below is treated as 1, giving 10000 ms.
    return kStripFrameInterval * 100 / std::max(1, m_speed);
}

void CAnimationPlayer::setSpeed(int percent)
{
    m_speed = percent;
    if (m_movie != nullptr) {
        m_movie->setSpeed(percent);
    } else if (m_timer->isActive()) {
        m_timer->start(stripInterval());
    }
}

bool CAnimationPlayer::isRunning() const
{
    return m_movie != nullptr ? m_movie->state() == QMovie::Running : m_timer->isActive();
}

void CAnimationPlayer::restart()
{
    m_frame = 0;
    if (m_movie != nullptr) {
        // Stopping and then starting rewinds the movie to its first frame.
        m_movie->stop();
        m_movie->start();
        return;
    }
    // The first frame is emitted at once so the label shows it before the first tick; a single
    // frame needs no timer.
    emit frameChanged(currentFrame());
    if (frameCount() > 1) {
        m_timer->start(stripInterval());
    }
}

void CAnimationPlayer::stop()
{
    if (m_movie != nullptr) {
        m_movie->stop();
    } else {
        m_timer->stop();
    }
}

void CAnimationPlayer::stepStrip()
{
    const int count = frameCount();
    if (count <= 0) {
        return;
    }
    // The frame index wraps to 0 after the last frame.
    m_frame = (m_frame + 1) % count;
    emit frameChanged(currentFrame());
}
