/*
 * Builds lookups from a global element number to its key text and to the run of its parameter
 * keys, all at compile time. The row lists are filled from included data through X-macros. The
 * parameter data is expanded twice, once for element and parameter numbers and once for the texts,
 * so both arrays share indices. A compile-time order check makes each element's parameter keys a
 * contiguous slice of the text array, which lets paramKeys return a pointer and a count.
 */
#include "memory/tables/element_keys.h"

#include "memory/tables/memory_areas.h"

#include <array>
#include <cstdint>

namespace ElementKeys {
namespace {

struct ElementKeyRow {
    uint16_t element;
    const char* key;
};

struct ParamKeyRow {
    uint16_t element;
    uint16_t param;
};

#define ELEMENT_KEY(element, key) ElementKeyRow{element, key},
constexpr ElementKeyRow kElementKeyRows[] = {
#include "data/element_keys.inc"
};
#undef ELEMENT_KEY

#define PARAM_KEY(element, param, key) ParamKeyRow{element, param},
constexpr ParamKeyRow kParamKeyRows[] = {
#include "data/param_keys.inc"
};
#undef PARAM_KEY

// This second expansion of the same data keeps only the text, so kParamKeyTexts[i] belongs to
// kParamKeyRows[i].
#define PARAM_KEY(element, param, key) key,
constexpr const char* kParamKeyTexts[] = {
#include "data/param_keys.inc"
};
#undef PARAM_KEY

constexpr int kParamKeyCount = static_cast<int>(std::size(kParamKeyRows));

// Element rows must strictly increase, which rules out duplicates. Each parameter row either
// continues the same element with the next parameter number or starts a later element at parameter
// 0. Element numbers may skip, so some elements have no keys at all.
consteval bool keyRowsAreInOrder()
{
    for (size_t i = 1; i < std::size(kElementKeyRows); ++i) {
        if (kElementKeyRows[i].element <= kElementKeyRows[i - 1].element) {
            return false;
        }
    }
    for (size_t i = 1; i < std::size(kParamKeyRows); ++i) {
        const ParamKeyRow& previous = kParamKeyRows[i - 1];
        const ParamKeyRow& row = kParamKeyRows[i];
        const bool nextParam = row.element == previous.element && row.param == previous.param + 1;
        const bool nextElement = row.element > previous.element && row.param == 0;
        if (!nextParam && !nextElement) {
            return false;
        }
    }
    return kParamKeyRows[0].param == 0;
}
static_assert(keyRowsAreInOrder(), "key rows must be in element and parameter order");

struct ParamKeyRange {
    int first = 0;
    int count = 0;
};

// Where each element's parameter keys start in kParamKeyTexts.
consteval std::array<ParamKeyRange, MemoryAreas::kElementCount> paramKeyRanges()
{
    // Ranges start zeroed, so an element with no parameter rows keeps {0, 0} and gets an empty
    // list. For example, rows at indices 10, 11 and 12 for one element give {first 10, count 3}.
    std::array<ParamKeyRange, MemoryAreas::kElementCount> ranges{};
    for (int i = 0; i < kParamKeyCount; ++i) {
        ParamKeyRange& range = ranges[kParamKeyRows[i].element];
        if (range.count == 0) {
            range.first = i;
        }
        ++range.count;
    }
    return ranges;
}
constexpr auto kParamKeyRanges = paramKeyRanges();

consteval std::array<const char*, MemoryAreas::kElementCount> elementKeyByNumber()
{
    // Entries default to nullptr, so elements absent from the rows return nullptr from elementKey.
    std::array<const char*, MemoryAreas::kElementCount> keys{};
    for (const ElementKeyRow& row : kElementKeyRows) {
        keys[row.element] = row.key;
    }
    return keys;
}
constexpr auto kElementKeyByNumber = elementKeyByNumber();

} // namespace

const char* elementKey(int element)
{
    if (element < 0 || element >= MemoryAreas::kElementCount) {
        return nullptr;
    }
    return kElementKeyByNumber[static_cast<size_t>(element)];
}

ParamKeyList paramKeys(int element)
{
    if (element < 0 || element >= MemoryAreas::kElementCount) {
        return {};
    }
    const ParamKeyRange& range = kParamKeyRanges[static_cast<size_t>(element)];
    // The slice is valid only because the order check keeps each element's parameter rows
    // adjacent.
    return {kParamKeyTexts + range.first, range.count};
}

int paramKeyCount()
{
    return kParamKeyCount;
}

} // namespace ElementKeys
