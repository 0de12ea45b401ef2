/*
 * Builds, on the first open, a map from element key to that element's key table, plus a reverse
 * index from (area, local element) to the same map entry. Opening counts users and publishes the
 * map through an atomic pointer; the close that brings the count to zero withdraws it, and lookups
 * then answer false. Lookups load the pointer with acquire ordering and read the tables without a
 * lock. The map is built once and never changed or freed.
 */
#include "memory/tables/named_address_registry.h"

#include "memory/tables/element_keys.h"
#include "memory/tables/memory_areas.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// Its null paramName is what stops the parameter walk in lookupNamedAddress.
constexpr NamedAddressEntry kTerminatingRow = {nullptr, 0xFFFF, 0xFFFF, 0xFF};

using KeyTable = std::vector<NamedAddressEntry>; // rows in parameter order, then the terminating row

// The name map with a reverse index from (area, area-local element) to the map entry. Element
// names and addresses are both unique, so the index finds the same entry as walking the map.
struct NameMap {
    std::map<std::string, KeyTable, std::less<>> byName;
    std::map<std::pair<uint32_t, uint16_t>, std::map<std::string, KeyTable, std::less<>>::const_iterator> byAddress;
};

KeyTable keyTableOf(int element)
{
    const auto area = static_cast<uint32_t>(MemoryAreas::areaOfElement(element));
    const auto local = static_cast<uint16_t>(MemoryAreas::localElement(element));
    KeyTable table;
    const ElementKeys::ParamKeyList keys = ElementKeys::paramKeys(element);
    table.reserve(static_cast<size_t>(keys.count) + 1);
    uint16_t param = 0;
    for (const char* key : keys) {
        // Every row repeats the element's area and area-local number; param counts up from 0 in
        // key order.
        table.push_back({key, local, param++, area});
    }
    table.push_back(kTerminatingRow);
    return table;
}

NameMap buildNameMap()
{
    NameMap map;
    for (int element = 0; element < MemoryAreas::kElementCount; ++element) {
        if (const char* key = ElementKeys::elementKey(element)) {
            // A key already in the map keeps its first table, and the later element is left out of
            // both maps.
            auto [it, inserted] = map.byName.emplace(key, keyTableOf(element));
            if (inserted) {
                // The front row carries the element's address, so it keys the reverse index.
                const NamedAddressEntry& first = it->second.front();
                map.byAddress.emplace(std::pair{first.area, first.element}, it);
            }
        }
    }
    return map;
}

// Complete before any user can open the registry; never changed afterwards.
const NameMap& nameMap()
{
    // The local static is built once, on the first call, even when threads race.
    // openNamedAddressRegistry calls this before taking the mutex, so the build runs outside the
    // lock.
    static const NameMap map = buildNameMap();
    return map;
}

std::mutex registryMutex;
int useCount = 0;                               // guarded by registryMutex
std::atomic<const NameMap*> published{nullptr}; // written under registryMutex, read without it

} // namespace

int openNamedAddressRegistry()
{
    const NameMap& map = nameMap();
    std::lock_guard lock(registryMutex);
    ++useCount;
    // A relaxed load is enough because registryMutex orders it against the other writers. Only the
    // open that finds nothing published stores the pointer.
    if (published.load(std::memory_order_relaxed) == nullptr) {
        published.store(&map, std::memory_order_release);
    }
    return useCount;
}

int closeNamedAddressRegistry()
{
    std::lock_guard lock(registryMutex);
    if (useCount > 0) {
        --useCount;
    }
    if (useCount == 0) {
        published.store(nullptr, std::memory_order_release);
    }
    return useCount;
}

bool lookupNamedAddress(MemAddress& out, const char* elementKey, const char* paramKey)
{
    // This acquire load pairs with the release store in open, so a non-null pointer sees a fully
    // built map.
    const NameMap* map = published.load(std::memory_order_acquire);
    if (map == nullptr || elementKey == nullptr) {
        return false;
    }
    const auto found = map->byName.find(std::string_view(elementKey));
    if (found == map->byName.end()) {
        return false;
    }
    const KeyTable& table = found->second;
    const NamedAddressEntry* row = &table.front();
    // A null parameter key leaves row at the front, which is parameter 0. For an element with no
    // parameters the front row is the terminator, and the lookup answers false.
    if (paramKey != nullptr) {
        const std::string_view wanted(paramKey);
        while (row->paramName != nullptr && wanted != row->paramName) {
            ++row;
        }
    }
    if (row->paramName == nullptr) {
        return false;
    }
    out.element = row->element;
    // The table's 16-bit index keeps only its low byte here; for example, 300 becomes 44.
    out.param = static_cast<uint8_t>(row->param & 0xFF);
    out.area = static_cast<uint8_t>(row->area);
    return true;
}

bool namedAddressNames(const MemAddress& address, std::string& elementKey, std::string& paramKey)
{
    const NameMap* map = published.load(std::memory_order_acquire);
    if (map == nullptr) {
        return false;
    }
    const auto found = map->byAddress.find({address.area, address.element});
    if (found == map->byAddress.end()) {
        return false;
    }
    const KeyTable& table = found->second->second;
    // Subtracting the terminating row means a param equal to the parameter count is refused.
    const size_t rows = table.size() - 1; // without the terminating row
    if (address.param >= rows) {
        return false;
    }
    elementKey = found->second->first;
    paramKey = table[address.param].paramName;
    return true;
}
