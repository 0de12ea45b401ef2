/*
 * Checks a layout against the memory's elements, finds a layout's packed size and the position of
 * one value, and reads or writes one value at a record position. The size and the positions both
 * come from walk(), so they follow the same packing rule that lays out the record.
 */
#include "memory/elements/record_layout.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"

namespace RecordLayouts {

bool isValidLayout(RecordLayout layout, ElementArray elements)
{
    for (const LayoutEntry& span : layout) {
        // An element number past the end of the memory's elements counts as missing, which makes
        // the layout invalid.
        const CElement* element = span.element < elements.size() ? elements[span.element] : nullptr;
        if (element == nullptr || span.channels == 0 || span.firstParam > span.lastParam
            || span.lastParam >= element->paramCount()) {
            return false;
        }
    }
    return true;
}

uint32_t paramKind(ElementArray elements, int element, int param)
{
    const CElement* owner = static_cast<unsigned>(element) < elements.size() ? elements[static_cast<size_t>(element)]
                                                                              : nullptr;
    // A missing element packs as a bit, so a walk over an unchecked layout still moves forward.
    return owner != nullptr ? owner->valueKind(param) : kKindBit;
}

uint32_t layoutSize(RecordLayout layout, ElementArray elements)
{
    // The visitor never stops the walk, so walk answers the full size rounded up to even; an empty
    // layout gives 0.
    return walk(layout, elements, [](const ParamRun&) { return true; });
}

int locateValue(RecordLayout layout, ElementArray elements, int element, int param, int channel, RecordPosition& out)
{
    out = {};
    bool found = false;
    walk(layout, elements, [&](const ParamRun& run) {
        // Only the first span that holds (element, param) is used. The walk stops there even when
        // the channel is out of range, so a later span with more channels is never tried.
        if (run.span.element != element || run.param != param) {
            return true;
        }
        found = true;
        if (channel >= 0 && channel < run.span.channels) {
            // For example, channel 3 of a word run at byte 20 lands at byte 26, bit 0; channel 10
            // of a bit run at byte 20 lands at byte 21, bit 2.
            channelPosition(run.kind, run.byte, channel, out.byte, out.bit);
            out.spanChannels = run.span.channels;
        } else {
            found = false;
        }
        return false;
    });
    return found ? kMemOk : kMemErrRange;
}

int readValue(const uint8_t* record, uint32_t byte, int bit, uint32_t kind)
{
    const uint8_t* at = record + byte;
    switch (kind) {
    case kKindBit: return (*at >> bit) & 1;
    case kKindByte: return *at;
    case kKindSignedByte: return static_cast<int8_t>(*at);
    case kKindWord: return MemoryHelpers::readBE16(at);
    case kKindSignedWord: return static_cast<int16_t>(MemoryHelpers::readBE16(at));
    // Any other kind is read as a 32-bit big-endian value.
    default: return static_cast<int>(MemoryHelpers::readBE32(at));
    }
}

void writeValue(uint8_t* record, uint32_t byte, int bit, uint32_t kind, int value)
{
    uint8_t* at = record + byte;
    // Writes go by width, not kind, so signed and unsigned kinds share a case and the value is cut
    // to that width.
    switch (valueKindWidth(kind)) {
    case 0:
        *at = static_cast<uint8_t>(value != 0 ? (*at | (1u << bit)) : (*at & ~(1u << bit)));
        break;
    case 1: *at = static_cast<uint8_t>(value); break;
    case 2: MemoryHelpers::writeBE16(at, static_cast<uint16_t>(value)); break;
    default: MemoryHelpers::writeBE32(at, static_cast<uint32_t>(value)); break;
    }
}

} // namespace RecordLayouts
