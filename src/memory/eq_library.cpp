/*
 * Serves one library of EQ records for every channel kind from a single record shape. kKindLayouts
 * copies the input layout once per kind, swapping only the EQ element, and selectLayoutFor hands
 * the chosen copy to the base class, remembering the kind so repeated calls skip the rebuild.
 * initialize must run first: it enables layouts, builds the 40 preset records with the input
 * layout and registers one preset table that every kind keeps, since selectLayoutFor never
 * replaces it. Reads go through the input layout, with any kind's EQ element mapped to the input
 * EQ.
 */
#include "eq_library.h"

#include "mem_result.h"
#include "mixer_memory.h"

#include <algorithm>
#include <array>

using namespace LibraryElements;

namespace {

// Keeps each span's channel count, element, parameter bounds and flags from the layout data; the
// index and byte bounds are dropped and the last field is zero.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kInputLayout[] = {
#include "data/eq_layout_v0.inc"
};
#undef RECORD_SPAN

constexpr int kEQValues = 15; // kEQMode .. kEQLPFOn are parameters 0-14

// One preset: its 1-based entry number (initialize places it at entry - 1), its title, and the
// fifteen EQ values in parameter order.
struct EQPreset {
    int entry;
    const char* title;
    int values[kEQValues];
};
#define EQ_PRESET(entry, title, mode, lowQ, lowF, lowG, hpfOn, lowMidQ, lowMidF, lowMidG, hiMidQ, hiMidF, hiMidG, \
                  hiQ, hiF, hiG, lpfOn)                                                                            \
    EQPreset{entry, title, {mode, lowQ, lowF, lowG, hpfOn, lowMidQ, lowMidF, lowMidG, hiMidQ, hiMidF, hiMidG, hiQ,    \
                            hiF, hiG, lpfOn}},
constexpr EQPreset kPresets[] = {
#include "data/eq_presets.inc"
};
#undef EQ_PRESET

// The EQ element of each kind, indexed by kind 0-4; used to build the layouts, to bound the target
// channel and to map elements on read.
constexpr std::array<int, kChannelKinds> kEQElements = {kInputEQ, kBusEQ, kAUXEQ, kMatrixEQ, kStereoEQ};

// The layout of each kind: the input layout with the kind's EQ element.
constexpr auto kKindLayouts = [] {
    std::array<std::array<LayoutEntry, std::size(kInputLayout)>, kChannelKinds> layouts{};
    for (size_t kind = 0; kind < layouts.size(); ++kind) {
        for (size_t i = 0; i < std::size(kInputLayout); ++i) {
            layouts[kind][i] = kInputLayout[i];
            if (kInputLayout[i].element == kInputEQ) {
                // Example: for kind 3 every span naming kInputEQ names kMatrixEQ instead, and all
                // other spans stay as they are.
                layouts[kind][i].element = static_cast<uint16_t>(kEQElements[kind]);
            }
        }
    }
    return layouts;
}();

int inputElementOf(int element)
{
    // Example: kBusEQ or kStereoEQ becomes kInputEQ; an element outside the table comes back
    // unchanged.
    return std::find(kEQElements.begin(), kEQElements.end(), element) != kEQElements.end() ? kInputEQ : element;
}

} // namespace

CEQLibrary::CEQLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 1, kBackupMemoryEQLibrary, kBackupEQLibraryTitle, false,
                            kInputChannels})
{
    setVersionRange(0, 0);
}

CEQLibrary::~CEQLibrary() = default;

void CEQLibrary::initialize()
{
    m_selectedKind = -1;
    m_layoutsReady = true;
    // Presets are built against the input layout; if it can't be set up, no preset table is
    // registered.
    if (selectLayoutFor(0) != kMemOk) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    for (const EQPreset& preset : kPresets) {
        // Example: preset entry 3 starts at 2 * recordSize() in m_presets.
        const std::span<uint8_t> record(m_presets.data() + size_t(preset.entry - 1) * recordSize(), recordSize());
        beginPresetRecord(record, preset.title, 0);
        for (int i = 0; i < kEQValues; ++i) {
            // Every value goes to channel 0 of the input EQ.
            setPresetValue(record, kInputEQ, i, 0, preset.values[i]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}

int CEQLibrary::selectLayoutFor(int kind)
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    if (!m_layoutsReady) {
        return kMemErrNotReady;
    }
    // Rebuilt only when the kind changes or the base class is not initialised; a failed setup
    // leaves m_selectedKind at -1 so the next call tries again.
    if (kind != m_selectedKind || !isInitialised()) {
        const LayoutVersion versions[] = {{true, kKindLayouts[static_cast<size_t>(kind)], {}}};
        setUpVersions(versions);
        m_selectedKind = isInitialised() ? kind : -1;
    }
    return isInitialised() ? kMemOk : kMemErrNotReady;
}

int CEQLibrary::targetError(int kind, int channel) const
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    const CElement* eq = memory().element(kEQElements[static_cast<size_t>(kind)]);
    // Example: kind 1 accepts channels below the bus EQ element's channel count; a missing element
    // rejects every channel.
    return eq == nullptr || channel < 0 || channel >= eq->channelCount() ? kMemErrRange : kMemOk;
}

int CEQLibrary::entryValue(int entry, int element, int param, int channel, int& value)
{
    // value is zeroed before any early return. Reading always switches to the input layout, so the
    // selected kind becomes 0.
    value = 0;
    if (const int error = selectLayoutFor(0)) {
        return error;
    }
    return CLibraryBase::entryValue(entry, inputElementOf(element), param, channel, value);
}

int CEQLibrary::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

void CEQLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    if (kind >= 0 && kind < kChannelKinds) {
        // Each kind has its own automix slot, kAutomixInputLib plus the kind; other kinds record
        // nothing.
        writeAutomixLast(kAutomixInputLib + kind, kAutomixEQLibLast, channel, entry);
    }
}
