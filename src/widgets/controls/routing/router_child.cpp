/*
 * Maps one parameter's memory value to a cell's on state and back, using the grid's clip value,
 * bit mask, inverted logic and select mode. process turns incoming values into the state and
 * redraws the grid. pressCell flips the state, and handleStateChanged writes it unless a
 * reentrancy guard is held, as in attach and refresh, where only the drawing is rebuilt. In select
 * mode every cell of a parameter shares channel 0: the cell turned on stores its channel number
 * there, and a cell is on when that value equals its channel. m_pressed spans from the press to
 * the release, or to the end of the click-delay timer.
 */
#include "widgets/controls/routing/router_child.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/routing/composite_router.h"

#include <QTimer>

#include <optional>

CRouterChild::CRouterChild(CCompositeRouter* parent, int index)
    : QObject(parent)
    , m_grid(parent)
    , m_index(index)
{
    setNumDefaultKind(0);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CRouterChild::~CRouterChild()
{
    detach();
}

int CRouterChild::clipValue() const
{
    return m_grid->boolClipValue() == 0 ? 1 : m_grid->boolClipValue();
}

// Select-mode cells observe channel 0 of their parameter, which holds the selected channel.
quint32 CRouterChild::observerKey() const
{
    return TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), m_grid->selectMode() ? 0 : channel());
}

bool CRouterChild::stateOfValue(int value) const
{
    bool on = false;
    if (m_grid->selectMode()) {
        on = value == channel();
    } else {
        const int mask = m_grid->bitMask();
        if (mask != 0) {
            // With a mask the value is reduced to 1 or 0 before the clip comparison. For example,
            // mask 0x6 on channel 2 reads 4 as 1 and 0 as 0. When the mask is exactly the
            // channel's own bit, the value becomes 1 whatever memory holds.
            value = (value & mask) != 0 || mask == (1 << (channel() & 31)) ? 1 : 0;
        }
        on = value == clipValue();
    }
    // The inversion applies after either mode's comparison.
    return m_grid->invertedLogic() ? !on : on;
}

// With a bit mask the cell owns the mask's bits of the memory value and leaves the others.
int CRouterChild::valueOfState(int current) const
{
    const int clip = clipValue();
    // With clip 1, on gives 1 and off gives 0; inverted logic swaps them.
    int value = m_on ? clip : 0;
    if (m_grid->invertedLogic()) {
        value = m_on ? 0 : clip;
    }
    const int mask = m_grid->bitMask();
    if (mask != 0) {
        // For example, mask 0x6 on channel 2 with current 0x9 writes 0xF when on and 0xD when off.
        // The channel's own bit is set in both cases.
        value = (value != 0 ? (current | mask) : (current & ~mask)) | (1 << (channel() & 31));
    }
    return value;
}

void CRouterChild::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!BoundControl::isBound(*this)) {
        return;
    }
    // The guard keeps handleStateChanged from writing the value back while the cell only takes up
    // the present state.
    ReentrancyGuard guard(*this);
    // In select mode the key uses channel 0, so every cell of one parameter observes the same key.
    api->registerObserver(this, observerKey(), nullptr, TObserverProxy::kDeferredDelivery);
    handleStateChanged();
    m_grid->rebuildDrawing();
}

void CRouterChild::detach()
{
    TMemAPIBasic* api = memoryAPI();
    // The observer is removed only when active and bound, but the cell is always marked inactive.
    if (isActive() && BoundControl::isBound(*this)) {
        api->unregisterObserver(this, observerKey());
    }
    setActive(false);
}

void CRouterChild::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    const bool on = stateOfValue(value);
    std::optional<ReentrancyGuard> loading;
    // A refresh only takes the state under the guard. Set default and restore fall through
    // unguarded, so a changed state is written back.
    if (operation == procRefresh) {
        loading.emplace(*this);
    }
    // Nothing is written or repainted when the mapped state is unchanged.
    if (on != m_on) {
        m_on = on;
        handleStateChanged();
        m_grid->update();
    }
}

void CRouterChild::handleStateChanged(int value)
{
    (void)value;
    if (BoundControl::isBound(*this)) {
        TMemAPIBasic* api = memoryAPI();
        const int element = elementIndex();
        if (!m_grid->selectMode()) {
            if (reentrancy() == 0) {
                // The current value is read so that valueOfState can keep the bits outside the
                // mask.
                const int current = api->getValue(element, parameter(), channel(), 0);
                api->setValue(element, parameter(), channel(), valueOfState(current), api->allMarks(), 1);
            }
        } else if (m_on) {
            if (TObserverProxy* hub = api->findObserver(TMemAPIBasic::makeObserverKey(element, parameter(), 0))) {
                hub->notify(nullptr);
            }
            if (reentrancy() == 0) {
                api->setValue(element, parameter(), 0, channel(), api->allMarks(), 1);
                api->selectChannel(channel());
            }
        }
    }
    m_grid->rebuildDrawing();
}

void CRouterChild::pressCell()
{
    // Further presses are ignored until the release clears m_pressed.
    if (m_pressed) {
        return;
    }
    m_pressed = true;
    m_on = !m_on;
    handleStateChanged();
    m_grid->rebuildDrawing();
}

void CRouterChild::releaseCell()
{
    // With a tracking picture the cell stays pressed until the single-shot timer fires. The timer
    // is made once, owned by the cell, and a later release restarts it.
    if (m_grid->hasTrackingPicture(*this)) {
        if (m_clickTimer == nullptr) {
            m_clickTimer = new QTimer(this);
            m_clickTimer->setSingleShot(true);
            connect(m_clickTimer, &QTimer::timeout, this, &CRouterChild::clickDelayDone);
        }
        m_clickTimer->start(m_grid->clickDelay());
        return;
    }
    m_pressed = false;
    m_grid->rebuildDrawing();
}

void CRouterChild::clickDelayDone()
{
    m_pressed = false;
    m_grid->rebuildDrawing();
}
