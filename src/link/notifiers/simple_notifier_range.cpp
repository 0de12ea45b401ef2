/*
 * Widens a single notifier to one parameter over a run of channels, registering one observer key
 * per channel.
 */
#include "link/notifiers/simple_notifier_range.h"

#include "link/memapi/mem_api_basic.h"

CSimpleNotifierRange::CSimpleNotifierRange(QObject* parent)
    : CSimpleNotifier(parent)
{
}

CSimpleNotifierRange::~CSimpleNotifierRange()
{
    detach();
}

void CSimpleNotifierRange::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    ReentrancyGuard guard(*this);
    // Registers from the highest channel down: channel 2 with count 3 registers 4, 3 then 2. A
    // count of 0 or less registers nothing.
    for (int channel = this->channel() + m_channelCount - 1; channel >= this->channel(); --channel) {
        api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel), nullptr);
    }
}

void CSimpleNotifierRange::detach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api != nullptr && isValidAddress() && isActive()) {
        for (int channel = this->channel() + m_channelCount - 1; channel >= this->channel(); --channel) {
            api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel));
        }
    }
    setActive(false);
}
