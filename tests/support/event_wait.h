#pragma once

// Waiting in tests for the event a check depends on, never for a time: the event loop runs until a
// condition holds, or until a marker posted behind the events already queued has arrived. The
// deadline only ends a test that went wrong; a condition that holds is seen as soon as it holds, so
// a slow or loaded machine makes a test slower, never red.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

namespace TestWait {

// Long enough that only a fault reaches it, on any machine.
inline constexpr int kDeadlineMilliseconds = 10000;

// Runs the event loop until the condition holds; false when the deadline passed first.
inline bool waitUntil(const std::function<bool()>& condition, int deadlineMilliseconds = kDeadlineMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadlineMilliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Other threads change what the condition reads without an event here: look again soon,
        // without spinning a core that they may need.
        QThread::usleep(200);
    }
    return true;
}

// Waits until the condition holds, without running an event loop: for threads that have none, and
// for the user-interface thread where a check needs it not to run meanwhile. False when the
// deadline passed first.
inline bool pollUntil(const std::function<bool()>& condition, int deadlineMilliseconds = kDeadlineMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadlineMilliseconds) {
            return false;
        }
        // Another thread makes the condition hold: look again soon, leaving it the core.
        QThread::usleep(200);
    }
    return true;
}

// An object that notes the arrival of the marker event posted to it.
class PostedMarker : public QObject {
public:
    bool arrived = false;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            arrived = true;
            return true;
        }
        return QObject::event(event);
    }
};

// Delivers every event posted to this thread before the call, and those they post in turn: a
// marker of low priority is posted behind them and the event loop runs until it arrives, a few
// times over, so that what the delivered events posted (a widget's update among them, which is
// posted at low priority too) is delivered as well. Deferred deletions are left to the event loop
// (or to sendPostedEvents(nullptr, DeferredDelete)).
inline bool flushPostedEvents(int rounds = 3)
{
    for (int round = 0; round < rounds; ++round) {
        PostedMarker marker;
        QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority);
        if (!waitUntil([&] { return marker.arrived; })) {
            return false;
        }
    }
    return true;
}

// Runs the event loop until a timer of the given interval, started now, has fired the given number
// of times. Timers are served in the order they fall due, so a timer of that interval or a shorter
// one that was still running would have fired meanwhile: this is how a test shows that a stopped
// timer stays stopped. The interval is the one under test; how long it takes on the clock does not
// matter.
inline bool waitTimerIntervals(int intervalMilliseconds, int times = 3)
{
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&probe, &QTimer::timeout, [&fired] { ++fired; });
    probe.start(intervalMilliseconds);
    return waitUntil([&] { return fired >= times; });
}

} // namespace TestWait
