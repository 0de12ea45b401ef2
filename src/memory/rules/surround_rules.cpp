/*
 * Holds the surround, pan and monitor rules. Each rule sees one ParamChange, may rewrite its
 * value, writes follow-on values with setOther or setAndMark, and returns false to refuse. Pair
 * panning goes through linkedPanMove, which turns a write into a delta and moves the partner with
 * or against it. channelPan adds the surround panner and the linked AUX pans, and auxPanRule
 * redirects a linked AUX pan to it. Surround linking derives a partner's direction, position and
 * shape from the channel through the pattern functions. The monitor part keeps the bass-management
 * presets, the SPL 85 snap, the bus solo and a dim count in kBackupDimmBack, which dimBackCount
 * and the dim rule share.
 */
#include "memory/rules/surround_rules.h"

#include "memory/base/mem_result.h"

#include <array>

using namespace RuleElements;
using ChangeRules::channelOf;
using ChangeRules::isPaired;
using ChangeRules::isRecalling;
using ChangeRules::limitPartnerDelta;
using ChangeRules::paramOf;
using ChangeRules::partnerOf;
using ChangeRules::setAndMark;
using ChangeRules::setOther;
using ChangeRules::valueOf;

namespace SurroundRules {
namespace {

constexpr int kPatternCount = 8;
constexpr int kDirectionCount = 7;
constexpr int kDirectionWidthFlips = 5; // a negative width only makes sense in this direction
constexpr int kDirectionDepthFlips = 4; // a negative depth only in this one
// The width and depth a new direction starts from; in the width-flip direction the width starts at
// -kFullSize.
constexpr int kFullSize = 63;
constexpr int kD2TrInputs = 3;          // kMonitorCrMoni 1-3 select these digital 2TR inputs
constexpr int kAUX11 = 10;
constexpr uint32_t kSurroundLevelMark = 0x004; // mark kind 2: the only writes that may set the monitor level

// Partner direction by [pattern][direction]: some patterns mirror front/rear (2 and 3) or left/right
// (0/1, 4/5); direction 6 never changes.
constexpr std::array<std::array<uint8_t, kDirectionCount>, kPatternCount> kPartnerDirection = {{
    {0, 1, 2, 3, 4, 5, 6},
    {0, 1, 3, 2, 4, 5, 6},
    {0, 1, 3, 2, 4, 5, 6},
    {1, 0, 2, 3, 5, 4, 6},
    {1, 0, 2, 3, 5, 4, 6},
    {0, 1, 2, 3, 4, 5, 6},
    {1, 0, 3, 2, 5, 4, 6},
    {1, 0, 3, 2, 5, 4, 6},
}};

// Bass-management presets by pattern: HPF, LPF1, LPF2, ATT, AMP.
struct BassPreset {
    int8_t hpf, lpf1, lpf2, att, amp;
};
// Indexed by pattern 0-7; applyBassManagePattern checks the bound. Patterns 5-7 are fixed presets
// whose values the monitor rule holds while bass management is on.
constexpr std::array<BassPreset, 8> kBassPresets = {{
    {1, 1, 1, 0, 10},
    {1, 3, 1, 0, 10},
    {1, 1, 1, -3, 10},
    {1, 3, 1, -3, 10},
    {0, 0, 3, 0, 0},
    {1, 3, 2, 0, 10},
    {1, 3, 2, -3, 10},
    {1, 3, 2, 0, 10},
}};

// The surround formats' bus assignments: the parameter of kSetupSurrBusAssign and the buses (and
// roles) of the format.
struct BusAssignFormat {
    int param;
    int buses;
};
// assignedBuses and makeBusAssignmentsWhole scan this table; kMostAssignedBuses must be at least
// its largest bus count.
constexpr BusAssignFormat kBusAssignFormats[] = {
    {kSurr31BusAssign, 4},
    {kSurr51BusAssign, 6},
    {kSurr61BusAssign, 7},
};
constexpr int kMostAssignedBuses = 7;

// The buses of the format whose assignment param is; 0 for another parameter.
int assignedBuses(int param)
{
    for (const BusAssignFormat& format : kBusAssignFormats) {
        if (format.param == param) {
            return format.buses;
        }
    }
    return 0;
}

// One format's assignment made a permutation: in bus order a bus keeps its role unless an earlier bus
// holds it or it lies beyond the format; those buses take the roles no bus holds, lowest first.
void makeAssignmentWhole(ElementArray elements, const BusAssignFormat& format, uint32_t marks)
{
    // held[r] is set once a bus keeps role r; keeps[b] is set when bus b keeps its role.
    std::array<bool, kMostAssignedBuses> held{};
    std::array<bool, kMostAssignedBuses> keeps{};
    for (int bus = 0; bus < format.buses; ++bus) {
        const int role = valueOf(elements, kSetupSurrBusAssign, bus, format.param);
        const auto at = static_cast<size_t>(bus);
        // A role out of the format's range, or already held by a lower bus, is dropped. Example
        // for 6 buses with roles 0,0,2,9,4,5: bus 0 keeps 0, bus 1 drops the duplicate, bus 2
        // keeps 2, bus 3 drops 9, and buses 4 and 5 keep theirs.
        keeps[at] = role >= 0 && role < format.buses && !held[static_cast<size_t>(role)];
        if (keeps[at]) {
            held[static_cast<size_t>(role)] = true;
        }
    }
    int free = 0; // as many roles are free as buses keep none, so the search stays inside the format
    for (int bus = 0; bus < format.buses; ++bus) {
        if (keeps[static_cast<size_t>(bus)]) {
            continue;
        }
        // free never resets, so roles are handed out in ascending order. Continuing the example,
        // the free roles are 1 and 3: bus 1 takes 1 and bus 3 takes 3, giving 0,1,2,3,4,5.
        while (held[static_cast<size_t>(free)]) {
            ++free;
        }
        held[static_cast<size_t>(free)] = true;
        setOther(elements, kSetupSurrBusAssign, bus, format.param, free, marks);
    }
}

// Monitor buses that the monitor bus solo covers, by surround mode 0-3 (0 for another mode).
int soloBusCount(int mode)
{
    // Used both to seed the bus-solo selection and to bound the selection logic in monitorBusRule;
    // the 0 for an unknown mode makes monitorBusRule refuse selection changes.
    switch (mode) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 6;
    case 3: return 7;
    default: return 0;
    }
}

int surroundMode(ElementArray elements)
{
    return valueOf(elements, kSceneSurroundMode, 0, kSurroundMode);
}

int monitorValue(ElementArray elements, int param)
{
    return valueOf(elements, kSetupSurrMonitor, 0, param);
}

int backupMonitorValue(ElementArray elements, int param)
{
    return valueOf(elements, kBackupMonitor, 0, param);
}

int surroundValue(ElementArray elements, int channel, int param)
{
    return valueOf(elements, kInputSurround, channel, param);
}

bool isHeld(ElementArray elements, int element, int channel, int param)
{
    // A held value is not overwritten by the panner follow-up writes below.
    return elements[static_cast<size_t>(element)]->isHeld(channel, param);
}

bool fixedBassPreset(int pattern)
{
    // Patterns 5-7 fix their filter and attenuation values while bass management is on.
    return pattern >= 5 && pattern <= 7;
}

// Both monitor levels at the top of the scale count as the SPL 85 reference.
bool levelsMatch(int level, int reference)
{
    // Example: level 127 against reference 126 matches; 125 against 126 does not.
    return level == reference || (level >= 126 && reference >= 126);
}

// The partner moves with the channel by the pair's pan mode: in the same direction (1) or the
// opposite one (2); the move is cut so that the partner stays in range.
struct PartnerMove {
    bool moves = false;
    int value = 0;
};

// Applies the pan mode to a write of value: false when the move is cut to nothing. value becomes the
// channel's new value, partner the partner's.
bool linkedPanMove(ElementArray elements, int element, int param, int channel, int mode, int& value,
                   PartnerMove& partner)
{
    // Mode 1 asks the partner to move by the same delta, mode 2 by the negated delta; any other
    // mode leaves the partner alone. The delta is read back after limitPartnerDelta, so a cut
    // there also shrinks the channel's own move. Example: own 10, written 30, mode 2; the partner
    // is asked for -20, and if the cut leaves -5 the channel moves +5 to 15.
    const int own = valueOf(elements, element, channel, param);
    int delta = value - own;
    if (mode == 1) {
        const int current = limitPartnerDelta(elements, element, param, partnerOf(channel), delta);
        partner = {true, current + delta};
    } else if (mode == 2) {
        int opposite = -delta;
        const int current = limitPartnerDelta(elements, element, param, partnerOf(channel), opposite);
        delta = -opposite;
        partner = {true, current + opposite};
    }
    // A cut to nothing, or a write of the current value, refuses the write.
    if (delta == 0) {
        return false;
    }
    value = own + delta;
    return true;
}

// The AUX pans of every stereo AUX pair whose pans are linked to the channel pan take the pan.
void auxPansFollow(ElementArray elements, int channel, int pan, uint32_t marks)
{
    for (int panPair = 0; panPair < kPanPairCount; ++panPair) {
        // Only the even AUX channel 2*panPair is tested for pairing.
        if (isPaired(elements, kAUXPair, 2 * panPair) && valueOf(elements, kScenePanLink, 0, panPair) == 1) {
            setOther(elements, kInputAUXPan, channel, panPair, pan, marks);
        }
    }
}

// Whether the console's panner follows the pan of channel: the channel (or, surround-linked, its
// partner) is selected, a surround mode is on and the surround pan is linked to the channel pan.
bool selectedPanFollows(ElementArray elements, int channel, bool linked, bool needEffectLinkOff)
{
    // True when the selected channel is this one, or its partner under surround link, the surround
    // mode is not 0, the pan link is on, and (when asked) the effect link is off.
    const int selected = valueOf(elements, kBackupKeySelect, 0, kKeySelectSelCh);
    return (selected == channel || (linked && selected == partnerOf(channel))) && surroundMode(elements) != 0
        && (!needEffectLinkOff || valueOf(elements, kBackupKeySelect, 0, kKeySelectEffLink) == 0)
        && valueOf(elements, kBackupKeySelect, 0, kKeySelectPanLink) == 1;
}

// The channel pan of input channel with the new value; shared by the channel pan and the AUX pans
// redirected to it. False refuses the write.
bool channelPan(ElementArray elements, int channel, int& value, uint32_t marks)
{
    const int partner = partnerOf(channel);
    // An unpaired channel uses mode 0, so only the channel itself moves.
    const int mode = isPaired(elements, kInputPair, channel) ? valueOf(elements, kScenePanMode, 0, kPanModeChannel) : 0;
    const bool recalling = isRecalling(elements);
    PartnerMove partnerMove;
    // In a recall the value is stored as written; neither the partner nor the surround panner
    // follows, and only the linked AUX pans do.
    if (!recalling && !linkedPanMove(elements, kInputChannelPan, kChannelPan, channel, mode, value, partnerMove)) {
        return false;
    }
    const bool linked = surroundValue(elements, channel, kSurroundLink) == 1;
    if (!recalling && selectedPanFollows(elements, channel, linked, true)) {
        if (!isHeld(elements, kInputSurround, channel, kSurroundX)) {
            setOther(elements, kInputSurround, channel, kSurroundX, value, marks);
        }
        if (linked) {
            // The partner's position comes from the channel's new X and current Y through its
            // kSurroundPattLink pattern; the partner's channel pan takes that X.
            const Position position = partnerSurroundPosition(
                channel, surroundValue(elements, channel, kSurroundDirection),
                surroundValue(elements, channel, kSurroundPattLink), value, surroundValue(elements, channel, kSurroundY));
            if (!isHeld(elements, kInputSurround, partner, kSurroundX)) {
                setOther(elements, kInputSurround, partner, kSurroundX, position.x, marks);
            }
            if (!isHeld(elements, kInputSurround, partner, kSurroundY)) {
                setOther(elements, kInputSurround, partner, kSurroundY, position.y, marks);
            }
            if (!isHeld(elements, kInputChannelPan, partner, kChannelPan)) {
                setOther(elements, kInputChannelPan, partner, kChannelPan, position.x, marks);
            }
        }
    }
    auxPansFollow(elements, channel, value, marks);
    // The pan-mode partner write comes after the surround writes. When a linked surround and a
    // moving pan mode both apply, the partner ends with the pan-mode value.
    if (partnerMove.moves && !recalling) {
        setOther(elements, kInputChannelPan, partner, kChannelPan, partnerMove.value, marks);
        auxPansFollow(elements, partner, partnerMove.value, marks);
    }
    return true;
}

void writeShape(ElementArray elements, int channel, const Shape& shape, uint32_t marks)
{
    setOther(elements, kInputSurround, channel, kSurroundWidth, shape.width, marks);
    setOther(elements, kInputSurround, channel, kSurroundDepth, shape.depth, marks);
    setOther(elements, kInputSurround, channel, kSurroundOffsetX, shape.offsetX, marks);
    setOther(elements, kInputSurround, channel, kSurroundOffsetY, shape.offsetY, marks);
}

// The partner's surround settings derived from the channel's, through pattern.
void derivePartner(ElementArray elements, int channel, int pattern, uint32_t marks)
{
    const int partner = partnerOf(channel);
    // Direction is written first, but position and shape are computed from the channel's own
    // direction.
    const int direction = surroundValue(elements, channel, kSurroundDirection);
    setOther(elements, kInputSurround, partner, kSurroundDirection, partnerSurroundDirection(pattern, direction), marks);
    const Position position = partnerSurroundPosition(channel, direction, pattern, surroundValue(elements, channel, kSurroundX),
                                                      surroundValue(elements, channel, kSurroundY));
    setOther(elements, kInputSurround, partner, kSurroundX, position.x, marks);
    setOther(elements, kInputSurround, partner, kSurroundY, position.y, marks);
    writeShape(elements, partner,
               partnerSurroundShape(channel, direction, pattern, surroundValue(elements, channel, kSurroundWidth),
                                    surroundValue(elements, channel, kSurroundDepth),
                                    surroundValue(elements, channel, kSurroundOffsetX),
                                    surroundValue(elements, channel, kSurroundOffsetY)),
               marks);
}

// After a link or pattern change the console's panner shows the partner's new position.
void partnerPanFollows(ElementArray elements, int channel, uint32_t marks)
{
    // The selected channel or its partner triggers this, with no effect-link condition; the
    // partner's channel pan takes its surround X.
    if (isRecalling(elements) || !selectedPanFollows(elements, channel, true, false)) {
        return;
    }
    const int partner = partnerOf(channel);
    setAndMark(elements, kInputChannelPan, partner, kChannelPan, surroundValue(elements, partner, kSurroundX), marks);
}

void setMonitor(ElementArray elements, int param, int value, uint32_t marks)
{
    setOther(elements, kSetupSurrMonitor, 0, param, value, marks);
}

void setBackupMonitor(ElementArray elements, int param, int value, uint32_t marks)
{
    setOther(elements, kBackupMonitor, 0, param, value, marks);
}

// The dim count goes through its own full write, so that it stays in its range.
void setDimCount(ElementArray elements, int count)
{
    elements[kBackupDimmBack]->setValue(0, kDimmBack, count, MarkMasks::kAll);
}

int dimCount(ElementArray elements)
{
    return valueOf(elements, kBackupDimmBack, 0, kDimmBack);
}

// The monitor matrix that the surround mode allows.
int fitMonitorMatrix(int mode, int matrix)
{
    // Example: mode 1 with matrix 3 becomes 1, mode 2 with matrix 3 becomes 0, mode 0 always gives
    // 2, and an unknown mode keeps the value.
    switch (mode) {
    case 0: return 2;
    case 1: return matrix == 1 || matrix == 2 ? matrix : 1;
    case 2: return matrix >= 0 && matrix <= 2 ? matrix : 0;
    case 3: return matrix >= 0 && matrix <= 3 ? matrix : 3;
    default: return matrix;
    }
}

// kStdBackups[i] saves kStdSources[i], so both arrays must keep the same order.
constexpr int kStdSources[] = {kMonitorStdStOut, kMonitorStdAUX11, kMonitorStdAUX12};
constexpr int kStdBackups[] = {kMonitorStdStOutBak, kMonitorStdAUX11Bak, kMonitorStdAUX12Bak};

void restoreStdSources(ElementArray elements, uint32_t marks)
{
    for (size_t i = 0; i < std::size(kStdSources); ++i) {
        // Copies each backup into its source; the backups themselves are left as they are.
        setBackupMonitor(elements, kStdSources[i], backupMonitorValue(elements, kStdBackups[i]), marks);
    }
}

} // namespace

