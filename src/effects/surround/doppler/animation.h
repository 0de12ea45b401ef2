#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QPainter;
class QWidget;

namespace AutoDopplerHelpers {

// Milliseconds on a monotonic clock. The animations read time only through this, so that tests
// drive them with a clock of their own.
using AnimationClock = std::function<qint64()>;

// The default clock: milliseconds since the first use, steady (never jumps back).
AnimationClock monotonicClock();

// A short timed transition drawn by its owner widget. start() runs it (or reverses or continues it
// where it stands), a 1 ms timer repaints the owner, and the owner calls draw() from its paint handler
// with its own painter; draw() paints the frame that belongs to the time elapsed, so the pace follows
// the clock, not the number of timer ticks. After the last frame of its direction the animation stops
// and asks for one more repaint, in which it draws nothing and the owner's resting picture returns.
//
// An animation of fewer than two frames draws its only frame once and stops. User-interface thread.
class CAnimation : public QObject {
    Q_OBJECT

public:
    explicit CAnimation(QWidget* owner);
    ~CAnimation() override;

    // Stores duration, frame count and direction; an idle animation begins at its first frame (or its
    // last when reversed), a running one keeps its position.
    virtual void start(int duration, int frameCount, bool reverse);
    // Draws the current frame of a running animation; nothing while idle.
    virtual void draw(QPainter* painter);
    // Draws frame 0 .. frameCount - 1.
    virtual void drawFrame(QPainter* painter, int frame) = 0;

    bool isRunning() const { return m_timer.isActive(); }

    int duration() const { return m_duration; }
    int frameCount() const { return m_frameCount; }
    int position() const { return m_position; }
    bool isReverse() const { return m_reverse; }
    // The frame the last draw() painted; -1 before the first.
    int lastFrame() const { return m_lastFrame; }

    void setClock(AnimationClock clock) { m_clock = std::move(clock); }

public Q_SLOTS:
    void requestDraw();

protected:
    QWidget* owner() const { return m_owner; }

private:
    int currentFrame() const;

    QWidget* m_owner;
    int m_duration = 0;
    int m_frameCount = 0;
    qint64 m_lastTick = 0;
    QTimer m_timer;
    int m_position = 0;
    bool m_reverse = false;
    int m_lastFrame = -1;
    AnimationClock m_clock;
};

} // namespace AutoDopplerHelpers
