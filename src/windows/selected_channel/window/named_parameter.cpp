/*
 * Resolves an element key and a parameter key through the named-address registry, and then the
 * memory API's element index, into the pair that getValue and setValue take. If either step fails,
 * the fields keep their -1 defaults. withParameter, read and write all test isValid first.
 */
#include "windows/selected_channel/window/named_parameter.h"

#include "link/memapi/mem_api_basic.h"
#include "memory/tables/named_address_registry.h"

NamedParameter::NamedParameter(const TMemAPIBasic& api, const char* elementKey, const char* parameterKey)
{
    MemAddress address;
    if (!lookupNamedAddress(address, elementKey, parameterKey))
        return;
    const int element = api.elementIndex(address.area, address.element);
    // A negative index means the memory API has no such element, and the address alone is not
    // enough to reach it.
    if (element < 0)
        return;
    m_element = element;
    m_parameter = address.param;
}

NamedParameter NamedParameter::withParameter(int parameter) const
{
    return isValid() ? NamedParameter(m_element, parameter) : NamedParameter();
}

int NamedParameter::read(const TMemAPIBasic& api, int channel) const
{
    return isValid() ? api.getValue(m_element, m_parameter, channel) : 0;
}

void NamedParameter::write(TMemAPIBasic& api, int channel, int value) const
{
    if (isValid())
        api.setValue(m_element, m_parameter, channel, value, api.allMarks(), 1);
}
