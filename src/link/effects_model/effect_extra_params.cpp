/*
 * Builds a compile-time table with one Row per extra index from data/effect_extra_params.inc, and
 * answers queries about those indices from the table and the effect type. The include is expanded
 * through EXTRA_PARAM, and short macros translate the table's words into Row fields. Two
 * static_asserts guarantee one row per index, in index order, so row() can index the array
 * directly. isPresent gates every other query. valueSource maps a present index to its element,
 * parameter and channel, and markSource derives its answer from valueSource. address and
 * indexOfAddress map between indices and editor addresses in both directions.
 */
#include "link/effects_model/effect_extra_params.h"

#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_tables.h"

#include <iterator>

namespace EffectExtraParams {
namespace {

using namespace EffectElements;

// Holds at most four types, since a list with more initialisers than types[4] fails to compile;
// count records how many are used.
struct TypeList {
    uint8_t types[4];
    uint8_t count;
};

// With no arguments this yields an empty list with count 0; each argument is narrowed to uint8_t.
template <typename... Types>
constexpr TypeList typeList(Types... types)
{
    return TypeList{{static_cast<uint8_t>(types)...}, static_cast<uint8_t>(sizeof...(Types))};
}

constexpr Row makeRow(int index, const char* name, Presence presence, TypeList types, int hint, Range range,
                      TextKind text, DefaultKind defaultKind)
{
    // Row{} zero-fills the row, so unused type entries are 0 and name keeps a terminator in its
    // ninth byte.
    Row row{};
    row.index = static_cast<uint8_t>(index);
    // Copies at most eight characters; a longer name is truncated, and an empty one leaves the
    // name empty.
    for (int i = 0; i < 8 && name[i] != '\0'; ++i) {
        row.name[i] = name[i];
    }
    row.presence = presence;
    for (int i = 0; i < 4; ++i) {
        row.types[i] = types.types[i];
    }
    row.typeCount = types.count;
    row.hint = static_cast<uint8_t>(hint);
    row.range = range;
    row.text = text;
    row.defaultKind = defaultKind;
    return row;
}

// ALL, TEMPO and TYPES(...) each expand to two arguments, a Presence and a TypeList. This lets the
// include's single presence argument fill both the presence and types parameters of makeRow.
#define ALL kAllTypes, TypeList{}
#define TEMPO kTempoTypes, TypeList{}
#define TYPES(...) kListedTypes, typeList(__VA_ARGS__)
#define NO_RANGE kNoRange
#define ELEMENT_RANGE kElementRange
#define SWITCH_RANGE kSwitchRange
#define REGULAR_RANGE kRegularRange
#define NO_TEXT kNoText
#define PERCENT kPercentText
#define NUMBER kNumberText
#define ON_OFF kOnOffText
#define GR_SELECT kGRSelectText
#define REGULAR kRegularText
#define NO_DEFAULT kNoDefault
#define ELEMENT_DEFAULT kElementDefault
#define ZERO kZeroDefault
#define PRESET_WORD kPresetWordDefault

// Each EXTRA_PARAM line of the include becomes one makeRow call, so the rows follow the include's
// order.
constexpr Row kRows[] = {
#define EXTRA_PARAM(index_, name_, presence_, hint_, range_, text_, default_) \
    makeRow(index_, name_, presence_, hint_, range_, text_, default_),
#include "data/effect_extra_params.inc"
#undef EXTRA_PARAM
};

#undef ALL
#undef TEMPO
#undef TYPES
#undef NO_RANGE
#undef ELEMENT_RANGE
#undef SWITCH_RANGE
#undef REGULAR_RANGE
#undef NO_TEXT
#undef PERCENT
#undef NUMBER
#undef ON_OFF
#undef GR_SELECT
#undef REGULAR
#undef NO_DEFAULT
#undef ELEMENT_DEFAULT
#undef ZERO
#undef PRESET_WORD

// With the check below, this makes kRows[index - kFirstIndex] the row of index for every index
// from 64 to 131.
static_assert(std::size(kRows) == kLastIndex - kFirstIndex + 1, "one row per extra index");

constexpr bool rowsInOrder()
{
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].index != kFirstIndex + static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInOrder(), "the rows are in index order");

// Each text is five characters plus its terminator, hence the width of 6.
constexpr char kGRSelectTexts[4][6] = {"L + R", "LS+RS", "  C  ", " LFE "};

// The default channel is the unit, so the same index reads a different channel for each effect
// unit.
ValueSource effectWord(int parameter, int unit, Source kind = Source::kDirect, int operand = 0)
{
    return ValueSource{kind, kEffect, parameter, unit, operand};
}

} // namespace

