#include "link/texts/named_address.h"
#include "link/texts/value_texts.h"
#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr const char* kFaderAddress =
    "FEkInputFader;08FEkBusFader;0CFEkAUXFader;08FEkMatrixFader;02FEkStereoFader;60FE#kRemote/kRemoteFader1;"
    "08FEkInFaderGrpMaster/kFader;04FEkOutFaderGrpMaster/kFader";

class ElementInfo : public IProxyElementInfo {
public:
    int elementIndex(int area, int areaElement) const override { return MemoryAreas::globalElement(area, areaElement); }
    int channelCount(int) const override { return 96; }
};

// Parsing the longest usual address: a window parses each of its controls' addresses once.
void BM_ParseFaderAddress(benchmark::State& state)
{
    openNamedAddressRegistry();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TNamedAddress::parse(kFaderAddress));
    }
    closeNamedAddressRegistry();
}
BENCHMARK(BM_ParseFaderAddress);

// Resolving for every strip index: what a channel switch costs each bound control.
void BM_ResolveEveryStrip(benchmark::State& state)
{
    openNamedAddressRegistry();
    const TNamedAddress parsed = TNamedAddress::parse(kFaderAddress);
    const ElementInfo info;
    for (auto _ : state) {
        for (int index = 0; index < 234; ++index) {
            benchmark::DoNotOptimize(parsed.resolve(index, info));
        }
    }
    state.SetItemsProcessed(state.iterations() * 234);
    closeNamedAddressRegistry();
}
BENCHMARK(BM_ResolveEveryStrip);

// Fader texts, as a fader shows them while it moves.
void BM_FormatFaderLevels(benchmark::State& state)
{
    const TValueTexts texts;
    for (auto _ : state) {
        for (int value = 0; value < 1024; ++value) {
            benchmark::DoNotOptimize(texts.formatValue(10, 5, value, 0, 48.0));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_FormatFaderLevels);

} // namespace
