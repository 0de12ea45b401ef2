/*
 * Carries out the solo rules: each rule function takes a ParamChange, may refuse it by returning
 * false, and writes follow-on values through setOther or setAndMark. The kSoloKinds table
 * describes the five solo kinds, and soloSwitch drives every solo switch through it. It checks
 * that the solo function is on, hands over from the kind in use through switchSoloKind, then
 * applies the kind's apply function to the channel and to its pair partner. The backup solo
 * element holds the shared state: kSoloInOutLocal is the kind in use and kSoloLocal whether a solo
 * is active; soloSwitch, soloStateRule, clearAllSolos and releaseAssignedMasterSolo all read and
 * write it. Output solos are copied into kSoloMasterOnBK before the input side takes over, and can
 * be applied again when an output kind returns.
 */
#include "memory/rules/solo_rules.h"

#include "memory/base/mem_result.h"
#include "memory/rules/group_rules.h"

#include <iterator>

using namespace RuleElements;
using ChangeRules::channelOf;
using ChangeRules::followPartner;
using ChangeRules::isRecalling;
using ChangeRules::paramOf;
using ChangeRules::partnerOf;
using ChangeRules::setAndMark;
using ChangeRules::setOther;
using ChangeRules::valueOf;

namespace SoloRules {
namespace {

// The solo state written on behalf of the solo kinds carries every mark kind but kind 6.
constexpr uint32_t kSoloStateMarks = MarkMasks::kAll & ~0x040u;
// A change of the global solo kind between channels and masters of the same side does not mark the
// kind's group.
constexpr uint32_t kGroupMark = MarkMasks::kGroup;

constexpr int kFirstInputMasterCode = 125;  // user-layer codes 125-132: input fader-group masters 1-8
constexpr int kFirstOutputMasterCode = 133; // 133-136: output fader-group masters 1-4
constexpr int kLastUserLayerCode = 136;

int channelCountOf(ElementArray elements, int element)
{
    // Indexes the element array with no range check, so callers must keep the -1 element of the
    // no-solo row away from here; clearSolosOf and anyOwnSoloOn test for it, and the other callers
    // only pass output kinds or element constants.
    return elements[static_cast<size_t>(element)]->channelCount();
}

// Own switch, then (when that changed it) the total solo.
void applyOwnAndTotal(ElementArray elements, int element, int channel, int value, uint32_t marks)
{
    // When setOther does not report kMemOk for the own switch, the total is left as it is.
    if (setOther(elements, element, channel, kSoloChOn, value, marks) == kMemOk) {
        setOther(elements, element, channel, kSoloChTotalOn, value, marks);
    }
}

void applyInputSolo(ElementArray elements, int channel, int value, uint32_t marks)
{
    applyOwnAndTotal(elements, kSetupSoloChOn, channel, value, marks);
}

void applyOutputSolo(ElementArray elements, int channel, int value, uint32_t marks)
{
    applyOwnAndTotal(elements, kSetupSoloMasterOn, channel, value, marks);
}

// Applying through the no-solo row writes nothing.
void applyNoSolo(ElementArray, int, int, uint32_t) {}

// A master's switch; its assigned channels' totals follow (only those the solo elements hold).
void applyInputMasterSolo(ElementArray elements, int master, int value, uint32_t marks)
{
    // The master index is passed as the channel of the group master element.
    GroupRules::soloMasterChanged(elements, GroupRules::inputSoloMaster(), master, value, marks);
}

void applyOutputMasterSolo(ElementArray elements, int master, int value, uint32_t marks)
{
    GroupRules::soloMasterChanged(elements, GroupRules::outputSoloMaster(), master, value, marks);
}

// Rows are indexed by SoloKindNumber, so their order must stay kInputSolo 0 through
// kOutputMasterSolo 4; soloKindOf returns kSoloKinds[kind] directly. Columns are the solo element,
// own parameter, total parameter, kind number, input side, output side and apply function.
constexpr SoloKind kSoloKinds[] = {
    {kSetupSoloChOn, kSoloChOn, kSoloChTotalOn, kInputSolo, true, false, applyInputSolo},
    {kSetupSoloMasterOn, kSoloMasterOn, kSoloMasterTotalOn, kOutputSolo, false, true, applyOutputSolo},
    {-1, -1, -1, kNoSolo, false, false, applyNoSolo},
    {kSetupGroupSoloChOn, kSoloChOn, -1, kInputMasterSolo, true, false, applyInputMasterSolo},
    {kSetupGroupSoloMasterOn, kSoloMasterOn, -1, kOutputMasterSolo, false, true, applyOutputMasterSolo},
};

bool anyOwnSoloOn(ElementArray elements, const SoloKind& kind)
{
    // A row with no solo element counts as having no solo on.
    return kind.soloElement >= 0 && !allSolosOff(elements, kind.soloElement, kind.ownParam);
}

bool savedOutputSoloOn(ElementArray elements)
{
    // Checks both saved sets, output channels and output masters; a 1 in either counts.
    return !allSolosOff(elements, kSetupSoloMasterOn, kSoloMasterOnBK)
        || !allSolosOff(elements, kSetupGroupSoloMasterOn, kSoloMasterOnBK);
}

// The solo switch of one kind (the own-switch parameter of its solo element).
bool soloSwitch(ElementArray elements, ParamChange& change, uint32_t marks, const SoloKind& kind)
{
    // With the solo function off (kSoloSolo 0), switching on and switching off are both refused.
    if (valueOf(elements, kSetupSolo, 0, kSoloSolo) == 0) {
        return false;
    }
    const int channel = channelOf(change);
    // Pairing is read before any write, so on and off both reach the partner the channel is paired
    // with now.
    const bool paired = soloPaired(elements, kind, channel);
    if (change.value != 0) {
        const int inUse = valueOf(elements, kBackupSolo, 0, kSoloInOutLocal);
        // The kind is already in use. In exclusive selection (kSoloSel 1) every solo of the kind
        // is cleared first, so that the new one stays alone, except while elements[0] reports
        // pairing.
        if (inUse == kind.kind) {
            if (valueOf(elements, kSetupSolo, 0, kSoloSel) == 1 && !elements[0]->isPairing()) {
                clearSolosOf(elements, kind, marks);
            }
        } else {
            // Another kind, or none, was in use. Example: input solo in use and an output switch
            // pressed. switchSoloKind(input, output) clears the input solos, does not restore
            // because the old kind was not the no-solo kind, and wipes the saved output switches.
            // The state then records the new kind as active.
            switchSoloKind(elements, soloKindOf(inUse), kind, marks, false);
            setOther(elements, kBackupSolo, 0, kSoloInOutLocal, kind.kind, marks);
            setOther(elements, kBackupSolo, 0, kSoloLocal, 1, marks);
        }
        // The channel is switched with 1 rather than change.value, so any nonzero value is applied
        // as 1.
        kind.apply(elements, channel, 1, marks);
        if (paired) {
            kind.apply(elements, partnerOf(channel), 1, marks);
        }
        return true;
    }

    kind.apply(elements, channel, 0, marks);
    if (paired) {
        kind.apply(elements, partnerOf(channel), 0, marks);
    }
    // Once the last solo of the kind is off, an output kind also forgets its saved switches, and
    // the kind in use returns to none.
    if (!anyOwnSoloOn(elements, kind)) {
        if (kind.outputSide) {
            clearSavedSolos(elements, kind, marks);
        }
        setOther(elements, kBackupSolo, 0, kSoloInOutLocal, kNoSolo, marks);
        // Saved output solos keep the solo active while the input side has none left.
        const int active = !kind.outputSide && savedOutputSoloOn(elements) ? 1 : 0;
        setOther(elements, kBackupSolo, 0, kSoloLocal, active, marks);
    }
    return true;
}

bool isPairedAt(ElementArray elements, int pairElement, int channel)
{
    // A negative channel, or one past the pair element's count, counts as unpaired and never
    // reaches isPaired.
    return channel >= 0 && channel < channelCountOf(elements, pairElement)
        && ChangeRules::isPaired(elements, pairElement, channel);
}

// A user-layer strip's code as a master solo: the kind row and the master index, or no row.
struct MasterCode {
    const SoloKind* kind = nullptr;
    int master = 0;
};

MasterCode masterOfCode(int code)
{
    // Example: code 127 gives the input-master row and master 2; code 134 gives the output-master
    // row and master 1; code 120 gives no row.
    if (code >= kFirstInputMasterCode && code < kFirstOutputMasterCode) {
        return {&soloKindOf(kInputMasterSolo), code - kFirstInputMasterCode};
    }
    if (code >= kFirstOutputMasterCode && code <= kLastUserLayerCode) {
        return {&soloKindOf(kOutputMasterSolo), code - kFirstOutputMasterCode};
    }
    return {};
}

} // namespace

const SoloKind& soloKindOf(int kind)
{
    return kind >= 0 && kind < static_cast<int>(std::size(kSoloKinds)) ? kSoloKinds[kind] : kSoloKinds[kInputSolo];
}

bool soloPaired(ElementArray elements, const SoloKind& kind, int channel)
{
    switch (kind.kind) {
    case kInputSolo:
        return isPairedAt(elements, kInputPair, channel);
    case kOutputSolo:
        // Output solo channels share one index space, split at kSoloAUXOffset and
        // kSoloMatrixOffset. Each part is shifted back to its own pair element's numbering:
        // channel kSoloAUXOffset + 3 is checked as AUX pair channel 3.
        if (channel < kSoloAUXOffset) {
            return isPairedAt(elements, kBusPair, channel);
        }
        if (channel < kSoloMatrixOffset) {
            return isPairedAt(elements, kAUXPair, channel - kSoloAUXOffset);
        }
        return isPairedAt(elements, kMatrixPair, channel - kSoloMatrixOffset);
    default:
        return false;
    }
}

bool allSolosOff(ElementArray elements, int element, int param)
{
    const int channels = channelCountOf(elements, element);
    for (int channel = 0; channel < channels; ++channel) {
        // Only a value of exactly 1 counts as on.
        if (valueOf(elements, element, channel, param) == 1) {
            return false;
        }
    }
    return true;
}

void clearSolosOf(ElementArray elements, const SoloKind& kind, uint32_t marks)
{
    if (kind.soloElement < 0) {
        return;
    }
    const int channels = channelCountOf(elements, kind.soloElement);
    for (int channel = 0; channel < channels; ++channel) {
        // Each channel goes through apply with 0, so totals and the channels assigned to a master
        // follow, not only the own switch.
        kind.apply(elements, channel, 0, marks);
    }
}

void clearSavedSolos(ElementArray elements, const SoloKind& kind, uint32_t marks)
{
    if (!kind.outputSide) {
        return;
    }
    const int channels = channelCountOf(elements, kind.soloElement);
    for (int channel = 0; channel < channels; ++channel) {
        setOther(elements, kind.soloElement, channel, kSoloMasterOnBK, 0, marks);
    }
}

void saveOutputSolos(ElementArray elements, uint32_t marks)
{
    // Copies the live kSoloMasterOn into kSoloMasterOnBK on both output solo elements; the output
    // master row also uses kSoloMasterOn as its own switch.
    for (const int element : {kSetupSoloMasterOn, kSetupGroupSoloMasterOn}) {
        const int channels = channelCountOf(elements, element);
        for (int channel = 0; channel < channels; ++channel) {
            setOther(elements, element, channel, kSoloMasterOnBK, valueOf(elements, element, channel, kSoloMasterOn),
                     marks);
        }
    }
}

void restoreOutputSolos(ElementArray elements, uint32_t marks)
{
    for (const int kindNumber : {kOutputSolo, kOutputMasterSolo}) {
        const SoloKind& kind = soloKindOf(kindNumber);
        const int channels = channelCountOf(elements, kind.soloElement);
        for (int channel = 0; channel < channels; ++channel) {
            // Each saved value goes through the kind's apply, so totals are rebuilt as well. The
            // saved switches stay in place until the caller clears them.
            kind.apply(elements, channel, valueOf(elements, kind.soloElement, channel, kSoloMasterOnBK), marks);
        }
    }
}

void switchSoloKind(ElementArray elements, const SoloKind& from, const SoloKind& to, uint32_t marks, bool restore)
{
    // The same kind on both sides: nothing is saved or cleared.
    if (from.kind == to.kind) {
        return;
    }
    // Saving must come before clearing, or the saved copy would hold only zeros.
    if (from.outputSide && to.inputSide) {
        saveOutputSolos(elements, marks);
    }
    if (from.kind != kNoSolo) {
        clearSolosOf(elements, from, marks);
    }
    if (to.outputSide) {
        // Saved solos come back only when leaving the no-solo state with restore set
        // (soloStateRule passes true, soloSwitch false). In every output case the saved set is
        // wiped afterwards, so it is applied at most once.
        if (from.kind == kNoSolo && restore) {
            restoreOutputSolos(elements, marks);
        }
        clearSavedSolos(elements, to, marks);
    }
}

bool clearAllSolos(ElementArray elements, uint32_t marks)
{
    // All four kinds are cleared through apply, and both saved output sets are wiped.
    for (const int kindNumber : {kInputSolo, kOutputSolo}) {
        clearSolosOf(elements, soloKindOf(kindNumber), marks);
    }
    clearSavedSolos(elements, soloKindOf(kOutputSolo), marks);
    for (const int kindNumber : {kInputMasterSolo, kOutputMasterSolo}) {
        clearSolosOf(elements, soloKindOf(kindNumber), marks);
    }
    clearSavedSolos(elements, soloKindOf(kOutputMasterSolo), marks);

    // The solo state goes through its own full write with the marks of the write in progress.
    CElement& state = *elements[kBackupSolo];
    const uint32_t pending = elements[0]->pendingMarks();
    // markValue with kSoloStateMarks follows only a write that reports kMemOk.
    if (state.setValue(0, kSoloLocal, 0, pending) == kMemOk) {
        state.markValue(0, kSoloLocal, kSoloStateMarks);
    }
    setOther(elements, kBackupSolo, 0, kSoloGlobal, 0, marks);
    if (state.setValue(0, kSoloInOutLocal, kNoSolo, pending) == kMemOk) {
        state.markValue(0, kSoloInOutLocal, kSoloStateMarks);
    }
    // The global kind and its saved copy go back to output solo, not to no solo.
    setOther(elements, kBackupSolo, 0, kSoloInOutGlobal, kOutputSolo, marks);
    setOther(elements, kBackupSolo, 0, kSoloInOutGlobalBK, kOutputSolo, marks);
    return true;
}

void releaseAssignedMasterSolo(ElementArray elements, int layer, int strip, uint32_t marks, bool checkOthers)
{
    const CElement& userLayer = *elements[kUserAssignableLayer];
    const int code = userLayer.value(layer, strip);
    const MasterCode held = masterOfCode(code);
    if (held.kind == nullptr) {
        return;
    }
    // Scans every layer and strip. Example: code 130 on layer 0 strip 2 and on layer 3 strip 5;
    // releasing either one returns here and leaves the master's solo on.
    if (checkOthers) {
        const int layers = userLayer.channelCount();
        const int strips = userLayer.paramCount();
        for (int otherLayer = 0; otherLayer < layers; ++otherLayer) {
            for (int otherStrip = 0; otherStrip < strips; ++otherStrip) {
                if ((otherLayer != layer || otherStrip != strip) && userLayer.value(otherLayer, otherStrip) == code) {
                    return;
                }
            }
        }
    }
    // The master index from masterOfCode is the channel of the kind's solo element; its own switch
    // goes to 0.
    setAndMark(elements, held.kind->soloElement, held.master, held.kind->ownParam, 0, marks);
    // Input masters stop here; output masters also lose their saved switch.
    if (held.kind->kind != kOutputMasterSolo) {
        return;
    }
    // kSoloLocal goes to 0 only if the saved-switch write reports kMemOk and no saved output solo,
    // input channel solo or input master solo remains. The live output channel and output master
    // switches are not checked here.
    if (setOther(elements, kSetupGroupSoloMasterOn, held.master, kSoloMasterOnBK, 0, marks) == kMemOk
        && !savedOutputSoloOn(elements) && allSolosOff(elements, kSetupSoloChOn, kSoloChOn)
        && allSolosOff(elements, kSetupGroupSoloChOn, kSoloChOn)) {
        setOther(elements, kBackupSolo, 0, kSoloLocal, 0, marks);
    }
}

// ---- Rules --------------------------------------------------------------------------------------

bool inputSoloRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    switch (paramOf(change)) {
    case kSoloChOn:
        // In fader-release mode a solo cannot switch on while the channel's fader, or its pair
        // partner's, is off 0. Switching off is never blocked.
        if (change.value != 0 && GroupRules::faderReleaseActive(elements)) {
            if (valueOf(elements, kInputFader, channel, kFader) != 0) {
                return false;
            }
            if (isPairedAt(elements, kInputPair, channel)
                && valueOf(elements, kInputFader, partnerOf(channel), kFader) != 0) {
                return false;
            }
        }
        return soloSwitch(elements, change, marks, soloKindOf(kInputSolo));
    case kSoloChSafe:
        return ChangeRules::followPartnerOutsideRecall(elements, change, marks, kInputPair);
    default:
        // Other parameters pass unchanged.
        return true;
    }
}

