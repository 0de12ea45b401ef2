// Pairing of two channels of one kind: the settings that a pair shares are copied from one channel to
// the other, or both are set to their defaults, and the pair's links are set up.
#include "memory/elements/element.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/change_rules.h"
#include "memory/rules/rule_elements.h"

using namespace RuleElements;
using ChangeRules::setOther;
using ChangeRules::valueOf;

namespace {

// Rows with how = 1 are written through the element's full set, so that its rule runs.
constexpr uint16_t kWithRule = 1;

// Each row gives an element, a first and last parameter, and how they are written. For an input
// pair, copyLinkedRanges copies these from channel to partner, or resets both channels. Solo is
// split so that only parameter 0 of kSetupSoloChOn goes through its rule.
constexpr LinkedRange kInputPairRanges[] = {
    {kInputGroup, 0, 24, kWithRule},
    {kInputGate, 0, 10, 0},
    {kInputInsert, 0, 2, 0},
    {kInputAttenuator, 0, 1, 0},
    {kInputEQ, 0, 15, 0},
    {kInputComp, 0, 9, 0},
    {kInputChannelOn, 0, 0, 0},
    {kInputChannelDSPOn, 0, 0, 0},
    {kInputFader, 0, 1, 0},
    // The pre and level of every AUX send; the on switches depend on the AUX type (below).
    {kInputAUX, 1, 2, 0},
    {kInputAUX, 4, 5, 0},
    {kInputAUX, 7, 8, 0},
    {kInputAUX, 10, 11, 0},
    {kInputAUX, 13, 14, 0},
    {kInputAUX, 16, 17, 0},
    {kInputAUX, 19, 20, 0},
    {kInputAUX, 22, 23, 0},
    {kInputAUX, 25, 26, 0},
    {kInputAUX, 28, 29, 0},
    {kInputAUX, 31, 32, 0},
    {kInputAUX, 34, 35, 0},
    {kSetupSoloChOn, 0, 0, kWithRule},
    {kSetupSoloChOn, 1, 1, 0},
    {kSceneRecallSafeIn, 0, 0, 0},
    {kGlobalRecallSafeIn, 0, 0, 0},
    {kGlobalInputFadeTime, 0, 0, 0},
    {kGlobalPasteIn, 0, 0, 0},
};

// The bus rows include the matrix and stereo sends, so a bus pair starts with equal sends. Balance
// is not listed; pairChannels spreads it on reset instead.
constexpr LinkedRange kBusPairRanges[] = {
    {kBusOutGroup, 0, 16, kWithRule},
    {kBusInsert, 0, 2, 0},
    {kBusAttenuator, 0, 1, 0},
    {kBusEQ, 0, 15, 0},
    {kBusComp, 0, 9, 0},
    {kBusChannelOn, 0, 0, 0},
    {kBusChannelDSPOn, 0, 0, 0},
    {kBusFader, 0, 1, 0},
    {kBusToMatrix, 0, 15, 0},
    {kBusToStereo, 0, 1, 0},
    {kSceneRecallSafeBus, 0, 0, 0},
    {kGlobalRecallSafeBus, 0, 0, 0},
    {kGlobalBusFadeTime, 0, 0, 0},
    {kSetupSoloMasterOn, 0, 0, kWithRule},
    {kGlobalPasteBus, 0, 0, 0},
};

// The AUX rows copy the AUX type itself, while the inputs' sends to the AUX are handled by
// pairAuxSends rather than by a row.
constexpr LinkedRange kAUXPairRanges[] = {
    {kAUXOutGroup, 0, 16, kWithRule},
    {kAUXInsert, 0, 2, 0},
    {kAUXAttenuator, 0, 1, 0},
    {kAUXEQ, 0, 15, 0},
    {kAUXComp, 0, 9, 0},
    {kAUXChannelOn, 0, 0, 0},
    {kAUXChannelDSPOn, 0, 0, 0},
    {kAUXFader, 0, 1, 0},
    {kAUXToMatrix, 0, 15, 0},
    {kSceneRecallSafeAUX, 0, 0, 0},
    {kAUXType, 0, 0, 0},
    {kAuxSendPrePoint, 0, 0, 0},
    {kGlobalRecallSafeAUX, 0, 0, 0},
    {kGlobalAUXFadeTime, 0, 0, 0},
    {kGlobalPasteAUX, 0, 0, 0},
};

// The same level that resetSendsToAux gives a fixed AUX's sends; pairChannels compares against it
// when a variable AUX is paired with a fixed one.
constexpr int kAUXLevelNominal = 823;

bool isPairElement(int element)
{
    // Only these five elements may be passed to pairChannels; any other is refused with
    // kMemErrRange.
    return element == kInputPair || element == kBusPair || element == kAUXPair || element == kMatrixPair
        || element == kStereoPair;
}

// A reset pair starts spread: the even channel at the parameter's minimum, the odd one at its maximum.
void spreadPair(ElementArray elements, int element, int param, int channel, uint32_t marks)
{
    // Both writes are built from evenOf, so passing either channel of the pair spreads the same
    // two channels.
    const CElement& target = *elements[static_cast<size_t>(element)];
    const int even = ChangeRules::evenOf(channel);
    setOther(elements, element, even, param, target.typeMinValue(param), marks);
    setOther(elements, element, even + 1, param, target.typeMaxValue(param), marks);
}

void pairInputs(ElementArray elements, int channel, int partner, bool reset, uint32_t marks)
{
    // Each AUX send's on switch: a variable AUX's is shared like the other settings; a fixed AUX's
    // starts off when reset and is otherwise left alone.
    const CElement& sends = *elements[kInputAUX];
    // Here AUX type 0 is treated as variable and any nonzero type as fixed.
    for (int aux = 0; aux < kAUXCount; ++aux) {
        const int on = aux * kAUXParamsPerSend + kAUXSendOn;
        if (valueOf(elements, kAUXType, aux, kAUXTypeIndex) == 0) {
            if (reset) {
                setOther(elements, kInputAUX, channel, on, sends.defaultValue(on), marks);
                setOther(elements, kInputAUX, partner, on, sends.defaultValue(on), marks);
            } else {
                setOther(elements, kInputAUX, partner, on, valueOf(elements, kInputAUX, channel, on), marks);
            }
        } else if (reset) {
            setOther(elements, kInputAUX, channel, on, 0, marks);
            setOther(elements, kInputAUX, partner, on, 0, marks);
        }
    }
    // On reset both channel pans spread. For each paired AUX whose pan pair is linked, the even
    // AUX sets the even input's AUX pan to its minimum and the odd AUX sets the odd input's to its
    // maximum; visiting both AUX of a pair writes both inputs.
    if (reset) {
        spreadPair(elements, kInputChannelPan, kChannelPan, channel, marks);
        const CElement& auxPans = *elements[kInputAUXPan];
        const int even = ChangeRules::evenOf(channel);
        for (int aux = 0; aux < kAUXCount; ++aux) {
            const int panPair = aux / 2;
            if (valueOf(elements, kAUXPair, aux, kPair) != 1 || valueOf(elements, kScenePanLink, 0, panPair) != 1) {
                continue;
            }
            if (aux % 2 == 0) {
                setOther(elements, kInputAUXPan, even, panPair, auxPans.typeMinValue(panPair), marks);
            } else {
                setOther(elements, kInputAUXPan, even + 1, panPair, auxPans.typeMaxValue(panPair), marks);
            }
        }
    }
    // Pairing always turns on both channels' gate and compressor links, whether the settings were
    // reset or copied.
    for (const int c : {channel, partner}) {
        setOther(elements, kInputGate, c, kGateLink, 1, marks);
        setOther(elements, kInputComp, c, kCompLink, 1, marks);
    }
    // Stereo routing is copied only with that preference set to 1, and it is never reset.
    if (valueOf(elements, kSetupPreference, kPairCopiesRouting, 0) == 1) {
        setOther(elements, kInputRouting, partner, kRoutingStereo,
                 valueOf(elements, kInputRouting, channel, kRoutingStereo), marks);
    }
}

} // namespace

