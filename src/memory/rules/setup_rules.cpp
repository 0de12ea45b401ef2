/*
 * Change rules for the setup, name and panel-state elements, plus the locate-time arithmetic they
 * use. Each rule sees a pending change before it is stored. It may rewrite the change's value,
 * write dependent parameters through setOther, or store the change itself through writeAndMark; it
 * returns false where the change must not go through as given. Port settings are guarded by
 * portWriteAllowed, which admits a write only during a recall or when it carries both required
 * marks. The only mutable shared state is the secondary-copy lookup, installed by
 * setSecondarySceneCopiesLookup and read by preferenceRule on each change.
 */
#include "memory/rules/setup_rules.h"

#include "memory/base/mem_result.h"
#include "memory/rules/solo_rules.h"

#include <atomic>

using namespace RuleElements;
using ChangeRules::channelOf;
using ChangeRules::elementOf;
using ChangeRules::isRecalling;
using ChangeRules::paramOf;
using ChangeRules::setOther;
using ChangeRules::valueOf;
using ChangeRules::writeAndMark;

namespace SetupRules {
namespace {

// Atomic, so the lookup can be installed or removed on one thread while another runs the rules,
// without a data race.
std::atomic<SecondarySceneCopiesLookup> g_secondaryCopiesLookup{nullptr};

// Outside a recall, a port setting changes only with a write that carries mark kind 2 and the transmit mark.
constexpr uint32_t kPortWriteMarks = 0x004 | MarkMasks::kTransmit;
// The character code written into the part of a long name that the short name does not fill.
constexpr int kBlank = 32;

// kSetupPreference channels.
constexpr int kSecondarySceneCopies = 21;
constexpr int kCopyBufferDefault = 37;   // on exactly when none of 38-44 is
constexpr int kFirstCopyBufferChoice = 38;
constexpr int kLastCopyBufferChoice = 44;
constexpr int kMinimumFreePercent = 50;  // the secondary copies need half the scene store

// Remote targets that one remote at a time may have, and the target that puts fader-group masters on
// the user layers.
bool exclusiveRemoteTarget(int target)
{
    return target == 2 || target == 3 || target == 4 || target == 6;
}
constexpr int kTerminalTarget = 1;
constexpr int kUserLayerTarget = 5;

constexpr int kTimeReferenceOfAutomix = 2; // the automix offsets belong to this time reference
constexpr int kPluginCardID = 9;
constexpr int kFirstRemoteLayer = 5;       // kKeySelectLayer 5-8: the four remote layers
constexpr int kRemoteLCD = 8;
// Cursor positions above this are wrapped to 0 by lcdCursorRule.
constexpr int kLastCursorPosition = 31999;

constexpr int kTicksPerSecond = 600;
// 24 × 3600 × 600 = 51,840,000 ticks, well inside an int, so tick sums for one day cannot
// overflow.
constexpr int kTicksPerDay = 24 * 60 * 60 * kTicksPerSecond;
constexpr int kFieldsPerTime = 4;

// The auto-copy switch of each name element; -1 for an element that is not a name.
int autoCopySwitchOf(int element)
{
    switch (element) {
    case kSetupPortNameAD:
    case kSetupPortNameSlotIn:
    case kSetupPortNameD2TrIn:
    case kSetupPortNameA2Tr:
        return kNameInputAutoCopy;
    case kSetupPortNameSlotOut:
    case kSetupPortNameOmniOut:
    case kSetupPortNameD2TrOut:
        return kNameOutputAutoCopy;
    case kInputChannelName:
    case kStereoInChannelName:
        return kChNameInputAutoCopy;
    case kBusModuleName:
    case kAUXModuleName:
    case kMatrixModuleName:
    case kStereoOutModuleName:
        return kChNameOutputAutoCopy;
    default:
        return -1;
    }
}

// Short-circuit: when the marks are refused, nothing is written and the change is rejected with
// false.
bool guardedPortWrite(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return portWriteAllowed(elements, marks) && writeAndMark(elements, change, marks);
}

int slotCardID(ElementArray elements, int slot)
{
    // A channel beyond the slot element's channels reads as card 0, so it never counts as the
    // plug-in card.
    return slot < elements[kBackupDIOSlot]->channelCount() ? valueOf(elements, kBackupDIOSlot, slot, kSlotCardID) : 0;
}

int remoteTarget(ElementArray elements, int remote)
{
    return valueOf(elements, kSetupRemote, remote, kSetupRemoteTarget);
}

TimeCode storedTime(ElementArray elements, int firstParam)
{
    // The four fields of a locate time are consecutive parameters on channel 0, starting at hours.
    return {valueOf(elements, kSetupMachineControl, 0, firstParam),
            valueOf(elements, kSetupMachineControl, 0, firstParam + 1),
            valueOf(elements, kSetupMachineControl, 0, firstParam + 2),
            valueOf(elements, kSetupMachineControl, 0, firstParam + 3)};
}

// The four fields of a locate time, each with every mark kind.
void writeTime(ElementArray elements, int firstParam, int ticks, int frameSetting)
{
    // Going through ticks normalises the fields. At 30 fps, 35 frames become one more second and 5
    // frames.
    const TimeCode time = fromTicks(ticks, frameSetting);
    const int fields[kFieldsPerTime] = {time.hours, time.minutes, time.seconds, time.frames};
    for (int field = 0; field < kFieldsPerTime; ++field) {
        setOther(elements, kSetupMachineControl, 0, firstParam + field, fields[field], MarkMasks::kAll);
    }
}

} // namespace

void setSecondarySceneCopiesLookup(SecondarySceneCopiesLookup lookup)
{
    g_secondaryCopiesLookup.store(lookup);
}

bool portWriteAllowed(ElementArray elements, uint32_t marks)
{
    // During a recall, any marks pass. Otherwise both bits of kPortWriteMarks must be present;
    // either one alone is refused.
    return isRecalling(elements) || (marks & kPortWriteMarks) == kPortWriteMarks;
}

int ticksPerFrame(int frameSetting)
{
    // Setting 4 gives 25 fps with 24 ticks per frame, setting 5 gives 24 fps with 25 ticks, and
    // every other setting gives 30 fps with 20 ticks. In each case, ticks per frame × fps = 600.
    switch (frameSetting) {
    case 4: return 24;
    case 5: return 25;
    default: return 20;
    }
}

int framesPerSecond(int frameSetting)
{
    switch (frameSetting) {
    case 4: return 25;
    case 5: return 24;
    default: return 30;
    }
}

int toTicks(const TimeCode& time, int frameSetting)
{
    // Example at setting 0: 01:00:00:10 → 3600 × 600 + 10 × 20 = 2,160,200 ticks. Frames are not
    // limited to the rate.
    return ((time.hours * 60 + time.minutes) * 60 + time.seconds) * kTicksPerSecond
        + time.frames * ticksPerFrame(frameSetting);
}

TimeCode fromTicks(int ticks, int frameSetting)
{
    // Hours are not wrapped at 24. Frames are the leftover ticks scaled to the rate. For example,
    // 700 ticks at 30 fps → 00:00:01:05, since 100 × 30 / 600 = 5.
    return {ticks / (kTicksPerSecond * 60 * 60), ticks / (kTicksPerSecond * 60) % 60, ticks / kTicksPerSecond % 60,
            ticks % kTicksPerSecond * framesPerSecond(frameSetting) / kTicksPerSecond};
}

uint32_t packTimeCode(const TimeCode& time)
{
    // Each field is masked to 8 bits, so a value above 255 keeps only its low byte.
    return (static_cast<uint32_t>(time.hours & 0xFF) << 24) | (static_cast<uint32_t>(time.minutes & 0xFF) << 16)
        | (static_cast<uint32_t>(time.seconds & 0xFF) << 8) | static_cast<uint32_t>(time.frames & 0xFF);
}

TimeCode unpackTimeCode(uint32_t packed)
{
    return {static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
            static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF)};
}

