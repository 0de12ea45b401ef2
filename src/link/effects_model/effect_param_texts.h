#pragma once

#include "link/effects_model/effect_tables.h"
#include "link/effects_model/effect_unit_values.h"

#include <array>
#include <cstdint>

// The console's eight-character texts of the effect parameters: columns 0-5 hold the value, columns
// 6-7 the descriptor's unit unless the text fills all eight columns, and a terminating 0 follows. The
// caller clears the nine bytes before a call; a text that writes fewer characters leaves the rest 0.
// Pure functions of the tables, the unit's working values and the little console state that a few
// texts depend on (sampling rate, frame rate).
namespace EffectParamTexts {

using ValueText = std::array<char, 9>;

// Result words of the text functions.
enum Result : int {
    kTextOk = 1,
    kBadType = 2,
    kNoText = 4,
    kTimeNotePicture = 0x21, // time notes: pictures 0-14
    kNoteSetPicture = 0x41,  // the 12-step note sets: pictures 100-112
    kRatioPictures = 0x81,   // display kind 5: pictures 200 onwards
    kInfiniteRatio = 513,    // shown as "INF" by the memory API
};

// What the texts need of the console's state: kCurrentFs (0 44.1, 1 48, 2 88.2, 3 96 kHz; any other
// code counts as 48 kHz) and kTimeRefFrames (4 25 frames, 5 24, any other 30).
struct TextContext {
    int currentFs = 1;
    int timeRefFrames = 0;
};

// The decimal-point step of every numeric text, on `width` right-aligned characters: with no
// decimals every "-" becomes a blank; otherwise the characters before the point move one column left
// (column 0 is lost, "-" becomes blank), the point is set, a blank just before it becomes "0" and
// blanks among the first decimals - 1 columns after it become "0". Widths outside 1-8 and decimals
// not below the width leave the text alone.
void insertDecimalPoint(int width, int decimals, char* text);

// The text of a storage slot of the unit's type (see Result). The value is limited to the
// descriptor's maximum; the low word of a two-word value is shown with its first slot's descriptor.
int parameterValueText(int slot, const EffectUnitValues& values, const TextContext& context, ValueText& text);

// The text of the value v (offset + raw value) through text table `tableId`, as the descriptor d
// asks it (its unit, decimals and maximum); kNoText for an identifier that names no text table, or
// a value the table does not hold.
int formatTextTable(int tableId, int v, const EffectTables::ParamDescriptor& d, const TextContext& context,
                    ValueText& text);

// Entry `index` of numeric table 0, 49 or 61; false for another identifier or an index outside it.
bool numericTableEntry(int tableId, int index, int& out);

// The number of entries of a copy table; 0 for an identifier that is no copy table.
int copyTableSize(int tableId);

} // namespace EffectParamTexts
