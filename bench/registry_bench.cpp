/*
 * Times the named-address registry both ways: resolving each element and parameter key pair to a
 * memory address, and naming resolved addresses back into key strings. allKeyPairs collects the
 * pairs of every element that has a key, and each benchmark opens the registry before its loop and
 * closes it after, so opening and closing are left out of the timing.
 */
#include "memory/tables/element_keys.h"
#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Elements whose elementKey() is null are skipped; the pairs hold the key pointers themselves, not
// copies of the strings.
std::vector<std::pair<const char*, const char*>> allKeyPairs()
{
    std::vector<std::pair<const char*, const char*>> pairs;
    for (int element = 0; element < MemoryAreas::kElementCount; ++element) {
        if (const char* key = ElementKeys::elementKey(element)) {
            for (const char* param : ElementKeys::paramKeys(element)) {
                pairs.emplace_back(key, param);
            }
        }
    }
    return pairs;
}

// Resolves every one of the registry's key pairs (as binding a very large window would).
void BM_ResolveAllKeys(benchmark::State& state)
{
    const auto pairs = allKeyPairs();
    openNamedAddressRegistry();
    for (auto _ : state) {
        for (const auto& [element, param] : pairs) {
            MemAddress address;
            benchmark::DoNotOptimize(lookupNamedAddress(address, element, param));
            benchmark::DoNotOptimize(address);
        }
    }
    closeNamedAddressRegistry();
    // Items per run are iterations times the number of pairs, so the rate is per lookup.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_ResolveAllKeys);

// Names every address back.
void BM_NameAllAddresses(benchmark::State& state)
{
    const auto pairs = allKeyPairs();
    openNamedAddressRegistry();
    // Addresses are resolved once, before the loop, so only the reverse naming is timed.
    std::vector<MemAddress> addresses(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        lookupNamedAddress(addresses[i], pairs[i].first, pairs[i].second);
    }
    // The output strings are declared outside the loop and reused by every call.
    std::string element;
    std::string param;
    for (auto _ : state) {
        for (const MemAddress& address : addresses) {
            benchmark::DoNotOptimize(namedAddressNames(address, element, param));
        }
    }
    closeNamedAddressRegistry();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(addresses.size()));
}
BENCHMARK(BM_NameAllAddresses);

} // namespace
