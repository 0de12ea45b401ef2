#pragma once

#include "memory/rules/change_rules.h"

#include <cstdint>
#include <span>

// Groups and group masters. Input channels have 8 fader, 8 mute, 4 dynamics and 4 EQ groups; buses,
// AUX, matrices and stereo share 4 of each kind. A channel is in at most one group of a kind, and a
// group works only while its enable is 1. Moving a grouped fader moves the other members by the same
// change in level; switching a grouped channel on or off toggles the others; dynamics and EQ changes
// reach every member; a channel joining a dynamics or EQ group takes over the group's settings. While
// a master enable is on, the fader or mute groups of that side do not follow each other: every member
// is assigned to its group's master instead (a fader-group master carries a solo the members share, a
// mute-group master mutes its members).
namespace GroupRules {

struct GroupMaster;
struct MasterLink;

// Switches a channel's own value of a link (mute or solo) and, where it decides, its effective value.
using ApplyFunction = void (*)(ElementArray elements, const MasterLink& link, int channel, int value,
                               uint32_t marks);
// Assigns a channel to master masterIndex (assign set, master enable on) or releases it.
using AssignFunction = void (*)(ElementArray elements, const GroupMaster& master, const MasterLink& link, bool assign,
                                int channel, int masterIndex, uint32_t marks);
// A master's own switch changed: every assigned channel's effective value follows.
using MasterChangedFunction = void (*)(ElementArray elements, const GroupMaster& master, int masterIndex, int value,
                                       uint32_t marks);

// One channel kind's tie to the masters of one kind: the channel's own switch, its effective switch
// (own and master together), and the membership parameter that holds its master assignment (0 none,
// otherwise master + 1). The own and effective values of channel c lie at c + channelOffset.
struct MasterLink {
    uint16_t ownElement;
    uint16_t ownParam;
    uint16_t effectiveElement;
    uint16_t effectiveParam;
    uint16_t membershipElement;
    uint16_t assignParam;
    uint32_t channelOffset;
    const GroupMaster* master;
    ApplyFunction apply;
};

// One kind of master: its enable in the scene, its own switch per master, and the channel kinds tied
// to it.
struct GroupMaster {
    uint16_t enableElement;
    uint16_t masterEnableParam;
    uint16_t masterElement;
    uint16_t masterParam;
    uint32_t linkCount;
    const MasterLink* linkList;
    AssignFunction assign;
    MasterChangedFunction changed;

