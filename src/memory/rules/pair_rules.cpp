/*
 * Change rules for stereo pairs. Each rule receives the pending ParamChange and may rewrite its
 * value. It writes the values that depend on it through setOther with the caller's marks, and
 * returns false to refuse the write. The pair switches keep both channels of a pair equal and
 * clear or set their links, and the sends, matrix sends and balances follow the input, AUX or
 * matrix pairing. The attenuator and delay links move both channels by one shared delta through
 * movePairTogether. A pair is named by its even channel through evenOf, and several rules skip or
 * allow work depending on isRecalling.
 */
#include "memory/rules/pair_rules.h"

using namespace RuleElements;

namespace ChangeRules {
namespace {

constexpr int kPanPairs = 6; // AUX pan pairs: AUX 1-2, 3-4, ... 11-12

// The partner receives the same change of the parameter; the move is cut so that the partner stays in
// range, and a move cut to nothing drops the write.
bool movePairTogether(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const int channel = channelOf(change);
    const int param = paramOf(change);
    const int own = valueOf(elements, element, channel, param);
    // delta is the requested move from the stored value; limitPartnerDelta gets it with the
    // partner's channel, and the partner's new value is built from the returned partnerValue plus
    // the same delta.
    int delta = change.value - own;
    const int partnerValue = limitPartnerDelta(elements, element, param, partnerOf(channel), delta);
    // A zero delta, whether requested or left after the cut, refuses the change, so neither
    // channel is written.
    if (delta == 0) {
        return false;
    }
    // Both channels move by one delta: e.g. own 10, partner 40 and a request of 25 give delta 15,
    // partner 55 and a stored 25, unless the delta was cut.
    setOther(elements, element, partnerOf(channel), param, partnerValue + delta, marks);
    change.value = own + delta;
    return true;
}

// The number of AUX (from AUX 1 on) that may follow the surround mode.
int surroundFollowAuxCount(ElementArray elements)
{
    // Surround modes 1, 2 and 3 let the first 4, 6 or 8 AUX follow, and any other mode none; e.g.
    // mode 2 lets auxPairRule accept kPairFS only on AUX indices 0 to 5.
    switch (valueOf(elements, kSceneSurroundMode, 0, kSurroundMode)) {
    case 1: return 4;
    case 2: return 6;
    case 3: return 8;
    default: return 0;
    }
}

// Every input's send to an AUX after the AUX's type changed: a fixed AUX sends at nominal level and
// starts off, a variable one starts on at no level; neither is pre-fader.
void resetSendsToAux(ElementArray elements, int aux, int type, uint32_t marks)
{
    // Each AUX owns a block of kAUXParamsPerSend parameters in kInputAUX, so AUX n's send
    // parameters start at n times that count.
    const int first = aux * kAUXParamsPerSend;
    for (int input = 0; input < kInputCount; ++input) {
        setOther(elements, kInputAUX, input, first + kAUXSendPre, 0, marks);
        // Type 1 is treated as fixed and every other type as variable.
        if (type == 1) {
            setOther(elements, kInputAUX, input, first + kAUXSendOn, 0, marks);
            setOther(elements, kInputAUX, input, first + kAUXSendLevel, 823, marks);
        } else {
            setOther(elements, kInputAUX, input, first + kAUXSendLevel, 0, marks);
            setOther(elements, kInputAUX, input, first + kAUXSendOn, 1, marks);
        }
    }
}

} // namespace

bool scenePairModeRule(ElementArray, ParamChange& change, uint32_t)
{
    // Channels 0 and 1 are accepted; change.channel is unsigned, so no lower bound is needed.
    return change.channel <= 1;
}

bool inputPairRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Channels past the input count are refused before partnerOf is used on them.
    if (change.channel >= static_cast<uint32_t>(kInputCount)) {
        return false;
    }
    const int channel = channelOf(change);
    const int partner = partnerOf(channel);
    const int value = change.value;
    switch (paramOf(change)) {
    case kPair:
        // Pairing hands the pair's even channel to the hook. Unpairing clears mid/side and the
        // gate and compressor links on both channels, so no link outlives the pair.
        if (value != 0) {
            elements[0]->callInputPairingHook(evenOf(channel));
        } else {
            for (const int c : {channel, partner}) {
                setOther(elements, kInputPair, c, kPairMS, 0, marks);
                setOther(elements, kInputGate, c, kGateLink, 0, marks);
                setOther(elements, kInputComp, c, kCompLink, 0, marks);
            }
        }
        // The partner's switch is written last with the same value, so both channels report the
        // same pair state.
        setOther(elements, kInputPair, partner, kPair, value, marks);
        return true;
    case kPairMS:
        // Entering mid/side zeroes both channels' pan, and both channels' AUX pan in every pan
        // pair whose scene pan link is on.
        if (value != 0) {
            for (const int c : {channel, partner}) {
                setOther(elements, kInputChannelPan, c, kChannelPan, 0, marks);
            }
            for (int panPair = 0; panPair < kPanPairs; ++panPair) {
                if (valueOf(elements, kScenePanLink, 0, panPair) != 0) {
                    for (const int c : {channel, partner}) {
                        setOther(elements, kInputAUXPan, c, panPair, 0, marks);
                    }
                }
            }
        } else if (isPaired(elements, kInputPair, channel)) {
            // Leaving mid/side, the odd channel takes the even channel's fader again.
            const int even = evenOf(channel);
            const int odd = even + 1;
            setOther(elements, kInputFader, odd, kFader, valueOf(elements, kInputFader, even, kFader), marks);
            setOther(elements, kInputGroup, odd, kInGroupLevel, valueOf(elements, kInputGroup, even, kInGroupLevel),
                     marks);
        }
        setOther(elements, kInputPair, partner, kPairMS, value, marks);
        return true;
    // Any other kInputPair parameter is accepted unchanged.
    default:
        return true;
    }
}

