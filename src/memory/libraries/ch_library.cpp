/*
 * Stores and recalls one channel's settings for any of the five channel kinds. Each kind has its
 * own layouts for versions 0-2 and its own preset table; selectLayoutFor switches the base class
 * to both, and most entry points select the layout of the kind they are given, or of the record's
 * kind byte, before calling the base class. Records carry the kind, source channel and AUX pair
 * bits in fixed bytes written after the base store. Recall rejects a record of another kind, swaps
 * pair halves for matrix and stereo when channel parity differs, filters link parameters and
 * snapshots the channel's fader group afterwards.
 */
#include "memory/libraries/ch_library.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/group_rules.h"
#include "memory/tables/fader_law.h"

#include <algorithm>

using namespace LibraryElements;

namespace {

// Keeps channels, element, parameter bounds and flags of each span; the index and byte bounds are
// not used.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kInputV0[] = {
#include "data/ch_input_layout_v0.inc"
};
constexpr LayoutEntry kInputV2[] = {
#include "data/ch_input_layout_v2.inc"
};
constexpr LayoutEntry kBusV0[] = {
#include "data/ch_bus_layout_v0.inc"
};
constexpr LayoutEntry kBusV2[] = {
#include "data/ch_bus_layout_v2.inc"
};
constexpr LayoutEntry kAuxV0[] = {
#include "data/ch_aux_layout_v0.inc"
};
constexpr LayoutEntry kAuxV2[] = {
#include "data/ch_aux_layout_v2.inc"
};
constexpr LayoutEntry kMatrixV0[] = {
#include "data/ch_matrix_layout_v0.inc"
};
constexpr LayoutEntry kMatrixV2[] = {
#include "data/ch_matrix_layout_v2.inc"
};
constexpr LayoutEntry kStereoV0[] = {
#include "data/ch_stereo_layout_v0.inc"
};
constexpr LayoutEntry kStereoV2[] = {
#include "data/ch_stereo_layout_v2.inc"
};
#undef RECORD_SPAN

// One preset header: kind 0-4, 1-based entry, title and the byte initialize writes at
// kAuxPairOffset.
struct ChPreset {
    int kind;
    int entry;
    const char* title;
    int auxPairByte;
};
// One preset value, written to channel 0 of its kind's preset.
struct ChPresetValue {
    int kind;
    int entry;
    int element;
    int param;
    int value;
};
// The same data file is read twice; this pass expands only the CH_PRESET rows.
#define CH_PRESET(kind, entry, title, byte21) ChPreset{kind, entry, title, byte21},
#define CH_PRESET_VALUE(kind, entry, element, param, value)
constexpr ChPreset kPresets[] = {
#include "data/ch_presets.inc"
};
#undef CH_PRESET
#undef CH_PRESET_VALUE
// Second pass: only the CH_PRESET_VALUE rows.
#define CH_PRESET(kind, entry, title, byte21)
#define CH_PRESET_VALUE(kind, entry, element, param, value) ChPresetValue{kind, entry, element, param, value},
constexpr ChPresetValue kPresetValues[] = {
#include "data/ch_presets.inc"
};
#undef CH_PRESET
#undef CH_PRESET_VALUE

// Version 0 records held every fader, send and group level as a fader position (0-255) in the same
// words; the converters turn them into the present levels.
using FaderLaw::inFaderPositionToValue;
using FaderLaw::outFaderPositionToValue;
// Element and parameter numbers used only by the converter tables below.
constexpr int kInputAUX = 34;
constexpr int kInputGroupElement = 37;
constexpr int kInGroupLevel = 24;
constexpr int kBusToMatrix = 47;
constexpr int kBusOutGroup = 50;
constexpr int kAUXToMatrix = 61;
constexpr int kAUXOutGroup = 63;
constexpr int kMatrixOutGroup = 73;
constexpr int kStereoToMatrix = 83;
constexpr int kStereoOutGroup = 85;
constexpr int kBusGroupLevel = 16;
constexpr int kBusToStereoLevel = 1;

