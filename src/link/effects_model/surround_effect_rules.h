#pragma once

#include "link/effects_model/effect_unit_values.h"
#include "memory/elements/element.h"

// The rules of the three surround positional effects, "ROOM ER" (62), "AUTO DOPPLER" (63) and
// "FLD ROTATION" (64), whose parameters depend on each other geometrically. After a change of a
// regular parameter the effect model calls the type's rule with the changed storage slot and the
// unit's working values; the rule adjusts the values in place (the caller writes them back) and, for
// some steps, writes the unit's kEffectAdditional words directly. Every computation is bounded: table
// indices are clamped, divisors are never zero and stored words stay within 14 bits.
namespace SurroundEffectRules {

// "ROOM ER": key frames within the frame length, directions that follow positions, linked DIV F/R.
void applyRoomErRules(ElementArray elements, int unit, int slot, EffectUnitValues& values);

// "AUTO DOPPLER": ordered automation times, the path point nearest the listener, linked DIV F/R.
void applyDopplerRules(ElementArray elements, int unit, int slot, EffectUnitValues& values);

// "FLD ROTATION": DEGREE snapped to the step of DEG STEP, linked DIV F/R.
void applyRotationRules(int slot, EffectUnitValues& values);

// The direction of the vector (b, a) in whole degrees 0-359: 0 along +b, 90 along +a (so a is the
// front-rear and b the left-right difference). 0 for (0, b > 0), 180 for (0, b <= 0).
int directionAngle(int a, int b);

// The room's half-extent across the longer side's direction for an aspect term (40 - ASPECT below
// the square, ASPECT - 20 from it); 10 at the extremes, 63 for a square room.
int roomHalfExtent(int aspectTerm);

// Keeps the doppler start within the day, point A within twenty minutes of the start and point B
// within two minutes after it, and records the offsets of A and B from the start in
// kEffectAddParam1 and kEffectAddParam2.
void clampDopplerTimes(ElementArray elements, int unit, int slot, EffectUnitValues& values);

// Stores the point of the source's path nearest to the listener in slots 26 and 27 (offset by 6400);
// -1 and nothing changed when no real solution is found.
int updateDopplerClosestPoint(EffectUnitValues& values);

// Real cube roots for the closest-point search: the estimate iterates from max(|x|, 1) while it still
// decreases; cubeRoot refines it once. Both give 0 for 0 and keep the sign of x.
double cubeRootEstimate(double x);
double cubeRoot(double x);

} // namespace SurroundEffectRules
