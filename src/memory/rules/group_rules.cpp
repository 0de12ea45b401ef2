/*
 * Implements the group, pair and master behaviour of channel faders, channel-on switches, EQ and
 * dynamics. Constant tables tie each channel kind and group kind to its elements (GroupLink rows),
 * and each kind's mute and solo switches to a master (MasterLink, GroupMaster). A rule looks up
 * its row from the written element, then fans the write out to the other group members, the pair
 * partner and the masters' effective values through setOther. Input groups stay within the inputs,
 * while an output group spans the bus, AUX, matrix and stereo rows together. Rules run before the
 * write is stored, so the written parameter still reads its old value.
 */
#include "memory/rules/group_rules.h"

#include "memory/base/mem_result.h"
#include "memory/tables/group_fader_law.h"

using namespace RuleElements;
using ChangeRules::channelOf;
using ChangeRules::elementOf;
using ChangeRules::followPartner;
using ChangeRules::isPaired;
using ChangeRules::isRecalling;
using ChangeRules::isSceneRecalling;
using ChangeRules::paramOf;
using ChangeRules::partnerOf;
using ChangeRules::setOther;
using ChangeRules::valueOf;

namespace GroupRules {

// The masters and links refer to each other: the masters list their links, each link names its master.
extern const GroupMaster kGroupMasters[4];
extern const MasterLink kMuteLinks[kChannelKinds];
extern const MasterLink kSoloLinks[kChannelKinds];

namespace {
// These are positions in kGroupMasters, so that table's rows must stay in this order.
enum MasterIndex : int { kInputMute, kOutputMute, kInputSolo, kOutputSolo };
}

// There is one link per channel kind, indexed by ChannelKind. Each link ties a channel's own on
// switch to an effective on value, which an assigned master that is on holds off, with the master
// assignment read from the kind's group-membership element.
const MasterLink kMuteLinks[kChannelKinds] = {
    {kInputChannelOn, kChannelOn, kInputChannelDSPOn, kChannelOn, kInputGroup, kInMasterMuteAsgn, 0,
     &kGroupMasters[kInputMute], applyMuteSwitch},
    {kBusChannelOn, kChannelOn, kBusChannelDSPOn, kChannelOn, kBusOutGroup, kOutMasterMuteAsgn, 0,
     &kGroupMasters[kOutputMute], applyMuteSwitch},
    {kAUXChannelOn, kChannelOn, kAUXChannelDSPOn, kChannelOn, kAUXOutGroup, kOutMasterMuteAsgn, 0,
     &kGroupMasters[kOutputMute], applyMuteSwitch},
    {kMatrixChannelOn, kChannelOn, kMatrixChannelDSPOn, kChannelOn, kMatrixOutGroup, kOutMasterMuteAsgn, 0,
     &kGroupMasters[kOutputMute], applyMuteSwitch},
    {kStereoChannelOn, kChannelOn, kStereoChannelDSPOn, kChannelOn, kStereoOutGroup, kOutMasterMuteAsgn, 0,
     &kGroupMasters[kOutputMute], applyMuteSwitch},
};

// The output solos share kSetupSoloMasterOn; stereo lies beyond its 28 channels and has no solo.
const MasterLink kSoloLinks[kChannelKinds] = {
    {kSetupSoloChOn, kSoloChOn, kSetupSoloChOn, kSoloChTotalOn, kInputGroup, kInMasterFaderAsgn, 0,
     &kGroupMasters[kInputSolo], applySoloSwitch},
    {kSetupSoloMasterOn, kSoloMasterOn, kSetupSoloMasterOn, kSoloMasterTotalOn, kBusOutGroup, kOutMasterFaderAsgn, 0,
     &kGroupMasters[kOutputSolo], applySoloSwitch},
    {kSetupSoloMasterOn, kSoloMasterOn, kSetupSoloMasterOn, kSoloMasterTotalOn, kAUXOutGroup, kOutMasterFaderAsgn,
     kSoloAUXOffset, &kGroupMasters[kOutputSolo], applySoloSwitch},
    {kSetupSoloMasterOn, kSoloMasterOn, kSetupSoloMasterOn, kSoloMasterTotalOn, kMatrixOutGroup, kOutMasterFaderAsgn,
     kSoloMatrixOffset, &kGroupMasters[kOutputSolo], applySoloSwitch},
    {kSetupSoloMasterOn, kSoloMasterOn, kSetupSoloMasterOn, kSoloMasterTotalOn, kStereoOutGroup, kOutMasterFaderAsgn,
     kSoloStereoOffset, &kGroupMasters[kOutputSolo], applySoloSwitch},
};

// Each master names the switch that turns master mode on, the element holding the master switches,
// the links it serves (starting at the input row or the bus row) and its assign and change
// handlers.
const GroupMaster kGroupMasters[4] = {
    {kSceneInputGroup, kInMuteGrpMasterEnable, kInMuteGrpMaster, kMasterMute, 1, &kMuteLinks[kInputChannels],
     assignMuteMaster, muteMasterChanged},
    {kSceneOutputGroup, kOutMuteGrpMasterEnable, kOutMuteGrpMaster, kMasterMute, 4, &kMuteLinks[kBusChannels],
     assignMuteMaster, muteMasterChanged},
    {kSceneInputGroup, kInFaderGrpMasterEnable, kSetupGroupSoloChOn, kSoloChOn, 1, &kSoloLinks[kInputChannels],
     assignSoloMaster, soloMasterChanged},
    {kSceneOutputGroup, kOutFaderGrpMasterEnable, kSetupGroupSoloMasterOn, kSoloMasterOn, 4, &kSoloLinks[kBusChannels],
     assignSoloMaster, soloMasterChanged},
};

namespace {

// Input rows use the same parameter number for a group's enable switch and its membership switch,
// and read pairing from kInputPair.
constexpr GroupLink inputRow(uint16_t target, uint16_t first, uint16_t count, uint16_t level, const MasterLink* link)
{
    return {target, kInputPair, count, kSceneInputGroup, first, kInputGroup, first, level, link};
}

// Every output row has four groups enabled in kSceneOutputGroup, and its enable and membership
// switches start at the same parameter number.
constexpr GroupLink outputRow(uint16_t target, uint16_t pair, uint16_t membership, uint16_t first, uint16_t level,
                              const MasterLink* link)
{
    return {target, pair, 4, kSceneOutputGroup, first, membership, first, level, link};
}

// The rows are laid out by channel kind, then by group kind, and must follow both enumerator
// orders. groupLink indexes kind * kGroupKinds + group, and kindOfRow divides a row's position by
// kGroupKinds.
const GroupLink kGroupLinks[kChannelKinds * kGroupKinds] = {
    inputRow(kInputFader, kInFaderGroup1, 8, kInGroupLevel, &kSoloLinks[kInputChannels]),
    inputRow(kInputChannelOn, kInMuteGroup1, 8, 0, &kMuteLinks[kInputChannels]),
    inputRow(kInputComp, kInDynamicsGroup1, 4, 0, nullptr),
    inputRow(kInputEQ, kInEQGroup1, 4, 0, nullptr),
    outputRow(kBusFader, kBusPair, kBusOutGroup, kBusGroupFader1, kBusGroupLevel, &kSoloLinks[kBusChannels]),
    outputRow(kBusChannelOn, kBusPair, kBusOutGroup, kBusGroupMute1, 0, &kMuteLinks[kBusChannels]),
    outputRow(kBusComp, kBusPair, kBusOutGroup, kBusGroupDynamics1, 0, nullptr),
    outputRow(kBusEQ, kBusPair, kBusOutGroup, kBusGroupEQ1, 0, nullptr),
    outputRow(kAUXFader, kAUXPair, kAUXOutGroup, kBusGroupFader1, kBusGroupLevel, &kSoloLinks[kAUXChannels]),
    outputRow(kAUXChannelOn, kAUXPair, kAUXOutGroup, kBusGroupMute1, 0, &kMuteLinks[kAUXChannels]),
    outputRow(kAUXComp, kAUXPair, kAUXOutGroup, kBusGroupDynamics1, 0, nullptr),
    outputRow(kAUXEQ, kAUXPair, kAUXOutGroup, kBusGroupEQ1, 0, nullptr),
    outputRow(kMatrixFader, kMatrixPair, kMatrixOutGroup, kBusGroupFader1, kBusGroupLevel,
              &kSoloLinks[kMatrixChannels]),
    outputRow(kMatrixChannelOn, kMatrixPair, kMatrixOutGroup, kBusGroupMute1, 0, &kMuteLinks[kMatrixChannels]),
    outputRow(kMatrixComp, kMatrixPair, kMatrixOutGroup, kBusGroupDynamics1, 0, nullptr),
    outputRow(kMatrixEQ, kMatrixPair, kMatrixOutGroup, kBusGroupEQ1, 0, nullptr),
    outputRow(kStereoFader, kStereoPair, kStereoOutGroup, kBusGroupFader1, kBusGroupLevel,
              &kSoloLinks[kStereoChannels]),
    outputRow(kStereoChannelOn, kStereoPair, kStereoOutGroup, kBusGroupMute1, 0, &kMuteLinks[kStereoChannels]),
    outputRow(kStereoComp, kStereoPair, kStereoOutGroup, kBusGroupDynamics1, 0, nullptr),
    outputRow(kStereoEQ, kStereoPair, kStereoOutGroup, kBusGroupEQ1, 0, nullptr),
};

// These are the kinds an output group spans, in the order every output helper visits them.
constexpr ChannelKind kOutputKinds[] = {kBusChannels, kAUXChannels, kMatrixChannels, kStereoChannels};

int channelCountOf(ElementArray elements, int element)
{
    return elements[static_cast<size_t>(element)]->channelCount();
}

bool isMember(ElementArray elements, const GroupLink& link, int channel, int group)
{
    // This is the membership switch firstMembership + group on that channel; any nonzero value
    // counts as a member.
    return valueOf(elements, link.membership, channel, link.firstMembership + group) != 0;
}

bool groupEnabled(ElementArray elements, const GroupLink& link, int group)
{
    // Enable switches live on channel 0 of the enable element, and only the value 1 counts as
    // enabled.
    return valueOf(elements, link.enableElement, 0, link.firstEnable + group) == 1;
}

ChannelKind kindOfRow(const GroupLink& link)
{
    // This only works for a reference into kGroupLinks itself, not a copy. Row 9, the AUX
    // channel-on row, gives 9 / 4 = 2, the third ChannelKind.
    return static_cast<ChannelKind>((&link - kGroupLinks) / kGroupKinds);
}

// Calls fn with every row of the group kind that a group of channel kind spans: the input row for
// inputs; the bus, AUX, matrix and stereo rows, in that order, for every output kind.
template <typename Fn>
void forEachGroupRow(ChannelKind kind, GroupKind group, Fn&& fn)
{
    if (kind == kInputChannels) {
        fn(groupLink(kInputChannels, group));
        return;
    }
    for (const ChannelKind output : kOutputKinds) {
        fn(groupLink(output, group));
    }
}

// Calls fn(row, channel) for every member of group g among the rows a group of this kind spans,
// except the given channel of the given row.
template <typename Fn>
void forEachOtherMember(ElementArray elements, const GroupLink& own, int ownChannel, GroupKind groupKind, int group,
                        Fn&& fn)
{
    forEachGroupRow(kindOfRow(own), groupKind, [&](const GroupLink& row) {
        const int channels = channelCountOf(elements, row.membership);
        for (int channel = 0; channel < channels; ++channel) {
            // The own channel is skipped only in its own row. The same channel number in another
            // output row is a different channel and is still visited.
            if ((&row == &own && channel == ownChannel) || !isMember(elements, row, channel, group)) {
                continue;
            }
            fn(row, channel);
        }
    });
}

void clearSwitchesOfKind(ElementArray elements, const GroupLink& link, int channel, uint32_t marks)
{
    // Only switches at exactly 1 are cleared, each with the write's marks; groups the channel is
    // not in are left untouched.
    for (int group = 0; group < link.groupCount; ++group) {
        if (valueOf(elements, link.membership, channel, link.firstMembership + group) == 1) {
            setOther(elements, link.membership, channel, link.firstMembership + group, 0, marks);
        }
    }
}

// The first current member of the group among the rows it spans: the row and channel, or no row.
struct Member {
    const GroupLink* row = nullptr;
    int channel = 0;
};

Member firstMemberOf(ElementArray elements, const GroupLink& link, GroupKind groupKind, int group)
{
    Member found;
    forEachGroupRow(kindOfRow(link), groupKind, [&](const GroupLink& row) {
        const int channels = channelCountOf(elements, row.membership);
        // The found.row test ends the scan at the first hit, and later rows' loops then stop at
        // once. The lowest channel of the earliest row, in bus, AUX, matrix, stereo order, wins.
        for (int channel = 0; found.row == nullptr && channel < channels; ++channel) {
            if (isMember(elements, row, channel, group)) {
                found = {&row, channel};
            }
        }
    });
    return found;
}

void copyParams(ElementArray elements, int srcElement, int srcChannel, int dstElement, int dstChannel, int count,
                int skipA, int skipB, uint32_t marks)
{
    // skipA and skipB name parameters to leave out; -1 leaves nothing out, because parameter
    // numbers start at 0.
    for (int param = 0; param < count; ++param) {
        if (param != skipA && param != skipB) {
            setOther(elements, dstElement, dstChannel, param, valueOf(elements, srcElement, srcChannel, param), marks);
        }
    }
}

void copyEQSettings(ElementArray elements, int srcElement, int srcChannel, int dstElement, int dstChannel,
                    uint32_t marks)
{
    copyParams(elements, srcElement, srcChannel, dstElement, dstChannel, kEQParams, -1, -1, marks);
}

void copyDynamicsSettings(ElementArray elements, int srcElement, int srcChannel, int dstElement, int dstChannel,
                          uint32_t marks)
{
    // kCompLink is never copied by this helper; dynamicsRule sets the partner's link itself.
    copyParams(elements, srcElement, srcChannel, dstElement, dstChannel, kCompParams, kCompLink, -1, marks);
}

// A group member takes the channel's other dynamics settings (not the parameter just written, not the
// compressor location and link).
void syncDynamicsSettings(ElementArray elements, int srcElement, int srcChannel, int dstElement, int dstChannel,
                          int writtenParam, uint32_t marks)
{
    for (int param = 0; param < kCompParams; ++param) {
        if (param != writtenParam && param != kCompLocComp && param != kCompLink) {
            setOther(elements, dstElement, dstChannel, param, valueOf(elements, srcElement, srcChannel, param), marks);
        }
    }
}

void faderMasterEnable(ElementArray elements, const GroupLink& link, uint32_t marks)
{
    // Rederives every channel's master assignment in one fader row from the master enable now
    // stored. A channel in an enabled group is assigned that group's master, and every other
    // channel is released.
    const MasterLink& masterLink = *link.masterLink;
    const GroupMaster& master = *masterLink.master;
    const int enable = valueOf(elements, master.enableElement, 0, master.masterEnableParam);
    const int channels = channelCountOf(elements, link.membership);
    for (int channel = 0; channel < channels; ++channel) {
        const int group = enabledGroupOf(elements, link, channel);
        if (enable == 1 && group >= 0) {
            master.assign(elements, master, masterLink, true, channel, group, marks);
        } else {
            master.assign(elements, master, masterLink, false, channel, 0, marks);
        }
    }
    // With master mode off, every channel of the row, member or not, has its group level
    // re-snapshot from its current fader position.
    if (enable == 0) {
        for (int channel = 0; channel < channels; ++channel) {
            setOther(elements, link.membership, channel, link.levelParam,
                     valueOf(elements, link.target, channel, kFader), marks);
        }
    }
}

void muteMasterEnable(ElementArray elements, const GroupLink& link, uint32_t marks)
{
    // The mute counterpart of faderMasterEnable, without levels. Here channels are counted on the
    // own-switch element rather than the membership element.
    const MasterLink& masterLink = *link.masterLink;
    const GroupMaster& master = *masterLink.master;
    const int enable = valueOf(elements, master.enableElement, 0, master.masterEnableParam);
    const int channels = channelCountOf(elements, masterLink.ownElement);
    for (int channel = 0; channel < channels; ++channel) {
        const int group = enabledGroupOf(elements, link, channel);
        if (enable == 1 && group >= 0) {
            master.assign(elements, master, masterLink, true, channel, group, marks);
        } else {
            master.assign(elements, master, masterLink, false, channel, 0, marks);
        }
    }
}

void releaseSolo(ElementArray elements, int input, uint32_t marks)
{
    // This is a full write, so the solo element's own rule runs and whatever it derives from the
    // solo switch follows.
    ChangeRules::setAndMark(elements, kSetupSoloChOn, input, kSoloChOn, 0, marks);
}

const GroupLink* outputRowOf(int element, GroupKind group)
{
    // groupLinkOf also matches membership elements, and input rows are excluded here. Only an
    // output kind's target element yields a row; a membership element or an input element gives
    // nullptr.
    const GroupLink* row = groupLinkOf(element, group);
    return row != nullptr && row->target == element && kindOfRow(*row) != kInputChannels ? row : nullptr;
}

int outputGroupOf(ElementArray elements, int element, GroupKind group, int channel)
{
    const GroupLink* row = outputRowOf(element, group);
    return row != nullptr ? enabledGroupOf(elements, *row, channel) : -1;
}

// The EQ display follows some settings: the mode switches all four gain displays, the extreme Q
// values stand for the filters.
void markEQDisplay(ElementArray elements, int element, int channel, int param, int before, int after)
{
    // Only observer marks are set; no value changes, so a display that derives from these
    // parameters sees them as touched.
    CElement& eq = *elements[static_cast<size_t>(element)];
    auto mark = [&](int shown) { eq.markValue(channel, shown, MarkMasks::kObserver); };
    switch (param) {
    case kEQMode:
        for (const int gain : {kEQLowG, kEQLowMidG, kEQHiMidG, kEQHiG}) {
            mark(gain);
        }
        break;
    // Low Q reaching 44 marks kEQHPFOn and reaching 43 marks kEQLPFOn; leaving 44 marks the low
    // gain again.
    case kEQLowQ:
        if (after == 44) {
            mark(kEQHPFOn);
        } else if (after == 43) {
            mark(kEQLPFOn);
        }
        if (before == 44 && after != 44) {
            mark(kEQLowG);
        }
        break;
    // High Q reaching 43 marks kEQLPFOn; leaving 43 marks the high gain again.
    case kEQHiQ:
        if (after == 43) {
            mark(kEQLPFOn);
        }
        if (before == 43 && after != 43) {
            mark(kEQHiG);
        }
        break;
    default:
        break;
    }
}

} // namespace

// ---- Tables -------------------------------------------------------------------------------------

std::span<const GroupLink> groupLinks()
{
    // Every one of the 20 rows is exposed, in table order.
    return kGroupLinks;
}

const GroupLink& groupLink(ChannelKind kind, GroupKind group)
{
    // Both arguments must be valid enumerators, because the index is computed without a bounds
    // check.
    return kGroupLinks[static_cast<size_t>(kind) * kGroupKinds + static_cast<size_t>(group)];
}

const GroupLink* groupLinkOf(int element, GroupKind group)
{
    // Scans one group kind's rows across every channel kind and returns the first row whose target
    // or membership element matches. The shared input membership element therefore finds the input
    // row.
    for (int kind = 0; kind < kChannelKinds; ++kind) {
        const GroupLink& row = groupLink(static_cast<ChannelKind>(kind), group);
        if (row.target == element || row.membership == element) {
            return &row;
        }
    }
    return nullptr;
}

const GroupMaster& inputMuteMaster() { return kGroupMasters[kInputMute]; }
const GroupMaster& outputMuteMaster() { return kGroupMasters[kOutputMute]; }
const GroupMaster& inputSoloMaster() { return kGroupMasters[kInputSolo]; }
const GroupMaster& outputSoloMaster() { return kGroupMasters[kOutputSolo]; }

// ---- Lookups ------------------------------------------------------------------------------------

int enabledGroupOf(ElementArray elements, const GroupLink& link, int channel)
{
    // The lowest-numbered membership decides. If that group is disabled, the answer is -1 without
    // looking at higher groups; groupMembershipRule clears the others when a switch turns on.
    for (int group = 0; group < link.groupCount; ++group) {
        if (isMember(elements, link, channel, group)) {
            return groupEnabled(elements, link, group) ? group : -1;
        }
    }
    return -1;
}

int inputFaderGroupOf(ElementArray elements, int channel)
{
    // These input lookups return -1 when the channel is in no group or its group is disabled.
    return enabledGroupOf(elements, groupLink(kInputChannels, kFaderGroups), channel);
}

int inputMuteGroupOf(ElementArray elements, int channel)
{
    return enabledGroupOf(elements, groupLink(kInputChannels, kMuteGroups), channel);
}

int inputEQGroupOf(ElementArray elements, int channel)
{
    return enabledGroupOf(elements, groupLink(kInputChannels, kEQGroups), channel);
}

int inputDynamicsGroupOf(ElementArray elements, int channel)
{
    return enabledGroupOf(elements, groupLink(kInputChannels, kDynamicsGroups), channel);
}

int outputFaderGroupOf(ElementArray elements, int faderElement, int channel)
{
    // The output lookups take the written element as well. An element that is not an output kind's
    // target gives -1.
    return outputGroupOf(elements, faderElement, kFaderGroups, channel);
}

int outputMuteGroupOf(ElementArray elements, int channelOnElement, int channel)
{
    return outputGroupOf(elements, channelOnElement, kMuteGroups, channel);
}

int outputEQGroupOf(ElementArray elements, int eqElement, int channel)
{
    return outputGroupOf(elements, eqElement, kEQGroups, channel);
}

int outputDynamicsGroupOf(ElementArray elements, int compElement, int channel)
{
    return outputGroupOf(elements, compElement, kDynamicsGroups, channel);
}

bool faderReleaseActive(ElementArray elements)
{
    // Fader release counts only when the release option is 1 and kSoloStatus is 0.
    return valueOf(elements, kSetupSolo, 0, kSoloFaderRelease) == 1 && valueOf(elements, kSetupSolo, 0, kSoloStatus) == 0;
}

// ---- Group levels and master re-evaluation ------------------------------------------------------

void snapshotGroupLevels(ElementArray elements, const GroupLink& link, int group, uint32_t marks)
{
    // Copies each member's current fader into its level parameter on the membership element, while
    // non-members keep their levels. The group fader law later works from these stored levels.
    const int channels = channelCountOf(elements, link.membership);
    for (int channel = 0; channel < channels; ++channel) {
        if (isMember(elements, link, channel, group)) {
            setOther(elements, link.membership, channel, link.levelParam,
                     valueOf(elements, link.target, channel, kFader), marks);
        }
    }
}

void snapshotInputFaderGroup(ElementArray elements, int group, uint32_t marks)
{
    snapshotGroupLevels(elements, groupLink(kInputChannels, kFaderGroups), group, marks);
}

void snapshotOutputFaderGroup(ElementArray elements, int group, uint32_t marks)
{
    // Output groups span all four output kinds, so every kind's members of the group are snapshot.
    for (const ChannelKind kind : kOutputKinds) {
        snapshotGroupLevels(elements, groupLink(kind, kFaderGroups), group, marks);
    }
}

void reassignInputFaderMasters(ElementArray elements, uint32_t marks)
{
    faderMasterEnable(elements, groupLink(kInputChannels, kFaderGroups), marks);
}

void reassignOutputFaderMasters(ElementArray elements, uint32_t marks)
{
    // Re-evaluated kind by kind in kOutputKinds order; each call reads the same output master
    // enable.
    for (const ChannelKind kind : kOutputKinds) {
        faderMasterEnable(elements, groupLink(kind, kFaderGroups), marks);
    }
}

void reassignInputMuteMasters(ElementArray elements, uint32_t marks)
{
    muteMasterEnable(elements, groupLink(kInputChannels, kMuteGroups), marks);
}

void reassignOutputMuteMasters(ElementArray elements, uint32_t marks)
{
    for (const ChannelKind kind : kOutputKinds) {
        muteMasterEnable(elements, groupLink(kind, kMuteGroups), marks);
    }
}

// ---- Masters ------------------------------------------------------------------------------------

void applyMuteSwitch(ElementArray elements, const MasterLink& link, int channel, int value, uint32_t marks)
{
    // The offset places the channel inside a shared own or effective element. The assignment is
    // still read at the plain channel number of the membership element.
    const int at = channel + static_cast<int>(link.channelOffset);
    // An equal value (no change) or an out-of-range channel stops here. Resending the same switch
    // therefore leaves the effective value alone.
    if (setOther(elements, link.ownElement, at, link.ownParam, value, marks) != kMemOk) {
        return;
    }
    const GroupMaster& master = *link.master;
    // The assignment holds master index + 1, with 0 meaning none: 3 means master 2. While that
    // master is nonzero, the effective value stays as the master set it.
    const int assigned = valueOf(elements, link.membershipElement, channel, link.assignParam);
    if (assigned != 0 && valueOf(elements, master.masterElement, assigned - 1, master.masterParam) != 0) {
        return;
    }
    setOther(elements, link.effectiveElement, at, link.effectiveParam, value, marks);
}

void applySoloSwitch(ElementArray elements, const MasterLink& link, int channel, int value, uint32_t marks)
{
    const int at = channel + static_cast<int>(link.channelOffset);
    // Unlike the mute, the master is not consulted: a stored switch is copied straight to the
    // total.
    if (setOther(elements, link.ownElement, at, link.ownParam, value, marks) == kMemOk) {
        setOther(elements, link.effectiveElement, at, link.effectiveParam, value, marks);
    }
}

void assignMuteMaster(ElementArray elements, const GroupMaster& master, const MasterLink& link, bool assign,
                      int channel, int masterIndex, uint32_t marks)
{
    const int at = channel + static_cast<int>(link.channelOffset);
    // The assignment is kept only in master mode. Otherwise, or when assign is false, it is
    // cleared to 0.
    if (assign && valueOf(elements, master.enableElement, 0, master.masterEnableParam) == 1) {
        setOther(elements, link.membershipElement, channel, link.assignParam, masterIndex + 1, marks);
        // Assigning to master 1 while it is on writes assignment 2 and effective 0. Every other
        // case ends by copying the own switch to the effective value.
        if (valueOf(elements, master.masterElement, masterIndex, master.masterParam) == 1) {
            setOther(elements, link.effectiveElement, at, link.effectiveParam, 0, marks);
            return;
        }
    } else {
        setOther(elements, link.membershipElement, channel, link.assignParam, 0, marks);
    }
    setOther(elements, link.effectiveElement, at, link.effectiveParam,
             valueOf(elements, link.ownElement, at, link.ownParam), marks);
}

void assignSoloMaster(ElementArray elements, const GroupMaster& master, const MasterLink& link, bool assign,
                      int channel, int masterIndex, uint32_t marks)
{
    const int at = channel + static_cast<int>(link.channelOffset);
    const int ownSolo = valueOf(elements, link.ownElement, at, link.ownParam);
    int assignment = 0;
    int total = ownSolo;
    // The total is the own solo ORed with the master's solo, when assigned under master mode, or
    // the own solo alone otherwise. Own 0 with master 1 gives total 1.
    if (assign && valueOf(elements, master.enableElement, 0, master.masterEnableParam) == 1) {
        assignment = masterIndex + 1;
        total = valueOf(elements, master.masterElement, masterIndex, master.masterParam) == 1 || ownSolo == 1 ? 1 : 0;
    }
    // The assignment and the total are both written in every case, so a release writes assignment
    // 0 and the own solo as total.
    setOther(elements, link.membershipElement, channel, link.assignParam, assignment, marks);
    setOther(elements, link.effectiveElement, at, link.effectiveParam, total, marks);
}

void muteMasterChanged(ElementArray elements, const GroupMaster& master, int masterIndex, int value, uint32_t marks)
{
    // The master switch is stored first, and an unchanged value ends the cascade before any
    // channel is touched.
    if (setOther(elements, master.masterElement, masterIndex, master.masterParam, value, marks) != kMemOk) {
        return;
    }
    for (const MasterLink& link : master.links()) {
        const int channels = channelCountOf(elements, link.ownElement);
        for (int channel = 0; channel < channels; ++channel) {
            if (valueOf(elements, link.membershipElement, channel, link.assignParam) != masterIndex + 1) {
                continue;
            }
            const int at = channel + static_cast<int>(link.channelOffset);
            // Channels assigned to this master get effective 0 while it is on. When it turns off,
            // a channel whose own switch is 1 gets effective 1 back.
            const int effective = value != 0 ? 0 : valueOf(elements, link.ownElement, at, link.ownParam);
            setOther(elements, link.effectiveElement, at, link.effectiveParam, effective, marks);
        }
    }
}

// The assignments are read in the membership element and the totals written at offset + channel; a
// link whose channels lie beyond the effective element (stereo) has no solo to follow.
void soloMasterChanged(ElementArray elements, const GroupMaster& master, int masterIndex, int value, uint32_t marks)
{
    // The total takes the master's value as it is, with the channel's own solo not combined in.
    if (setOther(elements, master.masterElement, masterIndex, master.masterParam, value, marks) != kMemOk) {
        return;
    }
    for (const MasterLink& link : master.links()) {
        const int channels = channelCountOf(elements, link.membershipElement);
        const int effectiveChannels = channelCountOf(elements, link.effectiveElement);
        for (int channel = 0; channel < channels; ++channel) {
            const int at = channel + static_cast<int>(link.channelOffset);
            if (at < effectiveChannels
                && valueOf(elements, link.membershipElement, channel, link.assignParam) == masterIndex + 1) {
                setOther(elements, link.effectiveElement, at, link.effectiveParam, value, marks);
            }
        }
    }
}

void joinFaderGroup(ElementArray elements, const GroupLink& link, bool join, int channel, int group, uint32_t marks)
{
    // Joining first snapshots this channel's level from its fader. Leaving keeps the stored level.
    if (join) {
        setOther(elements, link.membership, channel, link.levelParam, valueOf(elements, link.target, channel, kFader),
                 marks);
    }
    const MasterLink& masterLink = *link.masterLink;
    // The row's master handler makes the final call; it checks master mode itself, so outside
    // master mode a join only stores the level.
    masterLink.master->assign(elements, *masterLink.master, masterLink, join, channel, group, marks);
}

void linkedChannelOn(ElementArray elements, int element, int channel, int value, uint32_t marks)
{
    // Installed as the memory's channel-on routine. It applies a switch through the mute link
    // only, without the group toggling or pair following that channelOnRule adds.
    const GroupLink* row = groupLinkOf(element, kMuteGroups);
    if (row != nullptr && row->target == element) {
        applyMuteSwitch(elements, *row->masterLink, channel, value, marks);
    }
}

// ---- Rules --------------------------------------------------------------------------------------

bool inputFaderRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    // Fade time has no group behaviour; it only follows the partner.
    if (param == kFadeTime) {
        return followPartner(elements, change, marks, kInputPair);
    }
    if (param != kFader) {
        return true;
    }
    const int channel = channelOf(change);
    const int value = change.value;
    const GroupLink& link = groupLink(kInputChannels, kFaderGroups);
    // Group linking needs no recall in progress, links enabled on the memory and fader master mode
    // off; otherwise the fader is treated as ungrouped.
    const bool linked = !isRecalling(elements) && elements[0]->linksEnabled()
        && valueOf(elements, kSceneInputGroup, 0, kInFaderGrpMasterEnable) == 0;
    const int group = linked ? enabledGroupOf(elements, link, channel) : -1;
    if (group < 0) {
        // A mid/side pair keeps two independent faders.
        if (valueOf(elements, kInputPair, channel, kPairMS) == 0) {
            followPartner(elements, change, marks, kInputPair);
        }
    } else {
        // Each other member's position is derived from the moved fader's new value, the moved
        // channel's stored level and that member's stored level, through the input level table. In
        // this branch the pair is not followed separately.
        const int movedLevel = valueOf(elements, link.membership, channel, link.levelParam);
        forEachOtherMember(elements, link, channel, kFaderGroups, group, [&](const GroupLink& row, int member) {
            const int position = GroupFaderLaw::groupFaderPosition(
                value, movedLevel, valueOf(elements, row.membership, member, row.levelParam),
                GroupFaderLaw::inputLevels());
            setOther(elements, row.target, member, kFader, position, marks);
            // With fader release active, any member pushed to a nonzero position drops its solo,
            // as the moved channel does below.
            if (position != 0 && faderReleaseActive(elements)) {
                releaseSolo(elements, member, marks);
            }
        });
    }
    if (value != 0 && faderReleaseActive(elements)) {
        releaseSolo(elements, channel, marks);
    }
    return true;
}