// Input version 0: the fader, the twelve AUX send levels at every third parameter from 2 to 35,
// and the input group level.
constexpr ConverterEntry kInputV0Converters[] = {
    {kInputFader, 0, kKindWord, inFaderPositionToValue},
    {kInputAUX, 2, kKindWord, inFaderPositionToValue},  {kInputAUX, 5, kKindWord, inFaderPositionToValue},
    {kInputAUX, 8, kKindWord, inFaderPositionToValue},  {kInputAUX, 11, kKindWord, inFaderPositionToValue},
    {kInputAUX, 14, kKindWord, inFaderPositionToValue}, {kInputAUX, 17, kKindWord, inFaderPositionToValue},
    {kInputAUX, 20, kKindWord, inFaderPositionToValue}, {kInputAUX, 23, kKindWord, inFaderPositionToValue},
    {kInputAUX, 26, kKindWord, inFaderPositionToValue}, {kInputAUX, 29, kKindWord, inFaderPositionToValue},
    {kInputAUX, 32, kKindWord, inFaderPositionToValue}, {kInputAUX, 35, kKindWord, inFaderPositionToValue},
    {kInputGroupElement, kInGroupLevel, kKindWord, inFaderPositionToValue},
};

// The matrix send levels 1-8 (parameters 1, 3, .. 15) of a bus, AUX or stereo channel.
#define MATRIX_SEND_CONVERTERS(element)                                                                      \
    {element, 1, kKindWord, inFaderPositionToValue}, {element, 3, kKindWord, inFaderPositionToValue},       \
        {element, 5, kKindWord, inFaderPositionToValue}, {element, 7, kKindWord, inFaderPositionToValue},   \
        {element, 9, kKindWord, inFaderPositionToValue}, {element, 11, kKindWord, inFaderPositionToValue},  \
        {element, 13, kKindWord, inFaderPositionToValue}, {element, 15, kKindWord, inFaderPositionToValue}

// Output kinds convert their fader, stereo and group levels with the output law and their matrix
// sends with the input law.
constexpr ConverterEntry kBusV0Converters[] = {
    {kBusFader, 0, kKindWord, outFaderPositionToValue},
    MATRIX_SEND_CONVERTERS(kBusToMatrix),
    {kBusToStereo, kBusToStereoLevel, kKindWord, outFaderPositionToValue},
    {kBusOutGroup, kBusGroupLevel, kKindWord, outFaderPositionToValue},
};
constexpr ConverterEntry kAuxV0Converters[] = {
    {kAUXFader, 0, kKindWord, outFaderPositionToValue},
    MATRIX_SEND_CONVERTERS(kAUXToMatrix),
    {kAUXOutGroup, kBusGroupLevel, kKindWord, outFaderPositionToValue},
};
constexpr ConverterEntry kMatrixV0Converters[] = {
    {kMatrixFader, 0, kKindWord, outFaderPositionToValue},
    {kMatrixOutGroup, kBusGroupLevel, kKindWord, outFaderPositionToValue},
};
constexpr ConverterEntry kStereoV0Converters[] = {
    {kStereoFader, 0, kKindWord, outFaderPositionToValue},
    MATRIX_SEND_CONVERTERS(kStereoToMatrix),
    {kStereoOutGroup, kBusGroupLevel, kKindWord, outFaderPositionToValue},
};
#undef MATRIX_SEND_CONVERTERS

// Versions 0-2 of each kind: version 1 has the layout of version 2, except the AUX (whose version 1
// is version 0 without converters) and the older kinds, whose layouts never changed.
constexpr std::array<std::array<LayoutVersion, 3>, kChannelKinds> kKindVersions = {{
    {{{true, kInputV0, kInputV0Converters}, {true, kInputV2, {}}, {true, kInputV2, {}}}},
    {{{true, kBusV0, kBusV0Converters}, {true, kBusV0, {}}, {true, kBusV2, {}}}},
    {{{true, kAuxV0, kAuxV0Converters}, {true, kAuxV0, {}}, {true, kAuxV2, {}}}},
    {{{true, kMatrixV0, kMatrixV0Converters}, {true, kMatrixV0, {}}, {true, kMatrixV2, {}}}},
    {{{true, kStereoV0, kStereoV0Converters}, {true, kStereoV0, {}}, {true, kStereoV2, {}}}},
}};

// Fader element of each kind, indexed by kind; its channel count bounds the target channel and it
// locates the fader group after a recall.
constexpr std::array<int, kChannelKinds> kFaderElements = {kInputFader, kBusFader, kAUXFader, kMatrixFader,
                                                           kStereoFader};
// Kinds whose recall swaps pair halves when the stored and target channels differ in parity.
constexpr int kMatrixKind = 3;
constexpr int kStereoKind = 4;

