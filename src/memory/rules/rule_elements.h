#pragma once

// The elements and parameters that the change rules address: every element that carries a rule and
// the elements those rules read or write. Element numbers are the global numbers 0-414.
namespace RuleElements {

enum ElementNumber : int {
    kScenePairMode = 4,
    kSceneRecallSafeIn = 7,
    kSceneRecallSafeBus = 8,
    kSceneRecallSafeAUX = 9,
    kSceneRecallSafeEnable = 14,
    kScenePanMode = 16,
    kScenePanLink = 17,
    kSceneDelayMode = 18,
    kSceneSurroundMode = 19,
    kSceneInputGroup = 20,
    kSceneOutputGroup = 21,
    kInputPair = 23,
    kInputInsert = 24,
    kInputChannelOn = 25,
    kInputChannelPan = 26,
    kInputFader = 27,
    kInputAttenuator = 28,
    kInputGate = 29,
    kInputComp = 30,
    kInputEQ = 31,
    kInputDelay = 32,
    kInputRouting = 33,
    kInputAUX = 34,
    kInputAUXPan = 35,
    kInputSurround = 36,
    kInputGroup = 37,
    kBusPair = 38,
    kBusInsert = 39,
    kBusChannelOn = 40,
    kBusBalance = 41,
    kBusFader = 42,
    kBusAttenuator = 43,
    kBusComp = 44,
    kBusEQ = 45,
    kBusDelay = 46,
    kBusToMatrix = 47,
    kBusToStereo = 49,
    kBusOutGroup = 50,
    kAUXPair = 51,
    kAUXInsert = 52,
    kAUXChannelOn = 53,
    kAUXType = 54,
    kAUXBalance = 55,
    kAUXFader = 56,
    kAUXAttenuator = 57,
    kAUXComp = 58,
    kAUXEQ = 59,
    kAUXDelay = 60,
    kAUXToMatrix = 61,
    kAUXOutGroup = 63,
    kMatrixPair = 64,
    kMatrixInsert = 65,
    kMatrixChannelOn = 66,
    kMatrixBalance = 67,
    kMatrixFader = 68,
    kMatrixAttenuator = 69,
    kMatrixComp = 70,
    kMatrixEQ = 71,
    kMatrixDelay = 72,
    kMatrixOutGroup = 73,
    kStereoPair = 74,
    kStereoInsert = 75,
    kStereoChannelOn = 76,
    kStereoBalance = 77,
    kStereoFader = 78,
    kStereoAttenuator = 79,
    kStereoComp = 80,
    kStereoEQ = 81,
    kStereoDelay = 82,
    kStereoToMatrix = 83,
    kStereoOutGroup = 85,
    kGEQ = 86,
    kEffect = 87,
    kPlugin = 88,
    kTavor = 89,
    kRemote = 90,
    kInFaderGrpMaster = 91,
    kInMuteGrpMaster = 92,
    kOutFaderGrpMaster = 93,
    kOutMuteGrpMaster = 94,
    kAuxSendPrePoint = 95,
    kChannelInput = 105,
    kChannelInsertInput = 106,
    kEffectInput = 107,
    kInputChannelName = 108,
    kSlotOutput = 109,
    kOmniOutput = 110,
    kBusInsertInput = 111,
    kAUXInsertInput = 112,
    kStereoInsertInput = 114,
    kDirectOut = 115,
    kDigital2trOut = 116,
    kGEQInsertion = 118,
    kBusModuleName = 119,
    kAUXModuleName = 120,
    kMatrixModuleName = 121,
    kStereoOutModuleName = 122,
    kBusCascadeInput = 123,
    kAUXCascadeInput = 124,
    kStereoCascadeInput = 125,
    kSoloCascadeInput = 126,
    kStereoInChannelName = 127,
    kSetupPreference = 128,
    kSetupTavor = 134,
    kSetupRemoteFunc = 135,
    kSetupMachineControl = 140,
    kSetupMachineConfig = 144,
    kSetupPluginUDTPort = 147,
    kSetupPluginUDFKnob = 149,
    kSetupRemote = 150,
    kSetupRemoteFreeChAss = 154,
    kSetupPortNameAD = 155,
    kSetupPortNameSlotIn = 156,
    kSetupPortNameD2TrIn = 157,
    kSetupPortNameA2Tr = 158,
    kSetupPortNameSlotOut = 159,
    kSetupPortNameOmniOut = 160,
    kSetupPortNameD2TrOut = 161,
    kSetupDIOParam = 162,
    kSetupSolo = 172,
    kSetupSoloChOn = 173,
    kSetupSoloMasterOn = 174,
    kSetupSurrMonitor = 175,
    kSetupSurrMoniBus = 177,
    kSetupSurrMonitorPatch = 178,
    kSetupAutomixSetup = 184,
    kAutomixEdit = 194,
    kSetupNameAutoCopy = 203,
    kSetupToHostSerial = 204,
    kSetupMIDIRx = 205,
    kSetupMIDITx = 206,
    kSetupMIDIThruPort = 207,
    kSetupProToolsPort = 208,
    kSetupOstrelPort = 209,
    kSetupTimeReference = 210,
    kSetupSurrBusAssign = 219,
    kUserAssignableLayer = 222,
    kSetupMIDICasLink = 224,
    kGlobalRecallSafeIn = 227,
    kGlobalRecallSafeBus = 228,
    kGlobalRecallSafeAUX = 229,
    kGlobalRecallSafeEnable = 234,
    kGlobalInputFadeTime = 235,
    kGlobalBusFadeTime = 236,
    kGlobalAUXFadeTime = 237,
    kGlobalMatrixFadeTime = 238,
    kGlobalStereoFadeTime = 239,
    kSetupGroupSoloChOn = 246,
    kSetupGroupSoloMasterOn = 247,
    kBackupLCD = 256,
    kBackupLCDPage = 257,
    kBackupLCDCursorPos = 258,
    kBackupKeySelect = 264,
    kBackupMemoryEfLibrary = 272,
    kBackupMonitor = 276,
    kBackupOscSetting = 281,
    kBackupDIOSlot = 286,
    kBackupD2TrIn = 290,
    kBackupEffect = 300,
    kBackupSolo = 303,
    kOutPortTrimParam = 327,
    kOutPortTrimLevel = 328,
    kBackupDimmBack = 330,
    kAutomixInfo = 341,
    kInputChannelDSPOn = 345,
    kBusChannelDSPOn = 346,
    kAUXChannelDSPOn = 347,
    kMatrixChannelDSPOn = 348,
    kStereoChannelDSPOn = 349,
    kGlobalPasteIn = 350,
    kGlobalPasteBus = 351,
    kGlobalPasteAUX = 352,
    kGlobalPasteEnable = 364,
};

// Channel counts of the paired channel kinds.
constexpr int kInputCount = 96;
constexpr int kBusCount = 8;
constexpr int kAUXCount = 12;
constexpr int kMatrixCount = 8;
constexpr int kStereoCount = 2;

// Pair elements: kPair on every kind, kPairMS (inputs, mid/side) and kPairFS (AUX, follow surround).
constexpr int kPair = 0;
constexpr int kPairMS = 1;
constexpr int kPairFS = 1;

// Scene settings, each of one channel.
constexpr int kDelayMode = 0;    // kSceneDelayMode: paired delays linked
constexpr int kSurroundMode = 0; // kSceneSurroundMode
constexpr int kAUXTypeIndex = 0; // kAUXType: 1 = fixed level

// Channel strips.
constexpr int kChannelOn = 0;    // the channel-on and DSP-on elements
constexpr int kChannelPan = 0;   // kInputChannelPan
constexpr int kFader = 0;        // faders and fader-group masters
constexpr int kFadeTime = 1;
constexpr int kAtt = 0;          // attenuators
constexpr int kInDelayTime = 3;  // kInputDelay
constexpr int kOutDelayTime = 1; // output delays
constexpr int kBalance = 0;      // output balances
constexpr int kGateLink = 1;     // kInputGate
constexpr int kRoutingStereo = 0; // kInputRouting
constexpr int kAUXParamsPerSend = 3; // kInputAUX: on, pre, level per AUX
constexpr int kAUXSendOn = 0;
constexpr int kAUXSendPre = 1;
constexpr int kAUXSendLevel = 2;
constexpr int kMatrixSendParams = 16; // bus, AUX and stereo to matrix: on and level per matrix
constexpr int kBusToStereoLevel = 1;  // kBusToStereo: on, level follow; pan does not

// Dynamics (kInputComp and the output comp elements).
constexpr int kCompLocComp = 0;
constexpr int kCompLink = 2;
constexpr int kCompType = 3;
constexpr int kCompRatio = 6;
constexpr int kCompKnee = 8;
constexpr int kCompParams = 10;

// EQ (kInputEQ and the output EQ elements).
constexpr int kEQMode = 0;
constexpr int kEQLowQ = 1;
constexpr int kEQLowG = 3;
constexpr int kEQHPFOn = 4;
constexpr int kEQLowMidG = 7;
constexpr int kEQHiMidG = 10;
constexpr int kEQHiQ = 11;
constexpr int kEQHiG = 13;
constexpr int kEQLPFOn = 14;
constexpr int kEQParams = 16;

// Group membership (kInputGroup; kBusOutGroup, kAUXOutGroup, kMatrixOutGroup, kStereoOutGroup).
constexpr int kInGroupFader1 = 0;
constexpr int kInGroupMute1 = 8;
constexpr int kInGroupDynamics1 = 16;
constexpr int kInGroupEQ1 = 20;
constexpr int kInGroupLevel = 24;
constexpr int kInMasterFaderAsgn = 25;
constexpr int kInMasterMuteAsgn = 26;
constexpr int kBusGroupFader1 = 0;
constexpr int kBusGroupMute1 = 4;
constexpr int kBusGroupDynamics1 = 8;
constexpr int kBusGroupEQ1 = 12;
constexpr int kBusGroupLevel = 16;
constexpr int kOutMasterFaderAsgn = 17;
constexpr int kOutMasterMuteAsgn = 18;

// Group enables (kSceneInputGroup, kSceneOutputGroup).
constexpr int kInFaderGroup1 = 0;
constexpr int kInMuteGroup1 = 8;
constexpr int kInDynamicsGroup1 = 16;
constexpr int kInEQGroup1 = 20;
constexpr int kInFaderGrpMasterEnable = 25;
constexpr int kInMuteGrpMasterEnable = 26;
constexpr int kOutFaderGroup1 = 0;
constexpr int kOutMuteGroup1 = 4;
constexpr int kOutDynamicsGroup1 = 8;
constexpr int kOutEQGroup1 = 12;
constexpr int kOutFaderGrpMasterEnable = 17;
constexpr int kOutMuteGrpMasterEnable = 18;

// Masters and solo.
constexpr int kMasterMute = 0;        // kInMuteGrpMaster, kOutMuteGrpMaster
constexpr int kSoloChOn = 0;          // kSetupSoloChOn, kSetupGroupSoloChOn
constexpr int kSoloChTotalOn = 2;     // kSetupSoloChOn
constexpr int kSoloMasterOn = 0;      // kSetupSoloMasterOn, kSetupGroupSoloMasterOn
constexpr int kSoloMasterTotalOn = 2; // kSetupSoloMasterOn
constexpr int kSoloStatus = 5;        // kSetupSolo
constexpr int kSoloFaderRelease = 9;  // kSetupSolo
// kSetupSoloMasterOn holds the output solos: buses at 0-7, AUX at 8-19, matrices at 20-27.
constexpr int kSoloAUXOffset = 8;
constexpr int kSoloMatrixOffset = 20;
constexpr int kSoloStereoOffset = 28;

// kSetupPreference channel whose switch makes a pairing copy the stereo routing.
constexpr int kPairCopiesRouting = 53;

// ---- Solo ---------------------------------------------------------------------------------------

// kSetupSolo (one channel).
constexpr int kSoloSolo = 0;      // the solo function on
constexpr int kSoloSel = 1;       // exclusive solo
constexpr int kSoloDimmLevel = 3;
constexpr int kSoloAUXLink = 8;
constexpr int kSoloChSafe = 1;    // kSetupSoloChOn
constexpr int kSoloMasterOnBK = 1; // kSetupSoloMasterOn, kSetupGroupSoloMasterOn: the saved switch
// kBackupSolo (one channel).
constexpr int kSoloLocal = 0;
constexpr int kSoloGlobal = 1;
constexpr int kSoloInOutLocal = 2;
constexpr int kSoloInOutGlobal = 3;
constexpr int kSoloInOutGlobalBK = 4;
// kUserAssignableLayer: channel = layer, parameter = strip, value = the assigned channel code.
constexpr int kUserLayerCount = 4;
constexpr int kUserLayerStrips = 24;
constexpr int kOutputSoloCount = 28;   // kSetupSoloMasterOn: buses, AUX, matrices
constexpr int kInFaderMasterCount = 8;  // kSetupGroupSoloChOn
constexpr int kOutFaderMasterCount = 4; // kSetupGroupSoloMasterOn

// ---- Pan, surround and monitoring ---------------------------------------------------------------

constexpr int kPanPairCount = 6;     // AUX pairs 1-2 to 11-12: kScenePanMode 0-5, kScenePanLink, kInputAUXPan
constexpr int kPanModeChannel = 6;   // kScenePanMode
// kInputSurround.
constexpr int kSurroundDirection = 0;
constexpr int kSurroundLink = 1;
constexpr int kSurroundPattLink = 2;
constexpr int kSurroundLFE = 3;
constexpr int kSurroundDiv = 4;
constexpr int kSurroundX = 5;
constexpr int kSurroundY = 6;
constexpr int kSurroundWidth = 7;
constexpr int kSurroundDepth = 8;
constexpr int kSurroundOffsetX = 9;
constexpr int kSurroundOffsetY = 10;
constexpr int kSurroundDivLink = 11;
constexpr int kSurroundDivRear = 12;
// kBackupKeySelect (one channel).
constexpr int kKeySelectPanLink = 9;
constexpr int kKeySelectEffLink = 10;
constexpr int kKeySelectLayer = 23;
constexpr int kKeySelectSelCh = 24;
constexpr int kKeySelectSelMtrx1 = 29;
constexpr int kKeySelectSelStereo = 33;
constexpr int kKeySelectGrpFader = 43;
// kSetupSurrMonitor (one channel).
constexpr int kMonitorMatrix = 0;
constexpr int kBassManagePattern = 13;
constexpr int kBassManageOn = 14;
constexpr int kBassManageHPF = 15;
constexpr int kBassManageLPF1 = 16;
constexpr int kBassManageLPF2 = 17;
constexpr int kBassManageATT = 18;
constexpr int kBassManageAMP = 19;
constexpr int kMonitorBusSolo = 22;
constexpr int kSurrMonitorSPL85 = 24;
constexpr int kMonitorSurrSPL85Level = 25;
constexpr int kSpeakerOscOn = 26;
constexpr int kSpeakerOscRotOn = 27;
constexpr int kBassManageHPF2 = 46;
constexpr int kBassManageHPF3 = 47;
constexpr int kBassManageATT2 = 48;
constexpr int kSnapToSPL85 = 49;
// kSetupSurrMoniBus (8 monitor buses).
constexpr int kMonitorBusCount = 8;
constexpr int kMonitorBusOn = 2;
constexpr int kMonitorBusOnBK = 3;
constexpr int kSpeakerOscBus = 4;
// kSetupSurrBusAssign (8 buses): one permutation per surround format.
constexpr int kSurr31BusAssign = 0;
constexpr int kSurr51BusAssign = 1;
constexpr int kSurr61BusAssign = 2;
// kBackupMonitor (one channel).
constexpr int kMonitorStdStOut = 0;
constexpr int kMonitorStdCr = 1;
constexpr int kMonitorStdAUX11 = 2;
constexpr int kMonitorStdAUX12 = 3;
constexpr int kMonitorCrMoni = 8;
constexpr int kMonitorCrStereo = 9;
constexpr int kMonitorCrAssign1 = 10;
constexpr int kMonitorCrAssign2 = 11;
constexpr int kMonitorCrDim = 13;
constexpr int kMonitorSelSurr = 16;
constexpr int kMonitorTalkBack = 17;
constexpr int kMonitorSlate = 18;
constexpr int kMonitorSurrLevel = 19;
constexpr int kMonitorStdStOutBak = 24;
constexpr int kMonitorStdAUX11Bak = 25;
constexpr int kMonitorStdAUX12Bak = 26;
constexpr int kOscSettingOn = 0;  // kBackupOscSetting
constexpr int kDimmBack = 0;      // kBackupDimmBack: how many switches hold the dim
constexpr int kD2TrInStatus = 0;  // kBackupD2TrIn

// ---- Processing and patching --------------------------------------------------------------------

constexpr int kGateParams = 11;   // kInputGate
// kGEQ (six units).
constexpr int kGEQUnitCount = 6;
constexpr int kGEQOn = 0;
constexpr int kGEQLinkOn = 1;
constexpr int kGEQLinkType = 2;
constexpr int kGEQFlat = 3;
constexpr int kGEQGain1 = 4;
constexpr int kGEQGainCount = 31;
constexpr int kGEQLimitType = 35;
constexpr int kGEQLastShared = 38;  // kGEQNotch1Q: parameters 3-38 are shared by linked units
constexpr int kGEQReserved = 39;
// kEffect (eight units).
constexpr int kEffectType = 49;
constexpr int kEffectUtility = 53;
// kPlugin (eight units) and kSetupPluginUDFKnob (channel 4 x bank + knob).
constexpr int kPluginTarget = 3;
constexpr int kPluginBank = 4;
constexpr int kPluginKnobData1 = 5;
constexpr int kPluginKnobsPerBank = 4;
constexpr int kPluginKnobMin = 16;
constexpr int kPluginKnobMax = 17;
constexpr int kSlotCardID = 0;       // kBackupDIOSlot
constexpr int kRoutingDirect = 2;    // kInputRouting
constexpr int kDirectOutIndex = 0;   // kDirectOut
constexpr int kGEQInsert = 0;        // kGEQInsertion
constexpr int kSetupTavorPort = 0;   // kSetupTavor
constexpr int kTavorPort = 0;        // kTavor
// kBackupMemoryEfLibrary: the effect library keeps one undo state for all units.
constexpr int kMemEfLibUndoStatus = 3;
constexpr int kMemEfLibUndoKind = 4;
constexpr int kMemEfLibUndoNum = 5;
constexpr int kEffectMeterPos = 10;  // kBackupEffect
constexpr int kEffectUnitCount = 8;
constexpr int kOutPortTrimInit = 1;  // kOutPortTrimParam
constexpr int kOutPortLevel = 0;     // kOutPortTrimLevel

// kSetupPreference channel whose switch makes a direct-out assignment switch the direct routing.
constexpr int kDirectOutSwitchesRouting = 49;

// ---- Console setup, names and panel state -------------------------------------------------------

constexpr int kPreference = 0; // kSetupPreference
// kSetupNameAutoCopy.
constexpr int kNameInputAutoCopy = 0;
constexpr int kNameOutputAutoCopy = 1;
constexpr int kChNameInputAutoCopy = 2;
constexpr int kChNameOutputAutoCopy = 3;
// Name elements: four short characters, then sixteen long ones.
constexpr int kNameShortLength = 4;
constexpr int kNameLength = 20;
// kSetupMachineConfig.
constexpr int kMachineConfigType = 0;
constexpr int kMachineConfigPortTerminal = 5;
constexpr int kMachineConfigPortPortNum = 6;
// kSetupPluginUDTPort.
constexpr int kPluginPortTerminal = 0;
constexpr int kPluginPortPortNum = 1;
constexpr int kPluginPortTarget = 2;
// kSetupRemote (four remotes) and kRemote.
constexpr int kRemoteCount = 4;
constexpr int kSetupRemoteTarget = 0;
constexpr int kSetupRemoteBank = 1;
constexpr int kSetupRemoteOnLearn = 4;
constexpr int kSetupRemoteFdLearn = 5;
constexpr int kSetupRemoteEncLearn = 6;
constexpr int kSetupRemoteTerminal = 7;
constexpr int kSetupRemotePortNum = 8;
constexpr int kRemoteTarget = 72;
constexpr int kRemoteBank = 73;
// kSetupRemoteFreeChAss.
constexpr int kRemoteFreeChAssign1 = 0;
constexpr int kRemoteFreeChAssign2 = 1;
// kSetupTimeReference.
constexpr int kTimeReference = 0;
constexpr int kTimeRefSlotPortNum = 3;
constexpr int kTimeRefFrames = 4;
constexpr int kAutomixOffset = 4;  // kSetupAutomixSetup
constexpr int kEditCpToTime = 8;   // kAutomixEdit
// kSetupMachineControl: the In and Out locate times, hours, minutes, seconds, frames each.
constexpr int kMachineInTimeHour = 32;
constexpr int kMachineOutTimeHour = 36;
// LCD panel state.
constexpr int kLCDNo = 0;    // kBackupLCD
constexpr int kLCDPage = 0;  // kBackupLCDPage
constexpr int kLCDCp = 0;    // kBackupLCDCursorPos

} // namespace RuleElements
