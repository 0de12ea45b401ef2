#pragma once

#include "memory/elements/element.h"
#include "memory/elements/mixer_memory_extensions.h"
#include "memory/tables/param_type.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CChCopy;
class CCollectionBase;
class CElementDescParser;
class CGlobalCopy;

// A place in the memory's storage: a byte offset into the pools (pool A, then pool B), or beyond them
// into the blocks that regions too full for a request took from the heap. Four bytes wide, so that
// the tables that hold locations keep the memory map's sizes.
using MemLocation = uint32_t;
constexpr MemLocation kNoLocation = 0xFFFFFFFFu;

// The sixteen memory classes; each has one region.
namespace MemoryClasses {
enum MemoryClass : int {
    kScene = 0,            // value arrays of the scene elements: the scene record image
    kInputPatch = 1,
    kOutputPatch = 2,
    kSetup = 3,
    kBackup = 4,
    kSceneDirectory = 5,
    kSceneStore = 6,
    kLibraryEntries = 7,
    kArrayTables = 8,      // each element's table of value-array (and second-array) locations
    kSecondValues = 9,
    kStatus = 10,          // status, meter, remote-control and window-request elements
    kElementArray = 11,
    kLibraryArray = 12,
    kCollectionArray = 13,
    kRecordBuffers = 14,
    kBitmaps = 15,         // mark and hold bitmaps
};
constexpr int kCount = 16;
constexpr int kShift = 28;

// A class in the form that allocate() and regionUsed() take and memoryClass() answers: the top four bits.
constexpr uint32_t bits(int memoryClass) { return static_cast<uint32_t>(memoryClass) << kShift; }
} // namespace MemoryClasses

// Kinds of allocate(): items of one, two or four bytes.
enum AllocKind : int {
    kAllocBytes = 0,
    kAllocWords = 1,
    kAllocDoubleWords = 2,
};

// The tables a memory is built from. They must outlive the memory.
struct MemoryTables {
    std::span<const uint32_t> descriptors; // the descriptor-table layout of element_descriptor.h
    std::span<const ParamType> types;      // the parameter-type table
    std::span<const uint16_t> sceneOrder;  // elements created first, in this order; then the rest by number

    // The console's tables, with the scene elements in the order of the current scene record.
    static MemoryTables builtIn();
};

// The channel-on group routine of the change rules: applies a channel-on switch of element (one of the
// five channel-on elements) to the channel's mute group and master.
using ChannelOnRoutine = void (*)(ElementArray elements, int element, int channel, int value, uint32_t marks);

// The mirror of the console's parameter memory: the storage (two pools divided into sixteen regions by
// memory class), the elements, the slots of the libraries and collections, and the flags that switch
// how the elements behave. Nothing is usable before initialize(). Takes no locks: the memory API's
// mutex guards it.
class CMixerMemory {
public:
    static constexpr int kLibraryCount = 11;
    static constexpr int kCollectionCount = 12;
    static constexpr int kModuleCountParams = 10;
    static constexpr std::array<uint32_t, MemoryClasses::kCount> kRegionSizes = {
        14336, 2560, 1152, 29952, 3840, 640, 534784, 184320, // pool A
        14848, 9216, 5888, 1696, 64, 64, 95488, 24064,      // pool B
    };
    // The console's module counts, written into kNumModules at initialisation.
    static constexpr std::array<int, kModuleCountParams> kModuleCounts = {96, 8, 12, 8, 2, 6, 8, 8, 4, 12};

    // The console's memory: the built-in tables with the console's extensions (CConsoleMemoryExtensions).
    CMixerMemory();
    // A memory of other tables has no extensions until setExtensions().
    explicit CMixerMemory(const MemoryTables& tables);
    virtual ~CMixerMemory();

    CMixerMemory(const CMixerMemory&) = delete;
    CMixerMemory& operator=(const CMixerMemory&) = delete;

