#include "link/observers/due_hubs.h"

#include "link/observers/observer_proxy.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

const QEvent::Type kDueEvent = QEvent::Type(QEvent::registerEventType());

// The event that empties the queue. Made on the notifying thread and read on the queue's: the
// hand-over marks make the queue's synchronisation (inside the Qt library) visible to
// ThreadSanitizer.
class DueEvent : public QEvent {
public:
    DueEvent()
        : QEvent(kDueEvent)
    {
        announceHandOver(this);
    }
    ~DueEvent() override { acceptHandOver(this); }
};

std::atomic<TDueHubs*> g_queue{nullptr};

} // namespace

TDueHubs* TDueHubs::forThread(QThread* thread)
{
    TDueHubs* queue = g_queue.load(std::memory_order_acquire);
    if (queue == nullptr) {
        static std::mutex creation;
        std::lock_guard<std::mutex> locker(creation);
        queue = g_queue.load(std::memory_order_acquire);
        if (queue == nullptr) {
            // Made on this thread, so that this thread may push it to the hubs' thread. It lasts as long
            // as the process.
            queue = new TDueHubs;
            queue->moveToThread(thread);
            g_queue.store(queue, std::memory_order_release);
        }
    }
    return queue->thread() == thread ? queue : nullptr;
}

void TDueHubs::forget(TObserverProxy* hub)
{
    TDueHubs* queue = g_queue.load(std::memory_order_acquire);
    if (queue == nullptr) {
        return;
    }
    QMutexLocker locker(&queue->m_mutex);
    queue->m_due.erase(std::remove(queue->m_due.begin(), queue->m_due.end(), hub), queue->m_due.end());
}

void TDueHubs::add(TObserverProxy* hub)
{
    add(std::span<TObserverProxy* const>(&hub, 1));
}

void TDueHubs::add(std::span<TObserverProxy* const> hubs)
{
    if (hubs.empty()) {
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_due.insert(m_due.end(), hubs.begin(), hubs.end());
        if (m_posted) {
            return;
        }
        m_posted = true;
    }
    QCoreApplication::postEvent(this, new DueEvent);
}

// Delivers the hubs queued before the event began; later ones come with the next event, so that a
// stream of notifications never keeps this thread from its other events. A hub is taken out under the
// mutex one at a time, so a hub destroyed by a delivery is never reached.
bool TDueHubs::event(QEvent* event)
{
    acceptHandOver(event);
    if (event->type() != kDueEvent) {
        return QObject::event(event);
    }
    size_t count = 0;
    {
        QMutexLocker locker(&m_mutex);
        m_posted = false;
        count = m_due.size();
    }
    for (size_t delivered = 0; delivered < count; ++delivered) {
        TObserverProxy* hub = nullptr;
        {
            QMutexLocker locker(&m_mutex);
            if (m_due.empty()) {
                break;
            }
            hub = m_due.front();
            m_due.pop_front();
        }
        hub->deliverPending();
    }
    return true;
}
