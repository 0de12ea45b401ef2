/*
 * Describes the surround monitor record to the shared library base and adjusts what the base does
 * around it. Five layout tables and a preset table are built from included data lists; initialize
 * hands them to the base and builds the one preset record. setRecordValue and recordValue redirect
 * the attenuation input switches to reserved bytes, which packRecord, markRecord and the recall
 * path then fill, mark and apply themselves. Recall also refreshes the SPL85 snap, turns
 * oscillator rotation off and reapplies bass management. Records of versions 0 and 1 are
 * relabelled or completed on their way in.
 */
#include "memory/libraries/surround_monitor_library.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/surround_rules.h"

#include <array>

using namespace LibraryElements;

namespace {

// Each row of a layout list becomes one LayoutEntry; the index and byte columns are dropped and
// the last field is always 0.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
// One table per layout version, 0 to 4; initialize passes them to setUpVersions in this order.
constexpr LayoutEntry kLayoutV0[] = {
#include "data/surround_monitor_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV1[] = {
#include "data/surround_monitor_layout_v1.inc"
};
constexpr LayoutEntry kLayoutV2[] = {
#include "data/surround_monitor_layout_v2.inc"
};
constexpr LayoutEntry kLayoutV3[] = {
#include "data/surround_monitor_layout_v3.inc"
};
constexpr LayoutEntry kLayoutV4[] = {
#include "data/surround_monitor_layout_v4.inc"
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
#include "data/surround_monitor_preset.inc"
};
#undef PRESET_VALUE

// kSetupSurrMonitor
constexpr int kBassManageHPF = 15;
constexpr int kSurrMonitorSPL85 = 24;
constexpr int kMonitorSurrSPL85Level = 25;
constexpr int kSpeakerOscOn = 26;
constexpr int kSpeakerOscRotOn = 27;
constexpr int kBassManageHPF2 = 46;
constexpr int kBassManageHPF3 = 47;
constexpr int kSnapToSPL85 = 49;
// kBackupMonitor
constexpr int kMonitorSurrLevel = 19;
// A level above this limit counts as matching any other level above it when recall decides whether
// to set kSnapToSPL85.
constexpr int kSPL85LevelLimit = 125;
// kSetupSurrMonitorPatch: kSurrMonitorPatchCh1-8 (0-7), kSurrMonitorAttInput (8), then the stereo,
// 3-1 and 6.1 patches (9-16, 17-24, 25-32).
constexpr int kSurrMonitorAttInput = 8;
constexpr int kStereoPatch = 9;
constexpr int kSurr31Patch = 17;
constexpr int kSurr61Patch = 25;
// Only channels 0-5 take part in packing the attenuation inputs and in completing old patches.
constexpr int kPatchChannels = 6;

// Which patches of the other formats start with speaker n's 5.1 patch when an old record is read:
// speakers 1 and 2 give stereo, 3-1 and 6.1; 3 and 4 give 3-1 and 6.1; 5 and 6 give 6.1.
struct PatchCopy {
    int from;
    std::array<int, 3> to; // -1 = none
};
// Example: for any channel, the row {2, ...} reads the record's parameter 2 and writes its value
// to parameters 19 and 27; the -1 slot is skipped.
constexpr PatchCopy kPatchCopies[] = {
    {0, {kStereoPatch + 0, kSurr31Patch + 0, kSurr61Patch + 0}},
    {1, {kStereoPatch + 1, kSurr31Patch + 1, kSurr61Patch + 1}},
    {2, {kSurr31Patch + 2, kSurr61Patch + 2, -1}},
    {3, {kSurr31Patch + 3, kSurr61Patch + 3, -1}},
    {4, {kSurr61Patch + 4, -1, -1}},
    {5, {kSurr61Patch + 5, -1, -1}},
};

// Older console software wrote version-1 records with the version word 0.
constexpr size_t kMislabelledVersion1Size = 126;

} // namespace

bool surroundMonitorRecallFilter(ElementArray elements, int element, int param, int channel, int value,
                                 uint32_t marks)
{
    (void)elements;
    (void)channel;
    (void)value;
    (void)marks;
    // Refuses only the speaker oscillator switch and its rotation in the monitor set-up element;
    // every other value, the attenuation inputs included, passes.
    return element != kSetupSurrMonitor || (param != kSpeakerOscOn && param != kSpeakerOscRotOn);
}

CSurroundMonitorLibrary::CSurroundMonitorLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryMonLibrary, kBackupMonLibraryTitle, true, 1})
{
    setVersionRange(kCurrentVersion, kLastVersion);
    // Installed here so that applyAttenuationInputs can read it back through recallFilter.
    setRecallFilter(surroundMonitorRecallFilter);
}

CSurroundMonitorLibrary::~CSurroundMonitorLibrary() = default;

