#pragma once

// Global numbers of the elements that the memory itself treats specially (the element keys of
// element_keys.inc, numbered 0-414 across the four areas).
namespace Elements {

enum ElementNumber : int {
    kSceneTitle = 0,
    kNumModules = 3,
    kSceneInputGroup = 20,
    kSceneOutputGroup = 21,
    kInputPair = 23,
    kInputChannelOn = 25,
    kInputGroup = 37,
    kBusPair = 38,
    kBusChannelOn = 40,
    kBusOutGroup = 50,
    kAUXPair = 51,
    kAUXChannelOn = 53,
    kAUXOutGroup = 63,
    kMatrixPair = 64,
    kMatrixChannelOn = 66,
    kMatrixOutGroup = 73,
    kStereoPair = 74,
    kStereoChannelOn = 76,
    kStereoToMatrixPan = 84,
    kStereoOutGroup = 85,
    kGEQ = 86,
    kEffect = 87,
    kPlugin = 88,
    kTavor = 89,
    kRemote = 90,
    kSceneReserved = 103,
    kSceneCheckSum = 104,
    kInputChannelName = 108,
    kBusModuleName = 119,
    kStereoOutModuleName = 122,
    kStereoInChannelName = 127,
    kSetupPreference = 128,
    kSetupPortNameAD = 155,
    kSetupPortNameA2Tr = 158,
    kSetupPortNameSlotOut = 159,
    kSetupPortNameD2TrOut = 161,
    kSetupNameAutoCopy = 203,
    kBackupMemoryScene = 265,
    kBackupMemoryMonLibrary = 275,
    kAutomixInfo = 341,
    kTouchSenseSel = 368,
};

// Parameters of those elements that the memory reads or writes.
constexpr int kGEQFirstGain = 4;     // kGEQ: the 31 band gains are parameters 4-34
constexpr int kGEQLastGain = 34;
constexpr int kGEQLimitType = 35;    // kGEQ: the gain range in force for the channel
constexpr int kEffectType = 49;      // kEffect
constexpr int kPluginFirstKnobData = 5; // kPlugin: kPluginKnobData1-4 are parameters 5-8
constexpr int kPluginLastKnobData = 8;
constexpr int kRemoteTarget = 72;    // kRemote
constexpr int kMemSceneEditFlag = 2; // kBackupMemoryScene
constexpr int kAutomixSeqStatus = 0; // kAutomixInfo
constexpr int kTouchSenseSetting = 33; // kSetupPreference channel hidden while kTouchSenseSel is 1

} // namespace Elements
