#pragma once

#include "memory/elements/record_layout.h"

#include <cstdint>
#include <span>

// The eight layout versions of the scene record. Version 4 is the current one (the scene region's
// image, see scene_record_layout.h); versions 0-3 and 5-7 come from other console software and are
// only read: a scene of such a version is converted to version 4 when it is stored, received or
// recalled. Versions 0 and 1 keep fader, send and group levels as 8-bit fader positions and versions
// 0-3 the recall-safe mode in one byte; their converter lists read those values with the old kinds.
namespace SceneLayouts {

constexpr int kCurrentVersion = 4;
constexpr int kLastVersion = 7;
constexpr int kVersionCount = kLastVersion + 1;

// One span of a version as its table lists it, with the record position of its first byte. A span of
// no channels occupies no bytes and is left out of the version's layout.
struct SpanRow {
    uint16_t element;
    uint16_t channels;
    uint16_t firstParam;
    uint16_t lastParam;
    uint16_t flags;
    uint16_t firstByte;
};

// The table rows of a version (empty for a version beyond kLastVersion).
std::span<const SpanRow> rows(int version);
// The layout of a version (its rows with channels), in record order; empty beyond kLastVersion.
RecordLayout layout(int version);
// The converter list of a version (empty for versions 4-7).
std::span<const ConverterEntry> converters(int version);
// Every version, indexed by version number, for CCollectionBase::setUpVersions.
std::span<const LayoutVersion> versions();

} // namespace SceneLayouts
