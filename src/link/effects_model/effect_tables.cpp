/*
 * Builds the effect parameter model's constant tables at compile time from the data include files
 * and answers lookups into them. Each macro expands to one row per entry in file order with its
 * leading number argument dropped, so a row's position alone gives its type, descriptor or
 * algorithm number. Two tables are derived by constexpr builders: the dense tempo-link grid from
 * sparse rows, and the inverse slot tables from the slot tables and each type's parameter map. The
 * accessors compare indices as unsigned, so one test rejects both negatives and overruns.
 */
#include "link/effects_model/effect_tables.h"

namespace EffectTables {
namespace {

constexpr uint16_t NONE = kLowWord;

constexpr EffectType kTypes[kTypeCount] = {
#define EFFECT_TYPE(code, name, algorithm, count, tempoRow, inputCode, outputCode, usage) \
    {name, algorithm, count, tempoRow, inputCode, outputCode, usage},
#include "data/effect_types.inc"
#undef EFFECT_TYPE
};

// Packs the kind into bits 0-2, lookup into bit 3, a fixed text width of 6 into bits 4-7 and the
// decimals into bits 8-11: kind 2 with one decimal and no lookup gives 0x162.
constexpr uint16_t formatWord(int kind, int lookup, int decimals)
{
    constexpr int kTextWidth = 6;
    return static_cast<uint16_t>(kind | (lookup << 3) | (kTextWidth << 4) | (decimals << 8));
}

constexpr ParamDescriptor kDescriptors[kDescriptorCount] = {
#define PARAM_DESCRIPTOR(number, name, unit, maximum, offset, kind, lookup, decimals, textTable) \
    {name, unit, maximum, offset, formatWord(kind, lookup, decimals), textTable},
#include "data/effect_param_descriptors.inc"
#undef PARAM_DESCRIPTOR
};

constexpr uint16_t kParamMaps[kAlgorithmCount][kSlotCount] = {
#define PARAM_MAP(algorithm, ...) {__VA_ARGS__},
#include "data/effect_param_maps.inc"
#undef PARAM_MAP
};

constexpr uint8_t kSlotTables[kTypeCount][kSlotCount] = {
#define SLOT_TABLE(type, ...) {__VA_ARGS__},
#include "data/effect_slot_tables.inc"
#undef SLOT_TABLE
};

struct TempoLinkRow {
    uint8_t row;
    uint8_t slot;
    uint8_t kind;
    uint8_t target;
};

constexpr TempoLinkRow kTempoLinkRows[] = {
#define TEMPO_LINK(row, slot, kind, target) {row, slot, kind, target},
#include "data/effect_tempo_links.inc"
#undef TEMPO_LINK
};

// The tempo-link words by row and slot, built from the sparse rows.
struct TempoLinkTable {
    TempoLink links[kTempoRowCount][kSlotCount];
};

constexpr TempoLinkTable buildTempoLinks()
{
    TempoLinkTable table{};
    // Every word is set explicitly (kind 0, target 255) rather than through the member initialisers.
    for (auto& row : table.links) {
        for (TempoLink& link : row) {
            link = TempoLink{kLinkNone, kNoSlot};
        }
    }
    // A later row for the same row and slot overwrites an earlier one; a row or slot number out of
    // range stops the constant evaluation.
    for (const TempoLinkRow& row : kTempoLinkRows) {
        table.links[row.row][row.slot] = TempoLink{row.kind, row.target};
    }
    return table;
}
constexpr TempoLinkTable kTempoLinks = buildTempoLinks();

// The inverse slot tables: storage slot to editor index, both slots of a two-word value naming the
// value's index.
struct InverseSlotTables {
    uint8_t index[kTypeCount][kSlotCount];
};

constexpr InverseSlotTables buildInverseSlotTables()
{
    InverseSlotTables table{};
    for (int type = 0; type < kTypeCount; ++type) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            table.index[type][slot] = kNoSlot;
        }
        const uint16_t* map = kParamMaps[kTypes[type].algorithm];
        // Indices are visited in order, and each claims its slot; a two-word value also claims the
        // next slot if no earlier index holds it. A later index mapped straight to that slot still
        // overwrites it, and a slot named by two indices ends with the later one.
        for (int index = 0; index < kSlotCount; ++index) {
            const uint8_t slot = kSlotTables[type][index];
            if (slot >= kSlotCount) {
                continue;
            }
            table.index[type][slot] = static_cast<uint8_t>(index);
            const uint16_t entry = map[slot];
            // kSampleView is left out because its low word is shown as a parameter of its own, not
            // as part of this index.
            if (entry < kDescriptorCount && entry != kSampleView && kDescriptors[entry].maximum >= kTwoWordLimit
                && slot + 1 < kSlotCount && table.index[type][slot + 1] == kNoSlot) {
                table.index[type][slot + 1] = static_cast<uint8_t>(index);
            }
        }
    }
    return table;
}
constexpr InverseSlotTables kInverseSlotTables = buildInverseSlotTables();

constexpr int kNoteLengths[kNoteCount] = {0, 4, 8, 12, 16, 18, 24, 32, 36, 48, 72, 96, 144, 192, 384};

} // namespace

const EffectType* effectType(int type)
{
    // A negative type becomes a large unsigned value, so -1 fails the same test as 68.
    return static_cast<unsigned>(type) < kTypeCount ? &kTypes[type] : nullptr;
}

const ParamDescriptor* descriptor(int number)
{
    return static_cast<unsigned>(number) < kDescriptorCount ? &kDescriptors[number] : nullptr;
}

uint16_t mapEntry(int algorithm, int slot)
{
    if (static_cast<unsigned>(algorithm) >= kAlgorithmCount || static_cast<unsigned>(slot) >= kSlotCount) {
        return kLowWord;
    }
    return kParamMaps[algorithm][slot];
}

uint16_t slotDescriptorOfType(int type, int slot)
{
    const EffectType* record = effectType(type);
    return record != nullptr ? mapEntry(record->algorithm, slot) : kLowWord;
}

uint8_t slotOfIndex(int type, int index)
{
    if (static_cast<unsigned>(type) >= kTypeCount || static_cast<unsigned>(index) >= kSlotCount) {
        return kNoSlot;
    }
    return kSlotTables[type][index];
}

uint8_t indexOfSlot(int type, int slot)
{
    if (static_cast<unsigned>(type) >= kTypeCount || static_cast<unsigned>(slot) >= kSlotCount) {
        return kNoSlot;
    }
    return kInverseSlotTables.index[type][slot];
}

TempoLink tempoLink(int row, int slot)
{
    if (static_cast<unsigned>(row) >= kTempoRowCount || static_cast<unsigned>(slot) >= kSlotCount) {
        // The default TempoLink: kind kLinkNone, target kNoSlot.
        return {};
    }
    return kTempoLinks.links[row][slot];
}

int noteLength(int note)
{
    return static_cast<unsigned>(note) < kNoteCount ? kNoteLengths[note] : 0;
}

int frequencyNoteLength(int note)
{
    // Frequency note n reads entry n + 2: note 0 has length 8, and note 12, the last, has 384.
    return static_cast<unsigned>(note) < kFrequencyNoteCount ? kNoteLengths[note + 2] : 0;
}

} // namespace EffectTables
