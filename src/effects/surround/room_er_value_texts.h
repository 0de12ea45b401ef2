#pragma once

#include <QString>

// The value texts of the room early-reflection editor's aspect field (the room's side ratio,
// values 0-60, 30 = equal sides) and wall high-cut field (a frequency from a table, values 0-101,
// 101 = "THRU"). The lookups turn a value into its text; the setups read a typed text (which they
// may change in place) into a value. Each answers false when it has no answer; a field then keeps
// its value. They keep no state.
namespace RoomErValueTexts {

bool aspectLookup(QString& text, int value);
// A ratio "a/b" or a single number r > 0, truncated toward zero: r >= 1 gives 30 + (r - 1) * 10,
// r < 1 gives 30 - (1/r - 1) * 10. A ratio within rounding error of a step gives that step, so that
// every text the lookup shows reads back as its own value.
bool aspectSetup(QString& text, int& value);

bool highCutLookup(QString& text, int value);
// "T..." gives 101; otherwise a frequency in Hz (a trailing "k" or "K" for kHz) picks the entry
// nearest on a linear scale (a midpoint takes the upper entry) among the entries 0-100.
bool highCutSetup(QString& text, int& value);

// Strips white space from text in place; true when what remains is an optional sign, digits and at
// most one "." that is not the last character.
bool isDecimalNumber(QString& text);

} // namespace RoomErValueTexts
