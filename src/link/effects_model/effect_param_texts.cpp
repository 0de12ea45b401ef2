/*
 * Builds the eight-character value texts of effect parameters. parameterValueText decodes a slot's
 * value, finds the slot's descriptor through the type's algorithm map, clamps and offsets the
 * value, and then acts on the descriptor's display kind: it either formats a number itself or
 * passes the value to formatTextTable. formatTextTable checks the copy tables first and otherwise
 * picks a formatter by table number. The small put helpers write into the caller's zeroed buffer
 * at fixed columns, the value in 0-5 and the unit in 6-7. insertDecimalPoint is the shared step
 * that turns a right-aligned integer into a fixed-point figure, and only the duration lists are
 * built at run time, once, on first use.
 */
#include "link/effects_model/effect_param_texts.h"

#include "link/texts/value_text_generators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace EffectParamTexts {
namespace {

using EffectTables::ParamDescriptor;

constexpr int kColumns = 6;     // value columns; the unit follows in columns 6-7
constexpr int kTextLength = 8;

constexpr const char* kFrequencies[] = {
#include "data/effect_frequency_list.inc"
};
constexpr int kFrequencyCount = static_cast<int>(std::size(kFrequencies));

constexpr const char* kThirdOctaves[] = {
#include "data/effect_third_octave_list.inc"
};
constexpr int kThirdOctaveCount = static_cast<int>(std::size(kThirdOctaves));

constexpr const char* kQs[] = {
#include "data/effect_q_list.inc"
};
constexpr int kQCount = static_cast<int>(std::size(kQs));

constexpr uint16_t kReverbTimes[] = {
#include "data/effect_reverb_times.inc"
};
constexpr uint16_t kTezla48Releases[] = {
#include "data/effect_tezla48_releases.inc"
};
constexpr uint16_t kTezla31Releases[] = {
#include "data/effect_tezla31_releases.inc"
};
constexpr uint16_t kTezla48Levels[] = {
#include "data/effect_tezla48_levels.inc"
};
constexpr uint16_t kTezla48Attacks[] = {
#include "data/effect_tezla48_attacks.inc"
};
constexpr uint16_t kTezla31Attacks[] = {
#include "data/effect_tezla31_attacks.inc"
};
constexpr uint16_t kTezla31Ratios[] = {
#include "data/effect_tezla31_ratios.inc"
};
constexpr uint16_t kDualPhaserRates1[] = {
#include "data/effect_dual_phaser_rates1.inc"
};
constexpr uint16_t kDualPhaserRates2[] = {
#include "data/effect_dual_phaser_rates2.inc"
};
// A ratio table entry equal to this makes case 62 return kInfiniteRatio and write no value text.
constexpr uint16_t kInfiniteRatioEntry = 3000;

struct CopyText {
    uint8_t table;
    uint16_t entry;
    const char* text;
};

// Rows keep the data file's order; a table's entry v is read as row first + v, so the rows of each
// table must be consecutive and in entry order.
constexpr CopyText kCopyTexts[] = {
#define COPY_TEXT(table, entry, text) {table, entry, text},
#include "data/effect_copy_tables.inc"
#undef COPY_TEXT
};

// Where each copy table starts in kCopyTexts and how many entries it has (the rows of one table are
// consecutive and in entry order).
struct CopyTableIndex {
    uint16_t first[96];
    uint16_t count[96];
};

// Scans the rows once at compile time: the first row seen of a table records its position, and
// each row raises its table's count. A table number of 96 or more would index past the arrays,
// which stops the constant evaluation, so the build fails.
constexpr CopyTableIndex buildCopyTableIndex()
{
    CopyTableIndex index{};
    for (size_t i = 0; i < std::size(kCopyTexts); ++i) {
        const CopyText& row = kCopyTexts[i];
        if (index.count[row.table] == 0) {
            index.first[row.table] = static_cast<uint16_t>(i);
        }
        ++index.count[row.table];
    }
    return index;
}
constexpr CopyTableIndex kCopyTableIndex = buildCopyTableIndex();

// N comes from the array's type, so each table's length follows its data file; out is left
// unchanged on failure.
template <size_t N>
bool tableEntry(const uint16_t (&table)[N], int index, int& out)
{
    if (index < 0 || static_cast<size_t>(index) >= N) {
        return false;
    }
    out = table[index];
    return true;
}

// Writes characters into the value columns, never beyond column `last`.
void putColumns(char* text, int first, const char* source, int last = kColumns - 1)
{
    // Stops at the source's end, so a short source leaves the later columns as the caller cleared
    // them.
    for (int column = first; column <= last && *source != '\0'; ++column, ++source) {
        text[column] = *source;
    }
}

// "%6d" of n in columns 0-5. A number wider than six columns keeps its last six characters, so the
// text never runs into the unit.
void put6d(char* text, long long n)
{
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%6lld", n);
    // Example: n = 1234567 prints seven characters, skip is 1 and the columns get "234567"; n = 5
    // gives five blanks and "5".
    const int skip = std::max(0, length - kColumns);
    std::memcpy(text, buffer + skip, kColumns);
}

void putUnit(char* text, const ParamDescriptor& d)
{
    text[6] = d.unit[0];
    text[7] = d.unit[1];
}

void putSign(char* text, long long n)
{
    // Zero gets no sign, so column 0 keeps whatever put6d or the decimal step left there.
    if (n > 0) {
        text[0] = '+';
    } else if (n < 0) {
        text[0] = '-';
    }
}

void putWhole(char* text, const char* eight)
{
    std::memcpy(text, eight, kTextLength);
}

// A number with its decimal point, an optional sign in column 0 and the unit.
enum class Sign { kNone, kBoth, kMinusOnly };

// Example: n = 125 with two decimals gives "   125", then "  1.25", then the unit. A negative n's
// own minus is blanked by the decimal step, and where the sign mode allows, one sign goes to
// column 0: n = -12 with no decimals becomes "-   12".
void putNumber(char* text, long long n, int decimals, Sign sign, const ParamDescriptor& d)
{
    put6d(text, n);
    insertDecimalPoint(kColumns, decimals, text);
    if (sign == Sign::kBoth || (sign == Sign::kMinusOnly && n < 0)) {
        putSign(text, n);
    }
    putUnit(text, d);
}

// A blank, five characters of a frequency list and the unit.
int putListEntry(char* text, const char* const* list, int count, int index, const ParamDescriptor& d)
{
    // An index outside the list gives kNoText and writes nothing; a list entry fills at most
    // columns 1-5.
    if (index < 0 || index >= count) {
        return kNoText;
    }
    text[0] = ' ';
    putColumns(text, 1, list[index]);
    putUnit(text, d);
    return kTextOk;
}

ValueTextGenerators::SamplingRate samplingRate(int currentFs)
{
    using ValueTextGenerators::SamplingRate;
    switch (currentFs) {
    case 0: return SamplingRate::k44k1;
    case 2: return SamplingRate::k88k2;
    case 3: return SamplingRate::k96k;
    default: return SamplingRate::k48k;
    }
}

// The duration series of the value texts, one list per rate, built once.
const std::vector<std::string>& durations(bool shortSeries, int currentFs)
{
    using ValueTextGenerators::SamplingRate;
    // Built on the first call and kept for the program's life; the arrays are indexed by the
    // SamplingRate value cast to int, so their order must follow that enum's order.
    static const std::vector<std::string> shortLists[4] = {
        ValueTextGenerators::shortDurations(SamplingRate::k44k1),
        ValueTextGenerators::shortDurations(SamplingRate::k48k),
        ValueTextGenerators::shortDurations(SamplingRate::k88k2),
        ValueTextGenerators::shortDurations(SamplingRate::k96k),
    };
    static const std::vector<std::string> longLists[4] = {
        ValueTextGenerators::longDurations(SamplingRate::k44k1),
        ValueTextGenerators::longDurations(SamplingRate::k48k),
        ValueTextGenerators::longDurations(SamplingRate::k88k2),
        ValueTextGenerators::longDurations(SamplingRate::k96k),
    };
    const int rate = static_cast<int>(samplingRate(currentFs));
    return shortSeries ? shortLists[rate] : longLists[rate];
}

// A duration text without its final "s" (and the blank that the 44.1 kHz short series writes before
// it), right-aligned in `columns` columns starting at `first`, then the unit (which supplies the "s").
int putDuration(char* text, bool shortSeries, int v, int first, int columns, const TextContext& context,
                const ParamDescriptor& d)
{
    const std::vector<std::string>& list = durations(shortSeries, context.currentFs);
    if (v < 0 || static_cast<size_t>(v) >= list.size()) {
        return kNoText;
    }
    std::string duration = list[static_cast<size_t>(v)];
    // Only one trailing "s" is dropped, then every trailing blank, so "1.25 s" and "1.25s" both
    // become "1.25".
    if (!duration.empty() && duration.back() == 's') {
        duration.pop_back();
    }
    while (!duration.empty() && duration.back() == ' ') {
        duration.pop_back();
    }
    // A text that is too long keeps its last characters, so the right end next to the unit
    // survives.
    if (static_cast<int>(duration.size()) > columns) {
        duration.erase(0, duration.size() - static_cast<size_t>(columns));
    }
    // Columns before first are blanked and the text is right-aligned with blank padding: for case
    // 4 (first 1, five columns) "1.25" has pad 1 and lands in columns 2-5 after blanks in 0-1.
    std::fill(text, text + first, ' ');
    const int pad = columns - static_cast<int>(duration.size());
    std::fill(text + first, text + first + pad, ' ');
    putColumns(text, first + pad, duration.c_str());
    putUnit(text, d);
    return kTextOk;
}

// Tenths of a millisecond of a sample count at the console's rate, rounded half up.
long long sampleTenthsOfMs(long long samples, int currentFs)
{
    // The rate is kept in tenths of a kilohertz so that the sum stays integral: samples * 100 /
    // rate gives tenths of a millisecond, and doubling the numerator and denominator lets adding
    // the rate act as adding one half. At 48 kHz, 48 samples give (9600 + 480) / 960 = 10, which
    // is 1.0 ms.
    int tenthsOfKHz = 480;
    switch (currentFs) {
    case 0: tenthsOfKHz = 441; break;
    case 2: tenthsOfKHz = 882; break;
    case 3: tenthsOfKHz = 960; break;
    default: break;
    }
    return (samples * 200 + tenthsOfKHz) / (2LL * tenthsOfKHz);
}

int framesPerSecond(int timeRefFrames)
{
    switch (timeRefFrames) {
    case 4: return 25;
    case 5: return 24;
    default: return 30;
    }
}

// Position text of ids 72 and 73 (v 0-6400, 3200 the centre, tenths of a metre).
int putPosition(char* text, int v, char negative, char positive, const ParamDescriptor& d)
{
    if (v == 3200) {
        putWhole(text, "CENTER  ");
        return kTextOk;
    }
    const int c = v - 3200;
    // Integer division truncates toward zero, so c = -5 yields b = 0 and a = -5; testing a as well
    // as b puts such values on the negative side. Example: v = 3195 gives "  L0.5" and v = 3215
    // gives "  R1.5".
    int b = c / 10;
    int a = c % 10;
    char side = positive;
    if (b < 0 || (b == 0 && a < 0)) {
        side = negative;
        b = -b;
        a = -a;
    }
    char buffer[32];
    // Each format fills exactly six columns for b up to 999, with the side letter just before the
    // number.
    if (b <= 9) {
        std::snprintf(buffer, sizeof buffer, "  %c%d.%d", side, b, a);
    } else if (b <= 99) {
        std::snprintf(buffer, sizeof buffer, " %c%2d.%d", side, b, a);
    } else {
        std::snprintf(buffer, sizeof buffer, "%c%3d.%d", side, b, a);
    }
    putColumns(text, 0, buffer);
    putUnit(text, d);
    return kTextOk;
}

int putSyncOrNumber(char* text, int v, long long n, int decimals, const ParamDescriptor& d)
{
    // A raw 0 shows SYNC whatever n is, so callers may pass an n that was never looked up.
    if (v == 0) {
        putWhole(text, "  SYNC  ");
        return kTextOk;
    }
    putNumber(text, n, decimals, Sign::kNone, d);
    return kTextOk;
}

int reverbTimeText(int v, const EffectUnitValues& values, const ParamDescriptor& d, char* text)
{
    int basis = 0;
    // Only the three types below have a basis; any other type gets kBadType.
    switch (values.type) {
    case 58: basis = 30; break; // "ZEPHA HALL"
    case 59: basis = 19; break; // "ZEPHA ROOM"
    case 60: basis = 15; break; // "ZEPHA PLATE"
    default: return kBadType;
    }
    int time = 0;
    if (!numericTableEntry(0, v, time)) {
        return kNoText;
    }
    constexpr int kRoomSizeSlot = 5;
    // The low byte of storage slot 5 sets the scale: each step above the type's basis multiplies
    // the time by 1.035, each step below by 0.965. Example: basis 30 with a byte of 32 gives p =
    // -2 and a factor of 1.035 squared, about 1.071.
    const int p = basis - (values.values[kRoomSizeSlot] & 0xFF);
    const double factor = p <= 0 ? std::pow(1.035, -p) : std::pow(0.965, p);
    // The scaled time is multiplied by ten and rounded half up before the descriptor's decimals
    // are inserted.
    put6d(text, static_cast<long long>(time * factor * 10.0 + 0.5));
    insertDecimalPoint(kColumns, d.decimals(), text);
    putUnit(text, d);
    return kTextOk;
}

} // namespace