void endSurroundFollowBeyondMode(ElementArray elements, int mode, uint32_t marks)
{
    // Example: mode 1 stops AUX pairs 4-7 following surround, mode 2 stops 6-7, mode 0 stops all
    // eight, and mode 3 or any other value stops none.
    const int firstStopped = mode == 0 ? 0 : mode == 1 ? 4 : mode == 2 ? 6 : 8;
    for (int aux = firstStopped; aux < 8; ++aux) {
        setOther(elements, kAUXPair, aux, kPairFS, 0, marks);
    }
}

void makeBusAssignmentsWhole(ElementArray elements, uint32_t marks)
{
    for (const BusAssignFormat& format : kBusAssignFormats) {
        makeAssignmentWhole(elements, format, marks);
    }
}

int partnerSurroundDirection(int pattern, int direction)
{
    // An out-of-range pattern or direction returns the direction unchanged. Example: pattern 1
    // with direction 2 gives 3.
    if (pattern < 0 || pattern >= kPatternCount || direction < 0 || direction >= kDirectionCount) {
        return direction;
    }
    return kPartnerDirection[static_cast<size_t>(pattern)][static_cast<size_t>(direction)];
}

Position partnerSurroundPosition(int channel, int direction, int pattern, int x, int y)
{
    (void)direction;
    // s is +1 for an even channel and -1 for an odd one, so patterns 6 and 7 turn in opposite
    // senses from either side of a pair. Example: pattern 6 at (10, 20) gives (20, -10) for an
    // even channel and (-20, 10) for an odd one. direction is ignored.
    const int s = (channel & 1) == 0 ? 1 : -1;
    switch (pattern) {
    case 1: return {x, -y};
    case 2: return {-x, y};
    case 3: return {y, x};
    case 4: return {-y, -x};
    case 5: return {-x, -y};
    case 6: return {s * y, -s * x};
    case 7: return {-s * y, s * x};
    default: return {x, y};
    }
}