bool outputFaderRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Only an output kind's fader element has a row; any other element passes unchanged.
    const GroupLink* link = outputRowOf(elementOf(change), kFaderGroups);
    if (link == nullptr) {
        return true;
    }
    const int param = paramOf(change);
    if (param == kFadeTime) {
        return followPartner(elements, change, marks, link->pair);
    }
    if (param != kFader) {
        return true;
    }
    const int channel = channelOf(change);
    const int value = change.value;
    const bool linked = !isRecalling(elements) && elements[0]->linksEnabled()
        && valueOf(elements, kSceneOutputGroup, 0, kOutFaderGrpMasterEnable) == 0;
    const int group = linked ? enabledGroupOf(elements, *link, channel) : -1;
    // Outside a group the partner always follows, without the input's mid/side exception. Outputs
    // have no fader release.
    if (group < 0) {
        return followPartner(elements, change, marks, link->pair);
    }
    const int movedLevel = valueOf(elements, link->membership, channel, link->levelParam);
    // Members across all four output rows are moved with the output level table.
    forEachOtherMember(elements, *link, channel, kFaderGroups, group, [&](const GroupLink& row, int member) {
        const int position = GroupFaderLaw::groupFaderPosition(
            value, movedLevel, valueOf(elements, row.membership, member, row.levelParam), GroupFaderLaw::outputLevels());
        setOther(elements, row.target, member, kFader, position, marks);
    });
    return true;
}