// Example with width 6 and two decimals: "   125" becomes "  1.25", and "     5" becomes "  0.05",
// where the blank before the point and the first decimal column both turn to 0. The point lands at
// width - decimals - 1, so the last decimals columns keep their digits.
void insertDecimalPoint(int width, int decimals, char* text)
{
    if (text == nullptr || width < 1 || width > kTextLength || decimals < 0 || decimals >= width) {
        return;
    }
    if (decimals == 0) {
        std::replace(text, text + width, '-', ' ');
        return;
    }
    const int point = width - decimals - 1;
    for (int column = 1; column <= point; ++column) {
        text[column - 1] = text[column] == '-' ? ' ' : text[column];
    }
    text[point] = '.';
    if (point > 0 && text[point - 1] == ' ') {
        text[point - 1] = '0';
    }
    for (int column = point + 1; column < point + decimals; ++column) {
        if (text[column] == ' ') {
            text[column] = '0';
        }
    }
}

bool numericTableEntry(int tableId, int index, int& out)
{
    switch (tableId) {
    case 0: return tableEntry(kReverbTimes, index, out);
    case 49: return tableEntry(kTezla48Releases, index, out);
    case 61: return tableEntry(kTezla31Releases, index, out);
    default: return false;
    }
}

int copyTableSize(int tableId)
{
    // Out-of-range identifiers answer 0 instead of reading past the index arrays; formatTextTable
    // uses a nonzero answer to send a table to the copy texts.
    return tableId >= 0 && tableId < 96 ? kCopyTableIndex.count[tableId] : 0;
}