// ---- Rules --------------------------------------------------------------------------------------

bool nameRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const int param = paramOf(change);
    const int autoCopy = autoCopySwitchOf(element);
    // Passes the change through untouched for parameters past the short-name copy area, for
    // elements that are not names, during a recall, or while the element's switch in
    // kSetupNameAutoCopy is not 1.
    if (param >= 2 * kNameShortLength || autoCopy < 0 || isRecalling(elements)
        || valueOf(elements, kSetupNameAutoCopy, 0, autoCopy) != 1) {
        return true;
    }
    const int channel = channelOf(change);
    if (param < kNameShortLength) {
        // The short name becomes the start of the long name; the rest of the long name is blank.
        for (int i = 0; i < kNameShortLength; ++i) {
            // The written character is not stored yet, so its position takes change.value instead
            // of the stored value.
            const int character = i == param ? change.value : valueOf(elements, element, channel, i);
            setOther(elements, element, channel, kNameShortLength + i, character, marks);
        }
        // Every character of the long name after the copied area becomes blank.
        for (int i = 2 * kNameShortLength; i < kNameLength; ++i) {
            setOther(elements, element, channel, i, kBlank, marks);
        }
    } else {
        // A write into the copied part of the long name sends those characters back to the short
        // name, position by position.
        for (int i = 0; i < kNameShortLength; ++i) {
            const int longIndex = kNameShortLength + i;
            const int character = longIndex == param ? change.value : valueOf(elements, element, channel, longIndex);
            setOther(elements, element, channel, i, character, marks);
        }
    }
    return true;
}

