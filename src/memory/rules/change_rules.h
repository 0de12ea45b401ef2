#pragma once

#include "memory/elements/element.h"
#include "memory/rules/rule_elements.h"

#include <cstdint>
#include <span>

class CMixerMemory;

// The change rules make the mirror behave like the console's own memory: a rule is a plain function
// that an element's set operation calls before it stores a value (see ChangeRule in element.h). The
// rules are fixed: one constant table of {element, rule} rows, installed once when the memory is
// initialised. Rules take no lock and keep no state; everything they need is in the parameter memory,
// and they never allocate.
//
// What a rule writes elsewhere goes through CElement::setOtherValue: only changed values are stored,
// they always receive the write's marks, and the target's own rule is not called. A rule that wants a
// cascade performs it itself; the few that need another element's rule to run use setAndMark.
namespace ChangeRules {

// One row of the rule table.
struct ChangeRuleRow {
    uint32_t element;
    ChangeRule rule;
};

// The rule table: every element that carries a rule, each exactly once.
std::span<const ChangeRuleRow> changeRuleTable();

// Installs every row's rule on its element. Elements the array does not hold are skipped.
void installChangeRules(ElementArray elements);
// The same on a memory, together with the channel-on routine that setValueLinked hands channel-on
// switches to. A memory with fewer elements than the console's (a test table) gets no rules.
void installChangeRules(CMixerMemory& memory);

// ---- Access shared by the rules -----------------------------------------------------------------

inline int valueOf(ElementArray elements, int element, int channel, int param)
{
    return elements[static_cast<size_t>(element)]->value(channel, param);
}

// CElement::setOtherValue on behalf of a rule: kMemOk when stored, kMemNoChange when equal,
// kMemErrRange outside the target element.
inline int setOther(ElementArray elements, int element, int channel, int param, int value, uint32_t marks)
{
    return elements[0]->setOtherValue(element, channel, param, value, marks);
}

// Channel c and c XOR 1 form a pair in every paired kind.
constexpr int partnerOf(int channel)
{
    return channel ^ 1;
}

constexpr int evenOf(int channel)
{
    return channel & ~1;
}

inline bool isPaired(ElementArray elements, int pairElement, int channel)
{
    return valueOf(elements, pairElement, channel, RuleElements::kPair) != 0;
}

inline bool isRecalling(ElementArray elements)
{
    return elements[0]->isRecalling();
}

inline bool isSceneRecalling(ElementArray elements)
{
    return elements[0]->isSceneRecalling();
}

inline int channelOf(const ParamChange& change) { return static_cast<int>(change.channel); }
inline int paramOf(const ParamChange& change) { return static_cast<int>(change.param); }
inline int elementOf(const ParamChange& change) { return static_cast<int>(change.element); }

// ---- Primitives shared by every rule family ---------------------------------------------------

// When the channel is paired (kPair of pairElement), the partner channel receives the same value of
// the same parameter. Always lets the write proceed.
bool followPartner(ElementArray elements, const ParamChange& change, uint32_t marks, int pairElement);
// The same for a value that only the setup record holds, except while a record is recalled: the
// recall brings the partner's own value, and the pairing it would follow is the one held before the
// read (the scene, which holds the pairs, comes after the setup), so a recalled value is stored as it
// comes.
bool followPartnerOutsideRecall(ElementArray elements, const ParamChange& change, uint32_t marks, int pairElement);
// Lets the write proceed unchanged.
bool acceptChange(ElementArray elements, ParamChange& change, uint32_t marks);
// Drops a direct write: the value is derived and only other rules write it.
bool refuseChange(ElementArray elements, ParamChange& change, uint32_t marks);
// Stores the write through setOtherValue, so that it carries the write's marks even when the memory
// does not mark on write; then lets the (now equal) write proceed.
bool writeAndMark(ElementArray elements, ParamChange& change, uint32_t marks);
// Cuts delta so that the partner's value of the parameter stays inside the parameter type's range
// when delta is added to it; answers the partner's value.
int limitPartnerDelta(ElementArray elements, int element, int param, int partnerChannel, int& delta);
// A nested full write: the target's setValue (its own rule runs), then, when stored, the value marked
// with the write's marks. The nested rule's own side effects carry the marks without the transmit
// mark: the console derives them itself from the value it receives.
int setAndMark(ElementArray elements, int element, int channel, int param, int value, uint32_t marks);

// Stands in for a rule family that is not built yet: lets the write proceed unchanged. Kept distinct
// from acceptChange so that the table shows which rows still wait for their rule.
bool passThroughRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace ChangeRules
