/*
 * Runs the clock-driven frame animation: start() sets direction and starts a 1 ms timer, each tick
 * only asks the owner to repaint, and draw(), called from the owner's paint handler, advances the
 * position by the real elapsed time, paints the matching frame and stops after the end frame.
 */
#include "effects/surround/doppler/animation.h"

#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace AutoDopplerHelpers {

AnimationClock monotonicClock()
{
    return [] {
        // Started on the first call and shared by every clock this function returns, so all of
        // them count from one origin.
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    };
}

CAnimation::CAnimation(QWidget* owner)
    : m_owner(owner)
    , m_clock(monotonicClock())
{
    connect(&m_timer, &QTimer::timeout, this, &CAnimation::requestDraw);
}

CAnimation::~CAnimation() = default;

void CAnimation::start(int duration, int frameCount, bool reverse)
{
    m_duration = duration;
    m_frameCount = frameCount;
    m_reverse = reverse;
    m_lastTick = m_clock();
    // A running animation keeps its position, so reversing it mid-way continues from the frame it
    // has reached.
    if (!m_timer.isActive()) {
        m_position = reverse ? duration : 0;
    }
    m_timer.start(1);
    requestDraw();
}

// Position 0 shows frame 0; the last frame is reached shortly before the position reaches the
// duration. Without a duration the animation stands at the end of its direction.
int CAnimation::currentFrame() const
{
    const int last = std::max(m_frameCount - 1, 0);
    if (m_duration <= 0 || m_frameCount < 2) {
        return m_reverse ? 0 : last;
    }
    const double frameLength = double(m_duration) / m_frameCount;
    // Duration 300 ms with 3 frames gives 100 ms per frame: position 0 clamps from -1 to 0,
    // position 150 gives 1, and position 201 gives 2, the last frame.
    const int frame = int(std::ceil(m_position / frameLength)) - 1;
    return std::clamp(frame, 0, last);
}

void CAnimation::draw(QPainter* painter)
{
    const qint64 now = m_clock();
    if (!m_timer.isActive()) {
        return;
    }
    const qint64 elapsed = now - m_lastTick;
    m_lastTick = now;
    const qint64 moved = m_reverse ? m_position - elapsed : m_position + elapsed;
    m_position = int(std::clamp<qint64>(moved, 0, std::max(m_duration, 0)));
    const int frame = currentFrame();
    m_lastFrame = frame;
    drawFrame(painter, frame);
    const int endFrame = m_reverse ? 0 : std::max(m_frameCount - 1, 0);
    if (m_timer.isActive() && frame == endFrame) {
        m_timer.stop();
        // After the timer stops this repaint reaches draw() while idle, so nothing is drawn.
        requestDraw();
    }
}

void CAnimation::requestDraw()
{
    if (m_owner != nullptr) {
        m_owner->update();
    }
}

} // namespace AutoDopplerHelpers
