/*
 * Change rules for processing and patching: the gate shared across an input pair, stereo routing,
 * graphic EQ links, effect type placement, plug-in knob bounds, patch and direct-out exclusivity,
 * GEQ insertion, a mirrored port, shared effect-library state and an output trim reset. Each rule
 * gets the pending ParamChange and may rewrite its value. It writes follow-up values through
 * setOther with the caller's marks and returns false to refuse. A GEQ link is kept as a bit set of
 * unit indices in each member's kGEQLinkType, with kGEQLinkOn marking the unit as linked;
 * linkedGEQUnits reads that set and forEachGEQUnitIn walks it. kGEQFlat and kOutPortTrimInit act
 * on a 1 and are stored as 0.
 */
#include "memory/rules/processing_rules.h"

#include "memory/base/mem_result.h"
#include "memory/elements/effect_placement.h"

#include <algorithm>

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

namespace ProcessingRules {
namespace {

constexpr int kPluginCardID = 9;        // the slot card with which a plug-in unit's target is always 1
constexpr uint32_t kEffectTypeMark = 0x002; // mark kind 1: the unit's type changed

int channelCountOf(ElementArray elements, int element)
{
    return elements[static_cast<size_t>(element)]->channelCount();
}

bool preferenceOn(ElementArray elements, int channel)
{
    // Any nonzero kPreference value counts as on.
    return valueOf(elements, kSetupPreference, channel, kPreference) != 0;
}

// The slot card of a slot; slots the console does not have read as no card.
int slotCardID(ElementArray elements, int slot)
{
    return slot < channelCountOf(elements, kBackupDIOSlot) ? valueOf(elements, kBackupDIOSlot, slot, kSlotCardID) : 0;
}

bool sharedGEQParam(int param)
{
    // These are the parameters that geqRule copies to linked units and that copyGEQSettings gives
    // a unit joining a link.
    return param == kGEQOn || (param >= kGEQFlat && param <= kGEQLastShared);
}

template <typename Fn>
void forEachGEQUnitIn(ElementArray elements, unsigned unitSet, Fn&& fn)
{
    // Bit n of unitSet selects unit n. Bits at or above the smaller of the unit count and
    // kGEQUnitCount are ignored; e.g. 0b101 visits units 0 and 2.
    const int units = std::min(channelCountOf(elements, kGEQ), kGEQUnitCount);
    for (int unit = 0; unit < units; ++unit) {
        if ((unitSet & (1u << unit)) != 0) {
            fn(unit);
        }
    }
}

void zeroGains(ElementArray elements, int unit, uint32_t marks)
{
    for (int gain = 0; gain < kGEQGainCount; ++gain) {
        setOther(elements, kGEQ, unit, kGEQGain1 + gain, 0, marks);
    }
}

void limitGains(ElementArray elements, int unit, int limitType, uint32_t marks)
{
    // Only gains that the range actually changes are written; e.g. a gain of 200 under a range of
    // -150 to 150 becomes 150.
    const GainRange range = geqLimitRange(limitType);
    for (int gain = 0; gain < kGEQGainCount; ++gain) {
        const int value = valueOf(elements, kGEQ, unit, kGEQGain1 + gain);
        const int limited = std::clamp(value, range.low, range.high);
        if (limited != value) {
            setOther(elements, kGEQ, unit, kGEQGain1 + gain, limited, marks);
        }
    }
}

void unlinkGEQ(ElementArray elements, int unit, uint32_t marks)
{
    // Unlinking zeroes both the member set and the on switch.
    setOther(elements, kGEQ, unit, kGEQLinkType, 0, marks);
    setOther(elements, kGEQ, unit, kGEQLinkOn, 0, marks);
}

// A unit joining a link takes the settings of the unit that formed it.
void copyGEQSettings(ElementArray elements, int from, int to, uint32_t marks)
{
    setOther(elements, kGEQ, to, kGEQOn, valueOf(elements, kGEQ, from, kGEQOn), marks);
    for (int param = kGEQFlat; param <= kGEQLastShared; ++param) {
        setOther(elements, kGEQ, to, param, valueOf(elements, kGEQ, from, param), marks);
    }
}

bool isSingleUnit(unsigned unitSet)
{
    // True for exactly one set bit within the unit mask: 0b0100 gives 4 & 3 = 0, which is true;
    // 0b0110 gives 6 & 5 = 4, which is false; 0 is false.
    const unsigned units = unitSet & ((1u << kGEQUnitCount) - 1);
    return units != 0 && (units & (units - 1)) == 0;
}

bool geqLinkOnWritten(ElementArray elements, int unit, int value, uint32_t marks)
{
    const unsigned ownBit = 1u << unit;
    // Turning the link on only adds the unit's own bit to its stored set, e.g. 0b0010 on unit 2
    // becomes 0b0110. Other units are not touched.
    if (value != 0) {
        const int linkType = valueOf(elements, kGEQ, unit, kGEQLinkType);
        if ((static_cast<unsigned>(linkType) & ownBit) == 0) {
            setOther(elements, kGEQ, unit, kGEQLinkType, linkType | static_cast<int>(ownBit), marks);
        }
        return true;
    }
    // Turning it off clears this unit's set, removes its bit from every unit's set, then unlinks
    // any unit down to one bit. E.g. units 0 and 1 share 0b011; switching unit 1 off leaves unit 0
    // with 0b001, which is then unlinked.
    setOther(elements, kGEQ, unit, kGEQLinkType, 0, marks);
    const int units = std::min(channelCountOf(elements, kGEQ), kGEQUnitCount);
    for (int other = 0; other < units; ++other) {
        const int linkType = valueOf(elements, kGEQ, other, kGEQLinkType);
        if ((static_cast<unsigned>(linkType) & ownBit) != 0) {
            setOther(elements, kGEQ, other, kGEQLinkType, linkType & ~static_cast<int>(ownBit), marks);
        }
    }
    // A unit left alone in its link is no longer linked.
    for (int other = 0; other < units; ++other) {
        if (isSingleUnit(static_cast<unsigned>(valueOf(elements, kGEQ, other, kGEQLinkType)))) {
            unlinkGEQ(elements, other, marks);
        }
    }
    return true;
}

bool geqLinkTypeWritten(ElementArray elements, ParamChange& change, int unit, uint32_t marks)
{
    const unsigned ownBit = 1u << unit;
    const unsigned previous = static_cast<unsigned>(valueOf(elements, kGEQ, unit, kGEQLinkType));
    const unsigned members = static_cast<unsigned>(change.value);
    // A set holding only the writing unit's bit is stored as 0, and every unit of the previous set
    // is unlinked.
    if (members == ownBit) {
        // A link of one unit is no link.
        change.value = 0;
        forEachGEQUnitIn(elements, previous, [&](int member) { unlinkGEQ(elements, member, marks); });
        return true;
    }
    // The walk covers the new members plus units in the previous set but not the new one. Members
    // take the new set, the on switch and the writing unit's shared settings. A dropped unit is
    // written the new set and unlinked when that write returns kMemOk. E.g. unit 0 going from
    // 0b0011 to 0b0101 links units 0 and 2 and drops unit 1.
    forEachGEQUnitIn(elements, members | (previous ^ members), [&](int member) {
        if ((members & (1u << member)) != 0) {
            setOther(elements, kGEQ, member, kGEQLinkType, static_cast<int>(members), marks);
            setOther(elements, kGEQ, member, kGEQLinkOn, 1, marks);
            copyGEQSettings(elements, unit, member, marks);
        } else if (setOther(elements, kGEQ, member, kGEQLinkType, static_cast<int>(members), marks) == kMemOk) {
            unlinkGEQ(elements, member, marks);
        }
    });
    return true;
}

// Every knob of a plug-in unit's bank that lies outside its bounds is brought inside them.
void clampKnobToBounds(ElementArray elements, int unit, int knob, int low, int high, uint32_t marks)
{
    const int value = valueOf(elements, kPlugin, unit, kPluginKnobData1 + knob);
    // clampIntoBounds accepts the bounds in either order, so a minimum stored above the maximum
    // still gives a range.
    const int clamped = clampIntoBounds(value, low, high);
    if (clamped != value) {
        setOther(elements, kPlugin, unit, kPluginKnobData1 + knob, clamped, marks);
    }
}

int knobChannel(int bank, int knob)
{
    // Bounds in kSetupPluginUDFKnob are kept per bank and knob: bank b, knob k is channel b times
    // kPluginKnobsPerBank plus k.
    return bank * kPluginKnobsPerBank + knob;
}

constexpr int kCascadeInputs[] = {kBusCascadeInput, kAUXCascadeInput, kStereoCascadeInput, kSoloCascadeInput};

bool heldByCascadeInput(ElementArray elements, int source)
{
    // Parameter 0 of every channel of the four cascade input elements is compared with the source,
    // and any match holds it.
    for (const int element : kCascadeInputs) {
        const int channels = channelCountOf(elements, element);
        for (int channel = 0; channel < channels; ++channel) {
            if (valueOf(elements, element, channel, 0) == source) {
                return true;
            }
        }
    }
    return false;
}

// The same value on every other unit of an element with one value for all eight effect units.
void shareAcrossUnits(ElementArray elements, int element, int unit, int param, int value, uint32_t marks)
{
    // The count is capped at kEffectUnitCount even where the element has more channels. The
    // writing unit is skipped because its own write is the pending change.
    const int units = std::min(channelCountOf(elements, element), kEffectUnitCount);
    for (int other = 0; other < units; ++other) {
        if (other != unit) {
            setOther(elements, element, other, param, value, marks);
        }
    }
}

} // namespace

unsigned linkedGEQUnits(ElementArray elements, int unit)
{
    // A unit whose link switch is not exactly 1 reports no linked units.
    if (valueOf(elements, kGEQ, unit, kGEQLinkOn) != 1) {
        return 0;
    }
    const unsigned units = (1u << kGEQUnitCount) - 1;
    // The stored set is masked to valid units with the unit's own bit removed; e.g. unit 1 holding
    // 0b0111 gives 0b0101.
    return static_cast<unsigned>(valueOf(elements, kGEQ, unit, kGEQLinkType)) & units & ~(1u << unit);
}

GainRange geqLimitRange(int limitType)
{
    // Limit types 1 to 3 each have their own range; 0 and any other value get the default range.
    switch (limitType) {
    case 1: return {-120, 120};
    case 2: return {-60, 60};
    case 3: return {-240, 0};
    default: return {-150, 150};
    }
}

int clampIntoBounds(int x, int a, int b)
{
    // e.g. clampIntoBounds(5, 3, 1) returns 3, the same as with bounds 1 and 3.
    return std::clamp(x, std::min(a, b), std::max(a, b));
}

// ---- Rules --------------------------------------------------------------------------------------

bool gateRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    const int partner = partnerOf(channel);
    const int param = paramOf(change);
    const bool paired = isPaired(elements, kInputPair, channel);
    // Copies every gate parameter except the link. It also skips the parameter being written, when
    // given, because that channel's stored value is still the old one; -1 skips nothing more.
    auto copyToPartner = [&](int except) {
        for (int other = 0; other < kGateParams; ++other) {
            if (other != kGateLink && other != except) {
                setOther(elements, kInputGate, partner, other, valueOf(elements, kInputGate, channel, other), marks);
            }
        }
    };
    if (param == kGateLink) {
        // Turning the link on copies the whole gate to the partner only for an unpaired channel,
        // then sets the partner's link.
        if (change.value == 1) {
            if (!paired) {
                copyToPartner(-1);
            }
            setOther(elements, kInputGate, partner, kGateLink, 1, marks);
            return true;
        }
        // Any value other than 1 counts as turning the link off.
        if (paired) {
            return false; // a pair always shares its gate
        }
        setOther(elements, kInputGate, partner, kGateLink, change.value, marks);
        return true;
    }
    // An unpaired channel with its link off keeps its gate settings to itself.
    if (!paired && valueOf(elements, kInputGate, channel, kGateLink) == 0) {
        return true;
    }
    // The written parameter reaches the partner first; outside a recall the rest of the gate is
    // then brought in line as well.
    setOther(elements, kInputGate, partner, param, change.value, marks);
    if (!isRecalling(elements)) {
        copyToPartner(param);
    }
    return true;
}

