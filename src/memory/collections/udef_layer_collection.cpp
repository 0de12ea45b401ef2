/*
 * Sets up the four user-defined layer records with layouts for versions 0 and 1. The current
 * version is 0 and the last is 1, and no conversion is added to the base collection.
 */
#include "memory/collections/udef_layer_collection.h"

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/udef_layer_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV1[] = {
#include "data/udef_layer_layout_v1.inc"
};
#undef RECORD_SPAN

} // namespace

CUdefLayerCollection::CUdefLayerCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CUdefLayerCollection::~CUdefLayerCollection() = default;

void CUdefLayerCollection::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {true, kLayoutV1, {}}};
    setUpVersions(versions);
}