bool channelOnRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const GroupLink* link = groupLinkOf(elementOf(change), kMuteGroups);
    // Only the kChannelOn parameter of a mute row's target element goes further.
    if (link == nullptr || link->target != elementOf(change) || paramOf(change) != kChannelOn) {
        return true;
    }
    const MasterLink& masterLink = *link->masterLink;
    const int channel = channelOf(change);
    const int value = change.value;
    // The written channel's switch is applied through its mute link first, so its effective value
    // follows unless an assigned master holds it.
    applyMuteSwitch(elements, masterLink, channel, value, marks);

    const bool input = kindOfRow(*link) == kInputChannels;
    const int masterEnable = input ? valueOf(elements, kSceneInputGroup, 0, kInMuteGrpMasterEnable)
                                   : valueOf(elements, kSceneOutputGroup, 0, kOutMuteGrpMasterEnable);
    // Group toggling needs no recall in progress and mute master mode off; unlike the faders,
    // links-enabled is not checked here.
    const int group = !isRecalling(elements) && masterEnable == 0 ? enabledGroupOf(elements, *link, channel) : -1;
    if (group < 0) {
        if (isPaired(elements, link->pair, channel)) {
            applyMuteSwitch(elements, masterLink, partnerOf(channel), value, marks);
        }
        return true;
    }
    // The other members toggle.
    forEachOtherMember(elements, *link, channel, kMuteGroups, group, [&](const GroupLink& row, int member) {
        // Members are toggled, not set to the new value: a member at 1 goes to 0 and any other
        // value goes to 1, each through its own kind's mute link.
        const int toggled = valueOf(elements, row.target, member, kChannelOn) != 1 ? 1 : 0;
        applyMuteSwitch(elements, *row.masterLink, member, toggled, marks);
    });
    return true;
}

