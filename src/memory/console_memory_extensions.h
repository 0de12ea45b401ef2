#pragma once

#include "mixer_memory_extensions.h"

#include <memory>
#include <vector>

class CCollectionBase;
class CLibraryBase;

// The parts of the console's memory built on its elements. The memory built from the console's
// tables installs it; each step fills in as its part of the memory exists.
//
// createLibraries: the libraries of types 1-10, each initialised; the slot of type 0 (the scene
// memory) stays empty until the scene memory exists.
// createCollections: the twelve collections, one per collection type 0-11. Types 0-3 and 10 have
// no records: they stay uninitialised and answer kMemErrNotReady.
// clearLibraries: the libraries' part of a factory reset: every entry cleared and the undo buffers
// emptied.
class CConsoleMemoryExtensions : public IMixerMemoryExtensions {
public:
    static constexpr int kCollectionCount = 12;
    static constexpr int kLibraryCount = 11;

    CConsoleMemoryExtensions();
    ~CConsoleMemoryExtensions() override;

    void createLibraries(CMixerMemory& memory) override;
    void createCollections(CMixerMemory& memory) override;
    void clearLibraries(CMixerMemory& memory) override;

    // The collection object for a collection type (0-11); nullptr for any other type.
    static std::unique_ptr<CCollectionBase> makeCollection(int type, CMixerMemory& memory);
    // The library object for a library type (1-10); nullptr for type 0 and any other type.
    static std::unique_ptr<CLibraryBase> makeLibrary(int type, CMixerMemory& memory);

private:
    std::vector<std::unique_ptr<CLibraryBase>> m_libraries;
    std::vector<std::unique_ptr<CCollectionBase>> m_collections;
};