bool preferenceRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    // Loaded once, so the whole change uses the same scene memory, even if the lookup is replaced
    // meanwhile.
    const SecondarySceneCopiesLookup lookup = g_secondaryCopiesLookup.load();
    ISecondarySceneCopies* copies = lookup != nullptr ? lookup(elements) : nullptr;
    if (change.value != 0) {
        // Turning the default on turns every choice 38-44 off.
        if (channel == kCopyBufferDefault) {
            for (int choice = kFirstCopyBufferChoice; choice <= kLastCopyBufferChoice; ++choice) {
                setOther(elements, kSetupPreference, choice, kPreference, 0, marks);
            }
        } else if (channel >= kFirstCopyBufferChoice && channel <= kLastCopyBufferChoice) {
            setOther(elements, kSetupPreference, kCopyBufferDefault, kPreference, 0, marks);
        } else if (channel == kSecondarySceneCopies) {
            // Without room for a second copy of every scene the switch stays off.
            if (copies == nullptr || copies->freePercent() < kMinimumFreePercent) {
                // The write is not refused. It goes on with value 0, so the switch is stored as
                // off.
                change.value = 0;
            } else {
                // Only reached when a scene memory is found and at least half of its store is
                // free. The copy is requested with overwrite false.
                copies->copyAllScenes(false);
            }
        }
        return true;
    }
    // Turning the default off directly is refused.
    if (channel == kCopyBufferDefault) {
        return false; // it goes off only when another choice goes on
    }
    bool otherChoice = false;
    // The channel being switched off is left out, since its stored value is still the old one.
    for (int choice = kFirstCopyBufferChoice; choice <= kLastCopyBufferChoice; ++choice) {
        otherChoice |= choice != channel && valueOf(elements, kSetupPreference, choice, kPreference) == 1;
    }
    // With no choice left on, the default comes back on, so the group 37-44 is never left empty.
    if (!otherChoice) {
        setOther(elements, kSetupPreference, kCopyBufferDefault, kPreference, 1, marks);
    }
    if (channel == kSecondarySceneCopies && copies != nullptr) {
        // Turning the secondary-copy switch off drops the existing copies when a scene memory is
        // found.
        copies->clearSecondaryCopies();
    }
    return true;
}

bool markedSettingRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return writeAndMark(elements, change, marks);
}

bool machineConfigRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    switch (paramOf(change)) {
    case kMachineConfigType:
        // Types 0 and 2 reset the port terminal to 0. The type write itself is not port-guarded.
        if (change.value == 0 || change.value == 2) {
            setOther(elements, kSetupMachineConfig, channelOf(change), kMachineConfigPortTerminal, 0, marks);
        }
        return writeAndMark(elements, change, marks);
    case kMachineConfigPortTerminal:
    case kMachineConfigPortPortNum:
        return guardedPortWrite(elements, change, marks);
    default:
        return true;
    }
}

