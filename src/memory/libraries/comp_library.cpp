/*
 * Builds the compressor library on the channel-section base, with each kind's compressor element,
 * and fills its preset records from the preset table at initialisation. initialize prepares the
 * layouts first, so the presets are written through the input layout and serve every kind.
 */
#include "memory/libraries/comp_library.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"


using namespace LibraryElements;

namespace {

// Each table row keeps only its channels, element and parameter span; the index and byte positions
// are dropped.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kInputLayout[] = {
#include "data/comp_layout_v0.inc"
};
#undef RECORD_SPAN

struct CompPreset {
    int entry;
    const char* title;
    int values[7]; // kCompType .. kCompThreshold
};
#define COMP_PRESET(entry, title, type, attack, release, ratio, gain, knee, threshold) \
    CompPreset{entry, title, {type, attack, release, ratio, gain, knee, threshold}},
constexpr CompPreset kPresets[] = {
#include "data/comp_presets.inc"
};
#undef COMP_PRESET

// Preset value i goes to compressor parameter 3 + i, so the seven values land on parameters 3-9.
constexpr int kCompType = 3; // kCompType .. kCompThreshold are parameters 3-9
constexpr ChannelSection kSection = {{kInputComp, kBusComp, kAUXComp, kMatrixComp, kStereoComp}, kAutomixCoLibLast};

} // namespace

CCompLibrary::CCompLibrary(CMixerMemory& memory)
    : CChannelSectionLibrary(memory,
                             {kEntryCount, kPresetCount, 0, 1, kBackupMemoryCoLibrary, kBackupCoLibraryTitle,
                              false, kInputChannels},
                             kInputLayout, kSection)
{
}

CCompLibrary::~CCompLibrary() = default;

void CCompLibrary::initialize()
{
    // If the layouts cannot be prepared, no presets are built and no preset table is set.
    if (prepareLayouts() != kMemOk) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    for (const CompPreset& preset : kPresets) {
        // Entry numbers start at 1: entry 1 starts at byte 0 and entry 36 at 35 record sizes.
        const std::span<uint8_t> record(m_presets.data() + size_t(preset.entry - 1) * recordSize(), recordSize());
        beginPresetRecord(record, preset.title, 0);
        for (int i = 0; i < 7; ++i) {
            setPresetValue(record, kInputComp, kCompType + i, 0, preset.values[i]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}
