/*
 * Builds the assignable-layer collection's layouts by expanding each RECORD_SPAN row of the two
 * include files into a LayoutEntry, then registers versions 0 and 1 with the base class when it is
 * initialised.
 */
#include "memory/collections/asgn_layer_collection.h"

namespace {

// Each row keeps its channels, element, parameter range and flags; the index and byte columns are
// not used, and the last field is 0.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/asgn_layer_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV1[] = {
#include "data/asgn_layer_layout_v1.inc"
};
#undef RECORD_SPAN

} // namespace

CAsgnLayerCollection::CAsgnLayerCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CAsgnLayerCollection::~CAsgnLayerCollection() = default;

void CAsgnLayerCollection::initialize()
{
    // Both versions are present and have no converters. setUpVersions sizes its tables from the
    // version range set in the constructor.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {true, kLayoutV1, {}}};
    setUpVersions(versions);
}