void CSurroundMonitorLibrary::initialize()
{
    const LayoutVersion versions[] = {
        {true, kLayoutV0, {}}, {true, kLayoutV1, {}}, {true, kLayoutV2, {}},
        {true, kLayoutV3, {}}, {true, kLayoutV4, {}},
    };
    setUpVersions(versions);
    // When the layouts could not be set up, no preset record is built.
    if (!isInitialised()) {
        return;
    }
    // The preset starts all zero and one record long; values absent from kPresetValues stay 0.
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, kCurrentVersion);
    for (const PresetValue& preset : kPresetValues) {
        setPresetValue(m_presets, preset.element, preset.param, preset.channel, preset.value);
    }
    finishPresetRecord(m_presets);
    // The base receives a pointer into m_presets, so the vector must not be reassigned or resized
    // after this.
    setPresetTable(m_presets.data());
}

// ---- The attenuation input bytes ----------------------------------------------------------------

int CSurroundMonitorLibrary::setRecordValue(int element, int param, int channel, int value,
                                            std::span<uint8_t> record) const
{
    // The attenuation input has no bytes of its own in the layouts; each channel's value is stored
    // as parameter 0 of kSceneReserved on that channel, and recordValue must map it the same way
    // or packed values would not read back.
    if (element == kSetupSurrMonitorPatch && param == kSurrMonitorAttInput) {
        return CLibraryBase::setRecordValue(kSceneReserved, 0, channel, value, record);
    }
    return CLibraryBase::setRecordValue(element, param, channel, value, record);
}

int CSurroundMonitorLibrary::recordValue(int element, int param, int channel, int& value,
                                         std::span<const uint8_t> record) const
{
    // Same mapping as setRecordValue, so a switch stored for channel n reads back from that
    // channel's reserved byte.
    if (element == kSetupSurrMonitorPatch && param == kSurrMonitorAttInput) {
        return CLibraryBase::recordValue(kSceneReserved, 0, channel, value, record);
    }
    return CLibraryBase::recordValue(element, param, channel, value, record);
}

int CSurroundMonitorLibrary::packRecord(int index, std::span<uint8_t> out)
{
    // The base packs every laid-out value first; the reserved bytes are then overwritten with the
    // live switches.
    const int result = CLibraryBase::packRecord(index, out);
    const CElement* patch = elementOf(kSetupSurrMonitorPatch);
    // A failed base pack is returned as it is, and without the patch element the reserved bytes
    // keep what the base wrote.
    if (result != kMemOk || patch == nullptr) {
        return result;
    }
    for (int channel = 0; channel < kPatchChannels; ++channel) {
        setRecordValue(kSetupSurrMonitorPatch, kSurrMonitorAttInput, channel,
                       patch->value(channel, kSurrMonitorAttInput), out);
    }
    return kMemOk;
}

int CSurroundMonitorLibrary::markRecord(int index, uint32_t marks)
{
    const int result = CLibraryBase::markRecord(index, marks);
    CElement* patch = elementOf(kSetupSurrMonitorPatch);
    // Marks 0 or a failed base mark leave the switches' marks alone; otherwise every channel of
    // the patch element is marked.
    if (result == kMemOk && marks != 0 && patch != nullptr) {
        for (int channel = 0; channel < patch->channelCount(); ++channel) {
            patch->setMarks(channel, kSurrMonitorAttInput, marks);
        }
    }
    return result;
}

void CSurroundMonitorLibrary::applyAttenuationInputs(std::span<const uint8_t> record, uint32_t marks)
{
    CElement* patch = elementOf(kSetupSurrMonitorPatch);
    // A write-blocked patch element takes no recalled switches at all.
    if (patch == nullptr || patch->isWriteBlocked()) {
        return;
    }
    for (int channel = 0; channel < patch->channelCount(); ++channel) {
        int value = 0;
        // Channels whose reserved byte cannot be read, or whose switch already has the recalled
        // value, are skipped, so they are neither set nor marked.
        if (recordValue(kSetupSurrMonitorPatch, kSurrMonitorAttInput, channel, value, record) != kMemOk
            || patch->value(channel, kSurrMonitorAttInput) == value) {
            continue;
        }
        const RecallFilter& filter = recallFilter();
        // The switch is offered as kSetupSurrMonitorPatch, so surroundMonitorRecallFilter lets it
        // through.
        if (filter && !filter(elements(), kSetupSurrMonitorPatch, kSurrMonitorAttInput, channel, value, marks)) {
            continue;
        }
        // The value is marked only when setValue accepts it.
        if (patch->setValue(channel, kSurrMonitorAttInput, value, marks) == kMemOk) {
            patch->markValue(channel, kSurrMonitorAttInput, marks);
        }
    }
}

// ---- Recall -------------------------------------------------------------------------------------

