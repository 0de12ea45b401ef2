/*
 * Records the memory API, element, parameter and channel at subscribe time and reuses exactly
 * those to unsubscribe; a channel of -1 means not subscribed.
 */
#include "widgets/controls/displays/meter_subscription.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"

void MeterSubscription::subscribe(TMemProxy& proxy, QObject* receiver, int channel, std::function<void(bool)> onOnline)
{
    unsubscribe(proxy);
    TMemAPIBasic* api = proxy.memoryAPI();
    if (api == nullptr) {
        return;
    }
    m_api = api;
    m_element = proxy.elementIndex();
    m_parameter = proxy.parameter();
    m_channel = channel;
    api->subscribeMeter(true, &proxy, m_element, m_parameter, m_channel);
    m_online = QObject::connect(api, &TMemAPIBasic::onlineChanged, receiver, std::move(onOnline));
}

void MeterSubscription::unsubscribe(TMemProxy& proxy)
{
    // The QPointer becomes null once the memory API is destroyed, so a gone API is never called.
    if (m_channel >= 0 && !m_api.isNull()) {
        m_api->subscribeMeter(false, &proxy, m_element, m_parameter, m_channel);
    }
    m_api.clear();
    m_channel = -1;
    QObject::disconnect(m_online);
}
