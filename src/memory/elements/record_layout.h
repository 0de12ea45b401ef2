#pragma once

#include "memory/elements/element.h"

#include <cstdint>
#include <span>
#include <utility>

// Record layouts: which values of the memory a record holds and where.
//
// A record is a packed big-endian image of a fixed set of values, described by its layout: a list of
// spans (element, parameter range, channel range) in record order. Walking the spans in order, the
// parameters of a span in order and the channels of a parameter in order:
//   - every parameter's run starts on a byte boundary;
//   - bit values go eight to a byte, least significant bit first (n bits take n / 8 bytes rounded up);
//   - bytes take one byte each, words are aligned to an even position and double words to a multiple
//     of 4 (relative to the record start, pad bytes zero), both big-endian;
//   - the total is rounded up to an even number of bytes.
// Bytes 0-15 are a title, bytes 16-17 the layout version the record was packed with, and the last
// word holds the record checksum of all words before it.

// One span of a layout.
struct LayoutEntry {
    uint16_t channels;   // number of channels of the span
    uint16_t element;    // global element number
    uint16_t lastParam;  // inclusive
    uint16_t firstParam;
    uint16_t flags;      // SpanFlags
    uint16_t reserved;
};

namespace SpanFlags {
constexpr uint16_t kStored = 0x8000;            // packed from the memory; otherwise the span packs zeros
constexpr uint16_t kRecalled = 0x4000;          // applied to the memory when a record is unpacked
constexpr uint16_t kChannelBaseMask = 0x3000;   // where the span's channels start, see spanFirstChannel
constexpr uint16_t kChannelBaseRecord = 0x2000; // record r covers channels r ..
constexpr uint16_t kChannelBaseBlock = 0x3000;  // record r covers channels r * channels ..
constexpr uint16_t kRecallThroughSet = 0x0800;  // recalled through setValue even when the collection stores directly

constexpr bool hasData(uint16_t flags) { return (flags & (kStored | kRecalled)) != 0; }
} // namespace SpanFlags

// A layout: its spans in record order.
using RecordLayout = std::span<const LayoutEntry>;

// Converts a value read with an older kind to the present value; answers a result code.
using ValueConverter = int (*)(int oldValue, int& newValue);

// One entry of a converter list: while a record of an older version is converted, the parameter is
// read with oldKind and passed through the converter.
struct ConverterEntry {
    uint16_t element;
    uint16_t param;
    uint32_t oldKind;
    ValueConverter converter;
};

// One layout version of a collection: absent (no record of this version can be read) or a layout
// with an optional converter list.
struct LayoutVersion {
    bool present = false;
    RecordLayout layout;
    std::span<const ConverterEntry> converters;
};

// Where a value lies in a record: its byte, its bit for bit values, and the channel count of the
// span that holds it.
struct RecordPosition {
    uint32_t byte = 0;
    int bit = 0;
    int spanChannels = 0;
};

namespace RecordLayouts {

// The smallest record: the title, the version word and the checksum word.
constexpr uint32_t kMinRecordSize = 20;
constexpr uint32_t kVersionOffset = 16;
constexpr int kTitleLength = 16;

// The first channel of a span for record number index.
constexpr int spanFirstChannel(const LayoutEntry& span, int index)
{
    switch (span.flags & SpanFlags::kChannelBaseMask) {
    case SpanFlags::kChannelBaseRecord: return index;
    case SpanFlags::kChannelBaseBlock: return index * span.channels;
    default: return 0;
    }
}

// True when every span names an element of the memory, a parameter range inside it and at least one
// channel; the walks below rely on it.
bool isValidLayout(RecordLayout layout, ElementArray elements);

// The value kind that a parameter packs with (that of the element; a bit for a missing element).
uint32_t paramKind(ElementArray elements, int element, int param);

// Bytes a run of channels values of a kind takes.
constexpr uint32_t runBytes(uint32_t kind, uint32_t channels)
{
    const int width = valueKindWidth(kind);
    return width == 0 ? (channels + 7) / 8 : channels * static_cast<uint32_t>(width);
}

// The position of a run of a kind at or after position: aligned for words and double words.
constexpr uint32_t alignFor(uint32_t kind, uint32_t position)
{
    const uint32_t width = static_cast<uint32_t>(valueKindWidth(kind));
    return width > 1 ? (position + width - 1) / width * width : position;
}

// One parameter run met while walking a layout.
struct ParamRun {
    const LayoutEntry& span;
    int param;
    uint32_t kind;
    uint32_t byte;  // where the run starts
    uint32_t bytes; // its size
};

// Walks a layout by the packing rule, with kindOf(element, param) giving the kind each parameter
// packs with, calling visit(const ParamRun&) for every parameter run; visit answers false to stop.
// Answers the record size (even), or the position reached when stopped.
template <typename KindOf, typename Visit>
uint32_t walkWithKinds(RecordLayout layout, KindOf&& kindOf, Visit&& visit)
{
    uint32_t position = 0;
    for (const LayoutEntry& span : layout) {
        for (int param = span.firstParam; param <= span.lastParam; ++param) {
            const uint32_t kind = kindOf(static_cast<int>(span.element), param);
            position = alignFor(kind, position);
            const ParamRun run{span, param, kind, position, runBytes(kind, span.channels)};
            if (!visit(run)) {
                return position;
            }
            position += run.bytes;
        }
    }
    return (position + 1) & ~1u;
}

// The same with every parameter packing with its present kind.
template <typename Visit>
uint32_t walk(RecordLayout layout, ElementArray elements, Visit&& visit)
{
    return walkWithKinds(
        layout, [elements](int element, int param) { return paramKind(elements, element, param); },
        std::forward<Visit>(visit));
}

// The packed size of a layout (0 for an empty one).
uint32_t layoutSize(RecordLayout layout, ElementArray elements);

// The position of the channel-th value (counted from the span's first channel) of (element, param):
// the first span holding the parameter. kMemErrRange when no span holds it or the channel is not
// below the span's channel count.
int locateValue(RecordLayout layout, ElementArray elements, int element, int param, int channel, RecordPosition& out);

// Reads and writes one value of a kind at a record position (byte, and bit for bit values). Signed
// kinds are sign-extended; writes keep the low bits of the kind's width.
int readValue(const uint8_t* record, uint32_t byte, int bit, uint32_t kind);
void writeValue(uint8_t* record, uint32_t byte, int bit, uint32_t kind, int value);

// The position of channel c of a run that starts at byte.
inline void channelPosition(uint32_t kind, uint32_t runByte, int channel, uint32_t& byte, int& bit)
{
    const int width = valueKindWidth(kind);
    if (width == 0) {
        byte = runByte + static_cast<uint32_t>(channel) / 8;
        bit = channel % 8;
    } else {
        byte = runByte + static_cast<uint32_t>(channel * width);
        bit = 0;
    }
}

} // namespace RecordLayouts
