/*
 * Describes the single control-change record in layouts of versions 0 and 3. When a version-0
 * record is converted for version 3 or 4, it renumbers each channel's assignment in element 218
 * from the older encoding. convertRecord edits the base conversion's output in place, so the base
 * must first have written a whole record into out.
 */
#include "memory/collections/control_collection.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"

#include <iterator>
#include <utility>

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/control_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV3[] = {
#include "data/control_layout_v3.inc"
};
#undef RECORD_SPAN

} // namespace

CControlCollection::CControlCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CControlCollection::~CControlCollection() = default;

void CControlCollection::initialize()
{
    // Indexed by version: slots 1 and 2 are empty, so only versions 0 and 3 have a layout.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {}, {}, {true, kLayoutV3, {}}};
    setUpVersions(versions);
}

namespace {

constexpr int kCntrlChangeTableElement = 218;
constexpr int kEntryChannels = 114;

// Halves the part of a number above a threshold: the older encoding counted those numbers in steps
// of one where the present one counts in steps of two.
int halvedAbove(int value, int threshold)
{
    // Example: value 30 over threshold 20 gives 10 / 2 + 20 = 25, value 21 gives 20, and 20 or
    // below stays as it is.
    return value > threshold ? (value - threshold) / 2 + threshold : value;
}

// The present encoding of one assignment {mode, a, b} given in the encoding of version 0.
void renumberAssignment(int mode, int& a, int& b)
{
    switch (mode) {
    case 1:
    case 2:
    case 3:
        if (a == 1) {
            b = halvedAbove(b, 20);
        } else {
            a = halvedAbove(a, 14);
        }
        break;
    case 5:
        if (a == 1) {
            b = halvedAbove(b, 20);
        }
        break;
    case 9:
    case 11:
        b = halvedAbove(b, 116);
        break;
    case 13:
        b /= 2;
        break;
    case 14: {
        // Older mode-14 numbers 0-8 map to 1, 2, 4, 5, 6, 7, 8, 9, 0 in that order; any other
        // number is kept.
        static constexpr int kRenumbered[] = {1, 2, 4, 5, 6, 7, 8, 9, 0};
        if (a >= 0 && a < static_cast<int>(std::size(kRenumbered))) {
            a = kRenumbered[a];
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

int CControlCollection::convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index)
{
    if (const int error = CCollectionBase::convertRecord(record, out, index)) {
        return error;
    }
    int version = -1;
    recordVersion(record, version);
    // Only a record read as version 0 and converted for version 3 or 4 is renumbered; any other
    // record stays as the base conversion left it.
    if (version != 0 || (currentVersion() != 3 && currentVersion() != 4)) {
        return kMemOk;
    }
    const std::span<uint8_t> converted = out.first(recordSize());
    bool changed = false;
    for (int channel = 0; channel < kEntryChannels; ++channel) {
        int values[3];
        for (int param = 0; param < 3; ++param) {
            if (const int error = recordValue(kCntrlChangeTableElement, param, channel, values[param], converted)) {
                return error;
            }
        }
        int a = values[1];
        int b = values[2];
        renumberAssignment(values[0], a, b);
        // Unchanged channels are skipped, so a record that needs no renumbering keeps its checksum
        // untouched.
        if (a == values[1] && b == values[2]) {
            continue;
        }
        for (const auto& [param, value] : {std::pair{0, values[0]}, std::pair{1, a}, std::pair{2, b}}) {
            const int result = setRecordValue(kCntrlChangeTableElement, param, channel, value, converted);
            // kMemNoChange is expected here, because the mode is always written back unchanged and
            // one of a or b may be unchanged too.
            if (result != kMemOk && result != kMemNoChange) {
                return result;
            }
        }
        changed = true;
    }
    if (changed) {
        // The values were rewritten in place, so the record's checksum is stored again.
        MemoryHelpers::storeRecordChecksum(converted);
    }
    return kMemOk;
}