bool groupMembershipRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    // A membership element is recognised through its fader row. That row also gives the channel
    // kind and the pair element that every group kind of that kind shares.
    const GroupLink* faderRow = groupLinkOf(element, kFaderGroups);
    if (faderRow == nullptr || faderRow->membership != element) {
        return true;
    }
    const ChannelKind kind = kindOfRow(*faderRow);
    const int channel = channelOf(change);
    const int partner = partnerOf(channel);
    const int param = paramOf(change);
    const int value = change.value;
    const bool paired = isPaired(elements, faderRow->pair, channel);
    const bool input = kind == kInputChannels;

    if (param == (input ? kInMasterFaderAsgn : kOutMasterFaderAsgn)
        || param == (input ? kInMasterMuteAsgn : kOutMasterMuteAsgn)) {
        return false; // written only by the assign functions
    }

    // The parameter is placed in whichever group kind's membership range holds it, with group =
    // param - firstMembership. A parameter in none of the ranges, such as a level, reaches the
    // end.
    for (int groupKind = 0; groupKind < kGroupKinds; ++groupKind) {
        const GroupLink& row = groupLink(kind, static_cast<GroupKind>(groupKind));
        const int group = param - row.firstMembership;
        if (group < 0 || group >= row.groupCount) {
            continue;
        }
        switch (static_cast<GroupKind>(groupKind)) {
        case kFaderGroups: {
            if (value == 1) {
                // Switching on while the group is enabled re-snapshots the existing members'
                // levels before this channel joins, so all of them share a fresh reference. During
                // a recall the stored levels are kept.
                if (groupEnabled(elements, row, group) && !isRecalling(elements)) {
                    if (input) {
                        snapshotInputFaderGroup(elements, group, marks);
                    } else {
                        snapshotOutputFaderGroup(elements, group, marks);
                    }
                }
                // A channel belongs to one fader group at a time. The other switches of this kind
                // are cleared on the channel and, when paired, on the partner.
                for (int other = 0; other < row.groupCount; ++other) {
                    if (other != group) {
                        setOther(elements, element, channel, row.firstMembership + other, 0, marks);
                        if (paired) {
                            setOther(elements, element, partner, row.firstMembership + other, 0, marks);
                        }
                    }
                }
            }
            // A channel joins only when switched on with the group enabled; otherwise it is
            // released from the master.
            const bool join = value != 0 && groupEnabled(elements, row, group);
            joinFaderGroup(elements, row, join, channel, group, marks);
            if (paired) {
                joinFaderGroup(elements, row, join, partner, group, marks);
            }
            // followPartner then writes the partner's own membership switch with the same value.
            return followPartner(elements, change, marks, row.pair);
        }
        case kMuteGroups: {
            if (value == 1) {
                // The mute switches are cleared all at once, the one being written included. The
                // write stores its new value after the rule returns.
                clearSwitchesOfKind(elements, row, channel, marks);
                if (paired) {
                    clearSwitchesOfKind(elements, row, partner, marks);
                }
            }
            const bool assign = value != 0 && groupEnabled(elements, row, group);
            const MasterLink& masterLink = *row.masterLink;
            assignMuteMaster(elements, *masterLink.master, masterLink, assign, channel, group, marks);
            if (paired) {
                assignMuteMaster(elements, *masterLink.master, masterLink, assign, partner, group, marks);
            }
            return followPartner(elements, change, marks, row.pair);
        }
        case kEQGroups: {
            if (value == 1) {
                // The joining channel takes the EQ of the group's first existing member, found
                // before its own switch is stored. The partner then copies from the channel, so it
                // ends with the same settings.
                const Member source = firstMemberOf(elements, row, kEQGroups, group);
                if (source.row != nullptr) {
                    copyEQSettings(elements, source.row->target, source.channel, row.target, channel, marks);
                }
                clearSwitchesOfKind(elements, row, channel, marks);
                if (paired) {
                    clearSwitchesOfKind(elements, row, partner, marks);
                    copyEQSettings(elements, row.target, channel, row.target, partner, marks);
                }
            }
            return followPartner(elements, change, marks, row.pair);
        }
        case kDynamicsGroups: {
            // A compressor-linked channel shares its dynamics with its neighbour even when unpaired.
            const bool withPartner = paired || valueOf(elements, row.target, channel, kCompLink) != 0;
            if (value == 1) {
                // This uses the same order as the EQ case, but the compressor link is not copied.
                const Member source = firstMemberOf(elements, row, kDynamicsGroups, group);
                if (source.row != nullptr) {
                    copyDynamicsSettings(elements, source.row->target, source.channel, row.target, channel, marks);
                }
                clearSwitchesOfKind(elements, row, channel, marks);
                if (withPartner) {
                    clearSwitchesOfKind(elements, row, partner, marks);
                    copyDynamicsSettings(elements, row.target, channel, row.target, partner, marks);
                }
            }
            if (withPartner) {
                // The partner's switch is written directly rather than through followPartner,
                // because a compressor link counts here as well as a pair.
                setOther(elements, element, partner, param, value, marks);
            }
            return true;
        }
        }
    }
    return true; // the group level
}

