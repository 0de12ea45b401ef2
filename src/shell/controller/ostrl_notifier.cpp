#include "shell/controller/ostrl_notifier.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "shell/factory/window_controller.h"

COstrlNotifier::COstrlNotifier(QObject* parent)
    : CSimpleNotifier(parent)
{
    setObjectName(QStringLiteral("Ostrl Notifier Object"));
}

// Bound under the memory API's lock, which the reader holds while it stores and counts a request:
// the requests counted before are not this notifier's.
void COstrlNotifier::attach()
{
    if (TMemAPIBasic* api = memoryAPI())
        m_requestsServed = api->windowRequestCount(parameter());
    CSimpleNotifier::attach();
}

void COstrlNotifier::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api == nullptr || element < 0 || operation != procRefresh)
        return;
    if (!isGuiThread()) {
        api->postObserverEvent(this);
        return;
    }
    const int value = api->getValue(element, parameter(), channel());
    setCachedValue(value);
    // While a window writes its own state here the openers refuse every request: one counted by then
    // is served by the notice that its reader posts after counting it.
    if (TWindowController::of(*api).windowRequestBlockCount() > 0)
        return;
    const int received = api->windowRequestCount(parameter());
    const int requests = received - m_requestsServed;
    m_requestsServed = received;
    // A request that reaches the editor while one of its modal dialogs is open opens nothing.
    if (api->modalDialogCount() > 0)
        return;
    for (int request = 0; request < requests; ++request)
        emitValueChanged(value);
}

void COstrlNotifier::setValue(int value)
{
    setCachedValue(value);
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api != nullptr && element >= 0 && reentrancy() == 0)
        api->setValue(element, parameter(), channel(), value, api->allMarks(), 1);
}
