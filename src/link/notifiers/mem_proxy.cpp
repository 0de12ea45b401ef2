/*
 * Binds a memory-API object to one resolved address. A named-address text is parsed once into
 * segments, and the main segment's address is taken at once; setMemoryAPI later resolves the
 * segment for an index, copies its area, element, parameter and channel into the fields, and
 * connects through applyConnection. detach unregisters the observer keyed by global element index,
 * parameter and channel, so every caller that changes those fields calls it first. readValueRange
 * and writeValue go through elementIndex, which answers -1 without an API or with a negative
 * field, and then touch nothing. ElementInfo adapts the API to the resolver and answers no element
 * and zero channels for a null API.
 */
#include "link/notifiers/mem_proxy.h"

#include "link/memapi/mem_api_basic.h"

#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// What the named-address resolution asks of the memory API; without one, no element has channels.
class ElementInfo : public IProxyElementInfo {
public:
    // Keeps the pointer only for the resolver call it is passed to and never deletes it; the
    // pointer may be null.
    explicit ElementInfo(const TMemAPIBasic* api) : m_api(api) {}
    int elementIndex(int area, int areaElement) const override
    {
        return m_api != nullptr ? m_api->elementIndex(area, areaElement) : -1;
    }
    int channelCount(int element) const override { return m_api != nullptr ? m_api->channelCount(element) : 0; }

private:
    const TMemAPIBasic* m_api;
};

} // namespace

void TMemProxy::setNamedAddress(const QString& address)
{
    m_namedAddress = address;
    // Detaching still sees the old element, parameter and channel, so the observer key removed is
    // the one the old address registered.
    detach();
    // Emptying the parsed result makes parseNamedAddress parse the new text instead of taking its
    // early branch and keeping the old segments.
    m_parsed = TNamedAddress{};
    parseNamedAddress();
}

void TMemProxy::parseNamedAddress()
{
    // Already parsed: only the channel goes back to the main segment's, while element, parameter,
    // area and offset stay as the last binding left them.
    if (m_parsed.segmentCount() > 0) {
        m_channel = m_parsed.segments()[0].channel;
        return;
    }
    // Characters outside Latin-1 become '?', which names nothing.
    m_parsed = TNamedAddress::parse(m_namedAddress.toLatin1().toStdString());
    // Until it is bound, the object carries the main segment's address as parsed.
    takeBinding(m_parsed.resolve(-1, ElementInfo(memoryAPI())));
    // Index -1 only gives the parsed address; whether it is active is decided later by
    // setMemoryAPI.
    m_resolvedActive = false;
}

void TMemProxy::takeBinding(const ProxyBinding& binding)
{
    // Copies the address fields only; the binding's activity and connection index are left to the
    // caller.
    m_segmentOffset = binding.segmentOffset;
    m_element = binding.element;
    m_channel = binding.channel;
    m_parameter = binding.parameter;
    m_area = binding.area;
}

void TMemProxy::setMemoryAPI(TMemAPIBasic* api, int index)
{
    // Detaches before the base class swaps the API, so the unregistration reaches the API the
    // observer was registered with.
    if (isActive()) {
        detach();
    }
    TMemProxyBasic::setMemoryAPI(api, index);
    // Without segments nothing is resolved and the object counts as inactive, so applyConnection
    // connects only when connectsWhileInactive(index) is true.
    if (m_parsed.segmentCount() == 0) {
        m_resolvedActive = false;
        applyConnection(index);
        return;
    }
    const ProxyBinding binding = m_parsed.resolve(index, ElementInfo(api));
    m_resolvedActive = binding.active;
    // An index that no segment covers leaves the main segment's address, which follows the index
    // and so is invalid: an inactive binding never writes to the address of an earlier index.
    takeBinding(binding);
    // The resolver's connection index is passed on, not index itself, so connectsWhileInactive
    // sees the index the binding chose.
    applyConnection(binding.connectionIndex);
}

void TMemProxy::setAddress(int area, int element, int parameter, int channel)
{
    if (isActive()) {
        detach();
    }
    // The values are stored narrowed to the fields' widths: the area to 8 bits unsigned, the
    // others to 16 bits signed.
    m_area = static_cast<uint8_t>(area);
    m_element = static_cast<int16_t>(element);
    m_parameter = static_cast<int16_t>(parameter);
    m_channel = static_cast<int16_t>(channel);
    // A direct address has no segment offset and counts as resolved active, so a later
    // applyConnection connects it without asking connectsWhileInactive.
    m_segmentOffset = 0;
    m_resolvedActive = true;
}

void TMemProxy::applyConnection(int index)
{
    // A null widget means nothing below shows or hides: either auto-hide is disabled or the object
    // is not a QWidget.
    QWidget* widget = disableAutoHide() ? nullptr : dynamic_cast<QWidget*>(this);
    if (!m_resolvedActive && !connectsWhileInactive(index)) {
        // Only objects with a named address are hidden, so one bound through setAddress without
        // text stays as it is.
        if (widget != nullptr && !m_namedAddress.isEmpty()) {
            widget->hide();
        }
        return;
    }
    setActive(true);
    if (widget != nullptr && !widget->isWindow()) {
        widget->show();
    }
    // Active is set before attach, so a later detach sees isActive() and unregisters what attach
    // registered.
    attach();
}

bool TMemProxy::connectsWhileInactive(int index) const
{
    (void)index;
    return false;
}

bool TMemProxy::disableAutoHide() const
{
    return false;
}

TMemProxy* TMemProxy::proxyAt(QMouseEvent* event)
{
    (void)event;
    return this;
}

void TMemProxy::detach()
{
    TMemAPIBasic* api = memoryAPI();
    // The key is built from the current fields, so they must still hold the address attach used;
    // without an API or with a negative field only the flag is cleared.
    if (isActive() && isValidAddress() && api != nullptr) {
        api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), m_parameter, m_channel));
    }
    setActive(false);
}

int TMemProxy::elementIndex() const
{
    const TMemAPIBasic* api = memoryAPI();
    return api != nullptr && isValidAddress() ? api->elementIndex(m_area, m_element) : -1;
}

bool TMemProxy::readValueRange(double* value, double* minimum, double* maximum, bool* valid) const
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api == nullptr || element < 0) {
        return false;
    }
    // Each output is optional; a null pointer skips that read.
    if (minimum != nullptr) {
        *minimum = api->minimumValue(element, m_parameter, m_channel);
    }
    if (maximum != nullptr) {
        *maximum = api->maximumValue(element, m_parameter, m_channel);
    }
    if (value != nullptr) {
        *value = api->getValue(element, m_parameter, m_channel);
    }
    if (valid != nullptr) {
        *valid = true;
    }
    return true;
}

bool TMemProxy::writeValue(const double* value)
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    // NaN and infinities are refused before the cast, since converting them to int is undefined.
    if (api == nullptr || element < 0 || value == nullptr || !std::isfinite(*value)) {
        return false;
    }
    // Truncated toward zero; values beyond int are held at its ends instead of overflowing.
    const double truncated = std::clamp(std::trunc(*value), double(INT_MIN), double(INT_MAX));
    api->setValue(element, m_parameter, m_channel, static_cast<int>(truncated), api->allMarks(), 1);
    return true;
}

uint8_t TMemProxy::setDisabledUI(bool on)
{
    // Only the disabled-UI bit changes and the other option bits are kept; the caller can restore
    // the returned byte later.
    const uint8_t before = m_optionFlags;
    m_optionFlags = on ? uint8_t(m_optionFlags | kOptionDisabledUI) : uint8_t(m_optionFlags & ~kOptionDisabledUI);
    return before;
}