bool inputRoutingRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Stereo routing follows the input partner only outside a scene recall and with the routing
    // preference set to 1.
    if (paramOf(change) == kRoutingStereo && !isSceneRecalling(elements)
        && valueOf(elements, kSetupPreference, kPairCopiesRouting, kPreference) == 1) {
        return followPartner(elements, change, marks, kInputPair);
    }
    return true;
}

bool geqRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int unit = channelOf(change);
    const int param = paramOf(change);
    if (param == kGEQLinkOn) {
        return geqLinkOnWritten(elements, unit, change.value, marks);
    }
    if (param == kGEQLinkType) {
        return geqLinkTypeWritten(elements, change, unit, marks);
    }
    // Parameters outside the shared set are accepted on this unit alone.
    if (!sharedGEQParam(param)) {
        return true; // kGEQReserved
    }
    const unsigned linked = linkedGEQUnits(elements, unit);
    const int value = change.value;
    // Linked units take the value before any trigger handling, so a flat trigger first reaches
    // them as 1 and is then stored back as 0.
    forEachGEQUnitIn(elements, linked, [&](int member) { setOther(elements, kGEQ, member, param, value, marks); });
    if (param == kGEQFlat && value == 1) {
        // A trigger: the gains go flat, the switch itself is stored off.
        zeroGains(elements, unit, marks);
        forEachGEQUnitIn(elements, linked, [&](int member) {
            zeroGains(elements, member, marks);
            setOther(elements, kGEQ, member, kGEQFlat, 0, marks);
        });
        change.value = 0;
    } else if (param == kGEQLimitType) {
        limitGains(elements, unit, value, marks);
        forEachGEQUnitIn(elements, linked, [&](int member) { limitGains(elements, member, value, marks); });
    }
    return true;
}