bool groupEnableRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const bool input = element == kSceneInputGroup;
    // Only the two scene group elements carry these switches. The output kinds share one set, so
    // the bus row stands for all of them below.
    if (!input && element != kSceneOutputGroup) {
        return true;
    }
    const ChannelKind kind = input ? kInputChannels : kBusChannels;
    const int param = paramOf(change);
    const int value = change.value;

    if (param == (input ? kInFaderGrpMasterEnable : kOutFaderGrpMasterEnable)) {
        // The enable is stored before the rows are rederived, because faderMasterEnable and the
        // assign handlers read it from memory. The write itself is stored only after this rule
        // returns.
        setOther(elements, element, 0, param, value, marks);
        forEachGroupRow(kind, kFaderGroups, [&](const GroupLink& row) { faderMasterEnable(elements, row, marks); });
        return true;
    }
    if (param == (input ? kInMuteGrpMasterEnable : kOutMuteGrpMasterEnable)) {
        setOther(elements, element, 0, param, value, marks);
        forEachGroupRow(kind, kMuteGroups, [&](const GroupLink& row) { muteMasterEnable(elements, row, marks); });
        return true;
    }

    const GroupLink& faders = groupLink(kind, kFaderGroups);
    const GroupLink& mutes = groupLink(kind, kMuteGroups);
    // A group's enable parameter is found in the fader or mute range of the input row or the bus
    // row; the other output rows use the same numbers.
    if (param >= faders.firstEnable && param < faders.firstEnable + faders.groupCount) {
        const int group = param - faders.firstEnable;
        forEachGroupRow(kind, kFaderGroups, [&](const GroupLink& row) {
            const int channels = channelCountOf(elements, row.membership);
            for (int channel = 0; channel < channels; ++channel) {
                if (isMember(elements, row, channel, group)) {
                    // Every member of the group, across the spanned rows, is joined or released;
                    // joining snapshots its level again.
                    joinFaderGroup(elements, row, value != 0, channel, group, marks);
                }
            }
        });
    } else if (param >= mutes.firstEnable && param < mutes.firstEnable + mutes.groupCount) {
        const int group = param - mutes.firstEnable;
        forEachGroupRow(kind, kMuteGroups, [&](const GroupLink& row) {
            const MasterLink& masterLink = *row.masterLink;
            const int channels = channelCountOf(elements, row.membership);
            for (int channel = 0; channel < channels; ++channel) {
                if (isMember(elements, row, channel, group)) {
                    // The new enable value is passed as assign, because the stored switch still
                    // holds the old one.
                    assignMuteMaster(elements, *masterLink.master, masterLink, value != 0, channel, group, marks);
                }
            }
        });
    }
    // Any other parameter, including the EQ and dynamics group enables, passes unchanged.
    return true;
}

