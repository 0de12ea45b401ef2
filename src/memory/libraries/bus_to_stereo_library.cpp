/*
 * Stores the bus-to-stereo settings of all buses as one record. Layout versions 0 and 1 share
 * kLayoutV1; version 0 also runs a converter that turns stored fader positions into level values.
 * initialize builds a single empty preset record at kCurrentVersion. unpackRecord reads each bus's
 * stored switch and level first, lets the base class unpack, then, when compare is set and the
 * unpack succeeded, writes the even bus's stored values again for every paired bus pair.
 */
#include "memory/libraries/bus_to_stereo_library.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/fader_law.h"

#include <array>

using namespace LibraryElements;

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV1[] = {
#include "data/bus_to_stereo_layout_v1.inc"
};
#undef RECORD_SPAN

// Parameter numbers within kBusToStereo; they double as the inner indexes of the arrays in
// unpackRecord.
constexpr int kBusToStereoOn = 0;
constexpr int kBusToStereoLevel = 1;
constexpr int kBuses = 8;

// Version 0 stored the levels as fader positions in the same words.
constexpr ConverterEntry kVersion0Converters[] = {
    {kBusToStereo, kBusToStereoLevel, kKindWord, FaderLaw::outFaderPositionToValue},
};

} // namespace

CBusToStereoLibrary::CBusToStereoLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryB2SLibrary, kBackupB2SLibraryTitle, true, 1})
{
    setVersionRange(kCurrentVersion, kCurrentVersion);
}

CBusToStereoLibrary::~CBusToStereoLibrary() = default;

void CBusToStereoLibrary::initialize()
{
    // Index 0 is version 0 with the level converter, index 1 the current version without one.
    const LayoutVersion versions[] = {{true, kLayoutV1, kVersion0Converters}, {true, kLayoutV1, {}}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return;
    }
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, kCurrentVersion);
    finishPresetRecord(m_presets);
    setPresetTable(m_presets.data());
}

int CBusToStereoLibrary::unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    // The stored switch and level of every bus, read before the unpack changes anything.
    std::array<std::array<int, 2>, kBuses> stored{};
    // A value the record can't give is flagged unreadable and never written back.
    std::array<std::array<bool, 2>, kBuses> readable{};
    for (int bus = 0; bus < kBuses; ++bus) {
        for (const int param : {kBusToStereoOn, kBusToStereoLevel}) {
            readable[bus][param] = recordValue(kBusToStereo, param, bus, stored[bus][param], record) == kMemOk;
        }
    }
    const int result = CLibraryBase::unpackRecord(index, marks, compare, record);
    CElement* toStereo = elementOf(kBusToStereo);
    const CElement* pairs = elementOf(kBusPair);
    if (result != kMemOk || !compare || toStereo == nullptr || pairs == nullptr) {
        return result;
    }
    // Written again on the even bus of each pair, so that the pair rule gives the partner the even
    // bus's values whichever bus the unpack wrote last.
    for (int bus = 0; bus < kBuses; bus += 2) {
        // Only pairs whose even bus reads 1 in kBusPair are rewritten; example: buses 4 and 5
        // paired means bus 4's stored switch and level are set again.
        if (pairs->value(bus, 0) != 1) {
            continue;
        }
        for (const int param : {kBusToStereoOn, kBusToStereoLevel}) {
            if (readable[bus][param]
                && toStereo->setValue(bus, param, stored[bus][param], MarkMasks::kAll) == kMemOk) {
                toStereo->markValue(bus, param, marks);
            }
        }
    }
    return result;
}

void CBusToStereoLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    writeAutomixLast(kAutomixB2SLib, 0, 0, entry);
}
