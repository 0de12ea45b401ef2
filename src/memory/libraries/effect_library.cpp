/*
 * Keeps effect-unit settings in the library, with the unit as the channel and one status channel
 * per unit. Store, recall, recall from data and unpack each ask the placement rule with an effect
 * type before anything changes and refuse with kMemErrEffectPlacement. A store uses the unit's
 * live type and the others the record's or entry's type; recall and unpack ask only while the view
 * is live. The unit's effect title travels as the record's first title bytes: packRecord writes it
 * and unpackRecord restores it before the other values. setTitle and setCurrentTitle keep the
 * units' titles in step with renamed entries.
 */
#include "memory/libraries/effect_library.h"

#include "memory/base/mem_result.h"
#include "memory/elements/effect_placement.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"

#include <iterator>

using namespace LibraryElements;

namespace {

// Only the channels, element and parameter span of each row are kept.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/effect_layout_v0.inc"
};
#undef RECORD_SPAN

#define EFFECT_PRESET(entry, title, type, mix, ...) CEffectLibrary::FactoryPreset{entry, title, type, mix, {__VA_ARGS__}},
constexpr CEffectLibrary::FactoryPreset kPresets[] = {
#include "data/effect_presets.inc"
};
#undef EFFECT_PRESET

// Checked at compile time, so kPresets[entry - 1] is always that entry's preset and the table has
// exactly kPresetCount rows.
constexpr bool presetsInEntryOrder()
{
    for (size_t i = 0; i < std::size(kPresets); ++i) {
        if (kPresets[i].entry != static_cast<int>(i) + 1) {
            return false;
        }
    }
    return std::size(kPresets) == CEffectLibrary::kPresetCount;
}
static_assert(presetsInEntryOrder(), "the preset table holds entries 1-67 in order");

constexpr int kTitleParams = RecordLayouts::kTitleLength; // kEffectTitle1 .. kEffectTitle16: parameters 0-15
constexpr int kEffectParam1 = 16;
constexpr int kEffectMix = 48;
constexpr int kEffectUtility = 53;
// The 32 words fill parameters 16-47, just below kEffectMix at 48.
constexpr int kWordCount = 32;
constexpr int kNoPresetType = 61;

} // namespace

CEffectLibrary::CEffectLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, kExtraSlots, 1, kBackupMemoryEfLibrary, kBackupEfLibraryTitle,
                            false, kEffectUnits})
{
    setVersionRange(0, 0);
    setStatusPerChannel(true);
}

CEffectLibrary::~CEffectLibrary() = default;

std::span<const CEffectLibrary::FactoryPreset> CEffectLibrary::factoryPresets()
{
    return kPresets;
}

int CEffectLibrary::presetEntryForType(int type)
{
    // Example: type 0 gives entry 1 and type 60 entry 61; from type 62 on the entry equals the
    // type, because type 61 has no preset and the entries close up around it.
    if (type < 0 || type > EffectPlacement::kLastType || type == kNoPresetType) {
        return -1;
    }
    return type < kNoPresetType ? type + 1 : type;
}

void CEffectLibrary::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return;
    }
    m_presets.assign(size_t(kPresetCount) * recordSize(), 0);
    auto presetRecord = [&](int entry) {
        return std::span<uint8_t>(m_presets.data() + size_t(entry - 1) * recordSize(), recordSize());
    };
    for (const FactoryPreset& preset : kPresets) {
        const std::span<uint8_t> record = presetRecord(preset.entry);
        beginPresetRecord(record, preset.title, 0);
        setPresetValue(record, kEffect, Elements::kEffectType, 0, preset.type);
        setPresetValue(record, kEffect, kEffectMix, 0, preset.mix);
        // Storage slot i of the preset goes to parameter 16 + i.
        for (int slot = 0; slot < kWordCount; ++slot) {
            setPresetValue(record, kEffect, kEffectParam1 + slot, 0, preset.words[static_cast<size_t>(slot)]);
        }
        finishPresetRecord(record);
    }
    setPresetTable(m_presets.data());
}

int CEffectLibrary::placementOfRecord(int unit, std::span<const uint8_t> record) const
{
    int type = 0;
    // The type is read from channel 0 of the record's kEffect values.
    if (const int error = recordValue(kEffect, Elements::kEffectType, 0, type, record)) {
        return error;
    }
    return effectPlacementForUnit(unit, type, elements());
}

int CEffectLibrary::packRecord(int unit, std::span<uint8_t> out)
{
    const int result = CLibraryBase::packRecord(unit, out);
    const CElement* effect = elementOf(kEffect);
    // If the packing fails, its error comes back untouched and no title bytes are written.
    if (result != kMemOk || effect == nullptr) {
        return result;
    }
    for (int i = 0; i < kTitleParams; ++i) {
        // Each of the first kTitleParams bytes takes one title parameter, overwriting what the
        // packing put there.
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(effect->value(unit, i));
    }
    return kMemOk;
}