// kInputGate kGateLink .. kGateKeyCh, the compressors' kCompLink.
constexpr int kGateLink = 1;
constexpr int kGateKeyCh = 4;
constexpr int kCompLink = 2;
// Six AUX pan parameters checked against the pan link, and six AUX pairs, one bit each in the pair
// byte.
constexpr int kAuxPans = 6;
constexpr int kAuxPairs = 6;

} // namespace

// The filter recall() installs: it answers false for gate parameters 1-4, the compressor link of
// every kind, and an AUX pan whose matching pan-link value is non-zero; true for everything else.
bool channelLibraryRecallFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks)
{
    (void)channel;
    (void)value;
    (void)marks;
    switch (element) {
    case kInputGate: return param < kGateLink || param > kGateKeyCh;
    case kInputComp:
    case kBusComp:
    case kAUXComp:
    case kMatrixComp:
    case kStereoComp: return param != kCompLink;
    case kInputAUXPan:
        // Example: param 3 with kScenePanLink value(0, 3) = 1 gives false; a missing or
        // out-of-range link element gives true.
        if (param >= 0 && param < kAuxPans && static_cast<size_t>(kScenePanLink) < elements.size()
            && elements[kScenePanLink] != nullptr) {
            return elements[kScenePanLink]->value(0, param) == 0;
        }
        return true;
    default: return true;
    }
}

CChLibrary::CChLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryChLibrary, kBackupChLibraryTitle, false,
                            kInputChannels})
{
    setVersionRange(kCurrentVersion, kCurrentVersion);
    setDirectStore(true);
}

CChLibrary::~CChLibrary() = default;

void CChLibrary::initialize()
{
    // A kind of -1 makes the first selectLayoutFor below rebuild.
    m_selectedKind = -1;
    m_layoutsReady = true;
    // Each kind's presets are built with its own layout; the input kind stays selected.
    for (int kind = kChannelKinds - 1; kind >= 0; --kind) {
        if (selectLayoutFor(kind) != kMemOk) {
            return;
        }
        std::vector<uint8_t>& presets = m_presets[static_cast<size_t>(kind)];
        // Each kind owns a buffer of kPresetCount records sized by that kind's layout.
        presets.assign(size_t(kPresetCount) * recordSize(), 0);
        auto presetRecord = [&](int entry) {
            // Example: entry 3 starts at 2 * recordSize().
            return std::span<uint8_t>(presets.data() + size_t(entry - 1) * recordSize(), recordSize());
        };
        for (const ChPreset& preset : kPresets) {
            if (preset.kind != kind) {
                continue;
            }
            const std::span<uint8_t> record = presetRecord(preset.entry);
            beginPresetRecord(record, preset.title, kCurrentVersion);
            putRecordKind(kind, record);
            putRecordChannel(0, record);
            // The pair byte comes straight from the preset data, not from the current AUX pairing.
            record[kAuxPairOffset] = static_cast<uint8_t>(preset.auxPairByte);
        }
        for (const ChPresetValue& value : kPresetValues) {
            if (value.kind == kind) {
                // Values go in after every header of this kind, always on channel 0.
                setPresetValue(presetRecord(value.entry), value.element, value.param, 0, value.value);
            }
        }
        for (int entry = 1; entry <= kPresetCount; ++entry) {
            // Every slot is finished, including any that no preset row named.
            finishPresetRecord(presetRecord(entry));
        }
    }
    // selectLayoutFor only registers tables that already exist, and kind 0's presets were built
    // after it was selected, so the input table is registered here.
    setPresetTable(m_presets[0].data());
}

int CChLibrary::layoutListForKind(int kind, std::span<const LayoutVersion>& out) const
{
    if (kind < 0 || kind >= kChannelKinds) {
        // An unknown kind gets an empty list.
        out = {};
        return kMemErrRange;
    }
    out = kKindVersions[static_cast<size_t>(kind)];
    return kMemOk;
}

int CChLibrary::selectLayoutFor(int kind)
{
    std::span<const LayoutVersion> versions;
    if (const int error = layoutListForKind(kind, versions)) {
        return error;
    }
    if (!m_layoutsReady) {
        return kMemErrNotReady;
    }
    // Rebuilt only on a change of kind or when the base class is not initialised; the kind's
    // preset table follows the layout once it has been built.
    if (kind != m_selectedKind || !isInitialised()) {
        setUpVersions(versions);
        m_selectedKind = isInitialised() ? kind : -1;
        if (!m_presets[static_cast<size_t>(kind)].empty()) {
            setPresetTable(m_presets[static_cast<size_t>(kind)].data());
        }
    }
    return isInitialised() ? kMemOk : kMemErrNotReady;
}

