#pragma once

#include "link/observers/observer_proxy.h"

#include <QEvent>
#include <QPointer>

class TMemProxyBasic;

// The refresh of one bound object, posted to the memory API (postObserverEvent) and run there on
// the user-interface thread: the object's process(null, procRefresh, 0). It guards the object's
// QObject, so an object destroyed meanwhile is never called; the object's pending-refresh counter,
// raised by the poster, is lowered when the event is delivered or dropped.
class TObserverEvent : public QEvent {
public:
    // The proxy must be a QObject (so that it can be guarded).
    TObserverEvent(TMemProxyBasic* proxy, QObject* object);
    ~TObserverEvent() override;

    TObserverEvent(const TObserverEvent&) = delete;
    TObserverEvent& operator=(const TObserverEvent&) = delete;

    // The proxy while its object exists; null after it was destroyed.
    TMemProxyBasic* proxy() const;

    // Lowers the proxy's counter and refreshes it. Runs once; nothing when the object is gone.
    void deliver();

private:
    TMemProxyBasic* m_proxy;
    QPointer<QObject> m_object;
    bool m_delivered = false;
};
