// Named addresses come from window forms: any bytes must parse or be refused without reading past
// them, and resolve for any index to an address that is valid only when it is active.
#include "reader_fuzz.h"

#include "link/texts/named_address.h"
#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

class ElementInfo : public IProxyElementInfo {
public:
    int elementIndex(int area, int areaElement) const override
    {
        if (area == MemoryAreas::kAreaWindowRequest) {
            return areaElement == 0 ? 414 : -1;
        }
        return MemoryAreas::globalElement(area, areaElement);
    }
    int channelCount(int element) const override { return element >= 0 ? 96 : 0; }
};

} // namespace

int fuzzNamedAddressParser(const uint8_t* data, size_t size)
{
    static const int opened = openNamedAddressRegistry();
    (void)opened;
    // An exact-size copy, so a read past the text is a heap overflow.
    auto text = std::make_unique<char[]>(size == 0 ? 1 : size);
    std::copy_n(reinterpret_cast<const char*>(data), size, text.get());
    const TNamedAddress parsed = TNamedAddress::parse(std::string_view(text.get(), size));

    if (parsed.segmentCount() > TNamedAddress::kMaxSegments) {
        std::abort();
    }
    if (parsed.parseResult() != TNamedAddress::ParseResult::kOk && parsed.segmentCount() != 0) {
        std::abort();
    }
    static const ElementInfo info;
    for (const int index : {-1, 0, 5, 95, 96, 100, 116, 124, 125, 126, 150, 221, 222, 233, 234, 4000}) {
        const ProxyBinding binding = parsed.resolve(index, info);
        if (!binding.active && binding.isValidAddress()) {
            std::abort();
        }
        if (binding.active && (binding.area < 1 || binding.area > 5)) {
            std::abort();
        }
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzNamedAddressParser(data, size);
}
#endif
