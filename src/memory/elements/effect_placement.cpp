/*
 * Rules for where an effect type may be loaded on the eight units. usageClass classes each type,
 * and the classes of the types on units 1 and 2 select a row of the resource map, which
 * checkEffectTypeForUnit combines with per-type rules. effectTypePlacement judges the type and
 * unit alone. effectToSacrifice finds, for a move of unit 1 or 2 to a type of a higher class, the
 * text naming the units that stop. The outer functions take the unit types from the live effect
 * element or from a scene image.
 */
#include "memory/elements/effect_placement.h"

#include "memory/base/mem_result.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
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
    // Positions 0-2 stand for classes 1, 2 and 4, so the row is first*3+second: classes 1 and 4
    // give 0*3+2 = 2. An unknown class falls back to row 0.
    return first < 0 || second < 0 ? 0 : first * 3 + second;
}

bool unitWorks(int unit, int typeOfUnit1, int typeOfUnit2)
{
    const int configuration = configurationIndex(usageClass(typeOfUnit1), usageClass(typeOfUnit2));
    // No row holds 255 for unit 0 or unit 1, so the map never stops those two.
    return kResourceMap[static_cast<size_t>(configuration)][static_cast<size_t>(unit)] != kNotWorking;
}

// The units that stop working when a unit of the first two moves to a type of a higher class, by the
// class of its present type, the class of the other unit's type and the class of the new type.
struct SacrificeRow {
    uint8_t present;
    uint8_t other;
    uint8_t next;
    // Thirteen characters padded with spaces, plus the terminating null, so each row's text fills
    // the array exactly.
    char text[14];
};
constexpr SacrificeRow kSacrifices[] = {
    {1, 1, 2, "Effect 8.    "}, {1, 1, 4, "Effect 6,7,8."}, {1, 2, 2, "Effect 7.    "},
    {1, 2, 4, "Effect 5,6,7."}, {1, 4, 2, "Effect 5.    "}, {1, 4, 4, "Effect 3,4,5."},
    {2, 1, 4, "Effect 6,7.  "}, {2, 2, 4, "Effect 5,6.  "}, {2, 4, 4, "Effect 3,4.  "},
};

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
    // These types ignore the map: units 0 and 1 accept them whatever the configuration.
    if ((type >= 43 && type <= 48) || type == 50 || type == 51) {
        return firstTwoUnits ? kMemOk : kMemErrEffectPlacement;
    }
    if (type >= 62 && type <= 64) {
        return firstTwoUnits ? whenWorking : kMemErrEffectPlacement;
    }
    // Every other in-range type, 49 included, goes by the map. For example, with 43 on unit 1 and
    // 0 on unit 2, configuration 6 holds 255 for unit 6, giving kMemErrEffectUnavailable.
    return whenWorking;
}

int effectTypePlacement(int unit, int type)
{
    if (type < 0 || type > kLastType || unit < 0 || unit >= kUnitCount) {
        return kPlacementRefused;
    }
    const bool firstTwoUnits = unit <= 1;
    // This judges only the type and the unit, not the current unit types. Class-4 types answer
    // kPlacementSacrifices on units 0 and 1, since there they take the resources of further units.
    if (type == 43 || type == 44 || type == 50 || type == 51) {
        return firstTwoUnits ? kPlacementSacrifices : kPlacementRefused;
    }
    if ((type >= 45 && type <= 48) || (type >= 62 && type <= 64)) {
        return firstTwoUnits ? kPlacementFits : kPlacementRefused;
    }
    // Type 61 is refused on every unit; any other in-range type fits, 49 included.
    return type == 61 ? kPlacementRefused : kPlacementFits;
}

int effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2, SacrificeText& text)
{
    // Only unit 1 (which 0) and unit 2 (which 1) take part; present and other are the classes of
    // that unit's type and of the other unit's type.
    if (which < 0 || which > 1) {
        return kSacrificeUnknown;
    }
    const int present = usageClass(which == 0 ? typeOfUnit1 : typeOfUnit2);
    const int other = usageClass(which == 0 ? typeOfUnit2 : typeOfUnit1);
    const int next = usageClass(newType);
    // A new type of no higher class than the present one answers kSacrificeNothing before the
    // table is read.
    if (present >= next) {
        return kSacrificeNothing;
    }
    for (const SacrificeRow& row : kSacrifices) {
        // For example, which 0 with type 0 on both units and new type 43 gives classes 1, 1 and 4.
        // That matches the row with "Effect 6,7,8." and answers kSacrificeUnits; a combination
        // with no row answers kSacrificeUnknown.
        if (row.present == present && row.other == other && row.next == next) {
            std::copy_n(row.text, text.size(), text.begin());
            return kSacrificeUnits;
        }
    }
    return kSacrificeUnknown;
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
