#pragma once

#include "link/observers/mem_proxy_basic.h"

#include <QEvent>
#include <QObject>

#include <atomic>
#include <span>

// The custom event type of the observer machinery: a hub's own deferred delivery, and the refresh
// of one bound object that the memory API carries to the user-interface thread (TObserverEvent).
inline constexpr QEvent::Type ObserverEventType = QEvent::Type(1000);

// The observer hub of one address (or of one stream of messages, for the meter and time hubs).
// Bound objects connect their process() to trigger(); the memory API notifies the hub after a
// value changed.
//
// Delivery. A direct hub emits trigger() on the notifying thread, with the caller's data. Any other
// hub delivers on the user-interface thread: called there, it emits at once; called from another
// thread, it queues one deferred delivery and ignores further calls until that delivery has run, so
// a burst of notifications from the transmit or MIDI thread reaches every receiver once; the
// deliveries of many hubs that come due together arrive with one posted event (TDueHubs). A deferred
// delivery carries only the first two bytes of the data that started it; value receivers re-read the
// memory instead.
//
// The hub holds no lock while trigger() is emitted (its pending flag is an atomic word), so receivers
// may take any lock (the memory API lock among them) from their process().
//
// Hubs live on the user-interface thread.
class TObserverProxy : public QObject {
    Q_OBJECT

public:
    enum EDelivery : int {
        kDeferredDelivery, // on the user-interface thread, coalesced
        kDirectDelivery,   // on the notifying thread, every call
    };

    explicit TObserverProxy(EDelivery delivery = kDeferredDelivery);
    ~TObserverProxy() override;

    // Tells the receivers of a change; see the class comment. Callable from any thread.
    virtual void notify(const UINT8* data);
    // Tells several hubs without data, in their order, as notify(nullptr) does each; the deliveries
    // that come due go to their queue together. Off the user-interface thread the caller keeps the
    // hubs alive meanwhile.
    static void notifyAll(std::span<TObserverProxy* const> hubs);

    bool isDirect() const { return m_direct; }
    // A deferred delivery is on its way.
    bool isPending() const;

    bool event(QEvent* event) override;
    // Delivers a deferred delivery that came due: clears the pending flag and emits trigger() with the
    // two bytes kept for it. User-interface thread.
    void deliverPending();

Q_SIGNALS:
    void trigger(const UINT8* data, int operation, UInt32 extra);

private:
    // Sets the pending flag with the bytes its delivery carries; false when one was pending already.
    bool markPending(quint16 value);
    void postDelivery(quint16 value);

    const bool m_direct;
    // The pending flag (kPendingBit) with the bytes its delivery carries, set and taken as one word.
    static constexpr quint32 kPendingBit = 0x10000;
    std::atomic<quint32> m_pending{0};
};