    std::span<const MasterLink> links() const { return {linkList, linkCount}; }
};

// One channel kind's groups of one kind: the element whose values the group ties, the pair element,
// the enables and memberships (group g at first + g), the group level (fader groups) and the master
// link (fader and mute groups).
struct GroupLink {
    uint16_t target;
    uint16_t pair;
    uint16_t groupCount;
    uint16_t enableElement;
    uint16_t firstEnable;
    uint16_t membership;
    uint16_t firstMembership;
    uint16_t levelParam;
    const MasterLink* masterLink;
};

enum ChannelKind : int { kInputChannels, kBusChannels, kAUXChannels, kMatrixChannels, kStereoChannels };
constexpr int kChannelKinds = 5;
enum GroupKind : int { kFaderGroups, kMuteGroups, kDynamicsGroups, kEQGroups };
constexpr int kGroupKinds = 4;

// The 20 rows, by channel kind (input, bus, AUX, matrix, stereo), each with fader, mute, dynamics, EQ.
std::span<const GroupLink> groupLinks();
const GroupLink& groupLink(ChannelKind kind, GroupKind group);
// The row whose target or membership element is element, for the group kind; nullptr for none.
const GroupLink* groupLinkOf(int element, GroupKind group);

const GroupMaster& inputMuteMaster();
const GroupMaster& outputMuteMaster();
const GroupMaster& inputSoloMaster();
const GroupMaster& outputSoloMaster();

// ---- Lookups ------------------------------------------------------------------------------------

// The group of the row that the channel is in, decided by its first membership switch that is on;
// -1 when it is in none or that group is not enabled.
int enabledGroupOf(ElementArray elements, const GroupLink& link, int channel);
int inputFaderGroupOf(ElementArray elements, int channel);
int inputMuteGroupOf(ElementArray elements, int channel);
int inputEQGroupOf(ElementArray elements, int channel);
int inputDynamicsGroupOf(ElementArray elements, int channel);
// The output forms take the element of the kind (fader, channel-on, EQ, comp) and answer -1 for any
// element that is not one of that kind.
int outputFaderGroupOf(ElementArray elements, int faderElement, int channel);
int outputMuteGroupOf(ElementArray elements, int channelOnElement, int channel);
int outputEQGroupOf(ElementArray elements, int eqElement, int channel);
int outputDynamicsGroupOf(ElementArray elements, int compElement, int channel);

// True while faders release solos: kSoloFaderRelease on and no solo reported active by the console.
bool faderReleaseActive(ElementArray elements);

// ---- Group levels and master re-evaluation ------------------------------------------------------

// Every member of the row's group takes its current fader as its group level.
void snapshotGroupLevels(ElementArray elements, const GroupLink& link, int group, uint32_t marks);
void snapshotInputFaderGroup(ElementArray elements, int group, uint32_t marks);
// Buses, AUX, matrices and stereo, in that order.
void snapshotOutputFaderGroup(ElementArray elements, int group, uint32_t marks);

// Bring the master assignments and effective values in line with the enables now stored (after a
// scene recall stored them without cascades).
void reassignInputFaderMasters(ElementArray elements, uint32_t marks);
void reassignOutputFaderMasters(ElementArray elements, uint32_t marks);
void reassignInputMuteMasters(ElementArray elements, uint32_t marks);
void reassignOutputMuteMasters(ElementArray elements, uint32_t marks);

// ---- Masters ------------------------------------------------------------------------------------

// Own channel-on := value; when that stored a change and no muted master holds the channel, the
// effective (DSP) on follows.
void applyMuteSwitch(ElementArray elements, const MasterLink& link, int channel, int value, uint32_t marks);
// Own solo := value; when that stored a change, the total solo follows.
void applySoloSwitch(ElementArray elements, const MasterLink& link, int channel, int value, uint32_t marks);
void assignMuteMaster(ElementArray elements, const GroupMaster& master, const MasterLink& link, bool assign, int channel,
                      int masterIndex, uint32_t marks);
void assignSoloMaster(ElementArray elements, const GroupMaster& master, const MasterLink& link, bool assign, int channel,
                      int masterIndex, uint32_t marks);
void muteMasterChanged(ElementArray elements, const GroupMaster& master, int masterIndex, int value, uint32_t marks);
void soloMasterChanged(ElementArray elements, const GroupMaster& master, int masterIndex, int value, uint32_t marks);

// A channel joining (join set) or leaving its fader group: on joining its group level becomes its
// fader; either way its fader-master assignment is brought up to date.
void joinFaderGroup(ElementArray elements, const GroupLink& link, bool join, int channel, int group, uint32_t marks);

// The channel-on routine of setValueLinked: the mute switch of the element's channel kind.
void linkedChannelOn(ElementArray elements, int element, int channel, int value, uint32_t marks);

// ---- Rules --------------------------------------------------------------------------------------

// kInputFader: kFader moves the enabled fader group (or the pair partner), releasing solos in
// fader-release mode; kFadeTime follows the partner.
bool inputFaderRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBusFader, kAUXFader, kMatrixFader, kStereoFader.
bool outputFaderRule(ElementArray elements, ParamChange& change, uint32_t marks);
// The five channel-on elements: the mute switch, then the mute group (toggling) or the partner.
bool channelOnRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputGroup and the four output group elements: memberships, master assignments (refused).
bool groupMembershipRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kSceneInputGroup, kSceneOutputGroup: group enables and master enables.
bool groupEnableRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInMuteGrpMaster, kOutMuteGrpMaster.
bool muteMasterRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputComp and the four output comp elements.
bool dynamicsRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputEQ and the four output EQ elements.
bool eqRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace GroupRules