int formatTextTable(int tableId, int v, const ParamDescriptor& d, const TextContext& context, ValueText& out)
{
    char* text = out.data();
    const int copyCount = copyTableSize(tableId);
    // Copy tables take precedence over the switch below, so a table number present in the copy
    // data never reaches its case. The copy text goes only to columns 0-5, and any unit is left to
    // the caller.
    if (copyCount > 0) {
        if (v < 0 || v >= copyCount) {
            return kNoText;
        }
        putColumns(text, 0, kCopyTexts[kCopyTableIndex.first[tableId] + v].text);
        return kTextOk;
    }
    int entry = 0;
    switch (tableId) {
    case 1:
        // Raw 0 is OFF; otherwise 61 is subtracted, so v = 61 shows 0 and v = 60 shows 1 with the
        // minus in column 0.
        if (v == 0) {
            putWhole(text, "   OFF  ");
            return kTextOk;
        }
        putNumber(text, v - 61, 0, Sign::kMinusOnly, d);
        return kTextOk;
    case 2:
        // The maximum is Thru; any other value indexes the frequency list 20 entries in.
        if (v == d.maximum) {
            putWhole(text, "  Thru  ");
            return kTextOk;
        }
        return putListEntry(text, kFrequencies, kFrequencyCount, v + 20, d);
    case 3:
        if (v == 0) {
            putWhole(text, "  Thru  ");
            return kTextOk;
        }
        return putListEntry(text, kFrequencies, kFrequencyCount, v + 4, d);
    case 4:
        // The short series is right-aligned in columns 1-5, the long series in columns 2-5.
        return putDuration(text, true, v, 1, 5, context, d);
    case 5:
        return putDuration(text, false, v, 2, 4, context, d);
    case 8:
    case 71:
        // Table 8 steps by five and table 71 shows v as it is; both use the descriptor's decimals.
        putNumber(text, tableId == 8 ? 5LL * v : v, d.decimals(), Sign::kNone, d);
        return kTextOk;
    case 10: return putListEntry(text, kFrequencies, kFrequencyCount, v + 32, d);
    case 11:
        putNumber(text, 5LL * v, d.decimals(), Sign::kBoth, d);
        return kTextOk;
    case 12:
        if (v < 0 || v >= kQCount) {
            return kNoText;
        }
        putColumns(text, 0, kQs[v]);
        putUnit(text, d);
        return kTextOk;
    case 13: return putListEntry(text, kFrequencies, kFrequencyCount, v + 5, d);
    case 14: return putListEntry(text, kFrequencies, kFrequencyCount, v + 20, d);
    case 15:
        // Steps of 562.5 rounded half up: v = 1 gives (5625 + 5) / 10 = 563.
        putNumber(text, (5625LL * v + 5) / 10, d.decimals(), Sign::kNone, d);
        return kTextOk;
    case 27: return putListEntry(text, kFrequencies, kFrequencyCount, v + 10, d);
    case 28:
        putNumber(text, sampleTenthsOfMs(v, context.currentFs), d.decimals(), Sign::kNone, d);
        return kTextOk;
    case 39: return putListEntry(text, kFrequencies, kFrequencyCount, v + 5, d);
    case 41:
        // Raw value 1, not 0, is OFF; other values are shown with + or -.
        if (v == 1) {
            putWhole(text, "   OFF  ");
            return kTextOk;
        }
        putNumber(text, v, d.decimals(), Sign::kBoth, d);
        return kTextOk;
    case 42:
        if (v == 0) {
            putWhole(text, "  Thru  ");
            return kTextOk;
        }
        return putListEntry(text, kThirdOctaves, kThirdOctaveCount, v, d);
    case 43:
        // The last entry of the third-octave list shows Thru instead of its frequency.
        if (v == kThirdOctaveCount - 1) {
            putWhole(text, "  Thru  ");
            return kTextOk;
        }
        return putListEntry(text, kThirdOctaves, kThirdOctaveCount, v, d);
    case 44: return putListEntry(text, kThirdOctaves, kThirdOctaveCount, v, d);
    case 46:
        // 200 shows a plain 0. Other values read the level table and always get a minus in column
        // 0, with one decimal below v = 5 and two from there on.
        if (v == 200) {
            putNumber(text, 0, 0, Sign::kNone, d);
            return kTextOk;
        }
        if (!tableEntry(kTezla48Levels, v, entry)) {
            return kNoText;
        }
        put6d(text, entry);
        insertDecimalPoint(kColumns, v < 5 ? 1 : 2, text);
        text[0] = '-';
        putUnit(text, d);
        return kTextOk;
    case 48:
        if (!tableEntry(kTezla48Attacks, v, entry)) {
            return kNoText;
        }
        // Three decimals below v = 105, two from there on.
        putNumber(text, entry, v < 105 ? 3 : 2, Sign::kNone, d);
        return kTextOk;
    case 51:
        // The magnitude is formatted first and the sign set afterwards, so a negative v still gets
        // its minus in column 0 after the decimal step.
        put6d(text, 5LL * std::abs(v));
        insertDecimalPoint(kColumns, d.decimals(), text);
        putSign(text, v);
        putUnit(text, d);
        return kTextOk;
    case 56: return putListEntry(text, kFrequencies, kFrequencyCount, v, d);
    case 58:
        putNumber(text, 2LL * v - 600, d.decimals(), Sign::kMinusOnly, d);
        return kTextOk;
    case 60:
        if (!tableEntry(kTezla31Attacks, v, entry)) {
            return kNoText;
        }
        putNumber(text, entry, v < 214 ? 3 : 2, Sign::kNone, d);
        return kTextOk;
    case 62:
        if (!tableEntry(kTezla31Ratios, v, entry)) {
            return kNoText;
        }
        if (entry == kInfiniteRatioEntry) {
            return kInfiniteRatio;
        }
        // Decimals fall as v rises: two up to 85, one up to 114, none above.
        putNumber(text, entry, v <= 85 ? 2 : (v <= 114 ? 1 : 0), Sign::kNone, d);
        return kTextOk;
    case 63:
        putNumber(text, 2LL * v - 200, d.decimals(), Sign::kMinusOnly, d);
        return kTextOk;
    case 69: {
        if (v < 0) {
            return kNoText;
        }
        // v counts frames and is split into seconds and frames at the context's frame rate: v = 53
        // at 25 frames gives "002.03".
        const int rate = framesPerSecond(context.timeRefFrames);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%03d.%02d", v / rate, v % rate);
        putColumns(text, 0, buffer);
        putUnit(text, d);
        return kTextOk;
    }
    // The two position tables differ only in their side letters.
    case 72: return putPosition(text, v, 'L', 'R', d);
    case 73: return putPosition(text, v, 'R', 'F', d);
    case 82:
    case 83:
        return putSyncOrNumber(text, v, std::lround(100.0 * std::pow(100.0, (v - 1) / 250.0)), 3, d);
    case 84:
    case 85:
    case 86:
    case 87:
    case 93:
        putNumber(text, 4LL * v, 2, Sign::kNone, d);
        return kTextOk;
    case 88:
        // No decimal step here: 2v + 4 is written as it stands, so v = 3 gives "    10".
        put6d(text, 2LL * v + 4);
        putUnit(text, d);
        return kTextOk;
    case 89:
    case 91:
        // v = 0 skips the table so that SYNC needs no entry; other values must lie inside the
        // chosen rate table.
        if (v != 0 && !tableEntry(tableId == 89 ? kDualPhaserRates1 : kDualPhaserRates2, v, entry)) {
            return kNoText;
        }
        return putSyncOrNumber(text, v, entry, 3, d);
    case 92:
        // v = 0 gives (1000 + 5) / 10 = 100, shown as 1.00; each step of v adds 0.036 before the
        // rounding.
        putNumber(text, (1000LL + 36LL * v + 5) / 10, 2, Sign::kNone, d);
        return kTextOk;
    default:
        return kNoText;
    }
}

