/*
 * Delivers a hub's notifications either at once or once per burst on the user-interface thread.
 * One atomic word holds the pending flag together with the two bytes the deferred delivery
 * carries. markPending claims that word only while it is zero, so later off-thread calls fall
 * through. The word stays claimed until deliverPending or event() sets it back to zero.
 */
#include "link/observers/observer_proxy.h"

#include "hostsdk/app_server.h"
#include "link/observers/due_hubs.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>

#include <cstring>
#include <vector>

namespace {

// A hub's deferred delivery: the first two bytes of the data that started it.
class HubDeliveryEvent : public QEvent {
public:
    explicit HubDeliveryEvent(quint16 value)
        : QEvent(ObserverEventType)
        , m_value(value)
    {
        announceHandOver(this);
    }
    // Also deleted undelivered, when the hub goes first.
    ~HubDeliveryEvent() override { acceptHandOver(this); }

    quint16 value() const { return m_value; }

private:
    quint16 m_value;
};

} // namespace

TObserverProxy::TObserverProxy(EDelivery delivery)
    : m_direct(delivery == kDirectDelivery)
{
}

TObserverProxy::~TObserverProxy()
{
    TDueHubs::forget(this);
}

bool TObserverProxy::isPending() const
{
    return (m_pending.load(std::memory_order_acquire) & kPendingBit) != 0;
}

void TObserverProxy::notify(const UINT8* data)
{
    // Clearing the word here lets the next off-thread notification claim a fresh delivery; the
    // caller's full data go out.
    if (m_direct || isGuiThread()) {
        m_pending.store(0, std::memory_order_release);
        emit trigger(data, 0, 0);
        return;
    }
    // Only the first two bytes survive: the two bytes at data are copied as they lie in memory and
    // are handed back from the same two bytes.
    quint16 value = 0;
    if (data != nullptr) {
        std::memcpy(&value, data, sizeof value);
    }
    if (!markPending(value)) {
        return;
    }
    if (TDueHubs* due = TDueHubs::forThread(thread())) {
        due->add(this);
        return;
    }
    postDelivery(value);
}

void TObserverProxy::notifyAll(std::span<TObserverProxy* const> hubs)
{
    const bool onGuiThread = isGuiThread();
    std::vector<TObserverProxy*> due;
    TDueHubs* queue = nullptr;
    for (TObserverProxy* hub : hubs) {
        if (hub->m_direct || onGuiThread) {
            hub->notify(nullptr);
            continue;
        }
        if (!hub->markPending(0)) {
            continue;
        }
        TDueHubs* hubQueue = TDueHubs::forThread(hub->thread());
        if (hubQueue == nullptr) {
            hub->postDelivery(0);
            continue;
        }
        // Hubs of one queue are gathered together; when the queue changes, the hubs gathered so
        // far go to the previous queue first, so each queue gets its hubs in their given order.
        if (queue != nullptr && queue != hubQueue) {
            queue->add(due);
            due.clear();
        }
        queue = hubQueue;
        due.push_back(hub);
    }
    if (queue != nullptr) {
        queue->add(due);
    }
}

bool TObserverProxy::markPending(quint16 value)
{
    quint32 idle = 0;
    return m_pending.compare_exchange_strong(idle, kPendingBit | value, std::memory_order_acq_rel);
}

void TObserverProxy::postDelivery(quint16 value)
{
    QCoreApplication::postEvent(this, new HubDeliveryEvent(value));
}

void TObserverProxy::deliverPending()
{
    // One exchange both takes the kept bytes and clears the flag, so a racing notification either
    // falls into this delivery or claims the next; the cast drops kPendingBit.
    const auto value = static_cast<quint16>(m_pending.exchange(0, std::memory_order_acq_rel));
    emit trigger(reinterpret_cast<const UINT8*>(&value), 0, 0);
}

bool TObserverProxy::event(QEvent* event)
{
    // Posted from any thread through Qt's queue.
    acceptHandOver(event);
    if (event->type() != ObserverEventType) {
        return QObject::event(event);
    }
    const quint16 value = static_cast<HubDeliveryEvent*>(event)->value();
    m_pending.store(0, std::memory_order_release);
    emit trigger(reinterpret_cast<const UINT8*>(&value), 0, 0);
    return true;
}
