#pragma once

#include "memory/rules/change_rules.h"

#include <cstdint>

// Processing and patching: gate links, the stereo routing of a pair, graphic-EQ links (shared settings,
// flat trigger, gain limits), effect placement, plug-in knob bounds, direct outs and graphic-EQ
// insertion points that two channels never share, and the setup and backup values that the console
// keeps once for several units (A/D unit port, effect library undo state, effect meter position,
// output trim reset).
namespace ProcessingRules {

// The units linked with GEQ unit u: the other units whose bit is set in u's kGEQLinkType while u's
// kGEQLinkOn is 1; bit i = unit i.
unsigned linkedGEQUnits(ElementArray elements, int unit);
// The range of a GEQ limit type (0-3): -150..150, -120..120, -60..60, -240..0; type 0's for others.
struct GainRange {
    int low;
    int high;
};
GainRange geqLimitRange(int limitType);
// x clamped into the bounds a and b taken in either order.
int clampIntoBounds(int x, int a, int b);

// ---- Rules --------------------------------------------------------------------------------------

// kInputGate: a linked (or paired) gate keeps both channels identical except the link switch.
bool gateRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputRouting: the stereo routing follows the pair where the preference asks for it.
bool inputRoutingRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kGEQ: linked units share their settings; flat and limit act on the gains.
bool geqRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kEffect: an effect type the unit cannot run is refused.
bool effectRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kPlugin: the target a slot card allows, and the first four knobs inside their bank's bounds.
bool pluginRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupPluginUDFKnob: new knob bounds bring the knobs of every unit on that bank inside them.
bool pluginKnobBoundsRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kChannelInput, the insert inputs and the cascade inputs: a source that a cascade input holds is
// refused.
bool patchInputRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kDirectOut: one input per direct out; the direct routing follows where the preference asks for it.
bool directOutRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kGEQInsertion: one unit per insertion point.
bool geqInsertionRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupTavor: the A/D unit's port setting reaches the unit.
bool tavorSetupRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupMemoryEfLibrary: the undo state is shared by all eight units.
bool effectLibraryStateRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupEffect: the meter position is shared by all eight units.
bool effectBackupRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kOutPortTrimParam: kOutPortTrimInit is a trigger that zeroes every output trim and is stored as 0.
bool outPortTrimRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace ProcessingRules