bool effectRule(ElementArray elements, ParamChange& change, uint32_t)
{
    const int unit = channelOf(change);
    const int param = paramOf(change);
    if (param == kEffectType) {
        // Outside a recall, a type that effectPlacementForUnit rejects is refused; a recall always
        // accepts and marks it.
        if (!isRecalling(elements) && effectPlacementForUnit(unit, change.value, elements) == kMemErrEffectPlacement) {
            return false;
        }
        elements[kEffect]->markValue(unit, param, kEffectTypeMark);
    } else if (param == kEffectUtility) {
        elements[kEffect]->markValue(unit, param, kEffectTypeMark);
    }
    return true;
}

bool pluginRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int unit = channelOf(change);
    const int param = paramOf(change);
    if (param == kPluginTarget) {
        if (slotCardID(elements, unit) == kPluginCardID) {
            change.value = 1;
            return true;
        }
        // Without the plug-in card, any target other than 1 is accepted.
        return change.value != 1; // target 1 needs the plug-in card in the unit's slot
    }
    if (param == kPluginBank) {
        // Bounds are read for the new bank in change.value, since the stored bank is still the old
        // one while the change is pending.
        for (int knob = 0; knob < kPluginKnobsPerBank; ++knob) {
            const int bounds = knobChannel(change.value, knob);
            clampKnobToBounds(elements, unit, knob, valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMin),
                              valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMax), marks);
        }
        return true;
    }
    if (param >= kPluginKnobData1 && param < kPluginKnobData1 + kPluginKnobsPerBank) {
        // A knob write is clamped into the stored bank's bounds for that knob; other plug-in
        // parameters pass unchanged.
        const int bounds = knobChannel(valueOf(elements, kPlugin, unit, kPluginBank), param - kPluginKnobData1);
        change.value = clampIntoBounds(change.value, valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMin),
                                       valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMax));
    }
    return true;
}

