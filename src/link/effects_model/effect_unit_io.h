#pragma once

#include "memory/elements/element.h"

#include <array>
#include <cstdint>

// Three text services about effect units for other windows: the shown name of a unit's effect, the
// input/output configuration text of a type and the port map of a unit. Each reads the parameter
// memory through its element array and writes its output only when it succeeds.
namespace EffectUnitIO {

// The first twelve characters of the name of the unit's effect type and a terminating 0, or
// "Not Work !! " while the unit does not work in the current configuration (kEffectUtility 0).
// 1, or 2 (text untouched) for a type above 67 or a unit outside 0-7.
int getEffectTypeName(ElementArray elements, int unit, std::array<char, 13>& text);

// "%dIN/%dOUT" of the type's input and output counts at the current surround mode ('2IN/2OUT',
// '1IN/6OUT'), cut to eight characters. 1, or 2 (text untouched) for a type outside 0-67.
int formatEffectInOut(ElementArray elements, int type, std::array<char, 9>& text);

// The port map of a unit: bytes 0-7 the input channels, 8-15 their targets, 16-23 the output
// channels, 24-31 their targets (255: no target). 1, or 2 (map untouched) for a type above 67, a
// unit outside 0-7, or a unit above 1 whose type has a surround configuration.
int getEffectUnitIOMap(ElementArray elements, int unit, std::array<uint8_t, 32>& map);

// The number of ports that a configuration code stands for at a surround mode (0 stereo, 1 3-1,
// 2 5.1, 3 6.1).
int portCount(int code, int surroundMode);

} // namespace EffectUnitIO
