#pragma once

#include "element.h"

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

} // namespace EffectPlacement

// The placement rule for loading type on unit given the types the mirror's units 1 and 2 hold now
// (kEffect kEffectType of channels 0 and 1).
int effectPlacementForUnit(int unit, int type, ElementArray elements);

// The placement rule for the type that a scene image holds for unit, given the image's types of all
// eight units. kMemErrRange when unitTypes does not hold eight types.
int imageEffectPlacement(int unit, std::span<const int> unitTypes, ElementArray elements);