bool pluginKnobBoundsRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    if (param != kPluginKnobMin && param != kPluginKnobMax) {
        return true;
    }
    const int bounds = channelOf(change);
    // The bounds channel splits back into bank and knob. The pending bound is paired with the
    // stored other bound, because the store has not yet taken the new one.
    const int bank = bounds / kPluginKnobsPerBank;
    const int knob = bounds % kPluginKnobsPerBank;
    const int low = param == kPluginKnobMin ? change.value : valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMin);
    const int high = param == kPluginKnobMax ? change.value : valueOf(elements, kSetupPluginUDFKnob, bounds, kPluginKnobMax);
    const int units = channelCountOf(elements, kPlugin);
    // Only units currently on that bank are clamped.
    for (int unit = 0; unit < units; ++unit) {
        if (valueOf(elements, kPlugin, unit, kPluginBank) == bank) {
            clampKnobToBounds(elements, unit, knob, low, high, marks);
        }
    }
    return true;
}

bool patchInputRule(ElementArray elements, ParamChange& change, uint32_t)
{
    // 0 is always accepted; any other source held by a cascade input is refused.
    return change.value == 0 || !heldByCascadeInput(elements, change.value);
}

bool directOutRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    // Direct routing follows only outside a recall and with the preference on.
    const bool routingFollows = !isRecalling(elements) && preferenceOn(elements, kDirectOutSwitchesRouting);
    if (change.value == 0) {
        if (routingFollows) {
            setOther(elements, kInputRouting, channel, kRoutingDirect, 0, marks);
        }
        return true;
    }
    // A direct out feeds one input only: it leaves the input that had it.
    const int inputs = channelCountOf(elements, kDirectOut);
    // The loop stops at the first input holding the same direct out, which may be this channel
    // itself.
    for (int input = 0; input < inputs; ++input) {
        if (valueOf(elements, kDirectOut, input, kDirectOutIndex) == change.value) {
            setOther(elements, kDirectOut, input, kDirectOutIndex, 0, marks);
            if (routingFollows) {
                setOther(elements, kInputRouting, input, kRoutingDirect, 0, marks);
            }
            break;
        }
    }
    // Direct routing is switched on only when the channel's stored index reads 0: either it had no
    // direct out, or the loop just took the same one from this channel.
    if (routingFollows && valueOf(elements, kDirectOut, channel, kDirectOutIndex) == 0) {
        setOther(elements, kInputRouting, channel, kRoutingDirect, 1, marks);
    }
    return true;
}

