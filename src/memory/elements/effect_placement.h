#pragma once

#include "memory/elements/element.h"

#include <array>
#include <span>

// Where an effect type may run. The eight effect units share the console's signal-processing
// resources: the surround and multi-channel types run only on units 1 and 2 (channels 0 and 1), and
// the four types of usage class 4 take the resources of further units, which then stop working.
namespace EffectPlacement {

constexpr int kUnitCount = 8;
constexpr int kLastType = 67;

// The number of units' resources a type needs: 4 for "REVERB 5.1", "OCTA REVERB", "COMP 5.1" and
// "COMPAND 5.1" (43, 44, 50, 51), 1 for every other type.
int usageClass(int type);

// Whether type may be loaded on unit given the types on units 1 and 2 (channels 0 and 1): kMemOk,
// kMemErrEffectPlacement (not on this unit) or kMemErrEffectUnavailable (the unit does not work with
// those two types).
int checkEffectTypeForUnit(int unit, int type, int typeOfUnit1, int typeOfUnit2);

// How loading type on unit is offered to the user, before any question of resources.
enum Placement : int {
    kPlacementFits = 0,       // the type may go there
    kPlacementRefused = 1,    // it may not (or the type or unit does not exist)
    kPlacementSacrifices = 2, // it may, but other units stop working: ask first
};
int effectTypePlacement(int unit, int type);

// What loading newType costs: which = 0 for unit 1, 1 for unit 2, the other unit keeping its type.
enum Sacrifice : int {
    kSacrificeNothing = 1,    // no unit stops working
    kSacrificeUnits = 2,      // text names the units that stop working
    kSacrificeUnknown = 8,    // no such combination, or which above 1
};
using SacrificeText = std::array<char, 13>;
int effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2, SacrificeText& text);

} // namespace EffectPlacement

// The placement rule for loading type on unit given the types the mirror's units 1 and 2 hold now
// (kEffect kEffectType of channels 0 and 1).
int effectPlacementForUnit(int unit, int type, ElementArray elements);

// The placement rule for the type that a scene image holds for unit, given the image's types of all
// eight units. kMemErrRange when unitTypes does not hold eight types.
int imageEffectPlacement(int unit, std::span<const int> unitTypes, ElementArray elements);