bool outputPairRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const int param = paramOf(change);
    const bool isPairElement = element == kBusPair || element == kMatrixPair || element == kStereoPair;
    // On a pair element only kPair is mirrored; on the insert elements every parameter is.
    if (isPairElement && param != kPair) {
        return true;
    }
    const int channel = channelOf(change);
    if (element == kBusPair) {
        // Any nonzero value counts as pairing here.
        if (change.value != 0) {
            elements[0]->callBusPairingHook(evenOf(channel));
        } else {
            for (const int c : {channel, partnerOf(channel)}) {
                setOther(elements, kBusComp, c, kCompLink, 0, marks);
            }
        }
    }
    // Mirrored last for every element that reaches this point, the bus pair included after its
    // hook or link clearing.
    setOther(elements, element, partnerOf(channel), param, change.value, marks);
    return true;
}

bool auxPairRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int aux = channelOf(change);
    const int partner = partnerOf(aux);
    const int value = change.value;
    switch (paramOf(change)) {
    case kPair: {
        // Outside a recall, an AUX whose kPairFS is 1 cannot be paired or unpaired by hand; a
        // recall writes it anyway.
        if (!isRecalling(elements) && valueOf(elements, kAUXPair, aux, kPairFS) == 1) {
            return false;
        }
        if (value == 0) {
            for (const int a : {aux, partner}) {
                setOther(elements, kAUXComp, a, kCompLink, 0, marks);
            }
        }
        // AUX 2k and 2k+1 share pan pair k, e.g. AUX index 5 uses pan pair 2. With that link on,
        // every input's AUX pan there is reset to its channel pan, on pairing and unpairing alike.
        const int panPair = aux / 2;
        if (valueOf(elements, kScenePanLink, 0, panPair) == 1) {
            for (int input = 0; input < kInputCount; ++input) {
                setOther(elements, kInputAUXPan, input, panPair,
                         valueOf(elements, kInputChannelPan, input, kChannelPan), marks);
            }
        }
        setOther(elements, kAUXPair, partner, kPair, value, marks);
        // The hook runs only for the value 1, and only after the partner's switch is written.
        if (value == 1) {
            elements[0]->callAuxPairingHook(evenOf(aux));
        }
        return true;
    }
    case kPairFS:
        // e.g. surround mode 1 gives a count of 4, so only AUX indices 0 to 3 accept kPairFS.
        if (aux >= surroundFollowAuxCount(elements)) {
            return false;
        }
        setOther(elements, kAUXPair, partner, kPairFS, value, marks);
        return true;
    default:
        return true;
    }
}

