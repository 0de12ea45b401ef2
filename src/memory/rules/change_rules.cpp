/*
 * Installs the constant rule table on a memory's elements and holds the primitives every rule
 * family shares. Each cross-element write goes through setOther, which reaches its target through
 * element 0's setOtherValue. Pairing is read from a pair element's kPair switch, with the partner
 * at channel XOR 1.
 */
#include "memory/rules/change_rules.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/group_rules.h"

namespace ChangeRules {

void installChangeRules(ElementArray elements)
{
    for (const ChangeRuleRow& row : changeRuleTable()) {
        // Rows whose element lies beyond the array, or whose slot is empty, are skipped, so a
        // partial array gets only the rules it can hold.
        if (row.element < elements.size() && elements[row.element] != nullptr) {
            elements[row.element]->setChangeRule(row.rule);
        }
    }
}

void installChangeRules(CMixerMemory& memory)
{
    // The rules address the console's elements by number; a smaller table would give them elements of
    // other shapes.
    if (memory.elementCount() < RuleElements::kGlobalPasteEnable + 1) {
        return;
    }
    installChangeRules(memory.elements());
    memory.setChannelOnRoutine(GroupRules::linkedChannelOn);
}

bool followPartnerOutsideRecall(ElementArray elements, const ParamChange& change, uint32_t marks, int pairElement)
{
    return isRecalling(elements) || followPartner(elements, change, marks, pairElement);
}

bool followPartner(ElementArray elements, const ParamChange& change, uint32_t marks, int pairElement)
{
    const int channel = channelOf(change);
    // The pair flag is read on the written channel only. A write to channel 5 also reaches channel
    // 4 when channel 5 is paired.
    if (isPaired(elements, pairElement, channel)) {
        setOther(elements, elementOf(change), partnerOf(channel), paramOf(change), change.value, marks);
    }
    return true;
}

bool acceptChange(ElementArray, ParamChange&, uint32_t)
{
    return true;
}

bool refuseChange(ElementArray, ParamChange&, uint32_t)
{
    return false;
}

bool writeAndMark(ElementArray elements, ParamChange& change, uint32_t marks)
{
    setOther(elements, elementOf(change), channelOf(change), paramOf(change), change.value, marks);
    return true;
}

int limitPartnerDelta(ElementArray elements, int element, int param, int partnerChannel, int& delta)
{
    const CElement& target = *elements[static_cast<size_t>(element)];
    const int current = target.value(partnerChannel, param);
    // With a type range of 0 to 100, a partner at 90 and delta +20, delta becomes 10; a partner at
    // 5 with delta -8 gets delta -5.
    if (delta > 0 && current + delta > target.typeMaxValue(param)) {
        delta = target.typeMaxValue(param) - current;
    } else if (delta < 0 && current + delta < target.typeMinValue(param)) {
        delta = target.typeMinValue(param) - current;
    }
    return current;
}

int setAndMark(ElementArray elements, int element, int channel, int param, int value, uint32_t marks)
{
    CElement& target = *elements[static_cast<size_t>(element)];
    // The nested write leaves out the transmit mark; the full marks are added afterwards, and only
    // when the value was stored.
    const int result = target.setValue(channel, param, value, marks & ~MarkMasks::kTransmit);
    if (result == kMemOk) {
        target.markValue(channel, param, marks);
    }
    return result;
}

bool passThroughRule(ElementArray, ParamChange&, uint32_t)
{
    return true;
}

} // namespace ChangeRules
