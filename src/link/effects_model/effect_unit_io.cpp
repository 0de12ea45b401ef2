/*
 * Builds the display text and the 32-byte port map that describe an effect unit's inputs and
 * outputs. Each entry point looks up the unit's type record first and answers 2 without touching
 * its output when there is none. The port map splits each type's input and output configuration
 * codes between a plain layout and a surround layout. The surround layout depends on the scene
 * surround mode and the unit's follow-surround setting.
 */
#include "link/effects_model/effect_unit_io.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace EffectUnitIO {
namespace {

using namespace EffectElements;
namespace Access = EffectElementAccess;

constexpr uint8_t kNone = 255;

int highNibble(int code)
{
    return (code >> 4) & 0xF;
}

bool isSurroundCode(int code)
{
    // Codes with high nibble D or E follow the scene surround mode. Codes 4, 6 and 7 name a fixed
    // layout, which portCount counts by their low nibble.
    return highNibble(code) == 0xD || highNibble(code) == 0xE || code == 4 || code == 6 || code == 7;
}

int surroundMode(ElementArray elements)
{
    return Access::read(elements, kSceneSurroundMode, 0, kSurroundMode);
}

const EffectTables::EffectType* unitType(ElementArray elements, int unit)
{
    if (unit < 0 || unit >= kUnitCount) {
        return nullptr;
    }
    return EffectTables::effectType(Access::read(elements, kEffect, unit, kEffectType, -1));
}

// One direction (inputs or outputs) of the map: eight channels, then eight targets.
bool plainMap(int unit, int code, uint8_t* channels, uint8_t* targets)
{
    // Units 0 and 1 expose eight ports and the others two. The code's low nibble is the number of
    // ports that get a target: codes 16 and up send port i to target i, lower codes to target i +
    // 8. Example: code 2 on unit 3 gives channels 0 and 1 aimed at 8 and 9, and 255 everywhere
    // else.
    const int ports = unit <= 1 ? 8 : 2;
    for (int i = 0; i < 8; ++i) {
        if (i < ports) {
            channels[i] = static_cast<uint8_t>(i);
            targets[i] = i >= (code & 0xF) ? kNone : static_cast<uint8_t>(code >= 16 ? i : i + 8);
        } else {
            channels[i] = kNone;
            targets[i] = kNone;
        }
    }
    return true;
}

bool surroundMap(ElementArray elements, int unit, int code, uint8_t* channels, uint8_t* targets)
{
    if (unit > 1) {
        return false;
    }
    const int mode = surroundMode(elements);
    int count = code;
    int lfeTarget = 19;
    // Mode-following codes take their count from the surround mode (1 gives 4, 3 gives 7,
    // otherwise 6), and at mode 3 the LFE target moves from 19 to 26.
    if (highNibble(code) == 0xD || highNibble(code) == 0xE) {
        count = mode == 1 ? 4 : (mode == 3 ? 7 : 6);
        lfeTarget = mode == 3 ? 26 : 19;
    }
    int base = 14;
    int assignment = kSurr51BusAssign;
    // The count picks the target block and the bus-assignment element: 4 starts at 10 with the 3-1
    // assignment, 7 at 20 with 6.1, and anything else at 14 with 5.1.
    if (count == 4) {
        base = 10;
        assignment = kSurr31BusAssign;
    } else if (count == 7) {
        base = 20;
        assignment = kSurr61BusAssign;
    }
    const bool followSurround = Access::read(elements, kBackupEffect, unit, kEffectFollowSurr) == 1;
    for (int i = 0; i < 8; ++i) {
        channels[i] = static_cast<uint8_t>(i);
        targets[i] = kNone;
        if (i >= count) {
            continue;
        }
        if (followSurround) {
            const int bus = Access::read(elements, kSetupSurrBusAssign, i, assignment);
            if (bus >= 0 && base + bus < kNone) {
                channels[i] = static_cast<uint8_t>(bus);
                targets[i] = static_cast<uint8_t>(base + bus);
            }
        } else {
            targets[i] = static_cast<uint8_t>(base + i);
        }
    }
    // Code D drops the one port aimed at the LFE target, which is why portCount gives D one port
    // fewer than E. Example: mode 2 gives targets 14-19, and removing 19 leaves five ports.
    if (highNibble(code) == 0xD) {
        for (int i = 0; i < 8; ++i) {
            if (targets[i] == lfeTarget) {
                targets[i] = kNone;
                break;
            }
        }
    }
    return true;
}

} // namespace

int portCount(int code, int surroundModeValue)
{
    switch (highNibble(code)) {
    case 0xE: return surroundModeValue == 1 ? 4 : (surroundModeValue == 3 ? 7 : 6);
    case 0xD: return surroundModeValue == 1 ? 4 : (surroundModeValue == 3 ? 6 : 5);
    default: return code & 0xF;
    }
}

int getEffectTypeName(ElementArray elements, int unit, std::array<char, 13>& text)
{
    const EffectTables::EffectType* type = unitType(elements, unit);
    if (type == nullptr) {
        return 2;
    }
    if (Access::read(elements, kEffect, unit, kEffectUtility) != 0) {
        std::memcpy(text.data(), type->name, 12);
        text[12] = '\0';
    } else {
        std::memcpy(text.data(), "Not Work !! ", 13);
    }
    return 1;
}

int formatEffectInOut(ElementArray elements, int type, std::array<char, 9>& text)
{
    const EffectTables::EffectType* record = EffectTables::effectType(type);
    if (record == nullptr) {
        return 2;
    }
    const int mode = surroundMode(elements);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%dIN/%dOUT", portCount(record->inputCode, mode),
                  portCount(record->outputCode, mode));
    // Zero-filling first and copying at most eight characters keeps text[8] as the terminator even
    // when a count has two digits; '12IN/12OUT' shows as '12IN/12O'.
    text.fill('\0');
    std::memcpy(text.data(), buffer, std::min<size_t>(std::strlen(buffer), 8));
    return 1;
}

int getEffectUnitIOMap(ElementArray elements, int unit, std::array<uint8_t, 32>& map)
{
    const EffectTables::EffectType* type = unitType(elements, unit);
    if (type == nullptr) {
        return 2;
    }
    std::array<uint8_t, 32> scratch{};
    if (Access::read(elements, kEffect, unit, kEffectUtility) == 0) {
        for (int i = 0; i < 8; ++i) {
            scratch[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
            scratch[static_cast<size_t>(8 + i)] = kNone;
            scratch[static_cast<size_t>(16 + i)] = static_cast<uint8_t>(i);
            scratch[static_cast<size_t>(24 + i)] = kNone;
        }
        map = scratch;
        return 1;
    }
    const int codes[2] = {type->inputCode, type->outputCode};
    for (int direction = 0; direction < 2; ++direction) {
        // Direction 0 fills bytes 0-15 from the input code and direction 1 fills bytes 16-31 from
        // the output code. map is assigned only after both directions succeed.
        uint8_t* channels = scratch.data() + 16 * direction;
        uint8_t* targets = channels + 8;
        const int code = codes[direction];
        const bool ok = isSurroundCode(code) ? surroundMap(elements, unit, code, channels, targets)
                                             : plainMap(unit, code, channels, targets);
        if (!ok) {
            return 2;
        }
    }
    map = scratch;
    return 1;
}

} // namespace EffectUnitIO
