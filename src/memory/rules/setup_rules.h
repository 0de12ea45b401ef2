#pragma once

#include "memory/rules/change_rules.h"

#include <cstdint>

// Console setup, names and panel state: the automatic short-to-long name copy, the preference switches,
// the external-port settings (guarded by the marks of the write), the remote layers, the machine-control locate times, the LCD and key-select panel state and the remote
// free-channel assignment.
namespace SetupRules {

// What the secondary-copy preference needs of the scene memory: how much of the scene store is free,
// and copying every scene to, or dropping, its secondary copy.
class ISecondarySceneCopies {
public:
    virtual ~ISecondarySceneCopies() = default;
    virtual int freePercent() const = 0;
    virtual void copyAllScenes(bool overwrite) = 0;
    virtual void clearSecondaryCopies() = 0;
};

// Finds the scene memory of a memory from its elements (library 0); nullptr when it has none.
using SecondarySceneCopiesLookup = ISecondarySceneCopies* (*)(ElementArray elements);
// Installed once by the scene memory's owner; nullptr removes it. Without a lookup a memory has no
// scene store, so the secondary copies cannot be switched on.
void setSecondarySceneCopiesLookup(SecondarySceneCopiesLookup lookup);

// Whether a write may change a port setting: during a recall, or when it carries both mark kind 2 and
// the transmit mark.
bool portWriteAllowed(ElementArray elements, uint32_t marks);

// A machine-control time code: hours, minutes, seconds, frames.
struct TimeCode {
    int hours;
    int minutes;
    int seconds;
    int frames;
};
// Ticks of 1/600 second per frame and frames per second for a kTimeRefFrames setting (0-5; others as 0).
int ticksPerFrame(int frameSetting);
int framesPerSecond(int frameSetting);
// A time code in ticks; a frame number beyond the rate counts on into the next seconds.
int toTicks(const TimeCode& time, int frameSetting);
TimeCode fromTicks(int ticks, int frameSetting);
// Packed: hours in bits 24-31, minutes 16-23, seconds 8-15, frames 0-7.
uint32_t packTimeCode(const TimeCode& time);
TimeCode unpackTimeCode(uint32_t packed);

// ---- Rules --------------------------------------------------------------------------------------

// The channel, module and port name elements: the short name and the first four long characters copy
// each other while the element's auto-copy switch is on.
bool nameRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupPreference: the exclusive group 37-44 and the secondary scene copies (21).
bool preferenceRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupRemoteFunc, kSetupToHostSerial: stored with the write's marks.
bool markedSettingRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupMachineConfig, kSetupPluginUDTPort, the MIDI port elements and kSetupTimeReference.
bool machineConfigRule(ElementArray elements, ParamChange& change, uint32_t marks);
bool pluginPortRule(ElementArray elements, ParamChange& change, uint32_t marks);
bool midiPortRule(ElementArray elements, ParamChange& change, uint32_t marks);
bool timeReferenceRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupRemote: targets, banks, learn switches, ports.
bool remoteRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupRemoteFreeChAss: a free-channel assignment takes over control-room sources.
bool remoteFreeChannelRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSetupMachineControl: the In and Out locate times keep In before Out; a recall stores them as given.
bool machineControlRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupLCD, kBackupLCDPage: the LCD stays on a remote layer's screen while that layer is selected.
bool lcdRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupLCDCursorPos: a position beyond the last one starts again at 0.
bool lcdCursorRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBackupKeySelect: pan and effect links, the selected layer and channel.
bool keySelectRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace SetupRules