int CElement::pairChannels(int pairElement, int channel, int partner, bool reset, uint32_t marks)
{
    // Every refusal comes before the pairing flag is touched, so each path that sets the flag also
    // restores it.
    if (!isPairElement(pairElement)) {
        return kMemErrRange;
    }
    // A memory holding kGlobalPasteEnable or fewer elements reports not ready.
    if (m_memory.elementCount() <= kGlobalPasteEnable) {
        return kMemErrNotReady;
    }
    const ElementArray elements = m_memory.elements();
    const int channels = elements[static_cast<size_t>(pairElement)]->channelCount();
    // The unsigned casts also reject negative channels: -1 becomes a huge value and fails the
    // bound. A channel paired with itself is refused.
    if (static_cast<unsigned>(channel) >= static_cast<unsigned>(channels)
        || static_cast<unsigned>(partner) >= static_cast<unsigned>(channels) || channel == partner) {
        return kMemErrRange;
    }

    // The flag is restored to its earlier value rather than cleared, so a call made while pairing
    // is already set leaves it set.
    const bool wasPairing = m_memory.isPairing();
    m_memory.setPairing(true);
    switch (pairElement) {
    case kInputPair:
        copyLinkedRanges(kInputPairRanges, channel, partner, reset, marks);
        pairInputs(elements, channel, partner, reset, marks);
        break;
    case kBusPair:
        copyLinkedRanges(kBusPairRanges, channel, partner, reset, marks);
        if (reset) {
            spreadPair(elements, kBusBalance, kBalance, channel, marks);
        }
        for (const int c : {channel, partner}) {
            setOther(elements, kBusComp, c, kCompLink, 1, marks);
        }
        break;
    case kAUXPair: {
        // A variable AUX paired with a fixed one: the sends at nominal level to the fixed AUX are
        // marked, so that they are shown and sent as the pair's level.
        if (valueOf(elements, kAUXType, channel, kAUXTypeIndex) == 0
            && valueOf(elements, kAUXType, partner, kAUXTypeIndex) == 1) {
            // This runs before the sends are copied or reset below, so it sees the levels the
            // fixed AUX held; an input whose send to the partner sits at kAUXLevelNominal gets
            // that value marked with every mark bit.
            const int level = partner * kAUXParamsPerSend + kAUXSendLevel;
            for (int input = 0; input < kInputCount; ++input) {
                if (valueOf(elements, kInputAUX, input, level) == kAUXLevelNominal) {
                    elements[kInputAUX]->markValue(input, level, MarkMasks::kAll);
                }
            }
        }
        // The linked ranges run first; pairAuxSends then sets kPair on this AUX and copies or
        // resets every input's sends across the pair.
        copyLinkedRanges(kAUXPairRanges, channel, partner, reset, marks);
        pairAuxSends(channel, partner, reset, marks);
        // AUX solo switches sit in kSetupSoloMasterOn, kSoloAUXOffset channels in. On reset both
        // take the default; otherwise the partner takes the channel's switch.
        CElement& solos = *elements[kSetupSoloMasterOn];
        if (reset) {
            solos.setValueMarked(channel + kSoloAUXOffset, kSoloMasterOn, solos.defaultValue(kSoloMasterOn), marks);
            solos.setValueMarked(partner + kSoloAUXOffset, kSoloMasterOn, solos.defaultValue(kSoloMasterOn), marks);
            spreadPair(elements, kAUXBalance, kBalance, channel, marks);
        } else {
            solos.setValueMarked(partner + kSoloAUXOffset, kSoloMasterOn,
                                 solos.value(channel + kSoloAUXOffset, kSoloMasterOn), marks);
        }
        for (const int c : {channel, partner}) {
            setOther(elements, kAUXComp, c, kCompLink, 1, marks);
        }
        break;
    }
    case kMatrixPair:
        // Matrix and stereo pairs copy nothing; they only spread the balance on reset.
        if (reset) {
            spreadPair(elements, kMatrixBalance, kBalance, channel, marks);
        }
        break;
    case kStereoPair:
        if (reset) {
            spreadPair(elements, kStereoBalance, kBalance, channel, marks);
        }
        break;
    default:
        break;
    }
    m_memory.setPairing(wasPairing);
    return kMemOk;
}

