#pragma once

#include "memory/elements/element.h"
#include "memory/elements/mixer_memory_extensions.h"
#include "memory/rules/setup_defaults.h"
#include "memory/rules/setup_rules.h"

#include <memory>
#include <vector>

class CChCopy;
class CCollectionBase;
class CGlobalCopy;
class CLibraryBase;

// The parts of the console's memory built on its elements. The memory built from the console's
// tables installs it; each step fills in as its part of the memory exists.
//
// createLibraries: the scene memory (type 0, its current image the scene region) and the libraries
// of types 1-10, each initialised; the secondary-copy preference finds the scene memory through
// sceneMemoryOf.
// markInitialRecords: the scene memory's current image marked with kinds 0, 3 and 4.
// formatSceneStore: the scene file store formatted and emptied, the scene directory reset.
// resetPatchLinks: the current scene's input and output patch links cleared.
// createCollections: the twelve collections, one per collection type 0-11. Types 0-3 and 10 have
// no records: they stay uninitialised and answer kMemErrNotReady.
// clearLibraries: the libraries' part of a factory reset: every entry cleared and the undo buffers
// emptied.
// createCopyBuffers: the channel copy buffer (channel library, channel copy filter) and the global
// paste buffer (scene library, global paste filter), each initialised; the recall-safe filter goes to
// the scene library, which applies it while it recalls a scene.
// applyInitialSetupValues / applySetupDefaults: the values of SetupDefaults, the factory settings
// given to setFactorySettings.
// loadFactoryEntries: the effect presets recalled into the units, the current memory stored as scene
// 1 (entry 1), entry 1 of the patch libraries recalled, record 0 of those three libraries marked.
class CConsoleMemoryExtensions : public IMixerMemoryExtensions {
public:
    static constexpr int kCollectionCount = 12;
    static constexpr int kLibraryCount = 11;

    CConsoleMemoryExtensions();
    ~CConsoleMemoryExtensions() override;

    void createLibraries(CMixerMemory& memory) override;
    void createCollections(CMixerMemory& memory) override;
    void clearLibraries(CMixerMemory& memory) override;
    void markInitialRecords(CMixerMemory& memory) override;
    void formatSceneStore(CMixerMemory& memory) override;
    void resetPatchLinks(CMixerMemory& memory) override;

    // The scene memory of the memory that owns the elements (library 0); nullptr without one.
    static SetupRules::ISecondarySceneCopies* sceneMemoryOf(ElementArray elements);
    static constexpr uint32_t kSceneInitialMarks = 25; // mark kinds 0, 3 and 4
    void createCopyBuffers(CMixerMemory& memory) override;
    void applyInitialSetupValues(CMixerMemory& memory) override;
    void loadFactoryEntries(CMixerMemory& memory) override;
    void applySetupDefaults(CMixerMemory& memory) override;

    // The environment variable that holds the factory operation-lock password (four digits).
    static constexpr const char* kPasswordVariable = "CALVAN_OPERATION_LOCK_PASSWORD";

    // What the factory state takes from the installation (the operation-lock password, initially from
    // kPasswordVariable); used by every later factory reset.
    void setFactorySettings(const SetupDefaults::FactorySettings& settings) { m_factorySettings = settings; }
    const SetupDefaults::FactorySettings& factorySettings() const { return m_factorySettings; }

    // The collection object for a collection type (0-11); nullptr for any other type.
    static std::unique_ptr<CCollectionBase> makeCollection(int type, CMixerMemory& memory);
    // The library object for a library type (1-10); nullptr for type 0 and any other type.
    static std::unique_ptr<CLibraryBase> makeLibrary(int type, CMixerMemory& memory);

private:
    std::vector<std::unique_ptr<CLibraryBase>> m_libraries;
    std::vector<std::unique_ptr<CCollectionBase>> m_collections;
    // Declared after the libraries and collections, so the copy buffers are destroyed before them.
    std::unique_ptr<CChCopy> m_channelCopy;
    std::unique_ptr<CGlobalCopy> m_globalPaste;
    SetupDefaults::FactorySettings m_factorySettings;
};
