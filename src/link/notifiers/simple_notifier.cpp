/*
 * Follows one parameter address of the memory API as a cached int with Qt signals. process runs
 * only on the user-interface thread; called elsewhere, it asks the API to post an observer event
 * instead. It takes the memory's value, or for the other operations a default, a restored or a
 * stored value, and passes it to setValue. setValue caches a changed value, writes it back unless
 * a ReentrancyGuard is active, and emits both signals. bindNotifier and createNotifier bind
 * notifiers one at a time, the way a window's bulk binding does.
 */
#include "link/notifiers/simple_notifier.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/texts/param_value_record.h"

#include <QDataStream>
#include <QSignalBlocker>

CSimpleNotifier::CSimpleNotifier(QObject* parent)
    : QObject(parent)
{
}

// Detached here, while the object is still a QObject, so that its hub connections go by name.
CSimpleNotifier::~CSimpleNotifier()
{
    detach();
}

void CSimpleNotifier::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    ReentrancyGuard guard(*this);
    api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel()), nullptr);
}

void CSimpleNotifier::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api == nullptr || element < 0) {
        return;
    }
    // Nothing is read here; the posted event brings the object back to process on the
    // user-interface thread.
    if (!isGuiThread()) {
        api->postObserverEvent(this);
        return;
    }
    int value = api->getValue(element, parameter(), channel());
    // For procRestore and procStore, data carries a QDataStream pointer; a null data means there
    // is no stream, and the memory's value is kept.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    switch (operation) {
    case procSetDefault:
        value = api->defaultValue(element, parameter(), channel());
        break;
    case procRestore:
        if (stream != nullptr) {
            ParamValueRecord record;
            // A record for another element or parameter leaves the value read from memory.
            if (record.read(stream) && record.matches(this->element(), parameter())) {
                value = record.value;
            }
        }
        break;
    case procStore:
        if (stream != nullptr) {
            ParamValueRecord record;
            record.fromProxy(ParamAddress{this->element(), parameter(), channel(), area()}, value, stream, -1);
        }
        break;
    default:
        break;
    }
    // The refresh passes through setValue under the guard, so the value is cached and announced
    // but not written back to the address it was read from.
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setValue(value);
    } else {
        setValue(value);
    }
}

void CSimpleNotifier::setValue(int value)
{
    // An unchanged value writes nothing and emits nothing, so no signal fires until the value
    // differs from the cache, which starts at kUnknownValue.
    if (value == cachedValue()) {
        return;
    }
    setCachedValue(value);
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api != nullptr && element >= 0 && reentrancy() == 0) {
        api->setValue(element, parameter(), channel(), value, api->allMarks(), 1);
    }
    emitValueChanged(value);
}

void CSimpleNotifier::emitValueChanged(int value)
{
    emit valueChanged(value);
    emit valueChangedObj(value, this);
}

int CSimpleNotifier::value()
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api != nullptr && element >= 0) {
        setCachedValue(api->getValue(element, parameter(), channel()));
    }
    return cachedValue();
}

void bindNotifier(TMemAPIBasic* api, TMemProxy* notifier, int index)
{
    // A null api or notifier, or a closing API, leaves the notifier unbound and unrefreshed.
    if (api == nullptr || notifier == nullptr || api->isClosing()) {
        return;
    }
    api->lock();
    {
        QSignalBlocker blockApi(api);
        QSignalBlocker blockNotifier(dynamic_cast<QObject*>(notifier));
        notifier->setMemoryAPI(api, index);
    }
    api->unlock();
    notifier->process(nullptr, procRefresh, 0);
}

CSimpleNotifier* createNotifier(TMemAPIBasic* api, QObject* receiver, const QString& namedAddress, int index,
                                const char* slot)
{
    auto* notifier = new CSimpleNotifier(receiver);
    if (slot != nullptr && receiver != nullptr) {
        QObject::connect(notifier, SIGNAL(valueChanged(int)), receiver, slot);
    }
    notifier->setNamedAddress(namedAddress);
    // A negative index leaves the notifier unbound; its cache then keeps kUnknownValue until it is
    // bound or written.
    if (index >= 0) {
        bindNotifier(api, notifier, index);
    }
    return notifier;
}