bool geqInsertionRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (change.value == 0) {
        return true;
    }
    const int units = channelCountOf(elements, kGEQInsertion);
    // The first unit already holding this insert position gives it up; 0 is never contested.
    for (int unit = 0; unit < units; ++unit) {
        if (valueOf(elements, kGEQInsertion, unit, kGEQInsert) == change.value) {
            setOther(elements, kGEQInsertion, unit, kGEQInsert, 0, marks);
            break;
        }
    }
    return true;
}

bool tavorSetupRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) == kSetupTavorPort) {
        // The setup's port is mirrored into kTavor on the same channel; other setup parameters
        // pass unchanged.
        setOther(elements, kTavor, channelOf(change), kTavorPort, change.value, marks);
    }
    return true;
}

bool effectLibraryStateRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    // Only the three undo fields are shared across units.
    if (param == kMemEfLibUndoStatus || param == kMemEfLibUndoKind || param == kMemEfLibUndoNum) {
        shareAcrossUnits(elements, elementOf(change), channelOf(change), param, change.value, marks);
    }
    return true;
}

bool effectBackupRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) == kEffectMeterPos) {
        shareAcrossUnits(elements, elementOf(change), channelOf(change), kEffectMeterPos, change.value, marks);
    }
    return true;
}

bool outPortTrimRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Only a 1 written to kOutPortTrimInit acts.
    if (paramOf(change) != kOutPortTrimInit || change.value != 1) {
        return true;
    }
    const int ports = channelCountOf(elements, kOutPortTrimLevel);
    for (int port = 0; port < ports; ++port) {
        // Every port's level is zeroed, and the trigger itself is stored as 0.
        setOther(elements, kOutPortTrimLevel, port, kOutPortLevel, 0, marks);
    }
    change.value = 0;
    return true;
}

} // namespace ProcessingRules
