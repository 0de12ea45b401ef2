/*
 * Builds the compressor library around one record shape shared by every channel kind; each kind's
 * layout is the input layout with that kind's compressor element substituted. selectLayoutFor
 * switches the base to a kind's layout and remembers which one is active. entryValue always
 * switches back to kind 0 and reads any kind's compressor element as the input one, so after it a
 * caller that needs another kind must select that kind again. initialize must run first, because
 * it enables the layouts and fills the preset table from the included preset data.
 */
#include "comp_library.h"

#include "mem_result.h"
#include "mixer_memory.h"

#include <algorithm>
#include <array>

using namespace LibraryElements;

namespace {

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

constexpr int kCompType = 3; // kCompType .. kCompThreshold are parameters 3-9
constexpr std::array<int, kChannelKinds> kCompElements = {kInputComp, kBusComp, kAUXComp, kMatrixComp, kStereoComp};

// The layout of each kind: the input layout with the kind's compressor element.
constexpr auto kKindLayouts = [] {
    // Computed at compile time: each entry whose element is kInputComp gets the kind's compressor
    // element, and every other entry is copied unchanged.
    std::array<std::array<LayoutEntry, std::size(kInputLayout)>, kChannelKinds> layouts{};
    for (size_t kind = 0; kind < layouts.size(); ++kind) {
        for (size_t i = 0; i < std::size(kInputLayout); ++i) {
            layouts[kind][i] = kInputLayout[i];
            if (kInputLayout[i].element == kInputComp) {
                layouts[kind][i].element = static_cast<uint16_t>(kCompElements[kind]);
            }
        }
    }
    return layouts;
}();

int inputElementOf(int element)
{
    return std::find(kCompElements.begin(), kCompElements.end(), element) != kCompElements.end() ? kInputComp
                                                                                                 : element;
}

} // namespace

CCompLibrary::CCompLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 1, kBackupMemoryCoLibrary, kBackupCoLibraryTitle, false,
                            kInputChannels})
{
    setVersionRange(0, 0);
}

CCompLibrary::~CCompLibrary() = default;

void CCompLibrary::initialize()
{
    m_selectedKind = -1;
    // Set before selectLayoutFor, which answers kMemErrNotReady while this is false; if the layout
    // cannot be set up, no preset table is built.
    m_layoutsReady = true;
    if (selectLayoutFor(0) != kMemOk) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    for (const CompPreset& preset : kPresets) {
        // Entries are numbered from 1, so entry 1 lands at offset 0 and entry 36 at 35 record
        // sizes.
        const std::span<uint8_t> record(m_presets.data() + size_t(preset.entry - 1) * recordSize(), recordSize());
        beginPresetRecord(record, preset.title, 0);
        for (int i = 0; i < 7; ++i) {
            // Values go to parameters kCompType to kCompType + 6 (3-9) of the input compressor on
            // channel 0.
            setPresetValue(record, kInputComp, kCompType + i, 0, preset.values[i]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}

int CCompLibrary::selectLayoutFor(int kind)
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    if (!m_layoutsReady) {
        return kMemErrNotReady;
    }
    if (kind != m_selectedKind || !isInitialised()) {
        const LayoutVersion versions[] = {{true, kKindLayouts[static_cast<size_t>(kind)], {}}};
        setUpVersions(versions);
        // On failure the kind is forgotten, so the next call tries the setup again.
        m_selectedKind = isInitialised() ? kind : -1;
    }
    return isInitialised() ? kMemOk : kMemErrNotReady;
}

int CCompLibrary::targetError(int kind, int channel) const
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    const CElement* comp = memory().element(kCompElements[static_cast<size_t>(kind)]);
    // A kind whose compressor element is missing answers kMemErrRange, the same as a channel past
    // the element's count.
    return comp == nullptr || channel < 0 || channel >= comp->channelCount() ? kMemErrRange : kMemOk;
}

int CCompLibrary::entryValue(int entry, int element, int param, int channel, int& value)
{
    value = 0;
    if (const int error = selectLayoutFor(0)) {
        return error;
    }
    return CLibraryBase::entryValue(entry, inputElementOf(element), param, channel, value);
}

int CCompLibrary::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

void CCompLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    // Kinds outside the range are ignored without an error.
    if (kind >= 0 && kind < kChannelKinds) {
        writeAutomixLast(kAutomixInputLib + kind, kAutomixCoLibLast, channel, entry);
    }
}
