#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QObject;
class TMemAPIBasic;
class TMemProxy;

// A meter control's subscription to the memory API's meter hub and its connection to the memory
// API's onlineChanged(bool): remembers what it subscribed and where, so that the same meter is
// unsubscribed however the control's address or memory API changes meanwhile, and a control that goes
// away never stays subscribed. A memory API that went first took its hub and the subscription with
// it: nothing is left to unsubscribe then.
class MeterSubscription {
public:
    MeterSubscription() = default;
    ~MeterSubscription() = default;

    MeterSubscription(const MeterSubscription&) = delete;
    MeterSubscription& operator=(const MeterSubscription&) = delete;

    // Subscribes proxy for its bound element and parameter on channel (an earlier subscription is
    // dropped first) and calls onOnline with every change of the online switch.
    void subscribe(TMemProxy& proxy, QObject* receiver, int channel, std::function<void(bool)> onOnline);
    // Drops the subscription and the connection; nothing when not subscribed.
    void unsubscribe(TMemProxy& proxy);
    bool isSubscribed() const { return m_channel >= 0; }

private:
    QPointer<TMemAPIBasic> m_api;
    int m_element = -1;
    int m_parameter = -1;
    int m_channel = -1;
    QMetaObject::Connection m_online;
};