bool muteMasterRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kMasterMute) {
        return true;
    }
    // Any element other than kInMuteGrpMaster is taken as the output master, and the channel is
    // the master index.
    const GroupMaster& master = elementOf(change) == kInMuteGrpMaster ? inputMuteMaster() : outputMuteMaster();
    // muteMasterChanged stores the master itself, so its cascade runs only on a real change.
    muteMasterChanged(elements, master, channelOf(change), change.value, marks);
    return true;
}

bool dynamicsRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const GroupLink* link = groupLinkOf(element, kDynamicsGroups);
    // Only the compressor element of a dynamics row, its target, is handled here.
    if (link == nullptr || link->target != element) {
        return true;
    }
    const int channel = channelOf(change);
    const int partner = partnerOf(channel);
    const int param = paramOf(change);
    const bool paired = isPaired(elements, link->pair, channel);

    if (param == kCompLink) {
        // Turning the link on copies the channel's dynamics group switches onto the partner,
        // copies its settings unless paired, and links the partner back.
        if (change.value == 1) {
            for (int group = 0; group < link->groupCount; ++group) {
                const int on = isMember(elements, *link, channel, group) ? 1 : 0;
                setOther(elements, link->membership, partner, link->firstMembership + group, on, marks);
            }
            if (!paired) {
                copyDynamicsSettings(elements, element, channel, element, partner, marks);
            }
            setOther(elements, element, partner, kCompLink, 1, marks);
            return true;
        }
        if (paired) {
            return false; // a pair always shares its dynamics
        }
        // When the channel is unpaired, switching the link off unlinks the partner as well.
        setOther(elements, element, partner, kCompLink, 0, marks);
        return true;
    }

    // The knee and ratio ranges depend on the compressor type.
    const int type = valueOf(elements, element, channel, kCompType);
    if (param == kCompType) {
        // Switching to type 0 or 1 with knee 7 stored sets the knee to 5. Switching to type 2 or
        // above with ratio 16 stored sets the ratio to 14.
        if (change.value <= 1 && valueOf(elements, element, channel, kCompKnee) > 5) {
            setOther(elements, element, channel, kCompKnee, 5, marks);
        } else if (change.value >= 2 && valueOf(elements, element, channel, kCompRatio) > 14) {
            setOther(elements, element, channel, kCompRatio, 14, marks);
        }
    } else if (param == kCompRatio && change.value > 14 && (type == 2 || type == 3)) {
        // The cut goes into change.value itself, so the stored value and every copy below carry 14
        // instead of the requested value.
        change.value = 14;
    } else if (param == kCompKnee && change.value > 5 && (type == 0 || type == 1)) {
        change.value = 5;
    }
    const int value = change.value;

    // The group fan-out is skipped during a scene recall and for kCompLocComp. Outside any recall,
    // members also take every other setting except kCompLocComp and kCompLink.
    if (!isSceneRecalling(elements) && param != kCompLocComp) {
        const int group = enabledGroupOf(elements, *link, channel);
        if (group >= 0) {
            forEachOtherMember(elements, *link, channel, kDynamicsGroups, group, [&](const GroupLink& row, int member) {
                setOther(elements, row.target, member, param, value, marks);
                if (!isRecalling(elements)) {
                    syncDynamicsSettings(elements, element, channel, row.target, member, param, marks);
                }
            });
        }
    }
    // The partner follows when paired or compressor-linked. Outside a recall, it also takes all
    // other settings except the link.
    if (paired || valueOf(elements, element, channel, kCompLink) != 0) {
        setOther(elements, element, partner, param, value, marks);
        if (!isRecalling(elements)) {
            copyParams(elements, element, channel, element, partner, kCompParams, param, kCompLink, marks);
        }
    }
    return true;
}

bool eqRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const GroupLink* link = groupLinkOf(element, kEQGroups);
    if (link == nullptr || link->target != element) {
        return true;
    }
    const int channel = channelOf(change);
    const int param = paramOf(change);
    const int value = change.value;

    // The old value is read before writing, so markEQDisplay can tell when Q moves away from 43 or
    // 44.
    auto writeAndShow = [&](int target, int member) {
        const int before = valueOf(elements, target, member, param);
        setOther(elements, target, member, param, value, marks);
        markEQDisplay(elements, target, member, param, before, value);
    };
    // The group fan-out is skipped only during a scene recall; a paired partner still follows
    // then.
    if (!isSceneRecalling(elements)) {
        const int group = enabledGroupOf(elements, *link, channel);
        if (group >= 0) {
            forEachOtherMember(elements, *link, channel, kEQGroups, group,
                               [&](const GroupLink& row, int member) { writeAndShow(row.target, member); });
        }
    }
    if (isPaired(elements, link->pair, channel)) {
        writeAndShow(element, partnerOf(channel));
    }
    // The own channel still holds its old value here, because the write is stored only after the
    // rule returns.
    markEQDisplay(elements, element, channel, param, valueOf(elements, element, channel, param), value);
    return true;
}

} // namespace GroupRules