const Row* row(int index)
{
    return index >= kFirstIndex && index <= kLastIndex ? &kRows[index - kFirstIndex] : nullptr;
}

bool isPresent(int index, int type)
{
    const Row* r = row(index);
    const EffectTables::EffectType* record = EffectTables::effectType(type);
    if (r == nullptr || record == nullptr) {
        return false;
    }
    switch (r->presence) {
    case kAllTypes:
        return true;
    case kTempoTypes:
        return record->tempoRow != EffectTables::kNoTempo;
    case kListedTypes:
        for (int i = 0; i < r->typeCount; ++i) {
            if (r->types[i] == type) {
                return true;
            }
        }
        return false;
    }
    return false;
}

ValueSource valueSource(int index, int type, int unit)
{
    if (!isPresent(index, type)) {
        return {};
    }
    // Type 62 keeps several of these values at different kEffect parameters, chosen by roomEr
    // below.
    const bool roomEr = type == 62;
    switch (index) {
    case 64: return effectWord(kEffectMix, unit);
    case 65: return effectWord(kEffectBypass, unit);
    case 66: return effectWord(kEffectBPM, unit);
    case 67: return {Source::kDirect, kBackupEffect, kEffectMidiClkFlag, unit, 0};
    case 69: return {Source::kDirect, kBackupEffect, kEffectPlayFlag, unit, 0};
    case 70: return {Source::kDirect, kBackupEffect, kEffectRecFlag, unit, 0};
    case 71: return {Source::kDirect, kBackupEffect, kEffectRecTimer, unit, 0};
    case 72:
    // Both indices read one shared parameter on channel 0, whatever the unit.
    case 93: return {Source::kDirect, kBackupKeySelect, kKeySelectEffLink, 0, 0};
    // Here parameter stays 0 and operand carries the regular parameter's editor index.
    case 73: return {Source::kRegular, kEffect, 0, unit, 9};
    case 74: return {Source::kRegular, kEffect, 0, unit, 10};
    case 75: return {Source::kRegular, kEffect, 0, unit, 12};
    case 76: return {Source::kRegular, kEffect, 0, unit, 13};
    case 77: return {Source::kRegular, kEffect, 0, unit, 16};
    case 78: return {Source::kRegular, kEffect, 0, unit, 17};
    case 79: return {Source::kDirect, kBackupEffect, kEffectPanTrig, unit, 0};
    case 81:
    case 82:
    // Example: 81, 82 and 83 read kEffect parameters 45, 46 and 47.
    case 83: return effectWord(45 + (index - 81), unit);
    case 85: return {Source::kDirect, kBackupEffect, kEffectGRSelect, unit, 0};
    case 87:
    case 88: return effectWord(42, unit);
    // Indices 94, 95 and 96 read the same word and test it for 2, 0 and 1, so they read as 1 for
    // exactly one value of that word.
    case 94: return effectWord(roomEr ? 32 : 24, unit, Source::kEquals, 2);
    case 95: return effectWord(roomEr ? 32 : 24, unit, Source::kEquals, 0);
    case 96: return effectWord(roomEr ? 32 : 24, unit, Source::kEquals, 1);
    case 97: return effectWord(roomEr ? 43 : 32, unit, Source::kBit13);
    case 98: return effectWord(roomEr ? 35 : 26, unit);
    case 102: return effectWord(25, unit);
    case 103: return effectWord(43, unit, Source::kTime);
    case 104:
    case 105:
    // Example: 104, 105 and 106 read times starting at parameters 32, 34 and 36; by the kTime rule
    // each time also uses the next parameter.
    case 106: return effectWord(32 + 2 * (index - 104), unit, Source::kTime);
    case 107: return effectWord(45, unit, Source::kEquals, 0);
    case 108: return effectWord(45, unit, Source::kEquals, 1);
    case 131: return effectWord(45, unit);
    default: break;
    }
    // Ranges are checked after the switch, so the switch cases take precedence. Example: 112 reads
    // parameter 43 and 130 reads 45.
    if (index >= 112 && index <= 116) {
        return effectWord(43 + (index - 112), unit);
    }
    if (index >= 117 && index <= 130) {
        return effectWord(32 + (index - 117), unit);
    }
    return {};
}

