#pragma once

#include <QMutex>
#include <QObject>

#include <deque>
#include <span>

class QThread;
class TObserverProxy;

// The hubs whose deferred delivery is due, delivered together on their thread: the first hub that
// comes due posts one event, the hubs that come due before it runs join the queue it empties. A burst
// of notifications from the MIDI thread over many addresses so costs one posted event, not one per
// hub. Hubs leave the queue when they are destroyed. Internal to the observer hubs.
class TDueHubs final : public QObject {
public:
    // The queue of the hubs living on thread, made on first use; null when the queue lives on another
    // thread (a hub there posts its own delivery).
    static TDueHubs* forThread(QThread* thread);
    // Takes a hub out of the queue, when there is one. Any thread.
    static void forget(TObserverProxy* hub);

    // Queues a hub whose delivery is due. Any thread.
    void add(TObserverProxy* hub);
    // Queues several hubs, in their order, with one hold of the queue's mutex. Any thread.
    void add(std::span<TObserverProxy* const> hubs);

protected:
    bool event(QEvent* event) override;

private:
    TDueHubs() = default;

    QMutex m_mutex;
    std::deque<TObserverProxy*> m_due; // guarded by m_mutex
    bool m_posted = false;             // guarded by m_mutex: an event is on its way
};
