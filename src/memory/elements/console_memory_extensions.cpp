/*
 * Builds the console's libraries, collections and copy buffers in a memory and fills in its
 * factory state. Each create step first empties the memory's slots, drops the old objects, and
 * registers the new ones before initialising any of them, so an initialising object can find its
 * neighbours through the memory. The scene memory sits in library slot 0. Elements reach it
 * through sceneMemoryOf, and the scene-memory steps reach it by a dynamic_cast of that slot.
 * createCopyBuffers and loadFactoryEntries work on the libraries that createLibraries installed.
 */
#include "memory/elements/console_memory_extensions.h"

#include "memory/collections/asgn_layer_collection.h"
#include "memory/collections/control_collection.h"
#include "memory/collections/pragram_collection.h"
#include "memory/collections/setup_collection.h"
#include "memory/collections/udef_key_collection.h"
#include "memory/collections/udef_layer_collection.h"
#include "memory/collections/udef_plugin_collection.h"
#include "memory/copy/ch_copy.h"
#include "memory/copy/global_copy.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/bus_to_stereo_library.h"
#include "memory/libraries/ch_library.h"
#include "memory/libraries/comp_library.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/eq_library.h"
#include "memory/libraries/gate_library.h"
#include "memory/libraries/geq_library.h"
#include "memory/libraries/in_patch_library.h"
#include "memory/libraries/out_patch_library.h"
#include "memory/libraries/surround_monitor_library.h"
#include "memory/rules/recall_safe_filter.h"
#include "memory/scenes/scene_memory.h"

#include <cstdlib>

// The factory settings of the installation come from the environment; setFactorySettings replaces them.
CConsoleMemoryExtensions::CConsoleMemoryExtensions()
{
    // The environment is read once, here; a later change to the variable is not seen, and
    // setFactorySettings replaces the result.
    m_factorySettings.operationLockPassword = SetupDefaults::parsePassword(std::getenv(kPasswordVariable));
}
CConsoleMemoryExtensions::~CConsoleMemoryExtensions() = default;

std::unique_ptr<CCollectionBase> CConsoleMemoryExtensions::makeCollection(int type, CMixerMemory& memory)
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    // These types get the plain base collection, which holds no records.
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
    // The memory's slots are emptied before the old collections are destroyed, so the memory never
    // holds a pointer to a freed collection.
    for (int type = 0; type < kCollectionCount; ++type) {
        memory.setCollection(type, nullptr);
    }
    m_collections.clear();
    for (int type = 0; type < kCollectionCount; ++type) {
        std::unique_ptr<CCollectionBase> collection = makeCollection(type, memory);
        // The collection is registered before initialize runs and owned by m_collections
        // afterwards. makeCollection has a case for every type 0-11, so collection is not null
        // here.
        memory.setCollection(type, collection.get());
        collection->initialize();
        m_collections.push_back(std::move(collection));
    }
}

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
    // The scene memory is made here rather than by makeLibrary, which has no case for its slot.
    // Its current image starts at the scene region.
    auto scenes = std::make_unique<CSceneMemory>(memory);
    scenes->setCurrentImage(memory.sceneRegionStart());
    // The global paste buffer is created after the libraries; it is looked up when scenes change.
    scenes->setGlobalPasteDiscard([&memory] {
        if (CGlobalCopy* paste = memory.globalPaste()) {
            paste->discardAll();
        }
    });
    memory.setLibrary(CSceneMemory::kType, scenes.get());
    m_libraries.push_back(std::move(scenes));
    // Types for which makeLibrary answers nullptr are skipped, so the scene memory's slot set
    // above stays in place.
    for (int type = 0; type < kLibraryCount; ++type) {
        std::unique_ptr<CLibraryBase> library = makeLibrary(type, memory);
        if (library) {
            memory.setLibrary(type, library.get());
            m_libraries.push_back(std::move(library));
        }
    }
    // Initialisation runs in creation order, scene memory first, and only once every slot is
    // filled.
    for (const std::unique_ptr<CLibraryBase>& library : m_libraries) {
        library->initialize();
    }
    SetupRules::setSecondarySceneCopiesLookup(sceneMemoryOf);
}

// ---- Scene memory ---------------------------------------------------------------------------------

SetupRules::ISecondarySceneCopies* CConsoleMemoryExtensions::sceneMemoryOf(ElementArray elements)
{
    // Only the first non-null element is consulted. An empty library list answers nullptr, and so
    // does the dynamic_cast when slot 0 holds no scene memory.
    for (const CElement* element : elements) {
        if (element != nullptr) {
            const std::span<CLibraryBase* const> libraries = element->libraries();
            return libraries.empty() ? nullptr : dynamic_cast<CSceneMemory*>(libraries[CSceneMemory::kType]);
        }
    }
    return nullptr;
}

void CConsoleMemoryExtensions::markInitialRecords(CMixerMemory& memory)
{
    // Like the two steps after it, this does nothing when slot 0 holds no scene memory.
    if (auto* scenes = dynamic_cast<CSceneMemory*>(memory.libraries()[CSceneMemory::kType])) {
        scenes->markCurrent(kSceneInitialMarks);
    }
}

