/*
 * Forwards the memory API's metering calls: activation and subscriptions go to the meter hub, and
 * meter messages go out through sendMessage.
 */
#include "link/memapi/mem_api.h"

#include "link/notifiers/meter_observer_proxy.h"

bool TMemAPI::meteringEnabled()
{
    return m_meterHub->isActive();
}

void TMemAPI::setMeteringEnabled(bool on)
{
    m_meterHub->setActive(on);
}

void TMemAPI::subscribeMeter(bool on, TMemProxyBasic* widget, int element, int parameter, int channel)
{
    m_meterHub->subscribe(on, widget, element, parameter, channel);
}

bool TMemAPI::sendMeterMessage(const std::vector<uint8_t>& message)
{
    // Returns false while the user is offline; queued parameter changes are sent before this
    // message.
    return sendMessage(message);
}
