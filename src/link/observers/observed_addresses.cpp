/*
 * Keeps, for each element of a key, bit sets of the channels and parameters seen with it, so a
 * look-up costs two bit tests.
 */
#include "link/observers/observed_addresses.h"

void TObservedAddresses::add(quint32 key)
{
    const quint32 element = elementOf(key);
    if (element >= m_elements.size()) {
        m_elements.resize(element + 1);
    }
    std::unique_ptr<Element>& entry = m_elements[element];
    if (!entry) {
        entry = std::make_unique<Element>();
    }
    entry->channels.set(channelOf(key));
    entry->parameters.set(parameterOf(key));
}

bool TObservedAddresses::mayHaveHub(quint32 key) const
{
    const quint32 element = elementOf(key);
    // An element past the table, or one no key ever created, cannot have a hub.
    if (element >= m_elements.size() || !m_elements[element]) {
        return false;
    }
    const Element& entry = *m_elements[element];
    return entry.channels.test(channelOf(key)) && entry.parameters.test(parameterOf(key));
}

void TObservedAddresses::clear()
{
    m_elements.clear();
}
