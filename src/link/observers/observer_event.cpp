#include "link/observers/observer_event.h"

#include "link/observers/mem_proxy_basic.h"
#include "platform/thread_annotations.h"

TObserverEvent::TObserverEvent(TMemProxyBasic* proxy, QObject* object)
    : QEvent(ObserverEventType)
    , m_proxy(proxy)
    , m_object(object)
{
    announceHandOver(this);
}

// An event dropped undelivered (its memory API went first) gives the counter back, so that a proxy
// that outlives it can be refreshed again. Destruction runs on the memory API's thread, the thread
// on which bound objects are destroyed, so the guard is exact.
TObserverEvent::~TObserverEvent()
{
    acceptHandOver(this);
    if (!m_delivered && !m_object.isNull()) {
        m_proxy->releasePendingRefresh();
    }
}

TMemProxyBasic* TObserverEvent::proxy() const
{
    return m_object.isNull() ? nullptr : m_proxy;
}

void TObserverEvent::deliver()
{
    if (m_delivered) {
        return;
    }
    m_delivered = true;
    if (m_object.isNull()) {
        return;
    }
    m_proxy->releasePendingRefresh();
    m_proxy->process(nullptr, procRefresh, 0);
}
