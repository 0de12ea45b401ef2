#include "link/memapi/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "link/observers/mem_proxy_basic.h"
#include "link/observers/observer_event.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <utility>
#include <vector>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// Hubs deliver on the user-interface thread; one made elsewhere is moved there (a new object may be
// pushed from the thread that made it).
void moveToThreadOf(QObject* object, QThread* gui)
{
    if (gui != nullptr && object->thread() != gui) {
        object->moveToThread(gui);
    }
}

} // namespace

quint32 TMemAPIBasic::makeObserverKey(int element, int parameter, int channel)
{
    return ((static_cast<quint32>(element) << 8) | static_cast<quint32>(channel)) << 12 | static_cast<quint32>(parameter);
}

// The receiver's process() is called directly by the hub's trigger(): on the user-interface thread for
// a deferred hub, on the notifying thread for a direct one.
void TMemAPIBasic::registerObserver(TMemProxyBasic* receiver, quint32 key, TObserverProxy* hub,
                                    TObserverProxy::EDelivery delivery)
{
    Locker locker(&m_lock);
    if (isClosing()) {
        return;
    }
    TObserverProxy*& entry = m_observers[key];
    m_observedAddresses.add(key);
    if (entry == nullptr) {
        entry = hub != nullptr ? hub : new TObserverProxy(delivery);
        if (hub == nullptr) {
            moveToThreadOf(entry, m_appServer.guiThread());
        }
    }
    QObject* object = dynamic_cast<QObject*>(receiver);
    if (object == nullptr) {
        return;
    }
    QObject::disconnect(entry, &TObserverProxy::trigger, object, nullptr);
    QObject::connect(
        entry, &TObserverProxy::trigger, object,
        [receiver](const UINT8* data, int operation, UInt32 extra) { receiver->process(data, operation, extra); },
        Qt::DirectConnection);
}

void TMemAPIBasic::unregisterObserver(TMemProxyBasic* receiver, quint32 key)
{
    Locker locker(&m_lock);
    const auto found = m_observers.constFind(key);
    if (found == m_observers.constEnd()) {
        return;
    }
    if (QObject* object = dynamic_cast<QObject*>(receiver)) {
        QObject::disconnect(found.value(), &TObserverProxy::trigger, object, nullptr);
    }
    if (key == kMeterObserverKey) {
        m_observers.remove(key);
    }
}

TObserverProxy* TMemAPIBasic::findObserver(quint32 key) const
{
    Locker locker(&m_lock);
    return m_observers.value(key, nullptr);
}

// The hub is told under the lock, so that shut-down cannot take it away meanwhile; hubs never take
// the memory API lock while they hold their own mutex.
bool TMemAPIBasic::notifyObserverHub(quint32 key, const UINT8* data)
{
    Locker locker(&m_lock);
    TObserverProxy* hub = m_observers.value(key, nullptr);
    if (hub == nullptr) {
        return false;
    }
    hub->notify(data);
    return true;
}

// Hubs stay in the dictionary until shut-down, which runs on the user-interface thread: there a hub
// found under the lock stays valid after it, and is told without the lock, so that its receivers run
// with the lock free. Elsewhere a deferred hub only posts its delivery, which it may do under the lock.
TObserverProxy* TMemAPIBasic::hubOfAddress(int element, int parameter, int channel) const
{
    const quint32 key = makeObserverKey(element, parameter, channel);
    return m_observedAddresses.mayHaveHub(key) ? m_observers.value(key, nullptr) : nullptr;
}

bool TMemAPIBasic::notifyObservers(int element, int parameter, int channel)
{
    Locker locker(&m_lock);
    TObserverProxy* hub = hubOfAddress(element, parameter, channel);
    if (hub == nullptr) {
        return false;
    }
    if (notificationsHeld()) {
        return true;
    }
    if (isGuiThread()) {
        locker.unlock();
    }
    hub->notify(nullptr);
    return true;
}

void TMemAPIBasic::notifyObservers(int element, std::span<const ValueAddress> addresses)
{
    std::vector<TObserverProxy*> hubs;
    Locker locker(&m_lock);
    if (notificationsHeld()) {
        return;
    }
    for (const ValueAddress& address : addresses) {
        if (TObserverProxy* hub = hubOfAddress(element, address.parameter, address.channel)) {
            hubs.push_back(hub);
        }
    }
    if (hubs.empty()) {
        return;
    }
    if (isGuiThread()) {
        locker.unlock();
    }
    TObserverProxy::notifyAll(hubs);
}

void TMemAPIBasic::postObserverEvent(TMemProxyBasic* proxy)
{
    if (proxy == nullptr || isClosing()) {
        return;
    }
    QObject* object = dynamic_cast<QObject*>(proxy);
    if (object == nullptr || !proxy->claimPendingRefresh()) {
        return;
    }
    QCoreApplication::postEvent(this, new TObserverEvent(proxy, object));
}

bool TMemAPIBasic::event(QEvent* event)
{
    // Posted from any thread through Qt's queue.
    acceptHandOver(event);
    if (event->type() != ObserverEventType) {
        return QObject::event(event);
    }
    static_cast<TObserverEvent*>(event)->deliver();
    return true;
}

// The meter hub (under its reserved key) belongs to its owner and is only taken out.
void TMemAPIBasic::clearObservers()
{
    QHash<quint32, TObserverProxy*> hubs;
    {
        Locker locker(&m_lock);
        hubs.swap(m_observers);
        m_observedAddresses.clear();
    }
    hubs.remove(kMeterObserverKey);
    qDeleteAll(hubs);
}