    // Builds the elements, the libraries, collections and copy buffers (through the extensions), the
    // module counts and the rules. Running it again rebuilds everything from zeroed storage.
    virtual void initialize();
    // Puts the whole memory into factory state: every value at its type default, then the factory
    // entries and setup defaults (through the extensions).
    virtual void factoryReset();
    // count items of a kind from the region of a class given in the top four bits; nullptr for an
    // unknown class or kind. Never fails otherwise: a full region hands the request to the heap.
    virtual uint8_t* allocate(uint32_t count, int kind, uint32_t memoryClass);
    virtual uint8_t* allocateFrom(uint32_t count, int kind, int region);
    // Does nothing: region memory is never freed singly.
    virtual int release(void* block);
    // Bytes used in the region of a class given in the top four bits; 0 for an unknown class.
    virtual uint32_t regionUsed(uint32_t memoryClass) const;
    virtual bool libraryEventsEnabled() const;
    virtual void setLibraryEventsEnabled(bool on);
    virtual bool swapPairOnRecall() const;
    virtual void setSwapPairOnRecall(bool on);
    virtual bool pairingHooksEnabled() const;
    virtual void setPairingHooksEnabled(bool on);
    virtual const PairingHook& inputPairingHook() const;
    virtual void setInputPairingHook(PairingHook hook);
    virtual const PairingHook& busPairingHook() const;
    virtual void setBusPairingHook(PairingHook hook);
    virtual const PairingHook& auxPairingHook() const;
    virtual void setAuxPairingHook(PairingHook hook);

    // Takes ownership of the extensions that build and reset the parts above the elements; set it
    // before initialize().
    void setExtensions(std::unique_ptr<IMixerMemoryExtensions> extensions);
    IMixerMemoryExtensions* extensions() const { return m_extensions.get(); }

    // Elements by global number; element() answers nullptr outside 0..elementCount()-1.
    ElementArray elements() const { return m_elementTable; }
    CElement* element(int number) const
    {
        return static_cast<unsigned>(number) < m_elementTable.size() ? m_elementTable[static_cast<size_t>(number)]
                                                                      : nullptr;
    }
    int elementCount() const { return m_elementCount; }
    const MemoryTables& tables() const { return m_tables; }

    // Library and collection slots by type. The objects belong to the extensions that create them.
    std::span<CLibraryBase* const> libraries() const { return m_libraries; }
    void setLibrary(int type, CLibraryBase* library);
    std::span<CCollectionBase* const> collections() const { return m_collections; }
    void setCollection(int type, CCollectionBase* collection);
    // The channel copy and global paste buffers; nullptr until the extensions create them. The
    // objects belong to the extensions.
    CChCopy* channelCopy() const { return m_channelCopy; }
    CGlobalCopy* globalPaste() const { return m_globalPaste; }
    void setCopyBuffers(CChCopy* channelCopy, CGlobalCopy* globalPaste)
    {
        m_channelCopy = channelCopy;
        m_globalPaste = globalPaste;
    }

    // Storage. allocateLocation is allocateFrom answering a location (kNoLocation for an unknown
    // region or kind); bytesAt resolves a location (nullptr for kNoLocation or one never handed out).
    MemLocation allocateLocation(uint32_t count, int kind, int region);
    uint8_t* bytesAt(MemLocation location) const
    {
        return location < m_poolBytes ? m_pools.get() + location : heapBytesAt(location);
    }
    MemLocation regionLocation(int region) const;
    uint8_t* regionStart(int region) const;
    uint32_t heapCounter(int region) const;
    uint32_t heapTotal() const { return m_heapTotal; }
    uint8_t* sceneRegionStart() const { return regionStart(MemoryClasses::kScene); }
    uint8_t* secondRegionStart() const { return regionStart(MemoryClasses::kSecondValues); }

    // The view through which scene elements read and write: the scene region, or a record image
    // while a stored scene is read, compared or edited in place. The image must cover the used part
    // of the scene region (kMemErrSize otherwise; the view stays). While redirected, every element
    // outside the scene class refuses writes.
    int redirectView(std::span<uint8_t> image);
    void restoreView();
    bool isViewRedirected() const { return m_viewRedirected; }
    uint8_t* viewBase() const { return m_viewBase; }

