/*
 * Keeps the words that depend on a unit's type consistent after whole units are loaded: the
 * per-unit utility flags, the tempo-synchronisation base, the derived words of the tape, ROOM ER,
 * AUTO DOPPLER and surround types, and the equaliser clamp. installEffectUnitRules computes them
 * once and registers two recall hooks that repeat them after a scene or effect-library recall. The
 * placement queries only forward to EffectPlacement.
 */
#include "link/effects_model/effect_unit_rules.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"
#include "memory/base/mem_result.h"

#include <algorithm>

namespace EffectUnitRules {
namespace {

using namespace EffectElements;
namespace Access = EffectElementAccess;

constexpr uint32_t kAllMarks = 0xFFF;
constexpr uint32_t kLocalMarks = 0xFDF; // every kind but the transmit mark
constexpr int kRecallEvent = 1;
constexpr int kReverbHall = 0;          // a type that runs wherever the unit works

int unitType(ElementArray elements, int unit)
{
    return Access::read(elements, kEffect, unit, kEffectType, -1);
}

int effectWord(ElementArray elements, int unit, int slot)
{
    return Access::read(elements, kEffect, unit, kEffectParam1 + slot);
}

void writeEffectWord(ElementArray elements, int unit, int slot, int value)
{
    Access::writeMarked(elements, kEffect, unit, kEffectParam1 + slot, value, kAllMarks);
}

// A 27-bit doppler time from two words: bits 14-26 from the first (whose bit 13 is a flag), the low 14
// bits from the second.
int32_t dopplerTime(ElementArray elements, int unit, int firstSlot)
{
    return ((effectWord(elements, unit, firstSlot) & 0x1FFF) << 14) | (effectWord(elements, unit, firstSlot + 1) & 0x3FFF);
}

void fixUpUnit(ElementArray elements, int unit)
{
    // This is the same per-unit order the scene hook uses, applied here to whichever unit was
    // recalled. The install and scene paths run the last three steps only on units 0 and 1.
    deriveTapeParams(elements, unit);
    updateRoomErAdditional(elements, unit);
    updateDopplerAdditional(elements, unit);
    markSurroundEffectAdditional(elements, unit);
}

void forEachUnit(void (*fixUp)(ElementArray, int), ElementArray elements, int units)
{
    for (int unit = 0; unit < units; ++unit) {
        fixUp(elements, unit);
    }
}

} // namespace

int checkEffectTypeForUnit(int unit, int type, int typeOfUnit1, int typeOfUnit2)
{
    return EffectPlacement::checkEffectTypeForUnit(unit, type, typeOfUnit1, typeOfUnit2);
}

int effectTypePlacement(int unit, int type)
{
    return EffectPlacement::effectTypePlacement(unit, type);
}

int effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2, std::array<char, 13>& text)
{
    return EffectPlacement::effectToSacrifice(which, newType, typeOfUnit1, typeOfUnit2, text);
}

void updateEffectUtility(ElementArray elements)
{
    // Both types are read before the loop so every unit is judged against the same pair. A unit
    // works when kReverbHall would be accepted on it alongside them.
    const int typeOfUnit1 = unitType(elements, 0);
    const int typeOfUnit2 = unitType(elements, 1);
    Access::EditFlagSuppression suppression(elements, kEffect);
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const bool works = EffectPlacement::checkEffectTypeForUnit(unit, kReverbHall, typeOfUnit1, typeOfUnit2) == kMemOk;
        Access::writeMarked(elements, kEffect, unit, kEffectUtility, works ? 1 : 0, kAllMarks);
    }
}

void storeTempoBase(ElementArray elements, int unit)
{
    // All 32 words are copied whatever the type, so the base mirrors the unit exactly as it was
    // loaded.
    for (int slot = 0; slot < 32; ++slot) {
        Access::writeMarked(elements, kBackupEffect, unit, kEffectTempoBasePrm1 + slot, effectWord(elements, unit, slot),
                            kLocalMarks);
    }
    Access::writeMarked(elements, kBackupEffect, unit, kEffectTempoBaseBPM,
                        Access::read(elements, kEffect, unit, kEffectBPM), kLocalMarks);
}

void deriveTapeParams(ElementArray elements, int unit)
{
    constexpr int kDravo = 57;
    if (unitType(elements, unit) != kDravo) {
        return;
    }
    Access::EditFlagSuppression suppression(elements, kEffect);
    // Both source words are read before either write. Slot 12 receives a 16-bit sum, not a 14-bit
    // word: 100 and 200 give 300, and a sum over 0xFFFF wraps.
    const int record = effectWord(elements, unit, 1);
    const int reproduce = effectWord(elements, unit, 5);
    writeEffectWord(elements, unit, 12, (record + reproduce) & 0xFFFF);
    writeEffectWord(elements, unit, 11, record);
}

