#pragma once

// The elements and parameters of the parameter memory that the effect parameter model and the
// effect-unit rules read and write (global element numbers; a test checks them against the
// named-address registry).
namespace EffectElements {

// kEffect: one channel per effect unit (0-7).
constexpr int kEffect = 87;
constexpr int kEffectParam1 = 16;   // kEffectParam1-kEffectParam32 are parameters 16-47, by storage slot
constexpr int kEffectMix = 48;
constexpr int kEffectType = 49;
constexpr int kEffectBPM = 50;
constexpr int kEffectMode = 51;
constexpr int kEffectBypass = 52;
constexpr int kEffectUtility = 53;
constexpr int kEffectReserved = 54;

// kBackupEffect: one channel per effect unit.
constexpr int kBackupEffect = 300;
constexpr int kEffectMidiClkFlag = 0;
constexpr int kEffectPlayFlag = 2;
constexpr int kEffectRecFlag = 3;
constexpr int kEffectRecTimer = 4;
constexpr int kEffectPanTrig = 5;
constexpr int kEffectGRSelect = 6;
constexpr int kEffectTempoBasePrm1 = 11; // kEffectTempoBasePrm1-32 are parameters 11-42
constexpr int kEffectTempoBaseBPM = 43;
constexpr int kEffectFollowSurr = 44;

// kEffectAdditional: one channel per effect unit.
constexpr int kEffectAdditional = 365;
constexpr int kEffectAddParam1 = 0;
constexpr int kEffectAddParam2 = 1;
constexpr int kEffectAddParam3 = 2;

// Channel 0 of each.
constexpr int kBackupCurrentFs = 291;
constexpr int kCurrentFs = 0;
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectEffLink = 10;
constexpr int kSceneSurroundMode = 19;
constexpr int kSurroundMode = 0;
constexpr int kSetupTimeReference = 210;
constexpr int kTimeRefFrames = 4;

// kSetupSurrBusAssign: channel = bus.
constexpr int kSetupSurrBusAssign = 219;
constexpr int kSurr31BusAssign = 0;
constexpr int kSurr51BusAssign = 1;
constexpr int kSurr61BusAssign = 2;

constexpr int kUnitCount = 8;

} // namespace EffectElements