Shape partnerSurroundShape(int channel, int direction, int pattern, int width, int depth, int offsetX, int offsetY)
{
    const bool even = (channel & 1) == 0;
    // The mirrored patterns turn a width or depth that only makes sense negative in its own direction;
    // patterns 3, 4, 6 and 7 turn the image by a quarter, so width and depth change places.
    const int flippedWidth = direction == kDirectionWidthFlips ? -width : width;
    const int flippedDepth = direction == kDirectionDepthFlips ? -depth : depth;
    Shape shape{width, depth, 0, 0};
    switch (pattern) {
    // Example: pattern 2 in direction 5 with width -63 gives the partner width 63; in direction 0
    // the width is copied as it is.
    case 1: shape.depth = flippedDepth; break;
    case 2: shape.width = flippedWidth; break;
    case 3: shape.width = depth; shape.depth = width; break;
    case 4: shape.width = flippedDepth; shape.depth = flippedWidth; break;
    case 5: shape.width = flippedWidth; shape.depth = flippedDepth; break;
    case 6:
        shape.width = even ? depth : flippedDepth;
        shape.depth = even ? flippedWidth : width;
        break;
    case 7:
        shape.width = even ? flippedDepth : depth;
        shape.depth = even ? width : flippedWidth;
        break;
    default: break;
    }
    // Offsets map like positions, so they follow the partner's mirrored or turned image.
    const Position offset = partnerSurroundPosition(channel, direction, pattern, offsetX, offsetY);
    shape.offsetX = offset.x;
    shape.offsetY = offset.y;
    return shape;
}

