#pragma once

#include "memory/rules/change_rules.h"

// The rules of stereo pairs and pair links: the pair switches themselves, the AUX sends and AUX type,
// the settings that a paired channel shares with its partner, the attenuator and delay links that move
// both channels of a pair by the same amount, the balance mirror and the matrix sends.
namespace ChangeRules {

// kScenePairMode: only its two channels may be written.
bool scenePairModeRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputPair: kPair keeps both channels equal, clears the links of a broken pair and tells the input
// pairing notification of a new one; kPairMS keeps both channels equal and resets pan or fader.
bool inputPairRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBusPair, kMatrixPair, kStereoPair (kPair) and kMatrixInsert, kStereoInsert (every parameter): the
// partner receives the same value; a bus pair also tells the bus pairing notification or clears the
// compressor links.
bool outputPairRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kAUXPair: kPair (refused while the AUX follows surround) and kPairFS (allowed on the AUX that the
// surround mode gives).
bool auxPairRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kInputAUX: sends of a fixed AUX keep their pre and level; other sends follow the input pair and the
// AUX pair.
bool inputAuxSendRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kAUXType: resets every input's send to the AUX (and to its partner when paired).
bool auxTypeRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBusToStereo: on and level follow the bus pair, the pan does not.
bool busToStereoRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kMatrixBalance, kStereoBalance: the two balances of a pair move by the same amount in opposite
// directions, neither leaving the type's range.
bool balanceMirrorRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kBusToMatrix, kAUXToMatrix, kStereoToMatrix: a send reaches both matrices of the matrix pair, and
// for a paired bus or AUX also the partner channel. Other elements are refused.
bool matrixSendRule(ElementArray elements, ParamChange& change, uint32_t marks);

// The attenuator link (kAtt only) and the delay link (the delay time, while delays are linked) of a
// paired channel: both channels move by the same amount, the move cut so that neither leaves the range.
bool attenuatorLink(ElementArray elements, ParamChange& change, uint32_t marks, int pairElement);
bool delayLink(ElementArray elements, ParamChange& change, uint32_t marks, int pairElement, int timeParam);

template <int PairElement>
bool followPartnerRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return followPartner(elements, change, marks, PairElement);
}

// The same for a value that only the setup record holds (followPartnerOutsideRecall).
template <int PairElement>
bool setupFollowPartnerRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return followPartnerOutsideRecall(elements, change, marks, PairElement);
}

template <int PairElement>
bool attenuatorLinkRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return attenuatorLink(elements, change, marks, PairElement);
}

template <int PairElement, int TimeParam>
bool delayLinkRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    return delayLink(elements, change, marks, PairElement, TimeParam);
}

} // namespace ChangeRules