    // The switches of element behaviour.
    bool rulesEnabled() const { return m_rulesEnabled; }
    void setRulesEnabled(bool on) { m_rulesEnabled = on; }
    bool linksEnabled() const { return m_linksEnabled; }
    void setLinksEnabled(bool on) { m_linksEnabled = on; }
    bool editFlagSuppressed() const { return m_editFlagSuppressed; }
    void setEditFlagSuppressed(bool on) { m_editFlagSuppressed = on; }
    bool markOnWrite() const { return m_markOnWrite; }
    void setMarkOnWrite(bool on) { m_markOnWrite = on; }
    bool isPairing() const { return m_pairing; }
    void setPairing(bool on) { m_pairing = on; }
    bool rawAccess() const { return m_rawAccess; }
    void setRawAccess(bool on) { m_rawAccess = on; }
    bool isRecalling() const { return m_recalling; }
    void setRecalling(bool on) { m_recalling = on; }
    bool isSceneRecalling() const { return m_sceneRecalling; }
    void setSceneRecalling(bool on) { m_sceneRecalling = on; }
    uint32_t pendingMarks() const { return m_pendingMarks; }
    void setPendingMarks(uint32_t marks) { m_pendingMarks = marks; }

    // The channel-on group routine that setValueLinked hands channel-on switches to; installed with
    // the change rules. Without one, setValueLinked stores the switch itself.
    ChannelOnRoutine channelOnRoutine() const { return m_channelOnRoutine; }
    void setChannelOnRoutine(ChannelOnRoutine routine) { m_channelOnRoutine = routine; }

private:
    struct HeapBlock {
        MemLocation location;
        int region;
        std::unique_ptr<uint8_t[]> bytes;
        uint32_t size;
    };

    static int regionOfClassBits(uint32_t memoryClass);
    uint8_t* heapBytesAt(MemLocation location) const;
    void resetStorage();
    void createElements(const CElementDescParser& parser);
    void zeroRegionData(int region);
    void resetElementToDefaults(CElement& element);

    MemoryTables m_tables;
    std::unique_ptr<IMixerMemoryExtensions> m_extensions;
    std::vector<std::unique_ptr<CElement>> m_ownedElements;
    std::vector<CElement*> m_elementTable;
    std::array<CLibraryBase*, kLibraryCount> m_libraries{};
    std::array<CCollectionBase*, kCollectionCount> m_collections{};
    CChCopy* m_channelCopy = nullptr;
    CGlobalCopy* m_globalPaste = nullptr;
    int m_elementCount = 0;

    std::unique_ptr<uint8_t[]> m_pools; // pool A (classes 0-7), then pool B (classes 8-15)
    uint32_t m_poolBytes = 0;
    MemLocation m_heapEnd = 0;
    std::array<MemLocation, MemoryClasses::kCount> m_regionLocations{};
    std::array<uint32_t, MemoryClasses::kCount> m_used{};
    std::array<uint32_t, MemoryClasses::kCount> m_heapCounters{};
    uint32_t m_heapTotal = 0;
    std::vector<HeapBlock> m_heapBlocks;

    uint8_t* m_viewBase = nullptr;
    bool m_viewRedirected = false;

    uint32_t m_pendingMarks = MarkMasks::kAll;
    bool m_rulesEnabled = false;
    bool m_linksEnabled = true;
    bool m_editFlagSuppressed = false;
    bool m_pairingHooksEnabled = false;
    bool m_markOnWrite = false;
    bool m_pairing = false;
    bool m_libraryEventsEnabled = false;
    bool m_swapPairOnRecall = false;
    bool m_rawAccess = false;
    bool m_recalling = false;
    bool m_sceneRecalling = false;
    PairingHook m_inputPairingHook;
    PairingHook m_busPairingHook;
    PairingHook m_auxPairingHook;
    ChannelOnRoutine m_channelOnRoutine = nullptr;
};

// The scene memory's test of the automix sequence state: true when bit 0 of kAutomixSeqStatus
// (kAutomixInfo, channel 0) is clear or its bit 7 is set; false when the element does not exist.
bool automixSequenceActive(ElementArray elements);
