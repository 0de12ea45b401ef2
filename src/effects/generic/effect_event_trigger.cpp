/*
 * Builds one effect event trigger message, masking each caller value to its field width so an
 * out-of-range number never spills into a neighbouring byte.
 */
#include "effects/generic/effect_event_trigger.h"

namespace EffectEventTrigger {

Message message(int device, EEvent event, int state, int unit)
{
    return {0xF0,
            0x43,
            uint8_t(0x10 | (device & 0x0F)),
            0x3E,
            0x7F,
            0x12,
            uint8_t(event & 0x7F),
            0x00,
            uint8_t(state & 0x7F),
            0x00,
            uint8_t(unit & 0x7F),
            0xF7};
}

} // namespace EffectEventTrigger
