#pragma once

#include "memory/rules/change_rules.h"

#include <cstdint>

// Solo. The console solos one kind of source at a time: input channels, output channels (buses, AUX,
// matrices), input fader-group masters or output fader-group masters. Switching on a solo of another
// kind clears the solos of the kind in use (output solos are saved first, so that they come back when
// the console returns to output solo); a paired channel solos with its partner; in exclusive mode a
// single solo stays on; in fader-release mode a raised fader cancels a solo.
//
// The effective ("total") solo of a channel is its own switch or that of the fader-group master it is
// assigned to; the master machinery is GroupRules'.
namespace SoloRules {

// The kinds of solo source, as kSoloInOutLocal and kSoloInOutGlobal hold them.
enum SoloKindNumber : int {
    kInputSolo = 0,
    kOutputSolo = 1,
    kNoSolo = 2,
    kInputMasterSolo = 3,
    kOutputMasterSolo = 4,
};

// Switches a solo of the kind on one channel of its solo element: the own switch and what follows
// from it (the total solo, or the totals of the channels assigned to a master).
using SoloApply = void (*)(ElementArray elements, int channel, int value, uint32_t marks);

// One kind of solo source: the element holding its switches, the own-switch and total parameters
// (total -1 for the masters, whose totals lie with their channels), which side it solos and how a
// switch is applied.
struct SoloKind {
    int soloElement;
    int ownParam;
    int totalParam;
    int kind;
    bool inputSide;
    bool outputSide;
    SoloApply apply;
};

// The row of a kind number; a number outside 0-4 selects the input-channel row.
const SoloKind& soloKindOf(int kind);
// Whether the channel of the kind's solo element solos with a partner: an input's pair for kind 0; for
// kind 1 the bus (0-7), AUX (8-19) or matrix (20-27) pair; never for the masters.
bool soloPaired(ElementArray elements, const SoloKind& kind, int channel);
// True when no channel of the element has the parameter at 1.
bool allSolosOff(ElementArray elements, int element, int param);
// The kind's switches off on every channel of its solo element.
void clearSolosOf(ElementArray elements, const SoloKind& kind, uint32_t marks);
// Output-side kinds only: every saved switch (kSoloMasterOnBK) := 0.
void clearSavedSolos(ElementArray elements, const SoloKind& kind, uint32_t marks);
// The 28 output solos and the 4 output master solos into their saved switches.
void saveOutputSolos(ElementArray elements, uint32_t marks);
// The saved output and output master solos applied again.
void restoreOutputSolos(ElementArray elements, uint32_t marks);
// Leaves the kind in use for another: saves the output solos when the input side takes over, clears
// the old kind's solos, and for an output kind restores the saved ones (restore set, coming from no
// solo) before forgetting them.
void switchSoloKind(ElementArray elements, const SoloKind& from, const SoloKind& to, uint32_t marks,
                    bool restore);
// Every solo of every kind off and the solo state back to none.
bool clearAllSolos(ElementArray elements, uint32_t marks);
// A user-layer strip gives up the fader-group master it held (codes 125-132 input masters 1-8, 133-136
// output masters 1-4): the master's solo is switched off. With checkOthers, nothing happens while
// another strip of the four layers still holds the same code.
void releaseAssignedMasterSolo(ElementArray elements, int layer, int strip, uint32_t marks, bool checkOthers);

// ---- Rules --------------------------------------------------------------------------------------

// kSetupSoloChOn: the input solo switch (refused on a raised fader in fader-release mode); the solo
// safe follows the pair, except in a recall of the setup, which brings the partner's own.
bool inputSoloRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSoloMasterOn: the output solo switch.
bool outputSoloRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupGroupSoloChOn: the input fader-group master solo switch.
bool inputMasterSoloRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupGroupSoloMasterOn: the output fader-group master solo switch.
bool outputMasterSoloRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInFaderGrpMaster: raising a master fader in fader-release mode releases the master's solo.
bool inFaderMasterRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSolo: the solo settings; changing the function, the exclusive mode, the AUX link or the fader
// release clears every solo.
bool soloSetupRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupSolo: the console-wide solo kind; the rule stores it itself and answers false.
bool soloStateRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kUserAssignableLayer: a code sits on one strip of a layer at a time; a strip that gives up a master
// releases the master's solo unless another strip still holds it. A code no channel answers to is
// refused, and in a recall empties the strip.
bool userLayerRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace SoloRules
