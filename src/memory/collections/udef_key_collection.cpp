/*
 * Sets up the eight user-defined key records with layouts for versions 0 and 3. Slots 1 and 2 of
 * the version list are empty, and the current and last versions are both 3.
 */
#include "memory/collections/udef_key_collection.h"

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/udef_key_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV3[] = {
#include "data/udef_key_layout_v3.inc"
};
#undef RECORD_SPAN

} // namespace

CUdefKeyCollection::CUdefKeyCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CUdefKeyCollection::~CUdefKeyCollection() = default;

void CUdefKeyCollection::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {}, {}, {true, kLayoutV3, {}}};
    setUpVersions(versions);
}
