/*
 * Applies one operation to a run of parameters of a proxy's bound element and channel: observer
 * registration and removal, reset to defaults, and reading or writing value records through a
 * stream passed as the operation's data pointer. The caller gives the parameter list, so each
 * curve passes its own run.
 */
#include "widgets/controls/curves/parameter_run.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"
#include "link/texts/param_value_record.h"

#include <QDataStream>

namespace {

QDataStream* streamOf(const UINT8* data)
{
    // The data pointer is taken to be a QDataStream; a null pointer gives a null stream, which
    // restore and store treat as nothing to do.
    return reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
}

} // namespace

void ParameterRun::registerObservers(TMemProxy& proxy, std::span<const int> parameters)
{
    // One guard covers every registration in the run.
    TMemProxy::ReentrancyGuard guard(proxy);
    TMemAPIBasic* api = proxy.memoryAPI();
    for (const int parameter : parameters) {
        const quint32 key = TMemAPIBasic::makeObserverKey(proxy.elementIndex(), parameter, proxy.channel());
        api->registerObserver(&proxy, key, nullptr, TObserverProxy::kDeferredDelivery);
    }
}

void ParameterRun::unregisterObservers(TMemProxy& proxy, std::span<const int> parameters)
{
    TMemAPIBasic* api = proxy.memoryAPI();
    for (const int parameter : parameters) {
        api->unregisterObserver(&proxy, TMemAPIBasic::makeObserverKey(proxy.elementIndex(), parameter, proxy.channel()));
    }
}

void ParameterRun::setDefaults(TMemProxy& proxy, std::span<const int> parameters)
{
    TMemAPIBasic* api = proxy.memoryAPI();
    const int element = proxy.elementIndex();
    for (const int parameter : parameters) {
        api->setValue(element, parameter, proxy.channel(), api->defaultValue(element, parameter, proxy.channel()),
                      api->allMarks(), 1);
    }
}

void ParameterRun::restore(TMemProxy& proxy, const UINT8* data, std::span<const int> parameters)
{
    QDataStream* stream = streamOf(data);
    if (stream == nullptr) {
        return;
    }
    TMemAPIBasic* api = proxy.memoryAPI();
    for (const int parameter : parameters) {
        ParamValueRecord record;
        // Records are read in the order of the parameters; a failed read ends the restore and
        // keeps the writes already made.
        if (!record.read(stream)) {
            return;
        }
        // A record for another element or parameter is read without a write, so the records after
        // it stay in step with the parameters.
        if (record.matches(proxy.element(), parameter)) {
            api->setValue(proxy.elementIndex(), parameter, proxy.channel(), record.value, api->allMarks(), 1);
        }
    }
}

void ParameterRun::store(TMemProxy& proxy, const UINT8* data, std::span<const int> parameters)
{
    QDataStream* stream = streamOf(data);
    if (stream == nullptr) {
        return;
    }
    TMemAPIBasic* api = proxy.memoryAPI();
    // Every record carries the proxy's own bound address; the parameter it holds is passed
    // separately.
    const ParamAddress binding{proxy.element(), proxy.parameter(), proxy.channel(), proxy.area()};
    for (const int parameter : parameters) {
        ParamValueRecord record;
        record.fromProxy(binding, api->getValue(proxy.elementIndex(), parameter, proxy.channel(), 0), stream, parameter);
    }
}