int parameterValueText(int slot, const EffectUnitValues& values, const TextContext& context, ValueText& out)
{
    using namespace EffectTables;
    int32_t v = 0;
    const int decoded = EffectWords::decodeParameterValue(slot, values, v);
    // Any decoder result other than 1 is passed back unchanged, with no text written.
    if (decoded != 1) {
        return decoded;
    }
    const EffectType* type = effectType(values.type);
    if (slot >= type->count) {
        return kNoText;
    }
    uint16_t entry = mapEntry(type->algorithm, slot);
    // Slot 0 has no slot before it, so a kLowWord there reaches descriptor(), which rejects
    // 0xFFFF, and the call ends in kNoText.
    if (entry == kLowWord && slot > 0) {
        entry = mapEntry(type->algorithm, slot - 1);
    }
    const ParamDescriptor* d = descriptor(entry);
    if (d == nullptr) {
        return kNoText;
    }
    v = std::min(v, d->maximum);
    // Example: maximum 100, offset 5 and a decoded 120 give shown = 105; both tables and numbers
    // work from shown.
    const int shown = d->offset + v;
    char* text = out.data();
    switch (d->kind()) {
    case kNumber: {
        int n = shown;
        // With the lookup bit set, shown is an index into a numeric table, and the entry is what
        // gets printed.
        if (d->lookup() && !numericTableEntry(d->textTable, shown, n)) {
            return kNoText;
        }
        putNumber(text, n, d->decimals(), Sign::kNone, *d);
        return kTextOk;
    }
    case kSignedNumber:
        putNumber(text, shown, d->decimals(), Sign::kBoth, *d);
        return kTextOk;
    case kTableAndUnit: {
        const int result = formatTextTable(d->textTable, shown, *d, context, out);
        // kInfiniteRatio (513) also has bit 0 set, so it gets the unit with empty value columns.
        if ((result & kTextOk) != 0) {
            putUnit(text, *d);
        }
        return result;
    }
    case kTableOnly:
        return formatTextTable(d->textTable, shown, *d, context, out);
    case EffectTables::kNotePicture:
        // The picture is chosen by the descriptor's maximum: 12 is a note set, 13 or 14 are time
        // notes, and any other maximum gives kTextOk with no text.
        if (d->maximum == 12) {
            return kNoteSetPicture;
        }
        return d->maximum == 13 || d->maximum == 14 ? kTimeNotePicture : kTextOk;
    case EffectTables::kRatioPicture:
        return kRatioPictures;
    case kReverbTime:
        // Only table 45 has the reverb-time scaling; other tables under this kind give no text.
        return d->textTable == 45 ? reverbTimeText(shown, values, *d, text) : kNoText;
    default:
        // kNoDisplay and any unlisted kind answer kTextOk and write nothing, leaving the caller's
        // zeroed buffer as it was.
        return kTextOk;
    }
}

} // namespace EffectParamTexts
