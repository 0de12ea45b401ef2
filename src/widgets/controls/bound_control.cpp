/*
 * Static helpers that bind a control to a memory-API value through its TMemProxy. Every call
 * reaches the value by the proxy's element index, a parameter and the proxy's channel. The
 * one-parameter forms use the proxy's own parameter, and the others take the parameter explicitly.
 * isBound is checked before registering observers, reading limits and writing edits.
 * operationValue calls the proxy's memory API without checking it, so the caller must pass a bound
 * proxy.
 */
#include "widgets/controls/bound_control.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"
#include "link/texts/param_value_record.h"

#include <QDataStream>

bool BoundControl::isBound(const TMemProxy& proxy)
{
    // A proxy is bound only when it has a memory API, a valid address and a non-negative element
    // index.
    return proxy.memoryAPI() != nullptr && proxy.isValidAddress() && proxy.elementIndex() >= 0;
}

void BoundControl::registerObserver(TMemProxy& proxy, TObserverProxy::EDelivery delivery)
{
    registerObserver(proxy, proxy.parameter(), delivery);
}

void BoundControl::registerObserver(TMemProxy& proxy, int parameter, TObserverProxy::EDelivery delivery)
{
    if (!isBound(proxy)) {
        return;
    }
    TMemProxy::ReentrancyGuard guard(proxy);
    // The observer key combines element index, parameter and channel, so the explicit-parameter
    // form can watch a parameter other than the proxy's own.
    const quint32 key = TMemAPIBasic::makeObserverKey(proxy.elementIndex(), parameter, proxy.channel());
    proxy.memoryAPI()->registerObserver(&proxy, key, nullptr, delivery);
}

bool BoundControl::repostedOffThread(TMemProxy& proxy)
{
    if (isGuiThread()) {
        return false;
    }
    // A true result tells the caller to stop. It is returned even when there is no API to post the
    // event to.
    if (TMemAPIBasic* api = proxy.memoryAPI()) {
        api->postObserverEvent(&proxy);
    }
    return true;
}

int BoundControl::operationValue(TMemProxy& proxy, const UINT8* data, int operation, ENominal nominal)
{
    return operationValue(proxy, proxy.parameter(), data, operation, nominal);
}

int BoundControl::operationValue(TMemProxy& proxy, int parameter, const UINT8* data, int operation, ENominal nominal)
{
    TMemAPIBasic* api = proxy.memoryAPI();
    const int element = proxy.elementIndex();
    // This starts from the current value, and both procStore and any unlisted operation return it
    // unchanged.
    int value = api->getValue(element, parameter, proxy.channel());
    // data carries a QDataStream pointer. When it is null, store and restore do nothing.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    switch (operation) {
    case procSetDefault:
        value = api->defaultValue(element, parameter, proxy.channel());
        break;
    case procRestore:
        if (stream != nullptr) {
            ParamValueRecord record;
            // A record for another element or parameter is ignored, and the current value stays.
            if (record.read(stream) && record.matches(proxy.element(), parameter)) {
                value = record.value;
            }
        }
        break;
    case procStore:
        if (stream != nullptr) {
            ParamValueRecord record;
            record.fromProxy(ParamAddress{proxy.element(), parameter, proxy.channel(), proxy.area()}, value,
                             stream, -1);
        }
        break;
    case procSetNominal:
        if (nominal == kWithNominal) {
            int nominalValue = 0;
            // Without a nominal from the API, the default value is used instead. Without
            // kWithNominal, the current value stays.
            value = api->nominalValue(element, parameter, proxy.channel(), &nominalValue)
                        ? nominalValue
                        : api->defaultValue(element, parameter, proxy.channel());
        }
        break;
    default:
        break;
    }
    return value;
}

void BoundControl::limits(const TMemProxy& proxy, int* minimum, int* maximum)
{
    *minimum = 0;
    *maximum = 0;
    // An inactive or unbound proxy reports the range 0 to 0.
    if (!proxy.isActive() || !isBound(proxy)) {
        return;
    }
    TMemAPIBasic* api = proxy.memoryAPI();
    *minimum = api->minimumValue(proxy.elementIndex(), proxy.parameter(), proxy.channel());
    *maximum = api->maximumValue(proxy.elementIndex(), proxy.parameter(), proxy.channel());
}

bool BoundControl::writeEdit(const TMemProxy& proxy, int value)
{
    return writeEdit(proxy, proxy.parameter(), value);
}

bool BoundControl::writeEdit(const TMemProxy& proxy, int parameter, int value)
{
    // A proxy whose reentrancy count is non-zero gets no write. The true result below only means
    // that setValue was called.
    if (!isBound(proxy) || proxy.reentrancy() != 0) {
        return false;
    }
    TMemAPIBasic* api = proxy.memoryAPI();
    api->setValue(proxy.elementIndex(), parameter, proxy.channel(), value, api->allMarks(), 1);
    return true;
}