bool pluginPortRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    switch (paramOf(change)) {
    case kPluginPortTerminal:
    case kPluginPortPortNum:
        return guardedPortWrite(elements, change, marks);
    case kPluginPortTarget:
        // The plug-in port's channel is used as the slot index. A slot holding card 9 forces
        // target 1, whatever was written.
        if (slotCardID(elements, channelOf(change)) == kPluginCardID) {
            change.value = 1;
        }
        // This test sees the possibly forced value, so a forced target also resets the terminal.
        if (change.value == 0 || change.value == 1) {
            setOther(elements, kSetupPluginUDTPort, channelOf(change), kPluginPortTerminal, 0, marks);
        }
        return writeAndMark(elements, change, marks);
    default:
        return true;
    }
}

bool midiPortRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Terminal and port number lead every MIDI port element; the MIDI channel or ID follows them.
    return paramOf(change) >= 2 || guardedPortWrite(elements, change, marks);
}

bool timeReferenceRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    // Frames and parameters past kTimeRefSlotPortNum are outside the port guard. Every other
    // time-reference parameter needs the port marks.
    if (param == kTimeRefFrames || param > kTimeRefSlotPortNum) {
        return true;
    }
    if (!portWriteAllowed(elements, marks)) {
        return false;
    }
    if (param == kTimeReference && !isRecalling(elements)) {
        const bool wasAutomixReference = valueOf(elements, kSetupTimeReference, 0, kTimeReference) == kTimeReferenceOfAutomix;
        // The automix offset and edit copy-to-time are zeroed only on a move into or out of
        // reference 2. For example, 0→2 or 2→1 zero them, but 2→2 or 0→1 do not.
        if (wasAutomixReference != (change.value == kTimeReferenceOfAutomix)) {
            setOther(elements, kSetupAutomixSetup, 0, kAutomixOffset, 0, marks);
            setOther(elements, kAutomixEdit, 0, kEditCpToTime, 0, marks);
        }
    }
    return writeAndMark(elements, change, marks);
}

bool remoteRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int remote = channelOf(change);
    const int remotes = elements[kSetupRemote]->channelCount();
    const int value = change.value;
    switch (paramOf(change)) {
    case kSetupRemoteTarget: {
        // Read before any write, so the checks below see the target this remote is leaving.
        const int present = remoteTarget(elements, remote);
        if (present == kTerminalTarget) {
            setOther(elements, kSetupRemote, remote, kSetupRemoteTerminal, 0, marks);
        }
        bool otherOnUserLayers = false;
        for (int other = 0; other < remotes; ++other) {
            if (other == remote) {
                continue;
            }
            // When the new target is exclusive, every other remote holding an exclusive target
            // drops to 0. For example, remote 0 taking 3 while remote 1 holds 6 sets remote 1 to
            // 0.
            if (exclusiveRemoteTarget(value) && exclusiveRemoteTarget(remoteTarget(elements, other))) {
                setOther(elements, kSetupRemote, other, kSetupRemoteTarget, 0, marks);
            }
            // Read after the possible reset; a reset never touches target 5, since 5 is not
            // exclusive.
            otherOnUserLayers |= remoteTarget(elements, other) == kUserLayerTarget;
        }
        // Only the last remote leaving the user-layer target releases the solos, across every
        // layer and strip of kUserAssignableLayer.
        if (present == kUserLayerTarget && !otherOnUserLayers) {
            // The user layers lose their remote: every master they held gives up its solo.
            const CElement& userLayer = *elements[kUserAssignableLayer];
            for (int layer = 0; layer < userLayer.channelCount(); ++layer) {
                for (int strip = 0; strip < userLayer.paramCount(); ++strip) {
                    SoloRules::releaseAssignedMasterSolo(elements, layer, strip, marks, false);
                }
            }
        }
        // The target is mirrored into kRemote before the setup value is stored.
        setOther(elements, kRemote, remote, kRemoteTarget, value, marks);
        return writeAndMark(elements, change, marks);
    }
    case kSetupRemoteBank:
        // The bank is mirrored; the setup change itself goes through with true.
        setOther(elements, kRemote, remote, kRemoteBank, value, marks);
        return true;
    case kSetupRemoteOnLearn:
    case kSetupRemoteFdLearn:
    case kSetupRemoteEncLearn:
        // Learn switches are exclusive: turning one on turns the other two off, while turning one
        // off touches nothing else.
        if (value == 1) {
            for (const int learn : {kSetupRemoteOnLearn, kSetupRemoteFdLearn, kSetupRemoteEncLearn}) {
                if (learn != paramOf(change)) {
                    setOther(elements, kSetupRemote, remote, learn, 0, marks);
                }
            }
        }
        return true;
    case kSetupRemoteTerminal:
    case kSetupRemotePortNum:
        return guardedPortWrite(elements, change, marks);
    default:
        return true;
    }
}

