/*
 * Builds the EQ library on the channel-section base, with each kind's EQ element, and fills its
 * preset records at initialisation. Because prepareLayouts selects the input kind first, every
 * preset is written through the input layout and can be recalled into any kind.
 */
#include "memory/libraries/eq_library.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"


using namespace LibraryElements;

namespace {

// Keeps each row's channels, element and parameter span; the index and byte positions are dropped.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kInputLayout[] = {
#include "data/eq_layout_v0.inc"
};
#undef RECORD_SPAN

// Preset value i goes to input EQ parameter i, in the order EQ_PRESET lists them.
constexpr int kEQValues = 15; // kEQMode .. kEQLPFOn are parameters 0-14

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

constexpr ChannelSection kSection = {{kInputEQ, kBusEQ, kAUXEQ, kMatrixEQ, kStereoEQ}, kAutomixEQLibLast};

} // namespace

CEQLibrary::CEQLibrary(CMixerMemory& memory)
    : CChannelSectionLibrary(memory,
                             {kEntryCount, kPresetCount, 0, 1, kBackupMemoryEQLibrary, kBackupEQLibraryTitle,
                              false, kInputChannels},
                             kInputLayout, kSection)
{
}

CEQLibrary::~CEQLibrary() = default;

void CEQLibrary::initialize()
{
    // If the layouts cannot be prepared, no presets are built and no preset table is set.
    if (prepareLayouts() != kMemOk) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    for (const EQPreset& preset : kPresets) {
        // Entry n starts at n - 1 record sizes: entry 1 at byte 0 and entry 40 at 39 record sizes.
        const std::span<uint8_t> record(m_presets.data() + size_t(preset.entry - 1) * recordSize(), recordSize());
        beginPresetRecord(record, preset.title, 0);
        for (int i = 0; i < kEQValues; ++i) {
            setPresetValue(record, kInputEQ, i, 0, preset.values[i]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}
