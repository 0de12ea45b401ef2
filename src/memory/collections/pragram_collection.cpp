/*
 * Sets up the single program-change record, which has one layout, version 0, and no conversion of
 * its own.
 */
#include "memory/collections/pragram_collection.h"

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/pragram_layout_v0.inc"
};
#undef RECORD_SPAN

} // namespace

CPragramCollection::CPragramCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CPragramCollection::~CPragramCollection() = default;

void CPragramCollection::initialize()
{
    // Only version 0 exists, matching the range 0 to 0 set in the constructor.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}};
    setUpVersions(versions);
}
