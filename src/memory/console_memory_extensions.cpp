/*
 * Builds and owns the console's library and collection objects for a CMixerMemory. makeCollection
 * and makeLibrary map a type number to a class, and the create methods use them to replace the
 * whole set. Each create method first empties the memory's slots, then destroys the old objects,
 * then builds new ones. Each new object's raw pointer is handed to the memory, while ownership
 * stays in m_collections or m_libraries, so those vectors must outlive the memory's use of the
 * pointers.
 */
#include "console_memory_extensions.h"

#include "asgn_layer_collection.h"
#include "bus_to_stereo_library.h"
#include "ch_library.h"
#include "comp_library.h"
#include "control_collection.h"
#include "effect_library.h"
#include "eq_library.h"
#include "gate_library.h"
#include "geq_library.h"
#include "in_patch_library.h"
#include "mixer_memory.h"
#include "out_patch_library.h"
#include "pragram_collection.h"
#include "setup_collection.h"
#include "surround_monitor_library.h"
#include "udef_key_collection.h"
#include "udef_layer_collection.h"
#include "udef_plugin_collection.h"

// Defined here rather than in the header so that the unique_ptr members, whose element types the
// header only forward-declares, are destroyed where the full classes are visible.
CConsoleMemoryExtensions::CConsoleMemoryExtensions() = default;
CConsoleMemoryExtensions::~CConsoleMemoryExtensions() = default;

// Types 0-3 and 10 get the plain CCollectionBase; every other type from 0 to 11 gets its own
// class.
std::unique_ptr<CCollectionBase> CConsoleMemoryExtensions::makeCollection(int type, CMixerMemory& memory)
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 10: return std::make_unique<CCollectionBase>(memory);
    case 4: return std::make_unique<CPragramCollection>(memory);
    case 5: return std::make_unique<CControlCollection>(memory);
    case 6: return std::make_unique<CUdefLayerCollection>(memory);
    case 7: return std::make_unique<CUdefPluginCollection>(memory);
    case 8: return std::make_unique<CUdefKeyCollection>(memory);
    case 9: return std::make_unique<CSetupCollection>(memory);
    case 11: return std::make_unique<CAsgnLayerCollection>(memory);
    default: return nullptr;
    }
}

// Initialising the memory again builds a new set: the old collections' buffers went with the
// regions, which the memory has just emptied.
void CConsoleMemoryExtensions::createCollections(CMixerMemory& memory)
{
    // The slots are nulled before m_collections.clear destroys the old objects, so the memory
    // never holds a pointer to a destroyed collection.
    for (int type = 0; type < kCollectionCount; ++type) {
        memory.setCollection(type, nullptr);
    }
    m_collections.clear();
    for (int type = 0; type < kCollectionCount; ++type) {
        // Never null here: makeCollection covers every type below kCollectionCount. The slot is
        // set before initialize runs, so a collection already sees itself registered while it
        // initialises.
        std::unique_ptr<CCollectionBase> collection = makeCollection(type, memory);
        memory.setCollection(type, collection.get());
        collection->initialize();
        m_collections.push_back(std::move(collection));
    }
}

// Type 0 matches no kType label and falls to nullptr.
std::unique_ptr<CLibraryBase> CConsoleMemoryExtensions::makeLibrary(int type, CMixerMemory& memory)
{
    switch (type) {
    case CChLibrary::kType: return std::make_unique<CChLibrary>(memory);
    case CGateLibrary::kType: return std::make_unique<CGateLibrary>(memory);
    case CCompLibrary::kType: return std::make_unique<CCompLibrary>(memory);
    case CEQLibrary::kType: return std::make_unique<CEQLibrary>(memory);
    case CGEQLibrary::kType: return std::make_unique<CGEQLibrary>(memory);
    case CEffectLibrary::kType: return std::make_unique<CEffectLibrary>(memory);
    case CInPatchLibrary::kType: return std::make_unique<CInPatchLibrary>(memory);
    case COutPatchLibrary::kType: return std::make_unique<COutPatchLibrary>(memory);
    case CBusToStereoLibrary::kType: return std::make_unique<CBusToStereoLibrary>(memory);
    case CSurroundMonitorLibrary::kType: return std::make_unique<CSurroundMonitorLibrary>(memory);
    default: return nullptr;
    }
}

// Like the collections, a new set on every initialisation: the old libraries' entries went with the
// regions. All slots are in place before any library initialises, so that a library may reach another.
void CConsoleMemoryExtensions::createLibraries(CMixerMemory& memory)
{
    for (int type = 0; type < kLibraryCount; ++type) {
        memory.setLibrary(type, nullptr);
    }
    m_libraries.clear();
    for (int type = 0; type < kLibraryCount; ++type) {
        std::unique_ptr<CLibraryBase> library = makeLibrary(type, memory);
        memory.setLibrary(type, library.get());
        // Only non-null libraries are owned; type 0 leaves a null slot and no entry in
        // m_libraries.
        if (library) {
            m_libraries.push_back(std::move(library));
        }
    }
    // Second pass: by now every slot of types 1-10 is filled.
    for (const std::unique_ptr<CLibraryBase>& library : m_libraries) {
        library->initialize();
    }
}

void CConsoleMemoryExtensions::clearLibraries(CMixerMemory& memory)
{
    (void)memory;
    // Every entry is cleared with all marks before clearAllEntries runs on the library.
    for (const std::unique_ptr<CLibraryBase>& library : m_libraries) {
        for (int entry = 0; entry < library->entryCount(); ++entry) {
            library->clear(entry, MarkMasks::kAll);
        }
        library->clearAllEntries();
    }
}