void CConsoleMemoryExtensions::formatSceneStore(CMixerMemory& memory)
{
    if (auto* scenes = dynamic_cast<CSceneMemory*>(memory.libraries()[CSceneMemory::kType])) {
        scenes->formatFiles(true);
        scenes->resetDirectory();
    }
}

void CConsoleMemoryExtensions::resetPatchLinks(CMixerMemory& memory)
{
    if (auto* scenes = dynamic_cast<CSceneMemory*>(memory.libraries()[CSceneMemory::kType])) {
        scenes->setCurrentInPatchLink(0);
        scenes->setCurrentOutPatchLink(0);
    }
}

void CConsoleMemoryExtensions::clearLibraries(CMixerMemory& memory)
{
    (void)memory;
    // Every library, the scene memory included, has each entry cleared with all marks before
    // clearAllEntries runs.
    for (const std::unique_ptr<CLibraryBase>& library : m_libraries) {
        for (int entry = 0; entry < library->entryCount(); ++entry) {
            library->clear(entry, MarkMasks::kAll);
        }
        library->clearAllEntries();
    }
}

// ---- Copy buffers, setup values and factory entries ------------------------------------------------

namespace {

constexpr int kEffectUnits = 8;
constexpr int kInPatchLibrary = 7;
constexpr int kOutPatchLibrary = 8;
constexpr int kEffectLibrary = 6;
constexpr uint32_t kInitialRecordMarks = 25; // mark kinds 0, 3 and 4

CLibraryBase* libraryOf(const CMixerMemory& memory, int type)
{
    const auto libraries = memory.libraries();
    // A type past the memory's library slots answers nullptr instead of being used as an index.
    return static_cast<size_t>(type) < libraries.size() ? libraries[static_cast<size_t>(type)] : nullptr;
}

} // namespace

void CConsoleMemoryExtensions::createCopyBuffers(CMixerMemory& memory)
{
    // The memory's copy-buffer pointers are cleared before the unique_ptrs are replaced, so it
    // never points at a buffer being freed. Each buffer is registered before it initialises and
    // takes its record size from its library.
    memory.setCopyBuffers(nullptr, nullptr);
    m_channelCopy = std::make_unique<CChCopy>(memory, CChCopy::kChannelLibrary, channelCopyFilter);
    m_globalPaste = std::make_unique<CGlobalCopy>(memory);
    memory.setCopyBuffers(m_channelCopy.get(), m_globalPaste.get());
    m_channelCopy->initialize();
    m_globalPaste->initialize();
    // kSceneLibrary is slot 0, the scene memory, which applies this filter while it recalls a
    // scene.
    if (CLibraryBase* scenes = libraryOf(memory, CChCopy::kSceneLibrary)) {
        scenes->setRecallFilter(RecallSafe::recallSafeFilter);
    }
}

void CConsoleMemoryExtensions::applyInitialSetupValues(CMixerMemory& memory)
{
    SetupDefaults::applyInitialSetupValues(memory.elements());
}

void CConsoleMemoryExtensions::applySetupDefaults(CMixerMemory& memory)
{
    SetupDefaults::applySetupDefaults(memory.elements(), m_factorySettings);
}

// The units take their factory effects from the effect library's presets (unit n from entry n + 1);
// the factory scene is the current memory at this point, stored into the read-only entry 1; the patch
// libraries' first presets become the current patching.
void CConsoleMemoryExtensions::loadFactoryEntries(CMixerMemory& memory)
{
    if (CLibraryBase* effects = libraryOf(memory, kEffectLibrary)) {
        for (int unit = 0; unit < kEffectUnits; ++unit) {
            // Unit n recalls effect entry n + 1, so the eight units take entries 1-8.
            // clearAllEntries then empties the undo buffers these recalls filled.
            effects->recall(0, unit, unit + 1, 0);
        }
        effects->clearAllEntries();
    }
    if (CLibraryBase* scenes = libraryOf(memory, CChCopy::kSceneLibrary)) {
        // Entry 1 is read-only, so writing is switched on just for this store, which takes the
        // current memory with all marks, and switched off again.
        scenes->setPresetsWritable(true);
        scenes->store(0, 0, 1, MarkMasks::kAll);
        scenes->setPresetsWritable(false);
    }
    for (const int type : {kInPatchLibrary, kOutPatchLibrary}) {
        if (CLibraryBase* patches = libraryOf(memory, type)) {
            // Each patch library recalls its entry 1 with marks 25, then empties its undo buffers.
            patches->recall(0, 0, 1, kInitialRecordMarks);
            patches->clearAllEntries();
        }
    }
    for (const int type : {CChCopy::kSceneLibrary, kInPatchLibrary, kOutPatchLibrary}) {
        if (CLibraryBase* library = libraryOf(memory, type)) {
            // Record 0 of the scene library and of both patch libraries is marked only after the
            // recalls and the store above.
            library->markRecordOf(0, kInitialRecordMarks);
        }
    }
}
