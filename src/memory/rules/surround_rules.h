#pragma once

#include "memory/rules/change_rules.h"

#include <cstdint>

// Pan, surround and monitoring. The pan modes move the channel pans (and the AUX pans of stereo AUX
// pairs) of a paired input together, in the same or the opposite direction; a pan link makes an AUX
// pair's pans follow the channel pan. The surround mode of the scene decides the monitor matrix and
// how many AUX may follow surround. A surround-linked input pair derives the partner's position and
// shape from the channel's through one of eight link patterns. The surround monitor keeps its bass
// management presets, monitor bus solo, SPL 85 reference, speaker oscillator, dim and control-room
// sources consistent.
namespace SurroundRules {

struct Position {
    int x;
    int y;
};

struct Shape {
    int width;
    int depth;
    int offsetX;
    int offsetY;
};

// The partner's direction for a link pattern (0-7) and the channel's direction (0-6); values outside
// the tables come back unchanged.
int partnerSurroundDirection(int pattern, int direction);
// The partner's position for a link pattern; the rotating patterns 6 and 7 turn one way from an even
// channel and the other way from an odd one, so that each channel of the pair gives back the other.
Position partnerSurroundPosition(int channel, int direction, int pattern, int x, int y);
// The partner's width, depth and offsets for a link pattern; the offsets turn like the position.
Shape partnerSurroundShape(int channel, int direction, int pattern, int width, int depth, int offsetX, int offsetY);

// Whether a bass-management amplifier setting may stay when preset pattern applies.
bool ampMayStay(int pattern, int amp);
// The bass-management preset of pattern (0-7; others do nothing) into the filter, attenuator and
// amplifier settings; with keepAmp an amplifier setting that may stay is kept.
void applyBassManagePattern(ElementArray elements, int pattern, uint32_t marks, bool keepAmp);
// With bass management on and a fixed preset (5-7) selected, the preset again, keeping the amplifier
// where it may stay. For factory reset and surround-monitor library recall.
void reapplyBassManagePattern(ElementArray elements, uint32_t marks);
// The dim count of the switches that dim the control room (talkback, slate, oscillator): a switch
// going on counts up and dims; going off counts down and releases the dim with the last one.
bool dimBackCount(ElementArray elements, int switchElement, int value, uint32_t marks);

// The AUX beyond those that the surround mode lets follow surround stop following (kPairFS of
// kAUXPair).
void endSurroundFollowBeyondMode(ElementArray elements, int mode, uint32_t marks);
// Makes each format's bus assignment (kSetupSurrBusAssign) a permutation of its roles again after a
// recall stored the roles as they came: in bus order, a bus keeps its role unless an earlier bus holds
// it already or the role lies beyond the format; such buses take the roles that no bus holds, lowest
// first. The result depends on the stored assignment alone; a permutation stays as it is.
void makeBusAssignmentsWhole(ElementArray elements, uint32_t marks);

// ---- Rules --------------------------------------------------------------------------------------

// kScenePanMode: a pan-linked AUX pair's mode is shared with every linked pair and the channel mode.
bool panModeRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kScenePanLink: a pair joining the link takes the channel mode and every input's channel pan.
bool panLinkRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSceneSurroundMode: the monitor matrix, the AUX that may follow surround, the monitor buses.
bool surroundModeRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputChannelPan: the pair moves by its pan mode; the selected channel's surround position and the
// linked AUX pans follow.
bool channelPanRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputAUXPan: refused for an AUX that is not a stereo pair or follows surround; a pan-linked pair's
// write goes to the channel pan instead.
bool auxPanRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputSurround: a surround-linked pair derives the partner from the channel.
bool inputSurroundRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSurrMonitor: monitor matrix, bass management, bus solo, SPL 85, speaker oscillator; a recall
// stores the SPL 85 reference level and snap as they come.
bool surroundMonitorRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSurrMoniBus: the monitor bus solo selection and the oscillator's bus switches.
bool monitorBusRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSurrMonitorPatch: the patch points a format does not have are refused.
bool monitorPatchRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupSurrBusAssign: each format's assignment stays a permutation (writes swap); a recall stores
// its roles as they come.
bool busAssignRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupMonitor: the control-room sources and dim.
bool monitorRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupOscSetting: the oscillator switch counts in the dim.
bool oscSettingRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace SurroundRules
