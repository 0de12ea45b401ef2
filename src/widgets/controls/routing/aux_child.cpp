/*
 * Binds one send level of a CCompositeAux and follows it. attach caches the level's limits and
 * registers three observers: the level and the two parameters before it. process takes each
 * delivery, rereads the on and pre switches from the input sends and passes the level to setValue.
 * Each change of level or state goes to the owning composite through valueChange so it repaints.
 * The state is kept as 2 x on + pre, the index of the composite's state picture.
 */
#include "widgets/controls/routing/aux_child.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/routing/composite_aux.h"

#include <optional>

CAuxChild::CAuxChild(CCompositeAux* parent)
    : QObject(parent)
    , m_composite(parent)
    , m_switch(new CSimpleNotifier(this))
{
    setNumDefaultKind(2);
    m_switch->setNumDefaultKind(0);
}

// Detached while the object is still a QObject, so that its hub connections go by name.
CAuxChild::~CAuxChild()
{
    detach();
}

int CAuxChild::shownState() const
{
    // A state still at -1, before any read, shows as kUnboundState.
    return BoundControl::isBound(*this) && m_state >= 0 ? m_state : kUnboundState;
}

std::array<quint32, 3> CAuxChild::observerKeys() const
{
    const int element = elementIndex();
    return {TMemAPIBasic::makeObserverKey(element, parameter(), channel()),
            TMemAPIBasic::makeObserverKey(element, parameter() - 2, channel()),
            TMemAPIBasic::makeObserverKey(element, parameter() - 1, channel())};
}

// The switches are read from the input sends whatever element the level is bound to.
int CAuxChild::readState() const
{
    // The switches sit two and one parameters below the level, so a level at parameter 0 or 1 has
    // none to read.
    if (!BoundControl::isBound(*this) || parameter() < 2) {
        return kUnboundState;
    }
    TMemAPIBasic* api = memoryAPI();
    const int on = api->getValue(kInputAUXElement, parameter() - 2, channel(), 0) & 1;
    const int pre = api->getValue(kInputAUXElement, parameter() - 1, channel(), 0) & 1;
    // Example: on bit 1 and pre bit 0 give 2, the on-after-fader picture.
    return 2 * on + pre;
}

void CAuxChild::attach()
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    ReentrancyGuard guard(*this);
    TMemAPIBasic* api = memoryAPI();
    // The limits are read once per attach; barWidth and valueFromX in the composite use these
    // cached values.
    m_minimum = api->minimumValue(elementIndex(), parameter(), channel());
    m_maximum = api->maximumValue(elementIndex(), parameter(), channel());
    for (const quint32 key : observerKeys()) {
        api->registerObserver(this, key, nullptr, TObserverProxy::kDeferredDelivery);
    }
}

void CAuxChild::detach()
{
    TMemAPIBasic* api = memoryAPI();
    if (isValidAddress() && isActive() && api != nullptr && elementIndex() >= 0) {
        for (const quint32 key : observerKeys()) {
            api->unregisterObserver(this, key);
        }
    }
    setActive(false);
}

void CAuxChild::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithNominal);
    std::optional<ReentrancyGuard> loading;
    if (operation == procRefresh) {
        loading.emplace(*this);
    }
    const int state = readState();
    // The state is stored and redrawn before setValue, which returns early on an unchanged level,
    // so a switch change alone still repaints.
    if (state != m_state) {
        m_state = state;
        redrawComposite(value);
    }
    setValue(value);
}

void CAuxChild::setValue(int value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    BoundControl::writeEdit(*this, value);
    redrawComposite(value);
}

void CAuxChild::redrawComposite(int value)
{
    if (m_composite != nullptr) {
        m_composite->valueChange(value);
    }
}
