/*
 * Decodes one slot of a unit's working copy into the value its parameter sees. The type's slot
 * descriptor decides whether the slot is one 14-bit word or part of a two-word value.
 */
#include "link/effects_model/effect_unit_values.h"

#include "link/effects_model/effect_tables.h"

namespace EffectWords {

int decodeParameterValue(int slot, const EffectUnitValues& values, int32_t& value)
{
    using namespace EffectTables;
    if (effectType(values.type) == nullptr) {
        return 2;
    }
    if (slot < 0 || slot >= kSlotCount) {
        return 4;
    }
    const uint16_t entry = slotDescriptorOfType(values.type, slot);
    if (entry == kLowWord || entry == kSampleView) {
        // Slot 0 has no slot before it, so it yields only its own word.
        value = slot > 0 ? twoWordValue(values, slot - 1) : (values.values[0] & kWordMask);
        return 1;
    }
    const ParamDescriptor* d = descriptor(entry);
    if (d == nullptr || !d->twoWords() || slot + 1 >= kSlotCount) {
        value = values.values[static_cast<size_t>(slot)] & kWordMask;
        return 1;
    }
    value = twoWordValue(values, slot);
    return 1;
}

} // namespace EffectWords