bool inputAuxSendRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int channel = channelOf(change);
    const int param = paramOf(change);
    // The AUX is the block the parameter falls in; its offset within the block tells on, pre and
    // level apart.
    const int aux = param / kAUXParamsPerSend;
    // For a fixed AUX only the on switch may be written, and no partner follows it; writes to its
    // pre and level are refused.
    if (valueOf(elements, kAUXType, aux, kAUXTypeIndex) == 1) {
        return param % kAUXParamsPerSend == kAUXSendOn;
    }
    const bool inputPaired = isPaired(elements, kInputPair, channel);
    if (inputPaired) {
        setOther(elements, kInputAUX, partnerOf(channel), param, change.value, marks);
    }
    if (isPaired(elements, kAUXPair, aux)) {
        // The paired AUX's block lies one block back for an odd AUX and one ahead for an even one;
        // e.g. with AUX 3 paired to AUX 2, a write to AUX 3's level also writes AUX 2's level.
        const int pairedParam = (aux & 1) != 0 ? param - kAUXParamsPerSend : param + kAUXParamsPerSend;
        setOther(elements, kInputAUX, channel, pairedParam, change.value, marks);
        // With both the input and the AUX paired, four values change: the own value, the
        // partner's, and the paired AUX's on each channel.
        if (inputPaired) {
            setOther(elements, kInputAUX, partnerOf(channel), pairedParam, change.value, marks);
        }
    }
    return true;
}

bool auxTypeRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int aux = channelOf(change);
    // The own sends are reset before the partner's type is written, and the partner's sends are
    // reset with the same type value.
    resetSendsToAux(elements, aux, change.value, marks);
    if (isPaired(elements, kAUXPair, aux)) {
        setOther(elements, kAUXType, partnerOf(aux), kAUXTypeIndex, change.value, marks);
        resetSendsToAux(elements, partnerOf(aux), change.value, marks);
    }
    return true;
}

bool busToStereoRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Parameters up to kBusToStereoLevel follow the bus partner; any later parameter passes
    // unchanged.
    if (paramOf(change) <= kBusToStereoLevel) {
        return followPartner(elements, change, marks, kBusPair);
    }
    return true;
}

bool attenuatorLink(ElementArray elements, ParamChange& change, uint32_t marks, int pairElement)
{
    // Any other parameter, any recall and any unpaired channel leave the change as it is.
    if (paramOf(change) != kAtt || isRecalling(elements) || !isPaired(elements, pairElement, channelOf(change))) {
        return true;
    }
    return movePairTogether(elements, change, marks);
}

bool delayLink(ElementArray elements, ParamChange& change, uint32_t marks, int pairElement, int timeParam)
{
    // The delay time moves the partner only outside a recall, with a nonzero scene delay mode, on
    // a paired channel.
    if (paramOf(change) != timeParam || isRecalling(elements)
        || valueOf(elements, kSceneDelayMode, 0, kDelayMode) == 0
        || !isPaired(elements, pairElement, channelOf(change))) {
        return true;
    }
    return movePairTogether(elements, change, marks);
}

bool balanceMirrorRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    const int channel = channelOf(change);
    const int param = paramOf(change);
    const CElement& balance = *elements[static_cast<size_t>(element)];
    const int own = balance.value(channel, param);
    const int partner = balance.value(partnerOf(channel), param);
    // The partner moves by minus delta, so delta is cut where the partner would cross a bound;
    // e.g. with a range of -10 to 10, own 5, partner -8 and a request of 9, delta 4 would put the
    // partner at -12, so delta becomes 2, storing 7 and writing -10.
    int delta = change.value - own;
    if (delta >= 0) {
        if (partner - delta < balance.typeMinValue(param)) {
            delta = partner - balance.typeMinValue(param);
        }
    } else if (partner - delta > balance.typeMaxValue(param)) {
        delta = partner - balance.typeMaxValue(param);
    }
    change.value = own + delta;
    setOther(elements, element, partnerOf(channel), param, partner - delta, marks);
    return true;
}

bool matrixSendRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    const int element = elementOf(change);
    int pairElement;
    switch (element) {
    case kBusToMatrix: pairElement = kBusPair; break;
    case kAUXToMatrix: pairElement = kAUXPair; break;
    // Stereo has no pair element, so its sends only reach the other matrix of the matrix pair;
    // elements not listed are refused.
    case kStereoToMatrix: pairElement = -1; break;
    default: return false;
    }
    const int channel = channelOf(change);
    const int param = paramOf(change);
    // Matrices pair 1-2, 3-4, 5-6, 7-8; each matrix has an on and a level parameter.
    const int matrixPartnerParam = (param & 2) != 0 ? param - 2 : param + 2;
    setOther(elements, element, channel, matrixPartnerParam, change.value, marks);
    // A paired bus or AUX also writes both parameters on the partner channel, four writes in all.
    if (pairElement >= 0 && isPaired(elements, pairElement, channel)) {
        setOther(elements, element, partnerOf(channel), param, change.value, marks);
        setOther(elements, element, partnerOf(channel), matrixPartnerParam, change.value, marks);
    }
    return true;
}

} // namespace ChangeRules
