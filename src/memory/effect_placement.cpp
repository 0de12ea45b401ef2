/*
 * Decides whether an effect type may be loaded on one of the eight units. usageClass classes each
 * type, and the classes of the types on units 1 and 2 pick a row of the resource map.
 * checkEffectTypeForUnit combines that row's verdict for the unit with per-type placement rules.
 * The two outer functions feed it the unit types, either from the live effect element or from a
 * scene image's list.
 */
#include "effect_placement.h"

#include "element_numbers.h"
#include "mem_result.h"

#include <array>

namespace EffectPlacement {
namespace {

constexpr uint8_t kNotWorking = 255;

// One row per configuration (the usage classes of the types on units 1 and 2), one byte per unit;
// only whether a byte is 255 (the unit does not work) matters here.
constexpr std::array<std::array<uint8_t, kUnitCount>, 9> kResourceMap = {{
    {3, 7, 0, 1, 2, 4, 5, 6},
    {3, 6, 0, 1, 2, 4, 5, 255},
    {3, 4, 0, 1, 2, 255, 255, 255},
    {2, 7, 0, 1, 4, 5, 6, 255},
    {2, 6, 0, 1, 4, 5, 255, 255},
    {2, 4, 0, 1, 255, 255, 255, 255},
    {0, 7, 4, 5, 6, 255, 255, 255},
    {0, 6, 4, 5, 255, 255, 255, 255},
    {0, 4, 255, 255, 255, 255, 255, 255},
}};

// The configuration of a pair of usage classes; 0 for a pair outside the list.
int configurationIndex(int classOfUnit1, int classOfUnit2)
{
    auto position = [](int usage) {
        switch (usage) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        default: return -1;
        }
    };
    const int first = position(classOfUnit1);
    const int second = position(classOfUnit2);
    // Positions 0-2 stand for classes 1, 2 and 4, so the row is first*3+second: classes 4 and 1
    // give 2*3+0 = 6. An unknown class falls back to row 0.
    return first < 0 || second < 0 ? 0 : first * 3 + second;
}

bool unitWorks(int unit, int typeOfUnit1, int typeOfUnit2)
{
    const int configuration = configurationIndex(usageClass(typeOfUnit1), usageClass(typeOfUnit2));
    // Column 0 and column 1 hold no 255 in any row, so the map never stops units 0 and 1.
    return kResourceMap[static_cast<size_t>(configuration)][static_cast<size_t>(unit)] != kNotWorking;
}

} // namespace

int usageClass(int type)
{
    switch (type) {
    case 43:
    case 44:
    case 50:
    case 51:
        return 4;
    default:
        return 1;
    }
}

int checkEffectTypeForUnit(int unit, int type, int typeOfUnit1, int typeOfUnit2)
{
    if (type < 0 || type > kLastType || unit < 0 || unit >= kUnitCount) {
        return kMemErrEffectPlacement;
    }
    const bool firstTwoUnits = unit <= 1;
    const int whenWorking = unitWorks(unit, typeOfUnit1, typeOfUnit2) ? kMemOk : kMemErrEffectUnavailable;
    if (type == 61) {
        return kMemErrEffectPlacement;
    }
    // These types ignore the map: on units 0 and 1 they are accepted whatever the configuration.
    if ((type >= 43 && type <= 48) || type == 50 || type == 51) {
        return firstTwoUnits ? kMemOk : kMemErrEffectPlacement;
    }
    if (type >= 62 && type <= 64) {
        return firstTwoUnits ? whenWorking : kMemErrEffectPlacement;
    }
    // Every other in-range type, 49 included, goes by the map. For example, with 43 on unit 1 and
    // 0 on unit 2, configuration 6 holds 255 for unit 6, so unit 6 answers
    // kMemErrEffectUnavailable.
    return whenWorking;
}

} // namespace EffectPlacement

int effectPlacementForUnit(int unit, int type, ElementArray elements)
{
    int typeOfUnit1 = 0;
    int typeOfUnit2 = 0;
    // Without an effect element both types stay 0, which is class 1, so configuration 0 applies.
    if (elements.size() > static_cast<size_t>(Elements::kEffect) && elements[Elements::kEffect] != nullptr) {
        const CElement& effect = *elements[Elements::kEffect];
        typeOfUnit1 = effect.value(0, Elements::kEffectType);
        typeOfUnit2 = effect.value(1, Elements::kEffectType);
    }
    return EffectPlacement::checkEffectTypeForUnit(unit, type, typeOfUnit1, typeOfUnit2);
}

int imageEffectPlacement(int unit, std::span<const int> unitTypes, ElementArray elements)
{
    (void)elements;
    // A short list answers kMemErrRange before the unit is checked, which keeps unitTypes[0] and
    // unitTypes[1] in range.
    if (unitTypes.size() < static_cast<size_t>(EffectPlacement::kUnitCount)) {
        return kMemErrRange;
    }
    if (unit < 0 || unit >= EffectPlacement::kUnitCount) {
        return kMemErrEffectPlacement;
    }
    return EffectPlacement::checkEffectTypeForUnit(unit, unitTypes[static_cast<size_t>(unit)], unitTypes[0],
                                                   unitTypes[1]);
}
