/*
 * Keeps at most one meter subscription per object. subscribe first drops any earlier one, then
 * records the proxy's element and parameter and the given channel, starts metering through the
 * memory API and connects that API's online changes to the receiver. unsubscribe stops metering
 * with the recorded address and cuts that connection.
 */
#include "widgets/controls/meter_subscription.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"

void MeterSubscription::subscribe(TMemProxy& proxy, QObject* receiver, int channel, std::function<void(bool)> onOnline)
{
    unsubscribe(proxy);
    TMemAPIBasic* api = proxy.memoryAPI();
    if (api == nullptr) {
        return;
    }
    m_element = proxy.elementIndex();
    m_parameter = proxy.parameter();
    m_channel = channel;
    api->subscribeMeter(true, &proxy, m_element, m_parameter, m_channel);
    m_online = QObject::connect(api, &TMemAPIBasic::onlineChanged, receiver, std::move(onOnline));
}

void MeterSubscription::unsubscribe(TMemProxy& proxy)
{
    TMemAPIBasic* api = proxy.memoryAPI();
    if (m_channel >= 0 && api != nullptr) {
        api->subscribeMeter(false, &proxy, m_element, m_parameter, m_channel);
    }
    // A channel of -1 marks no active subscription, so a repeated unsubscribe sends nothing to the
    // API.
    m_channel = -1;
    QObject::disconnect(m_online);
}