int CChLibrary::targetError(int kind, int channel) const
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    const CElement* fader = memory().element(kFaderElements[static_cast<size_t>(kind)]);
    // Example: kind 3 accepts channels below the matrix fader's channel count; a missing element
    // rejects every channel.
    return fader == nullptr || channel < 0 || channel >= fader->channelCount() ? kMemErrRange : kMemOk;
}

// ---- Bytes 19-21 --------------------------------------------------------------------------------

uint8_t CChLibrary::recordKind(std::span<const uint8_t> record)
{
    // A record too short for the byte reads 0xFF, which matches no kind 0-4, so kind checks and
    // selectLayoutFor turn it away.
    return record.size() > size_t(kKindOffset) ? record[kKindOffset] : 0xFF;
}

uint8_t CChLibrary::recordChannel(std::span<const uint8_t> record)
{
    return record.size() > size_t(kChannelOffset) ? record[kChannelOffset] : 0xFF;
}

uint8_t CChLibrary::entryKind(int entry)
{
    return recordKind(entrySpan(entry));
}

uint8_t CChLibrary::entryChannel(int entry)
{
    return recordChannel(entrySpan(entry));
}

uint8_t CChLibrary::entryAuxPairBits(int entry)
{
    const std::span<const uint8_t> record = entrySpan(entry);
    return record.size() > size_t(kAuxPairOffset) ? record[kAuxPairOffset] : 0xFF;
}

void CChLibrary::putRecordKind(int kind, std::span<uint8_t> record)
{
    if (record.size() > size_t(kKindOffset)) {
        record[kKindOffset] = static_cast<uint8_t>(kind);
    }
}

void CChLibrary::putRecordChannel(int channel, std::span<uint8_t> record)
{
    if (record.size() > size_t(kChannelOffset)) {
        record[kChannelOffset] = static_cast<uint8_t>(channel);
    }
}

void CChLibrary::putAuxPairBits(std::span<uint8_t> record) const
{
    if (record.size() <= size_t(kAuxPairOffset)) {
        return;
    }
    uint8_t bits = 0;
    // Bit 0x80 >> pair is set when the even AUX of that pair reads non-zero: pair 0 is 0x80, pair
    // 5 is 0x04. Without the pair element the byte is 0.
    if (const CElement* pairs = elementOf(kAUXPair)) {
        for (int pair = 0; pair < kAuxPairs; ++pair) {
            if (pairs->value(2 * pair, 0) != 0) {
                bits |= static_cast<uint8_t>(0x80 >> pair);
            }
        }
    }
    record[kAuxPairOffset] = bits;
}

// ---- Store and recall ---------------------------------------------------------------------------

int CChLibrary::storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum)
{
    // The base store skips the checksum so that the kind, channel and pair bytes are in place
    // before it is computed over the first recordSize() bytes.
    if (const int error = CLibraryBase::storeRecord(kind, channel, out, false)) {
        return error;
    }
    putRecordKind(kind, out);
    putRecordChannel(channel, out);
    putAuxPairBits(out);
    if (withChecksum) {
        updateRecordChecksum(out.first(recordSize()));
    }
    return kMemOk;
}

int CChLibrary::beforeRecallRecord(int kind, int channel, std::span<const uint8_t> record)
{
    // Cleared first so a flag left by an earlier recall doesn't carry over.
    setSwapPairOnRecall(false);
    // Example: stored from channel 2 and recalled to matrix channel 5, (2 ^ 5) & 1 is 1, so the
    // halves swap; input, bus and AUX never swap.
    if ((kind == kMatrixKind || kind == kStereoKind) && ((recordChannel(record) ^ channel) & 1) != 0) {
        setSwapPairOnRecall(true);
    }
    return kMemOk;
}

int CChLibrary::beforeRecallEntry(int kind, int channel, int entry)
{
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        // An empty span is a range error for an entry out of range, otherwise a not-ready error.
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    return beforeRecallRecord(kind, channel, record);
}