void CElement::pairAuxSends(int aux, int partner, bool reset, uint32_t marks)
{
    const ElementArray elements = m_memory.elements();
    // Returns quietly here, without the error code that pairChannels gives, when the memory holds
    // too few elements.
    if (elements.size() <= static_cast<size_t>(kGlobalPasteEnable)) {
        return;
    }
    // Only this AUX's kPair is written here.
    setOther(elements, kAUXPair, aux, kPair, 1, marks);
    // For adjacent AUX the sum over four gives their pan pair: e.g. AUX 2 and 3 give 5 / 4 = 1,
    // the same as 2 / 2.
    const int panPair = (aux + partner) / 4;
    const CElement& sends = *elements[kInputAUX];
    const CElement& auxPans = *elements[kInputAUXPan];
    // A reset unlinks the pan pair before panLinked is read, so after a reset the link reads off.
    if (reset) {
        setOther(elements, kScenePanLink, 0, panPair, 0, marks);
    }
    const bool panLinked = valueOf(elements, kScenePanLink, 0, panPair) != 0;
    for (int input = 0; input < kInputCount; ++input) {
        // On reset every parameter of both blocks takes the default of parameter k, the matching
        // parameter of the first AUX block. Otherwise each parameter is copied from this AUX's
        // block to the partner's.
        for (int k = 0; k < kAUXParamsPerSend; ++k) {
            if (reset) {
                setOther(elements, kInputAUX, input, aux * kAUXParamsPerSend + k, sends.defaultValue(k), marks);
                setOther(elements, kInputAUX, input, partner * kAUXParamsPerSend + k, sends.defaultValue(k), marks);
            } else {
                setOther(elements, kInputAUX, input, partner * kAUXParamsPerSend + k,
                         valueOf(elements, kInputAUX, input, aux * kAUXParamsPerSend + k), marks);
            }
        }
        // A reset pans a paired input outward, the odd input to the maximum and the even to the
        // minimum, and sets other inputs to 0. Without a reset, a pan is zeroed only when the pan
        // pair is unlinked.
        if (reset) {
            int pan = 0;
            if (valueOf(elements, kInputPair, input, kPair) == 1) {
                pan = input % 2 != 0 ? auxPans.typeMaxValue(panPair) : auxPans.typeMinValue(panPair);
            }
            setOther(elements, kInputAUXPan, input, panPair, pan, marks);
        } else if (!panLinked) {
            setOther(elements, kInputAUXPan, input, panPair, 0, marks);
        }
    }
}
