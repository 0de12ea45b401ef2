/*
 * Expands generated row lists into the scene record's layout tables for layout versions 0 to 7,
 * and pairs each version with its converter list. The row and converter include files are turned
 * into SpanRow and ConverterEntry initialisers through the macros defined just before each of
 * them. tables() builds, on its first call, one layout vector per version from the rows that have
 * channels, and one LayoutVersion per version holding that layout and its converter list. rows,
 * layout, converters and versions answer by version number, with an empty result for a number
 * outside 0 to 7.
 */
#include "memory/scenes/scene_layouts.h"

#include "memory/tables/fader_law.h"
#include "memory/tables/param_type.h"

#include <array>
#include <vector>

namespace SceneLayouts {
namespace {

// Both macros build the same row: the index and, for SCENE_SPAN, the last byte are dropped, so a
// row keeps only its first byte.
#define SCENE_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    SpanRow{element, channels, firstParam, lastParam, flags, firstByte},
#define SCENE_SPAN_AT(index, element, channels, firstParam, lastParam, flags, firstByte) \
    SpanRow{element, channels, firstParam, lastParam, flags, firstByte},
constexpr SpanRow kRowsV0[] = {
#include "data/scene_layout_v0.inc"
};
constexpr SpanRow kRowsV1[] = {
#include "data/scene_layout_v1.inc"
};
constexpr SpanRow kRowsV2[] = {
#include "data/scene_layout_v2.inc"
};
constexpr SpanRow kRowsV3[] = {
#include "data/scene_layout_v3.inc"
};
constexpr SpanRow kRowsV4[] = {
#include "memory/tables/data/scene_layout_v4.inc"
};
constexpr SpanRow kRowsV5[] = {
#include "data/scene_layout_v5.inc"
};
constexpr SpanRow kRowsV6[] = {
#include "data/scene_layout_v6.inc"
};
constexpr SpanRow kRowsV7[] = {
#include "data/scene_layout_v7.inc"
};
#undef SCENE_SPAN_AT
#undef SCENE_SPAN

// Indexed by version number, so kRows[4] holds the current version's rows.
constexpr std::array<std::span<const SpanRow>, kVersionCount> kRows = {
    kRowsV0, kRowsV1, kRowsV2, kRowsV3, kRowsV4, kRowsV5, kRowsV6, kRowsV7,
};

// How an old value becomes the present one.
constexpr ValueConverter InputLaw = FaderLaw::inFaderPositionToValue;
constexpr ValueConverter OutputLaw = FaderLaw::outFaderPositionToValue;
constexpr ValueConverter Identity = FaderLaw::identityConvert;

// Every converted value is an unsigned byte in the old record.
#define SCENE_CONVERTER(element, param, conversion) ConverterEntry{element, param, kKindByte, conversion},
const ConverterEntry kConvertersA[] = {
#include "data/scene_converters_a.inc"
};
const ConverterEntry kConvertersB[] = {
#include "data/scene_converters_b.inc"
};
#undef SCENE_CONVERTER

struct Tables {
    std::array<std::vector<LayoutEntry>, kVersionCount> layouts;
    std::array<LayoutVersion, kVersionCount> versions;
};

const Tables& tables()
{
    // A function-local static is initialised once, on the first call, and later calls return the
    // same tables.
    static const Tables built = [] {
        Tables t;
        for (int version = 0; version < kVersionCount; ++version) {
            auto& entries = t.layouts[static_cast<size_t>(version)];
            for (const SpanRow& row : kRows[static_cast<size_t>(version)]) {
                // A span of no channels occupies no bytes, so it gets no layout entry. The entry
                // takes channels first and lastParam before firstParam, unlike SpanRow, and the
                // row's firstByte is not carried over.
                if (row.channels != 0) {
                    entries.push_back({row.channels, row.element, row.lastParam, row.firstParam, row.flags, 0});
                }
            }
        }
        for (int version = 0; version < kVersionCount; ++version) {
            t.versions[static_cast<size_t>(version)]
                = {true, t.layouts[static_cast<size_t>(version)], converters(version)};
        }
        return t;
    }();
    return built;
}

} // namespace

std::span<const SpanRow> rows(int version)
{
    // Negative or too-large versions give an empty span rather than indexing past the array.
    return version >= 0 && version < kVersionCount ? kRows[static_cast<size_t>(version)] : std::span<const SpanRow>{};
}

RecordLayout layout(int version)
{
    return version >= 0 && version < kVersionCount ? RecordLayout(tables().layouts[static_cast<size_t>(version)])
                                                   : RecordLayout{};
}

std::span<const ConverterEntry> converters(int version)
{
    // Versions 0 and 1 share one converter list and versions 2 and 3 the other; every other
    // number, negative ones included, has none.
    switch (version) {
    case 0:
    case 1: return kConvertersA;
    case 2:
    case 3: return kConvertersB;
    default: return {};
    }
}

std::span<const LayoutVersion> versions()
{
    return tables().versions;
}

} // namespace SceneLayouts