bool ampMayStay(int pattern, int amp)
{
    // AMP may stay for any pattern outside 5-7, at 10 for any fixed pattern, and also at 0 for
    // pattern 7.
    return pattern < 5 || pattern > 7 || amp == 10 || (pattern == 7 && amp == 0);
}

void applyBassManagePattern(ElementArray elements, int pattern, uint32_t marks, bool keepAmp)
{
    if (pattern < 0 || pattern >= static_cast<int>(kBassPresets.size())) {
        return;
    }
    const BassPreset& preset = kBassPresets[static_cast<size_t>(pattern)];
    // The three HPF parameters share one preset value, as do both ATT parameters.
    for (const int hpf : {kBassManageHPF, kBassManageHPF2, kBassManageHPF3}) {
        setMonitor(elements, hpf, preset.hpf, marks);
    }
    setMonitor(elements, kBassManageLPF1, preset.lpf1, marks);
    setMonitor(elements, kBassManageLPF2, preset.lpf2, marks);
    setMonitor(elements, kBassManageATT, preset.att, marks);
    setMonitor(elements, kBassManageATT2, preset.att, marks);
    // With keepAmp, an AMP value that ampMayStay accepts survives; otherwise the preset's AMP is
    // written.
    if (!keepAmp || !ampMayStay(pattern, monitorValue(elements, kBassManageAMP))) {
        setMonitor(elements, kBassManageAMP, preset.amp, marks);
    }
}

void reapplyBassManagePattern(ElementArray elements, uint32_t marks)
{
    const int pattern = monitorValue(elements, kBassManagePattern);
    // Only a fixed preset with bass management on is rewritten, and AMP is kept where allowed.
    if (monitorValue(elements, kBassManageOn) == 1 && fixedBassPreset(pattern)) {
        applyBassManagePattern(elements, pattern, marks, true);
    }
}

