#pragma once

class CMixerMemory;

// The steps of building and resetting the memory that belong to the parts built on the elements:
// the libraries and scene memory, the copy buffers, the collections, the change rules and the setup
// defaults. CMixerMemory calls them at fixed points of initialize() and factoryReset(); each does
// nothing by default, so a memory without extensions is a complete element store.
//
// The memory owns its extensions and destroys them before its elements, so the objects they own
// (libraries, collections, copy buffers) may use the elements until they are destroyed.
class IMixerMemoryExtensions {
public:
    virtual ~IMixerMemoryExtensions() = default;

    // initialize(), after the elements and the region starts exist, in this order:
    // the eleven libraries, the scene memory's current image being the scene region start;
    virtual void createLibraries(CMixerMemory& memory) { (void)memory; }
    // the channel copy and global paste buffers;
    virtual void createCopyBuffers(CMixerMemory& memory) { (void)memory; }
    // the twelve collections;
    virtual void createCollections(CMixerMemory& memory) { (void)memory; }
    // after the module counts are written: record 0 of the scene memory marked with kinds 0, 3, 4;
    virtual void markInitialRecords(CMixerMemory& memory) { (void)memory; }
    // with library events and pairing hooks enabled, rules still off: the change rules installed on
    // their elements, then the initial setup values written.
    virtual void installChangeRules(CMixerMemory& memory) { (void)memory; }
    virtual void applyInitialSetupValues(CMixerMemory& memory) { (void)memory; }

    // factoryReset(), with library events off, change rules off and raw access on, in this order:
    // after the regions are zeroed: the scene block store formatted and its directory reset;
    virtual void formatSceneStore(CMixerMemory& memory) { (void)memory; }
    // after every value is at its default: every library's entries cleared;
    virtual void clearLibraries(CMixerMemory& memory) { (void)memory; }
    // after the library status elements are reset: the effect presets recalled into the units, the
    // current memory stored as scene 1, the patch libraries' entry 1 recalled, and record 0 of the
    // scene and patch libraries marked;
    virtual void loadFactoryEntries(CMixerMemory& memory) { (void)memory; }
    // the factory setup defaults;
    virtual void applySetupDefaults(CMixerMemory& memory) { (void)memory; }
    // the scene memory's current patch links cleared.
    virtual void resetPatchLinks(CMixerMemory& memory) { (void)memory; }
};