bool outputSoloRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kSoloMasterOn) {
        return true;
    }
    return soloSwitch(elements, change, marks, soloKindOf(kOutputSolo));
}

bool inputMasterSoloRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kSoloChOn) {
        return true;
    }
    // The same fader-release check, made against the input fader-group master's own fader; masters
    // have no pairing.
    if (change.value != 0 && GroupRules::faderReleaseActive(elements)
        && valueOf(elements, kInFaderGrpMaster, channelOf(change), kFader) != 0) {
        return false;
    }
    return soloSwitch(elements, change, marks, soloKindOf(kInputMasterSolo));
}

bool outputMasterSoloRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kSoloMasterOn) {
        return true;
    }
    return soloSwitch(elements, change, marks, soloKindOf(kOutputMasterSolo));
}

bool inFaderMasterRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // The fader write itself always passes; only the master's solo is switched off.
    if (paramOf(change) == kFader && change.value != 0 && GroupRules::faderReleaseActive(elements)) {
        setAndMark(elements, kSetupGroupSoloChOn, channelOf(change), kSoloChOn, 0, marks);
    }
    return true;
}

bool soloSetupRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const bool on = change.value != 0;
    switch (paramOf(change)) {
    case kSoloSolo:
        // Turning the function on changes nothing else.
        if (!on) {
            clearAllSolos(elements, marks);
        }
        return true;
    case kSoloSel:
        // Any change of the selection mode, on or off, clears every solo.
        clearAllSolos(elements, marks);
        return true;
    case kSoloStatus:
        // Status going on forces fader release off.
        if (on) {
            setOther(elements, kSetupSolo, 0, kSoloFaderRelease, 0, marks);
        }
        return true;
    case kSoloAUXLink:
        if (on) {
            clearAllSolos(elements, marks);
        }
        return true;
    case kSoloFaderRelease:
        // The console does not change the release mode while a solo is active.
        if (!isRecalling(elements) && valueOf(elements, kSetupSolo, 0, kSoloStatus) == 1) {
            // isRecalling lets a recall set the release mode even while status is 1.
            return false;
        }
        if (on) {
            clearAllSolos(elements, marks);
        }
        return true;
    default:
        return true;
    }
}