void updateRoomErAdditional(ElementArray elements, int unit)
{
    constexpr int kRoomEr = 62;
    if (unitType(elements, unit) != kRoomEr) {
        return;
    }
    Access::EditFlagSuppression suppression(elements, kEffect);
    // This stored copy of key 2 is what applyRoomErRules later compares against to tell which key
    // the user moved.
    Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam1, effectWord(elements, unit, 22), kAllMarks);
}

void updateDopplerAdditional(ElementArray elements, int unit)
{
    constexpr int kAutoDoppler = 63;
    if (unitType(elements, unit) != kAutoDoppler) {
        return;
    }
    Access::EditFlagSuppression suppression(elements, kEffect);
    const int32_t start = dopplerTime(elements, unit, 16);
    const int32_t pointA = dopplerTime(elements, unit, 18);
    const int32_t pointB = dopplerTime(elements, unit, 20);
    // Offsets rather than absolute times are kept so that clampDopplerTimes can carry points A and
    // B along when the start moves. Example: start 1000 and A 1600 store 600.
    Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam1, pointA - start, kAllMarks);
    Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam2, pointB - start, kAllMarks);
}

void markSurroundEffectAdditional(ElementArray elements, int unit)
{
    const int type = unitType(elements, unit);
    if (type < 62 || type > 64) {
        return;
    }
    Access::EditFlagSuppression suppression(elements, kEffect);
    Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam3, 1, kAllMarks);
}

void clampEqualizerFrequencies(ElementArray elements, int unit)
{
    constexpr int kQuorvel5 = 56;
    if (unitType(elements, unit) != kQuorvel5) {
        return;
    }
    int limit = 0;
    // The read defaults to -1, so a missing rate takes the default branch and returns before
    // anything is written.
    switch (Access::read(elements, kBackupCurrentFs, 0, kCurrentFs, -1)) {
    case 0:
    case 1: limit = 124; break;
    case 2:
    case 3: limit = 136; break;
    default: return; // another rate code leaves the frequencies unlimited
    }
    Access::EditFlagSuppression suppression(elements, kEffect);
    // Slots 1, 5, ..., 21 are the six band frequencies. std::min only lowers a word, so a value
    // already within the limit is written back unchanged.
    for (const int slot : {1, 5, 9, 13, 17, 21}) {
        writeEffectWord(elements, unit, slot, std::min(effectWord(elements, unit, slot), limit));
    }
}

void installEffectUnitRules(ElementArray elements, const LibraryHookRegistrar& registrar)
{
    // Utility runs before the tempo base here, unlike in the scene hook. The equaliser clamp runs
    // only on recalls.
    updateEffectUtility(elements);
    forEachUnit(storeTempoBase, elements, kUnitCount);
    forEachUnit(deriveTapeParams, elements, kUnitCount);
    forEachUnit(updateRoomErAdditional, elements, 2);
    forEachUnit(updateDopplerAdditional, elements, 2);
    forEachUnit(markSurroundEffectAdditional, elements, 2);
    // An empty registrar skips registration, and the registrar's bool answer is not used.
    if (registrar) {
        registrar(kSceneLibrary, kEveryEventKind, sceneRecallEffectHook);
        registrar(kEffectLibrary, kEveryEventKind, effectLibraryRecallHook);
    }
}

int sceneRecallEffectHook(int event, ElementArray elements, uint32_t, int, int)
{
    if (event != kRecallEvent) {
        return 0;
    }
    forEachUnit(storeTempoBase, elements, kUnitCount);
    updateEffectUtility(elements);
    forEachUnit(deriveTapeParams, elements, kUnitCount);
    forEachUnit(updateRoomErAdditional, elements, 2);
    forEachUnit(updateDopplerAdditional, elements, 2);
    forEachUnit(markSurroundEffectAdditional, elements, 2);
    forEachUnit(clampEqualizerFrequencies, elements, kUnitCount);
    return 0;
}

int effectLibraryRecallHook(int event, ElementArray elements, uint32_t, int, int arg2)
{
    if (event != kRecallEvent) {
        return 0;
    }
    // The unit is the low 16 bits of arg2, so it is never negative and only the upper bound needs
    // a check.
    const int unit = arg2 & 0xFFFF;
    if (unit >= kUnitCount) {
        return 0;
    }
    storeTempoBase(elements, unit);
    updateEffectUtility(elements);
    fixUpUnit(elements, unit);
    clampEqualizerFrequencies(elements, unit);
    return 0;
}

} // namespace EffectUnitRules