bool dimBackCount(ElementArray elements, int switchElement, int value, uint32_t marks)
{
    // A switch going on raises the count by 1 and turns the dim on.
    if (value != 0) {
        setDimCount(elements, dimCount(elements) + 1);
        setBackupMonitor(elements, kMonitorCrDim, 1, marks);
        return true;
    }
    const int count = dimCount(elements);
    int holding = backupMonitorValue(elements, kMonitorTalkBack) + backupMonitorValue(elements, kMonitorSlate);
    const bool monitorSwitch = switchElement == kBackupMonitor;
    // At a count of 1 the dim goes off only when no talkback or slate is left holding. Example:
    // talkback going off with slate at 0: holding is 1, minus the switch itself, 0, so the count
    // and dim go to 0.
    if (count == 1) {
        if (monitorSwitch) {
            --holding; // the switch going off still reads 1
        }
        if (holding == 0) {
            setDimCount(elements, 0);
            setBackupMonitor(elements, kMonitorCrDim, 0, marks);
        }
    } else if (count >= 2 && (monitorSwitch || count > holding)) {
        setDimCount(elements, count - 1);
    }
    return true;
}

// ---- Rules --------------------------------------------------------------------------------------

bool panModeRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    const int value = change.value;
    auto linked = [&](int panPair) { return valueOf(elements, kScenePanLink, 0, panPair) == 1; };
    // A pan pair's mode spreads only when that pair is linked: every other linked pair and the
    // channel mode take it. A channel mode change reaches every linked pair.
    if (param < kPanPairCount) {
        if (linked(param)) {
            for (int panPair = 0; panPair < kPanPairCount; ++panPair) {
                if (panPair != param && linked(panPair)) {
                    setOther(elements, kScenePanMode, 0, panPair, value, marks);
                }
            }
            setOther(elements, kScenePanMode, 0, kPanModeChannel, value, marks);
        }
    } else if (param == kPanModeChannel) {
        for (int panPair = 0; panPair < kPanPairCount; ++panPair) {
            if (linked(panPair)) {
                setOther(elements, kScenePanMode, 0, panPair, value, marks);
            }
        }
    } else {
        return true;
    }
    // A moving pan mode and the surround panner's pan link exclude each other.
    if (value != 0 && valueOf(elements, kBackupKeySelect, 0, kKeySelectPanLink) == 1) {
        setOther(elements, kBackupKeySelect, 0, kKeySelectPanLink, 0, marks);
    }
    return true;
}

bool panLinkRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int panPair = paramOf(change);
    // Only linking a valid pair does anything; unlinking keeps the AUX pans as they are.
    if (change.value != 1 || panPair >= kPanPairCount) {
        return true;
    }
    // The pair takes the channel pan mode, and every input's AUX pan for the pair is set to its
    // channel pan, so linked pans start equal.
    setOther(elements, kScenePanMode, 0, panPair, valueOf(elements, kScenePanMode, 0, kPanModeChannel), marks);
    const int inputs = elements[kInputAUXPan]->channelCount();
    for (int input = 0; input < inputs; ++input) {
        setOther(elements, kInputAUXPan, input, panPair, valueOf(elements, kInputChannelPan, input, kChannelPan), marks);
    }
    return true;
}

bool surroundModeRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kSurroundMode) {
        return true;
    }
    const int mode = change.value;
    // Mode 0 gives matrix 2, 1 gives 1, 2 gives 0 and 3 gives 3, the same values fitMonitorMatrix
    // falls back to.
    constexpr int kMatrixOfMode[] = {2, 1, 0, 3};
    if (mode >= 0 && mode <= 3) {
        setMonitor(elements, kMonitorMatrix, kMatrixOfMode[mode], marks);
    }
    // Mode 0 turns the panner's pan link off.
    if (mode == 0) {
        setOther(elements, kBackupKeySelect, 0, kKeySelectPanLink, 0, marks);
    }
    endSurroundFollowBeyondMode(elements, mode, marks);
    // A mode change ends the bus solo and switches every monitor bus on.
    setMonitor(elements, kMonitorBusSolo, 0, marks);
    const int buses = elements[kSetupSurrMoniBus]->channelCount();
    for (int bus = 0; bus < buses; ++bus) {
        setOther(elements, kSetupSurrMoniBus, bus, kMonitorBusOn, 1, marks);
    }
    return true;
}

bool channelPanRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kChannelPan) {
        return true;
    }
    int value = change.value;
    // channelPan may cut the value; the cut value is what gets stored.
    if (!channelPan(elements, channelOf(change), value, marks)) {
        return false;
    }
    change.value = value;
    return true;
}

bool auxPanRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int panPair = paramOf(change);
    // A pan pair past kPanPairCount is refused, not passed through.
    if (panPair >= kPanPairCount) {
        return false;
    }
    const int evenAux = 2 * panPair;
    if (valueOf(elements, kAUXPair, evenAux, kPairFS) == 1 || !isPaired(elements, kAUXPair, evenAux)) {
        return false; // only a stereo AUX pair that does not follow surround has a pan
    }
    const int channel = channelOf(change);
    int value = change.value;
    if (valueOf(elements, kScenePanLink, 0, panPair) == 1) {
        // A linked AUX pan is the channel pan: the write goes there.
        change.element = kInputChannelPan;
        change.param = kChannelPan;
        if (!channelPan(elements, channel, value, marks)) {
            return false;
        }
        change.value = value;
        // The channel pan is marked explicitly with this write's marks.
        elements[kInputChannelPan]->markValue(channel, kChannelPan, marks);
        return true;
    }
    // A recall stores an unlinked AUX pan as written, without moving the partner.
    if (isRecalling(elements)) {
        return true;
    }
    // The pan mode comes from the AUX pan pair's own mode, not the channel mode.
    const int mode = isPaired(elements, kInputPair, channel) ? valueOf(elements, kScenePanMode, 0, panPair) : 0;
    PartnerMove partnerMove;
    if (!linkedPanMove(elements, kInputAUXPan, panPair, channel, mode, value, partnerMove)) {
        return false;
    }
    change.value = value;
    if (partnerMove.moves) {
        setOther(elements, kInputAUXPan, partnerOf(channel), panPair, partnerMove.value, marks);
    }
    return true;
}

