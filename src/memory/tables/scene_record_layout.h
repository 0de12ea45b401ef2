#pragma once

#include <cstdint>
#include <span>

// The scene record of the current layout version (4): the 105 scene elements packed in record order.
// The memory creates the scene elements in this order, which makes the first recordSize bytes of
// its scene region an image of the record.
namespace SceneRecordLayout {

constexpr int kVersion = 4;
constexpr int kRecordSize = 14208;
constexpr int kSpanCount = 105;

// Span flags of a record layout.
constexpr uint16_t kFlagStored = 0x8000;
constexpr uint16_t kFlagRecalled = 0x4000;
constexpr uint16_t kFlagChannelBaseMask = 0x3000;
constexpr uint16_t kFlagRecallThroughSet = 0x0800;

// One span: an element's parameters firstParam-lastParam over channels 0 to channels - 1, and the
// bytes it occupies in the record (firstByte-lastByte, inclusive).
struct Span {
    uint16_t element;
    uint16_t channels;
    uint16_t firstParam;
    uint16_t lastParam;
    uint16_t flags;
    uint16_t firstByte;
    uint16_t lastByte;
};

std::span<const Span> spans();

} // namespace SceneRecordLayout
