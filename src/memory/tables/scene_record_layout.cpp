/*
 * Expands the layout data file into a constant span array. Compile-time checks require exactly
 * kSpanCount spans, with the last span ending on the record's final byte.
 */
#include "memory/tables/scene_record_layout.h"

#include <iterator>

namespace SceneRecordLayout {
namespace {

#define SCENE_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    Span{element, channels, firstParam, lastParam, flags, firstByte, lastByte},
constexpr Span kSpans[] = {
#include "data/scene_layout_v4.inc"
};
#undef SCENE_SPAN

static_assert(std::size(kSpans) == kSpanCount);
static_assert(kSpans[kSpanCount - 1].lastByte + 1 == kRecordSize);

} // namespace

std::span<const Span> spans()
{
    return kSpans;
}

} // namespace SceneRecordLayout
