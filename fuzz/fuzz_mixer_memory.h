#pragma once

// The parameter memory that the scene and library fuzz targets share, initialised with the factory
// state once for the whole run.
#include "memory/collections/collection_base.h"
#include "memory/elements/mixer_memory.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace FuzzSupport {

inline CMixerMemory& mixerMemory()
{
    static CMixerMemory* memory = [] {
        auto* created = new CMixerMemory;
        created->initialize();
        created->factoryReset();
        return created;
    }();
    return *memory;
}

inline void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Cuts or extends a record to the size of the layout version that it names, when it names one.
inline void fitToVersion(const CCollectionBase& collection, std::vector<uint8_t>& record)
{
    int version = -1;
    if (collection.recordVersion(record, version) == 0) {
        if (const LayoutVersion* layout = collection.layoutVersion(version)) {
            record.resize(collection.layoutSize(layout->layout), 0);
        }
    }
}

} // namespace FuzzSupport