int CChLibrary::afterRecall(int kind, int channel, uint32_t marks)
{
    // The swap flag lasts only for the recall it was set for.
    setSwapPairOnRecall(false);
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    const ElementArray all = elements();
    if (kind == 0) {
        // A negative group means the channel is in none, and nothing is snapshotted.
        const int group = GroupRules::inputFaderGroupOf(all, channel);
        if (group >= 0) {
            GroupRules::snapshotInputFaderGroup(all, group, marks);
        }
        return kMemOk;
    }
    const int group = GroupRules::outputFaderGroupOf(all, kFaderElements[static_cast<size_t>(kind)], channel);
    if (group >= 0) {
        GroupRules::snapshotOutputFaderGroup(all, group, marks);
    }
    return kMemOk;
}

int CChLibrary::recallEntry(int kind, int channel, int entry, uint32_t marks)
{
    // Order: the kind's layout, then the swap flag, then the base recall; afterRecall runs only on
    // success, otherwise the flag is just cleared.
    if (const int error = selectLayoutFor(kind)) {
        return error;
    }
    if (const int error = beforeRecallEntry(kind, channel, entry)) {
        return error;
    }
    const int result = CLibraryBase::recallEntry(kind, channel, entry, marks);
    // A refused recall wrote nothing, so the group levels stay as they are.
    if (result == kMemOk) {
        afterRecall(kind, channel, marks);
    } else {
        setSwapPairOnRecall(false);
    }
    return result;
}

int CChLibrary::recallRecord(int kind, int channel, uint32_t marks, std::span<uint8_t> record)
{
    // Target and kind byte are checked before the swap flag is set; beforeRecallRecord always
    // answers kMemOk, so its result is not used.
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    if (recordKind(record) != kind) {
        return kMemErrKind;
    }
    beforeRecallRecord(kind, channel, record);
    const int result = CLibraryBase::recallRecord(kind, channel, marks, record);
    if (result == kMemOk) {
        afterRecall(kind, channel, marks);
    } else {
        setSwapPairOnRecall(false);
    }
    return result;
}

int CChLibrary::recall(int kind, int channel, int entry, uint32_t marks)
{
    // The entry number is checked before any stored byte is read.
    if (const int error = recallError(kind, channel, entry)) {
        return error;
    }
    // Presets come from the kind's own table, so only user entries need their kind byte checked.
    if (!isPreset(entry) && entryKind(entry) != kind) {
        return kMemErrKind;
    }
    // The filter is in place only around the base recall and is removed whatever it returns.
    setRecallFilter(channelLibraryRecallFilter);
    const int result = CLibraryBase::recall(kind, channel, entry, marks);
    setRecallFilter(nullptr);
    return result;
}

int CChLibrary::prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks)
{
    // A record of another kind, or too short to hold a kind, is refused before the base class sees
    // it.
    if (recordKind(record) != kind) {
        return kMemErrKind;
    }
    return CLibraryBase::prepareRecallFromData(kind, channel, record, marks);
}

int CChLibrary::validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted)
{
    // converted is cleared before any early return.
    converted = false;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    // The size check comes first so the kind byte exists; the record's kind then selects the
    // layout, which stays selected afterwards.
    if (record.size() < RecordLayouts::kMinRecordSize) {
        return kMemErrSize;
    }
    if (const int error = selectLayoutFor(recordKind(record))) {
        return error;
    }
    return CLibraryBase::validateRecord(record, out, index, converted);
}

// ---- Values and entries -------------------------------------------------------------------------

int CChLibrary::entryValue(int entry, int element, int param, int channel, int& value)
{
    // value is zeroed before any return; the entry passes readableEntryError before its kind byte
    // is read, and the stored kind's layout stays selected.
    value = 0;
    if (const int error = readableEntryError(entry)) {
        return error;
    }
    if (const int error = selectLayoutFor(entryKind(entry))) {
        return error;
    }
    return CLibraryBase::entryValue(entry, element, param, channel, value);
}

int CChLibrary::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

int CChLibrary::initEntry(int entry)
{
    if (const int error = CLibraryBase::initEntry(entry)) {
        return error;
    }
    // A cleared entry reads as an input-kind record from channel 0 carrying the current AUX pair
    // bits.
    const std::span<uint8_t> record = writableEntrySpan(entry);
    putRecordKind(0, record);
    putRecordChannel(0, record);
    putAuxPairBits(record);
    return kMemOk;
}

void CChLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    if (kind >= 0 && kind < kChannelKinds) {
        // Each kind's slot is kAutomixInputLib plus the kind; other kinds record nothing.
        writeAutomixLast(kAutomixInputLib + kind, kAutomixChLibLast, channel, entry);
    }
}
