#pragma once

#include <QtGlobal>

#include <bitset>
#include <memory>
#include <vector>

// Which observer keys may have a hub, answered without the hub dictionary. A key is read as the memory
// API packs an address (element << 20 | channel << 12 | parameter); for each element the channels and
// the parameters that appear in a key added are kept. A key whose channel or parameter never appeared
// with its element has no hub; for the others the dictionary answers. Most values of a recall have no
// observer (a window shows a layer, not every channel), so most look-ups end here.
//
// Keys are never taken out (hubs stay until shut-down); clear() forgets them all. Not thread-safe: the
// memory API guards it with its lock.
class TObservedAddresses {
public:
    void add(quint32 key);
    // False only when no key added so far equals key.
    bool mayHaveHub(quint32 key) const;
    void clear();

private:
    static constexpr int kChannelBits = 8;
    static constexpr int kParameterBits = 12;

    struct Element {
        std::bitset<1u << kChannelBits> channels;
        std::bitset<1u << kParameterBits> parameters;
    };

    static quint32 elementOf(quint32 key) { return key >> (kChannelBits + kParameterBits); }
    static quint32 channelOf(quint32 key) { return (key >> kParameterBits) & ((1u << kChannelBits) - 1); }
    static quint32 parameterOf(quint32 key) { return key & ((1u << kParameterBits) - 1); }

    std::vector<std::unique_ptr<Element>> m_elements; // by element, made on the first key of each
};