ValueSource markSource(int index, int type, int unit, bool forMarking)
{
    if (!isPresent(index, type)) {
        return {};
    }
    switch (index) {
    case 69:
    case 70:
    case 71:
        // The freeze flags keep their address for testing and clearing but give none when marking.
        if (forMarking) {
            return {};
        }
        break;
    case 73: case 74: case 75: case 76: case 77: case 78:
    case 103: case 104: case 105: case 106:
        // Regular-parameter and time indices have no single mark address.
        return {};
    default:
        break;
    }
    ValueSource source = valueSource(index, type, unit);
    // Any value-bearing kind becomes kDirect, so marks fall on the whole underlying parameter.
    // Example: 94-96 all mark the same word.
    if (source.kind != Source::kNone) {
        source.kind = Source::kDirect;
    }
    return source;
}

int address(int index, int type, int& element, int& parameter)
{
    // These defaults are set before any return, so a result of 0, 2 or 256 leaves {kEffect,
    // kEffectReserved}.
    element = kEffect;
    parameter = kEffectReserved;
    // The type is checked first, so an unknown type answers 2 and never 0.
    if (EffectTables::effectType(type) == nullptr) {
        return 2;
    }
    if (index < kFirstIndex || index > kAddressLastIndex || !isPresent(index, type)) {
        return 0;
    }
    switch (index) {
    case 64: parameter = kEffectMix; return 1;
    case 65: parameter = kEffectBypass; return 1;
    case 66: parameter = kEffectBPM; return 1;
    case 67: element = kBackupEffect; parameter = kEffectMidiClkFlag; return 1;
    case 72: element = kBackupKeySelect; parameter = kKeySelectEffLink; return 1;
    case 79: element = kBackupEffect; parameter = kEffectPanTrig; return 1;
    case 81:
    case 82:
    case 83: parameter = 45 + (index - 81); return 1;
    case 85: element = kBackupEffect; parameter = kEffectGRSelect; return 1;
    case 87:
    case 88: parameter = 42; return 1;
    // Any present index up to 91 that is not listed here answers 256.
    default: return 256;
    }
}

int indexOfAddress(int type, int element, int parameter)
{
    const EffectTables::EffectType* record = EffectTables::effectType(type);
    if (record == nullptr) {
        return -1;
    }
    // Each check below repeats the presence condition of its index: the tempo flag for 66 and 67,
    // and literal type numbers for 79, 85 and 72.
    const bool tempo = record->tempoRow != EffectTables::kNoTempo;
    if (element == kEffect) {
        // Mix and bypass exist for every type, so their addresses map back for every type, as the
        // forward direction maps 64 and 65 for every type.
        if (parameter == kEffectMix) {
            return 64;
        }
        if (parameter == kEffectBypass) {
            return 65;
        }
        if (parameter == kEffectBPM && tempo) {
            return 66;
        }
    } else if (element == kBackupEffect) {
        if (parameter == kEffectMidiClkFlag && tempo) {
            return 67;
        }
        if (parameter == kEffectPanTrig && type == 45) {
            return 79;
        }
        // kEffectGRSelect maps back only for types 50 and 51; for every other type it returns -1.
        if (parameter == kEffectGRSelect && (type == 50 || type == 51)) {
            return 85;
        }
    } else if (element == kBackupKeySelect && parameter == kKeySelectEffLink && type == 43) {
        return 72;
    }
    return -1;
}

const char* grSelectText(int value)
{
    // Example: 1 gives "LS+RS"; -1 and 4 give nullptr.
    return value >= 0 && value < 4 ? kGRSelectTexts[value] : nullptr;
}

} // namespace EffectExtraParams
