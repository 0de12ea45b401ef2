#pragma once

#include "mixer_memory_extensions.h"

#include <memory>
#include <vector>

class CCollectionBase;

// The parts of the console's memory built on its elements. The memory built from the console's
// tables installs it; each step fills in as its part of the memory exists.
//
// createCollections: the twelve collections, one per collection type 0-11. Types 0-3 and 10 have
// no records: they stay uninitialised and answer kMemErrNotReady.
class CConsoleMemoryExtensions : public IMixerMemoryExtensions {
public:
    static constexpr int kCollectionCount = 12;

    CConsoleMemoryExtensions();
    ~CConsoleMemoryExtensions() override;

    void createCollections(CMixerMemory& memory) override;

    // The collection object for a collection type (0-11); nullptr for any other type.
    static std::unique_ptr<CCollectionBase> makeCollection(int type, CMixerMemory& memory);

private:
    std::vector<std::unique_ptr<CCollectionBase>> m_collections;
};