bool remoteFreeChannelRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    switch (paramOf(change)) {
    case kRemoteFreeChAssign1:
        // Any write to assignment 1, whatever its value, clears all four control-room sources.
        for (const int source : {kMonitorCrMoni, kMonitorCrStereo, kMonitorCrAssign1, kMonitorCrAssign2}) {
            setOther(elements, kBackupMonitor, 0, source, 0, marks);
        }
        return true;
    case kRemoteFreeChAssign2:
        setOther(elements, kBackupMonitor, 0, kMonitorSelSurr, 0, marks);
        return true;
    default:
        return true;
    }
}

bool machineControlRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    const bool inTime = param >= kMachineInTimeHour && param < kMachineInTimeHour + kFieldsPerTime;
    const bool outTime = param >= kMachineOutTimeHour && param < kMachineOutTimeHour + kFieldsPerTime;
    if (!inTime && !outTime) {
        return true;
    }
    if (isRecalling(elements)) {
        // A recall brings the times one field at a time: clamping against the other, still stale,
        // fields would corrupt them. Stored as given, with the recall's marks.
        return writeAndMark(elements, change, marks);
    }
    const int frameSetting = valueOf(elements, kSetupTimeReference, 0, kTimeRefFrames);
    const int frame = ticksPerFrame(frameSetting);
    const int firstParam = inTime ? kMachineInTimeHour : kMachineOutTimeHour;
    // The written field in place of the stored one; a frame beyond the rate carries into the seconds.
    uint32_t packed = packTimeCode(storedTime(elements, firstParam));
    // Fields are packed hours-first, so for example the seconds field (offset 2) sits at shift 8.
    const int shift = 8 * (kFieldsPerTime - 1 - (param - firstParam));
    // Only the low byte of the written value is used, matching the packing.
    packed = (packed & ~(0xFFu << shift)) | (static_cast<uint32_t>(change.value & 0xFF) << shift);
    int ticks = toTicks(unpackTimeCode(packed), frameSetting);

    if (inTime) {
        const int outTicks = toTicks(storedTime(elements, kMachineOutTimeHour), frameSetting);
        // In is kept at least two frames before the end of the day, so an Out one frame later
        // still fits.
        if (ticks >= kTicksPerDay - frame) {
            ticks = kTicksPerDay - 2 * frame;
        }
        // Example at 30 fps (20 ticks per frame): Out at 6000 ticks and In written as 12 seconds
        // (7200). Out moves to 7220, which is 00:00:12:01, one frame after In.
        if (ticks >= outTicks) {
            writeTime(elements, kMachineOutTimeHour, ticks + frame, frameSetting);
        }
        writeTime(elements, kMachineInTimeHour, ticks, frameSetting);
    } else {
        const int inTicks = toTicks(storedTime(elements, kMachineInTimeHour), frameSetting);
        // Out never sits at or before zero; the smallest Out is one frame.
        if (ticks <= 0) {
            ticks = frame;
        } else if (ticks > kTicksPerDay - frame) {
            ticks = kTicksPerDay - frame; // a carried frame must not run past the last frame of the day
        }
        // An Out at or before In pulls In one frame earlier. For an Out of one frame, In becomes
        // 0.
        if (ticks <= inTicks) {
            writeTime(elements, kMachineInTimeHour, ticks - frame, frameSetting);
        }
        writeTime(elements, kMachineOutTimeHour, ticks, frameSetting);
    }
    return false; // the rule wrote the times itself
}

