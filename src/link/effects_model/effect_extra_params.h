#pragma once

#include <cstdint>

// The extra effect parameters, editor indices 64-131: which types have them, what an editor shows
// for them and where their values live in the parameter memory. Pure functions of the table
// (data/effect_extra_params.inc) and the effect type; CEffectDisp reads and writes the values.
namespace EffectExtraParams {

constexpr int kFirstIndex = 64;
constexpr int kLastIndex = 131;
constexpr int kAddressLastIndex = 91; // indices 92-131 have no address for the editors

enum Presence : uint8_t { kAllTypes, kTempoTypes, kListedTypes };
enum Range : uint8_t { kNoRange, kElementRange, kSwitchRange, kRegularRange };
enum TextKind : uint8_t { kNoText, kPercentText, kNumberText, kOnOffText, kGRSelectText, kRegularText };
enum DefaultKind : uint8_t { kNoDefault, kElementDefault, kZeroDefault, kPresetWordDefault };

struct Row {
    uint8_t index;
    char name[9];          // empty: the row has no name
    Presence presence;
    uint8_t types[4];      // for kListedTypes
    uint8_t typeCount;
    uint8_t hint;          // which special control an editor draws
    Range range;
    TextKind text;
    DefaultKind defaultKind;
};

// The row of an index; nullptr outside 64-131.
const Row* row(int index);

// Whether the index exists for the type (false for a type outside 0-67).
bool isPresent(int index, int type);

// Where an index's value lives for a type.
enum class Source : uint8_t {
    kNone,      // a pure control: no value
    kDirect,    // the value of {element, parameter, channel}
    kEquals,    // 1 when the value of {element, parameter, channel} equals `operand`, else 0
    kBit13,     // bit 13 of {element, parameter, channel}
    kTime,      // a 27-bit time: (parameter & 0x1FFF) << 14 | (parameter + 1 & 0x3FFF)
    kRegular,   // the regular parameter with editor index `operand`
};

struct ValueSource {
    Source kind = Source::kNone;
    int element = 0;
    int parameter = 0;
    int channel = 0;
    int operand = 0;
};

// The source of an index's value for a type and unit (kNone when the index is absent for the type).
ValueSource valueSource(int index, int type, int unit);

// The parameter whose marks stand for the index (test, mark and clear), as valueSource; kNone where
// the index has no mark address. `forMarking` excludes the freeze flags 69-71, which are only tested
// and cleared (the console sets them).
ValueSource markSource(int index, int type, int unit, bool forMarking);

// The editor's address of an extra index for a type (effectParamToAddress): 1 with {element,
// parameter} for an index the editors bind, 256 for an index that exists without an address, 0 when
// the index does not exist for the type or has no address (92-131); element and parameter are then
// {kEffect, kEffectReserved}. A type outside 0-67 answers 2.
int address(int index, int type, int& element, int& parameter);

// The extra index that shows an address for a type (addressToEffectParam); -1 for none.
int indexOfAddress(int type, int element, int parameter);

// The four texts of "GR SEL"; nullptr for a value outside 0-3.
const char* grSelectText(int value);

} // namespace EffectExtraParams
