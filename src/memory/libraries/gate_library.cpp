/*
 * Gate library with one layout version and presets built from the gate preset table at
 * initialisation. Every preset value goes to kInputGate channel 0, so records use only the input
 * layout. The automix note writes the gate parameter of the automix library element of the
 * recalling kind.
 */
#include "memory/libraries/gate_library.h"

#include "memory/elements/mixer_memory.h"

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/gate_layout_v0.inc"
};
#undef RECORD_SPAN

struct GatePreset {
    int entry;
    const char* title;
    int values[6]; // kGateType .. kGateThreshold
};
#define GATE_PRESET(entry, title, type, attack, range, hold, decay, threshold) \
    GatePreset{entry, title, {type, attack, range, hold, decay, threshold}},
constexpr GatePreset kPresets[] = {
#include "data/gate_presets.inc"
};
#undef GATE_PRESET

// Value i of a preset goes to parameter 5 + i, so the six values fill parameters 5-10.
constexpr int kGateType = 5; // kInputGate: kGateType .. kGateThreshold are parameters 5-10

} // namespace

CGateLibrary::CGateLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 1, LibraryElements::kBackupMemoryGtLibrary,
                            LibraryElements::kBackupGtLibraryTitle, false, LibraryElements::kInputChannels})
{
    // Only record version 0 is accepted.
    setVersionRange(0, 0);
}

CGateLibrary::~CGateLibrary() = default;

void CGateLibrary::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}};
    setUpVersions(versions);
    // If setUpVersions fails, no presets are built and no preset table is set.
    if (!isInitialised()) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    for (const GatePreset& preset : kPresets) {
        // Entry 1 starts at byte 0 and entry 4 at three record sizes.
        const std::span<uint8_t> record(m_presets.data() + size_t(preset.entry - 1) * recordSize(), recordSize());
        beginPresetRecord(record, preset.title, 0);
        for (int i = 0; i < 6; ++i) {
            setPresetValue(record, LibraryElements::kInputGate, kGateType + i, 0, preset.values[i]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}

void CGateLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    // Kinds outside 0-4 leave automix unchanged; within them, kAutomixInputLib + kind picks the
    // kind's element.
    if (kind >= 0 && kind < LibraryElements::kChannelKinds) {
        writeAutomixLast(LibraryElements::kAutomixInputLib + kind, LibraryElements::kAutomixGtLibLast, channel, entry);
    }
}