bool inputSurroundRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    const int partner = partnerOf(channel);
    const int param = paramOf(change);
    // Link, direction and pattern are read before this change; the cases that change them use
    // change.value instead.
    const bool linked = surroundValue(elements, channel, kSurroundLink) == 1;
    const int direction = surroundValue(elements, channel, kSurroundDirection);
    const int pattern = surroundValue(elements, channel, kSurroundPattLink);

    switch (param) {
    case kSurroundDirection: {
        const int newDirection = change.value;
        // A new direction resets the shape: width and depth at kFullSize (width negative in the
        // width-flip direction) and both offsets at 0.
        const Shape shape{newDirection == kDirectionWidthFlips ? -kFullSize : kFullSize, kFullSize, 0, 0};
        writeShape(elements, channel, shape, marks);
        if (linked) {
            setOther(elements, kInputSurround, partner, kSurroundDirection,
                     partnerSurroundDirection(pattern, newDirection), marks);
            writeShape(elements, partner,
                       partnerSurroundShape(channel, newDirection, pattern, shape.width, shape.depth, shape.offsetX,
                                            shape.offsetY),
                       marks);
        }
        return true;
    }
    case kSurroundLink:
        // The link is mirrored onto the partner both ways; unlinking leaves the partner's derived
        // values in place.
        setOther(elements, kInputSurround, partner, kSurroundLink, change.value, marks);
        if (change.value == 1) {
            // Derived with the stored pattern; the pattern case below uses the new one.
            derivePartner(elements, channel, pattern, marks);
            partnerPanFollows(elements, channel, marks);
        }
        return true;
    case kSurroundPattLink:
        setOther(elements, kInputSurround, partner, kSurroundPattLink, change.value, marks);
        if (linked) {
            derivePartner(elements, channel, change.value, marks);
            partnerPanFollows(elements, channel, marks);
        }
        return true;
    case kSurroundDiv:
    case kSurroundDivRear:
        // With the div link on, front and rear div always take the same value.
        if (surroundValue(elements, channel, kSurroundDivLink) == 1) {
            setOther(elements, kInputSurround, channel, param == kSurroundDiv ? kSurroundDivRear : kSurroundDiv,
                     change.value, marks);
        }
        return true;
    case kSurroundDivLink:
        // Linking copies the front div into the rear.
        if (change.value == 1) {
            setOther(elements, kInputSurround, channel, kSurroundDivRear, surroundValue(elements, channel, kSurroundDiv),
                     marks);
        }
        return true;
    case kSurroundX:
    case kSurroundY: {
        // The changed coordinate comes from the write, the other from the stored value.
        const int x = param == kSurroundX ? change.value : surroundValue(elements, channel, kSurroundX);
        const int y = param == kSurroundY ? change.value : surroundValue(elements, channel, kSurroundY);
        const Position position = partnerSurroundPosition(channel, direction, pattern, x, y);
        if (linked) {
            setOther(elements, kInputSurround, partner, kSurroundX, position.x, marks);
            setOther(elements, kInputSurround, partner, kSurroundY, position.y, marks);
        }
        // In a recall, or when the panner does not follow, only the partner's position is written.
        if (isRecalling(elements) || !selectedPanFollows(elements, channel, linked, true)) {
            return true;
        }
        // X drives the channel's own pan. Y changes only the partner's pan, through its derived X,
        // and only when linked.
        if (param == kSurroundX) {
            if (!isHeld(elements, kInputChannelPan, channel, kChannelPan)) {
                setAndMark(elements, kInputChannelPan, channel, kChannelPan, change.value, marks);
            }
        } else if (linked && !isHeld(elements, kInputChannelPan, partner, kChannelPan)) {
            setAndMark(elements, kInputChannelPan, partner, kChannelPan, position.x, marks);
        }
        return true;
    }
    case kSurroundWidth:
    case kSurroundDepth:
    case kSurroundOffsetX:
    case kSurroundOffsetY: {
        // A negative width or depth becomes 0 except in the direction where it flips. Example:
        // width -20 in direction 0 becomes 0; in direction 5 it stays -20.
        if (param == kSurroundWidth && change.value < 0 && direction != kDirectionWidthFlips) {
            change.value = 0;
        } else if (param == kSurroundDepth && change.value < 0 && direction != kDirectionDepthFlips) {
            change.value = 0;
        }
        if (linked) {
            // Values as they will be after this write, so the partner sees the clamped
            // change.value.
            auto current = [&](int shapeParam) {
                return shapeParam == param ? static_cast<int>(change.value) : surroundValue(elements, channel, shapeParam);
            };
            writeShape(elements, partner,
                       partnerSurroundShape(channel, direction, pattern, current(kSurroundWidth), current(kSurroundDepth),
                                            current(kSurroundOffsetX), current(kSurroundOffsetY)),
                       marks);
        }
        return true;
    }
    default: // kSurroundLFE and anything else
        return true;
    }
}

