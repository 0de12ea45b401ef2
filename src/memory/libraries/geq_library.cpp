/*
 * Graphic EQ library with one layout version and one preset record, titled kInitialDataTitle. The
 * preset's values come row by row from the preset table, each row naming its own element,
 * parameter and channel.
 */
#include "memory/libraries/geq_library.h"

#include "memory/elements/mixer_memory.h"

using namespace LibraryElements;

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/geq_layout_v0.inc"
};
#undef RECORD_SPAN

struct PresetValue {
    int element;
    int param;
    int channel;
    int value;
};
#define PRESET_VALUE(element, param, channel, value) PresetValue{element, param, channel, value},
constexpr PresetValue kPresetValues[] = {
#include "data/geq_preset.inc"
};
#undef PRESET_VALUE

} // namespace

CGEQLibrary::CGEQLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryGEQLibrary, kBackupGEQLibraryTitle, false,
                            kGEQUnits})
{
    setVersionRange(0, 0);
}

CGEQLibrary::~CGEQLibrary() = default;

void CGEQLibrary::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return;
    }
    // One record only, as there is a single preset; it is begun, filled and finished before its
    // pointer goes to setPresetTable.
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, 0);
    // Unlike the other libraries' tables, each row carries its own channel, so the preset can set
    // values on several channels.
    for (const PresetValue& preset : kPresetValues) {
        setPresetValue(m_presets, preset.element, preset.param, preset.channel, preset.value);
    }
    finishPresetRecord(m_presets);
    setPresetTable(m_presets.data());
}

void CGEQLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    // The kind is ignored; the equaliser number is the channel of parameter 0.
    writeAutomixLast(kAutomixGEQLib, 0, channel, entry);
}