bool lcdRule(ElementArray elements, ParamChange& change, uint32_t)
{
    const int element = elementOf(change);
    // Only the screen number of kBackupLCD and the page of kBackupLCDPage are restricted; other
    // parameters pass.
    if ((element == kBackupLCD && paramOf(change) != kLCDNo) || (element == kBackupLCDPage && paramOf(change) != kLCDPage)) {
        return true;
    }
    const int layer = valueOf(elements, kBackupKeySelect, 0, kKeySelectLayer);
    const int remote = layer - kFirstRemoteLayer;
    // Layers 5-8 map to remotes 0-3. For example, layer 6 → remote 1, and the write is refused
    // while that remote holds an exclusive target.
    return remote < 0 || remote >= elements[kSetupRemote]->channelCount()
        || !exclusiveRemoteTarget(remoteTarget(elements, remote));
}

bool lcdCursorRule(ElementArray, ParamChange& change, uint32_t)
{
    // Only values above the last position wrap to 0; others pass unchanged.
    if (paramOf(change) == kLCDCp && change.value > kLastCursorPosition) {
        change.value = 0;
    }
    return true;
}

bool keySelectRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int value = change.value;
    switch (paramOf(change)) {
    case kKeySelectPanLink:
        // Pan link is refused in either direction while the effect link is on.
        if (valueOf(elements, kBackupKeySelect, 0, kKeySelectEffLink) == 1) {
            return false;
        }
        if (value == 1) {
            if (valueOf(elements, kSceneSurroundMode, 0, kSurroundMode) == 0) {
                return false; // no surround panner to link
            }
            // The surround panner follows the channel pan: the pans of a pair stop moving together.
            if (valueOf(elements, kScenePanMode, 0, kPanModeChannel) != 0) {
                setOther(elements, kScenePanMode, 0, kPanModeChannel, 0, marks);
            }
            for (int panPair = 0; panPair < kPanPairCount; ++panPair) {
                if (valueOf(elements, kScenePanLink, 0, panPair) != 0) {
                    setOther(elements, kScenePanMode, 0, panPair, 0, marks);
                }
            }
        }
        return true;
    case kKeySelectEffLink:
        if (value == 1) {
            // Effect link on forces pan link off, keeping the two links from both being on.
            setOther(elements, kBackupKeySelect, 0, kKeySelectPanLink, 0, marks);
        }
        return true;
    case kKeySelectLayer: {
        if (value >= kFirstRemoteLayer) {
            // A remote layer moves the LCD to screen 8, with the page set to the remote's index.
            // For example, layer 7 → page 2.
            setOther(elements, kBackupLCD, 0, kLCDNo, kRemoteLCD, marks);
            setOther(elements, kBackupLCDPage, kRemoteLCD, kLCDPage, value - kFirstRemoteLayer, marks);
        }
        CElement& remotes = *elements[kSetupRemote];
        for (int remote = 0; remote < remotes.channelCount(); ++remote) {
            // Every remote target gets the observer mark without its value changing.
            remotes.markValue(remote, kSetupRemoteTarget, MarkMasks::kObserver);
        }
        return true;
    }
    case kKeySelectSelCh:
        if (value >= 116 && value <= 123) {
            // Channels 116-123 select one of four matrix switches, two codes each. The odd code
            // turns it on: 119 → kKeySelectSelMtrx1 + 1 := 1, while 118 → the same switch := 0.
            setOther(elements, kBackupKeySelect, 0, kKeySelectSelMtrx1 + (value - 116) / 2, value & 1, marks);
        } else if (value == 124 || value == 125) {
            setOther(elements, kBackupKeySelect, 0, kKeySelectSelStereo, value & 1, marks);
        }
        // Every channel selection clears the group-fader selection, including codes outside
        // 116-125.
        setOther(elements, kBackupKeySelect, 0, kKeySelectGrpFader, 0, marks);
        return true;
    default:
        return true;
    }
}

} // namespace SetupRules