int CEffectLibrary::unpackRecord(int unit, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    // Everything that can refuse the record is asked before the unit's title changes.
    int type = 0;
    if (const int error = recordValue(kEffect, Elements::kEffectType, 0, type, record)) {
        return error;
    }
    if (const int error = targetError(0, unit)) {
        return error;
    }
    // Outside a live view the rule is not asked and the record counts as placeable.
    const int placement = viewIsLive() ? effectPlacementForUnit(unit, type, elements()) : kMemOk;
    if (placement == kMemErrEffectPlacement) {
        return kMemErrEffectPlacement;
    }
    CElement* effect = elementOf(kEffect);
    if (effect == nullptr) {
        return kMemErrNotReady;
    }
    // Bounded by the record size, so a short record is never read past its end.
    for (int i = 0; i < kTitleParams && static_cast<size_t>(i) < record.size(); ++i) {
        if (compare) {
            // In compare mode the character is written with every mark, and where that answers
            // kMemOk it is marked with the caller's marks minus the group mark; otherwise only the
            // caller's marks are set.
            if (effect->setValue(unit, i, record[static_cast<size_t>(i)], MarkMasks::kAll) == kMemOk) {
                effect->markValue(unit, i, marks & ~MarkMasks::kGroup);
            }
        } else {
            effect->setMarks(unit, i, marks);
        }
    }
    const int result = CLibraryBase::unpackRecord(unit, marks, compare, record);
    // kMemErrEffectUnavailable does not refuse the record: after a successful unpack, the unit's
    // kEffectUtility is set to 0 with the caller's marks.
    if (result == kMemOk && placement == kMemErrEffectUnavailable) {
        effect->setValueMarked(unit, kEffectUtility, 0, marks);
    }
    return result;
}

int CEffectLibrary::store(int kind, int unit, int entry, uint32_t marks)
{
    const CElement* effect = elementOf(kEffect);
    // With no effect element the type counts as 0.
    const int type = effect == nullptr ? 0 : effect->value(unit, Elements::kEffectType);
    if (effectPlacementForUnit(unit, type, elements()) == kMemErrEffectPlacement) {
        return kMemErrEffectPlacement;
    }
    return CLibraryBase::store(kind, unit, entry, marks);
}

int CEffectLibrary::recall(int kind, int unit, int entry, uint32_t marks)
{
    // An entry out of range or without data is answered by the recall itself.
    if (viewIsLive() && hasData(entry)) {
        // The check runs only on a live view for an entry with data; other cases go straight to
        // the base recall.
        int type = 0;
        if (const int error = entryValue(entry, kEffect, Elements::kEffectType, 0, type)) {
            return error;
        }
        if (effectPlacementForUnit(unit, type, elements()) == kMemErrEffectPlacement) {
            return kMemErrEffectPlacement;
        }
    }
    return CLibraryBase::recall(kind, unit, entry, marks);
}

int CEffectLibrary::prepareRecallFromData(int kind, int unit, std::span<const uint8_t> record, uint32_t marks)
{
    // Unlike unpackRecord, this check does not depend on a live view.
    if (placementOfRecord(unit, record) == kMemErrEffectPlacement) {
        return kMemErrEffectPlacement;
    }
    return CLibraryBase::prepareRecallFromData(kind, unit, record, marks);
}

int CEffectLibrary::setTitle(int entry, std::string_view title, uint32_t marks)
{
    if (const int error = retitleEntry(entry, title, marks)) {
        return error;
    }
    // Each unit whose last recalled entry (kStatusLast) is the renamed entry takes the new title
    // as its current title, marked without the bits in kTitleMarksRemoved.
    for (int unit = 0; unit < kEffectUnits; ++unit) {
        if (statusValue(unit, kStatusLast) == entry) {
            setCurrentTitle(0, unit, title, marks & ~kTitleMarksRemoved);
        }
    }
    return kMemOk;
}

int CEffectLibrary::channelTitle(int kind, int unit, Title& out)
{
    (void)kind;
    // Cleared first, so a refused unit leaves an all-zero title.
    out.fill(0);
    const CElement* effect = elementOf(kEffect);
    if (effect == nullptr || unit < 0 || unit >= effect->channelCount()) {
        return kMemErrRange;
    }
    for (int i = 0; i < kTitleParams; ++i) {
        out[static_cast<size_t>(i)] = static_cast<char>(effect->value(unit, i));
    }
    return kMemOk;
}

int CEffectLibrary::setCurrentTitle(int kind, int unit, std::string_view title, uint32_t marks)
{
    (void)kind;
    CElement* effect = elementOf(kEffect);
    if (effect == nullptr || unit < 0 || unit >= effect->channelCount()) {
        return kMemErrRange;
    }
    for (int i = 0; i < kTitleParams; ++i) {
        // Example: "Hall" becomes Hall followed by 12 spaces; a longer title is cut to
        // kTitleParams characters, and a NUL character becomes a space.
        const char c = static_cast<size_t>(i) < title.size() ? title[static_cast<size_t>(i)] : ' ';
        effect->setValueMarked(unit, i, c == 0 ? ' ' : static_cast<uint8_t>(c), marks);
    }
    return kMemOk;
}

void CEffectLibrary::noteAutomixRecall(int kind, int unit, int entry)
{
    (void)kind;
    // Parameter 0 of kAutomixEffectLib, with the unit as the channel; the kind is unused.
    writeAutomixLast(kAutomixEffectLib, 0, unit, entry);
}