bool surroundMonitorRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    const int value = change.value;
    const bool recalling = isRecalling(elements);
    const int pattern = monitorValue(elements, kBassManagePattern);
    // True outside a recall while bass management is on with a fixed pattern.
    const bool presetFixed = !recalling && monitorValue(elements, kBassManageOn) == 1 && fixedBassPreset(pattern);
    switch (param) {
    case kMonitorMatrix:
        // The value is fitted to the mode and never refused.
        change.value = fitMonitorMatrix(surroundMode(elements), value);
        return true;
    case kBassManagePattern:
        // A new pattern writes the full preset, AMP included; a recall stores only the pattern.
        if (!recalling) {
            applyBassManagePattern(elements, value, marks, false);
        }
        return true;
    case kBassManageOn:
        if (value != 0 && !recalling && fixedBassPreset(pattern)) {
            applyBassManagePattern(elements, pattern, marks, true);
        }
        return true;
    case kBassManageHPF:
    case kBassManageLPF1:
    case kBassManageLPF2:
    case kBassManageATT:
    case kBassManageHPF2:
    case kBassManageHPF3:
    case kBassManageATT2:
        // Refused while the fixed preset holds them; otherwise accepted.
        return !presetFixed; // the preset holds them
    case kBassManageAMP:
        return !presetFixed || ampMayStay(pattern, value);
    case kMonitorBusSolo:
        // Turning the bus solo on selects the first soloBusCount buses in the saved selection.
        // Example: mode 1 selects buses 0-3 and deselects the rest.
        if (value != 0 && !recalling) {
            const int mode = surroundMode(elements);
            const int onBuses = soloBusCount(mode);
            if (onBuses > 0) {
                const int buses = elements[kSetupSurrMoniBus]->channelCount();
                for (int bus = 0; bus < buses; ++bus) {
                    setOther(elements, kSetupSurrMoniBus, bus, kMonitorBusOnBK, bus < onBuses ? 1 : 0, marks);
                }
            }
        }
        return true;
    case kSurrMonitorSPL85:
        if (value != 0) {
            const int level = backupMonitorValue(elements, kMonitorSurrLevel);
            if (!recalling && level <= 1) {
                return false; // no level to take as the reference
            }
            // The current surround level becomes the reference and the snap turns on; in a recall
            // even a level of 0 or 1 is taken.
            setMonitor(elements, kMonitorSurrSPL85Level, level, marks);
            setMonitor(elements, kSnapToSPL85, 1, marks);
        } else {
            setMonitor(elements, kSnapToSPL85, 0, marks);
        }
        return true;
    case kMonitorSurrSPL85Level:
        // A recall brings the reference and the snap with its record: stored as they come.
        if (!recalling && monitorValue(elements, kSurrMonitorSPL85) == 1) {
            if (value <= 1) {
                return false;
            }
            setMonitor(elements, kSnapToSPL85,
                       levelsMatch(backupMonitorValue(elements, kMonitorSurrLevel), value) ? 1 : 0, marks);
        }
        return true;
    case kSpeakerOscOn:
        // Switching the oscillator off also stops its rotation.
        if (value == 0 && !recalling && monitorValue(elements, kSpeakerOscRotOn) == 1) {
            setMonitor(elements, kSpeakerOscRotOn, 0, marks);
        }
        return true;
    case kSpeakerOscRotOn:
        if (!recalling) {
            // Rotation on forces the oscillator on, and rotation off forces it off.
            const int oscOn = monitorValue(elements, kSpeakerOscOn);
            if (value != 0 && oscOn == 0) {
                setMonitor(elements, kSpeakerOscOn, 1, marks);
            } else if (value == 0 && oscOn == 1) {
                setMonitor(elements, kSpeakerOscOn, 0, marks);
            }
        }
        return true;
    case kSnapToSPL85:
        if (recalling) {
            return true;
        }
        // The snap can be set only with SPL 85 on, and cleared only while the level and reference
        // differ.
        if (value != 0) {
            return monitorValue(elements, kSurrMonitorSPL85) != 0;
        }
        return !levelsMatch(backupMonitorValue(elements, kMonitorSurrLevel),
                            monitorValue(elements, kMonitorSurrSPL85Level));
    default:
        return true;
    }
}

bool monitorBusRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int bus = channelOf(change);
    switch (paramOf(change)) {
    case kMonitorBusOnBK: {
        if (isRecalling(elements)) {
            return true;
        }
        // Outside modes 0-3 every selection change is refused. Buses past the solo count, or any
        // bus while the bus solo is off, pass untouched.
        const int soloBuses = soloBusCount(surroundMode(elements));
        if (soloBuses == 0) {
            return false;
        }
        if (bus >= soloBuses || monitorValue(elements, kMonitorBusSolo) != 1) {
            return true;
        }
        // Counts the stored selection, this bus's old value included.
        int on = 0;
        for (int other = 0; other < soloBuses; ++other) {
            on += valueOf(elements, kSetupSurrMoniBus, other, kMonitorBusOnBK) == 1 ? 1 : 0;
        }
        auto setOthers = [&](int value) {
            for (int other = 0; other < soloBuses; ++other) {
                if (other != bus) {
                    setOther(elements, kSetupSurrMoniBus, other, kMonitorBusOnBK, value, marks);
                }
            }
        };
        // Selecting a bus solos it; deselecting the only one left brings every bus back.
        if (on >= 2) {
            // Example with 4 solo buses all selected and bus 2 written: the others go to 0 and bus
            // 2 stays 1 whatever was written. With only bus 2 on and bus 2 written 0: the others
            // return to 1 and bus 2 stays 1.
            setOthers(0);
            change.value = 1;
        } else if (on == 1 && change.value != 0) {
            setOthers(0);
        } else if (on == 1) {
            setOthers(1);
            change.value = 1;
        }
        return true;
    }
    case kSpeakerOscBus:
        if (!isRecalling(elements) && monitorValue(elements, kSpeakerOscRotOn) == 1) {
            // A bus switch stops the rotating oscillator instead of changing.
            setMonitor(elements, kSpeakerOscRotOn, 0, marks);
            setMonitor(elements, kSpeakerOscOn, 0, marks);
            // The write keeps the bus's stored value.
            change.value = valueOf(elements, kSetupSurrMoniBus, bus, kSpeakerOscBus);
        }
        return true;
    default:
        return true;
    }
}

