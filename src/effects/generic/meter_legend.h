#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The channel legend under an effect unit's meters, from the unit's 32-byte in/out map: bytes 8-15
// are the legend codes of its eight input meters, bytes 24-31 those of its eight output meters.
namespace MeterLegend {

enum ESource : int { kInputs = 0, kOutputs = 1 };

// The two-character label of a legend code 0-26; an empty text for any other code.
QString label(int code);

// The labels of the source's codes in order, each followed by two blanks, up to the first code
// above 26 (which ends the legend).
QString legend(const std::array<uint8_t, 32>& map, ESource source);

} // namespace MeterLegend
