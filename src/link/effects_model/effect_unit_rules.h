#pragma once

#include "memory/elements/effect_placement.h"
#include "memory/elements/element.h"

#include <array>
#include <cstdint>
#include <functional>

// The effect-unit rules: the eight effect units share the console's signal-processing resources, so
// that a type may be refused on a unit, may cost other units their work, and leaves derived words to
// be recomputed after a whole unit was loaded from a scene or an effect library entry. Free functions
// over the parameter memory's element array; they take no lock (the memory API's mutex is held by
// their callers). The placement check itself lives beside the memory (memory/effect_placement.h), so
// that the memory's change rules and libraries can call it.
namespace EffectUnitRules {

// Whether type may be loaded on unit given the types of units 1 and 2: kMemOk,
// kMemErrEffectPlacement (-12) or kMemErrEffectUnavailable (-14).
int checkEffectTypeForUnit(int unit, int type, int typeOfUnit1, int typeOfUnit2);

// How loading type on unit is offered: 0 it fits, 1 it does not, 2 it fits but other units stop
// working (ask the user first, with the text of effectToSacrifice).
int effectTypePlacement(int unit, int type);

// What loading newType on unit 1 (which 0) or unit 2 (which 1) costs: 1 nothing, 2 and the 13
// characters naming the units that stop working, 8 no matching combination or which above 1.
int effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2, std::array<char, 13>& text);

// kEffectUtility of all eight units from the types units 1 and 2 hold now (1 works, 0 does not),
// marked with all kinds while the scene edit flag is suppressed.
void updateEffectUtility(ElementArray elements);

// The fix-ups of one unit after it was loaded whole.
// The tempo base (kEffectTempoBasePrm1-32, kEffectTempoBaseBPM) := the unit's words and tempo, marked
// with every kind but the transmit mark; the reference of tempo synchronisation.
void storeTempoBase(ElementArray elements, int unit);
// "DRAVO": kEffectParam13 := kEffectParam2 + kEffectParam6, kEffectParam12 := kEffectParam2.
void deriveTapeParams(ElementArray elements, int unit);
// "ROOM ER": kEffectAddParam1 := kEffectParam23 (the second key frame as last stored).
void updateRoomErAdditional(ElementArray elements, int unit);
// "AUTO DOPPLER": kEffectAddParam1/2 := the offsets of points A and B from the start.
void updateDopplerAdditional(ElementArray elements, int unit);
// Types 62-64: kEffectAddParam3 := 1.
void markSurroundEffectAdditional(ElementArray elements, int unit);
// "QUORVEL5": the six band frequencies limited to 124 at 44.1/48 kHz and to 136 at 88.2/96 kHz.
void clampEqualizerFrequencies(ElementArray elements, int unit);

// A library event callback: (event, element array, marks, arg, arg2) -> int. Event 1 is a recall,
// with arg2 the channel (the effect unit for the effect library).
using LibraryEventHook = int (*)(int event, ElementArray elements, uint32_t marks, int arg, int arg2);
// Registers a hook on a library (0 scene memory, 6 effect library) for an event-callback kind bit;
// false when the library does not take it. The libraries supply it (CLibraryBase::setEventCallback).
using LibraryHookRegistrar = std::function<bool(int library, uint32_t kindBit, LibraryEventHook hook)>;

constexpr int kSceneLibrary = 0;
constexpr int kEffectLibrary = 6;
constexpr uint32_t kEveryEventKind = 0x2000000; // the callback every library event reaches

// Run at every memory reset: the utility flags, the tempo base and the derived words of every unit,
// then the two recall hooks are registered (when a registrar is given).
void installEffectUnitRules(ElementArray elements, const LibraryHookRegistrar& registrar);

// On a scene recall (event 1) every unit's tempo base, utility and derived words are recomputed and
// the equaliser's frequencies clamped; other events do nothing. Answers 0.
int sceneRecallEffectHook(int event, ElementArray elements, uint32_t marks, int arg, int arg2);
// On an effect library recall (event 1) into unit arg2 that unit's tempo base, the utility flags and
// the unit's derived words are recomputed; other events do nothing. Answers 0.
int effectLibraryRecallHook(int event, ElementArray elements, uint32_t marks, int arg, int arg2);

} // namespace EffectUnitRules