int CSurroundMonitorLibrary::unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    const int result = CLibraryBase::unpackRecord(index, marks, compare, record);
    // The switches and the monitor rules below run only after a successful base unpack with
    // compare set.
    if (result != kMemOk || !compare) {
        return result;
    }
    applyAttenuationInputs(record, marks);
    CElement* monitor = elementOf(kSetupSurrMonitor);
    const CElement* backup = elementOf(kBackupMonitor);
    // With the monitor element missing or write-blocked, the snap, the rotation switch and bass
    // management are left untouched.
    if (monitor == nullptr || monitor->isWriteBlocked()) {
        return result;
    }
    // Snap is set only while SPL85 mode is 1, and never cleared here. Example: backup level 130
    // and reference 140 are both above 125, so snap is set; 100 and 110 differ and neither is
    // above 125, so it is not.
    if (backup != nullptr && monitor->value(0, kSurrMonitorSPL85) == 1) {
        const int level = backup->value(0, kMonitorSurrLevel);
        const int reference = monitor->value(0, kMonitorSurrSPL85Level);
        if (level == reference || (level > kSPL85LevelLimit && reference > kSPL85LevelLimit)) {
            monitor->setValueMarked(0, kSnapToSPL85, 1, marks);
        }
    }
    // The filter keeps the recalled rotation from applying, and this sets it to 0 outright, so a
    // recall that reaches this step leaves rotation off.
    monitor->setOtherValue(kSetupSurrMonitor, 0, kSpeakerOscRotOn, 0, marks);
    SurroundRules::reapplyBassManagePattern(elements(), marks);
    return result;
}

// ---- Older records ------------------------------------------------------------------------------

int CSurroundMonitorLibrary::validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index,
                                            bool& converted)
{
    int version = -1;
    // Only a 126-byte record whose version word reads 0 is taken for a mislabelled version 1;
    // other sizes with version 0 go to the base unchanged.
    if (record.size() == kMislabelledVersion1Size && recordVersion(record, version) == kMemOk && version == 0) {
        // The record's own checksum is checked first, so that relabelling cannot pass a damaged record.
        if (!isRecordValid(record)) {
            return kMemErrBadData;
        }
        // Relabelled on a copy: the caller's bytes stay as they are.
        std::array<uint8_t, kMislabelledVersion1Size> relabelled{};
        MemoryHelpers::copyBytes(record.data(), relabelled.data(), relabelled.size());
        // The version word becomes big-endian 1 and the checksum is recomputed, so the base
        // validates the copy as a good version-1 record.
        MemoryHelpers::writeBE16(relabelled.data() + RecordLayouts::kVersionOffset, 1);
        updateRecordChecksum(relabelled);
        return CLibraryBase::validateRecord(relabelled, out, index, converted);
    }
    return CLibraryBase::validateRecord(record, out, index, converted);
}

void CSurroundMonitorLibrary::completeOldPatch(std::span<const uint8_t> source, std::span<uint8_t> out) const
{
    int value = 0;
    // The single old high-pass setting seeds both later ones; if it cannot be read, out keeps what
    // conversion put there.
    if (recordValue(kSetupSurrMonitor, kBassManageHPF, 0, value, source) == kMemOk) {
        setRecordValue(kSetupSurrMonitor, kBassManageHPF2, 0, value, out);
        setRecordValue(kSetupSurrMonitor, kBassManageHPF3, 0, value, out);
    }
    for (int channel = 0; channel < kPatchChannels; ++channel) {
        for (const PatchCopy& copy : kPatchCopies) {
            // A 5.1 patch value that cannot be read leaves that channel's other-format patches as
            // converted.
            if (recordValue(kSetupSurrMonitorPatch, copy.from, channel, value, source) != kMemOk) {
                continue;
            }
            for (const int to : copy.to) {
                if (to >= 0) {
                    setRecordValue(kSetupSurrMonitorPatch, to, channel, value, out);
                }
            }
        }
    }
}

int CSurroundMonitorLibrary::convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index)
{
    const int result = CLibraryBase::convertRecord(record, out, index);
    int sourceVersion = -1;
    // Completion applies only to a successful conversion from version 0 or 1 while the current
    // version is 2 or more; otherwise the base result stands.
    if (result != kMemOk || recordVersion(record, sourceVersion) != kMemOk || sourceVersion > 1
        || currentVersion() < 2) {
        return result;
    }
    // Only the first recordSize bytes of out are the converted record; the checksum is recomputed
    // because completion changes them after the base finished.
    const std::span<uint8_t> converted = out.first(recordSize());
    completeOldPatch(record, converted);
    updateRecordChecksum(converted);
    return kMemOk;
}

void CSurroundMonitorLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    // Kind and channel are ignored; the entry is logged under kAutomixMonLib at 0, 0.
    writeAutomixLast(kAutomixMonLib, 0, 0, entry);
}