bool monitorPatchRule(ElementArray, ParamChange& change, uint32_t)
{
    // Patch points beyond the speakers of each format: 5.1 ch 7-8, stereo ch 3-8, 3.1 ch 5-8, 6.1 ch 8.
    const int param = paramOf(change);
    // Refused by parameter alone, whatever format is in use.
    const bool absent = param == 6 || param == 7 || (param >= 11 && param <= 16) || (param >= 21 && param <= 24)
        || param == 32;
    return !absent;
}

bool busAssignRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    const int buses = assignedBuses(param);
    if (buses == 0) {
        return true;
    }
    if (isRecalling(elements)) {
        // A recall brings every bus's role with its record: each is stored as it comes, and the
        // recall makes the assignment whole afterwards (makeBusAssignmentsWhole). A swap here would
        // work on the roles that the buses held before the recall.
        return true;
    }
    const int bus = channelOf(change);
    // A bus beyond the format is refused.
    if (bus >= buses) {
        return false;
    }
    // Example: roles 0,1,2,3,4,5 with bus 1 set to 4. Bus 4 takes bus 1's old role 1, so the
    // assignment stays a permutation.
    for (int other = 0; other < buses; ++other) {
        if (other != bus && valueOf(elements, kSetupSurrBusAssign, other, param) == change.value) {
            setOther(elements, kSetupSurrBusAssign, other, param, valueOf(elements, kSetupSurrBusAssign, bus, param),
                     marks);
            return true;
        }
    }
    return false; // no bus to swap with: the assignment would stop being a permutation
}

bool monitorRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int param = paramOf(change);
    const int value = change.value;
    switch (param) {
    case kMonitorStdCr:
        // Std CR on saves each source into its backup (written with no marks) and then switches
        // the source off; Std CR off restores them.
        if (value != 0) {
            for (size_t i = 0; i < std::size(kStdSources); ++i) {
                setBackupMonitor(elements, kStdBackups[i], backupMonitorValue(elements, kStdSources[i]), 0);
            }
            for (const int source : kStdSources) {
                setBackupMonitor(elements, source, 0, marks);
            }
        } else {
            restoreStdSources(elements, marks);
        }
        return true;
    case kMonitorStdStOut:
    case kMonitorStdAUX11:
    case kMonitorStdAUX12:
        // Switching a source on ends Std CR and restores the saved sources first.
        if (value != 0 && backupMonitorValue(elements, kMonitorStdCr) == 1) {
            setBackupMonitor(elements, kMonitorStdCr, 0, marks);
            restoreStdSources(elements, marks);
        }
        // With AUX 11 paired, the AUX 11 and AUX 12 sources switch together.
        if (param != kMonitorStdStOut && isPaired(elements, kAUXPair, kAUX11)) {
            setBackupMonitor(elements, param == kMonitorStdAUX11 ? kMonitorStdAUX12 : kMonitorStdAUX11, value, marks);
        }
        return true;
    case kMonitorCrMoni:
        // Inputs 1-3 map to channels 0-2, and a channel past the element's count is refused; other
        // values pass unchecked.
        if (value >= 1 && value <= kD2TrInputs) {
            const int input = value - 1;
            return input < elements[kBackupD2TrIn]->channelCount()
                && (valueOf(elements, kBackupD2TrIn, input, kD2TrInStatus) & 3) == 3; // a locked input only
        }
        return true;
    case kMonitorCrDim: {
        const int talkBack = backupMonitorValue(elements, kMonitorTalkBack);
        const int slate = backupMonitorValue(elements, kMonitorSlate);
        const int holding = talkBack + slate;
        const bool oscillator = valueOf(elements, kBackupOscSetting, 0, kOscSettingOn) == 1;
        // Turning dim off while talkback or slate is on is rewritten to 1, and with the oscillator
        // on the count resets to the number of those holding. Turning dim on adds 2 with the
        // oscillator on, or sets 1 when nothing holds.
        if (value == 0) {
            if (talkBack == 1 || slate == 1) {
                change.value = 1; // talkback and slate keep the dim
                if (oscillator) {
                    setDimCount(elements, holding);
                }
            } else {
                setDimCount(elements, 0);
            }
        } else if (oscillator) {
            setDimCount(elements, dimCount(elements) + 2);
        } else if (holding == 0) {
            setDimCount(elements, 1);
        }
        return true;
    }
    case kMonitorTalkBack:
    case kMonitorSlate:
        return dimBackCount(elements, kBackupMonitor, value, marks);
    case kMonitorSurrLevel:
        if ((marks & kSurroundLevelMark) == 0) {
            return false;
        }
        // With SPL 85 on, every accepted level change updates the snap.
        if (monitorValue(elements, kSurrMonitorSPL85) == 1) {
            setMonitor(elements, kSnapToSPL85, levelsMatch(value, monitorValue(elements, kMonitorSurrSPL85Level)) ? 1 : 0,
                       marks);
        }
        return true;
    default:
        return true;
    }
}

bool oscSettingRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    if (paramOf(change) != kOscSettingOn) {
        return true;
    }
    // The oscillator shares the dim count; as it is not kBackupMonitor, a count of 2 or more steps
    // down only while it exceeds the talkback and slate still on.
    return dimBackCount(elements, kBackupOscSetting, change.value, marks);
}

} // namespace SurroundRules