bool soloStateRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    switch (paramOf(change)) {
    // Writes to the saved global kind are refused; this rule writes it itself through setOther.
    case kSoloInOutGlobalBK:
        return false;
    case kSoloInOutGlobal:
        break;
    default:
        return true;
    }
    const int kind = change.value;
    if (kind == kNoSolo) {
        // No solo is refused as a global kind.
        return false;
    }
    // State writes carry the incoming marks without kind 6.
    const uint32_t stateMarks = marks & kSoloStateMarks;
    if (kind == kOutputSolo || kind == kOutputMasterSolo) {
        // Only output kinds are remembered in kSoloInOutGlobalBK.
        setOther(elements, kBackupSolo, 0, kSoloInOutGlobalBK, kind, stateMarks);
    }
    // The kind in use is switched only while a solo is active. restore is true here, so going from
    // no solo to an output kind brings the saved output solos back.
    if (valueOf(elements, kBackupSolo, 0, kSoloLocal) != 0) {
        const SoloKind& to = soloKindOf(kind);
        switchSoloKind(elements, soloKindOf(valueOf(elements, kBackupSolo, 0, kSoloInOutLocal)), to, marks, true);
        // If the new kind has nothing on after the switch, the state returns to none, and stays
        // active only while saved output solos remain.
        if (!anyOwnSoloOn(elements, to)) {
            setOther(elements, kBackupSolo, 0, kSoloInOutLocal, kNoSolo, stateMarks);
            setOther(elements, kBackupSolo, 0, kSoloLocal, savedOutputSoloOn(elements) ? 1 : 0, stateMarks);
        } else {
            setOther(elements, kBackupSolo, 0, kSoloInOutLocal, kind, stateMarks);
            setOther(elements, kBackupSolo, 0, kSoloLocal, 1, stateMarks);
        }
    }
    const int before = valueOf(elements, kBackupSolo, 0, kSoloInOutGlobal);
    // Example: the global kind goes from kInputSolo to kInputMasterSolo, so sameSide is true and
    // the write drops the group mark. kInputSolo to kOutputSolo keeps every mark.
    const bool sameSide = (before == kInputSolo && kind == kInputMasterSolo)
        || (before == kInputMasterSolo && kind == kInputSolo) || (before == kOutputSolo && kind == kOutputMasterSolo)
        || (before == kOutputMasterSolo && kind == kOutputSolo);
    setOther(elements, kBackupSolo, 0, kSoloInOutGlobal, kind, sameSide ? marks & ~kGroupMark : marks);
    return false; // stored above
}

bool userLayerRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int code = change.value;
    if ((code >= 121 && code <= 124) || code > kLastUserLayerCode) {
        // No channel answers to these codes. A recall leaves the strip empty instead of keeping what
        // it held before the recall.
        if (!isRecalling(elements)) {
            return false;
        }
        change.value = 0;
    }
    const int layer = channelOf(change);
    const int strip = paramOf(change);
    if (code != 0) {
        // A channel sits on one strip of a layer at a time.
        const int strips = elements[kUserAssignableLayer]->paramCount();
        for (int other = 0; other < strips; ++other) {
            // Only the first other strip with the code is emptied, which is enough while this rule
            // keeps each code on one strip of a layer.
            if (other != strip && valueOf(elements, kUserAssignableLayer, layer, other) == code) {
                setOther(elements, kUserAssignableLayer, layer, other, 0, marks);
                break;
            }
        }
    }
    releaseAssignedMasterSolo(elements, layer, strip, marks, true);
    return true;
}

} // namespace SoloRules
