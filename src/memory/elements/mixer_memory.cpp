/*
 * Owns one flat byte pool cut into consecutive regions, one per memory class, and hands out
 * aligned allocations from them; requests that do not fit spill into separately owned heap blocks
 * whose locations lie past the pool. initialize builds everything in order: storage, then elements
 * (scene elements first), then libraries, copy buffers and collections through the optional
 * extensions, then module counts and change rules, with rules enabled last. factoryReset zeroes
 * the data regions and resets every element to defaults with rules off and raw access on, then
 * writes the defaults that depend on others. Scene reads go through a view base that points at the
 * scene region unless redirectView points it at an external scene record image.
 */
#include "memory/elements/mixer_memory.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/console_memory_extensions.h"
#include "memory/rules/change_rules.h"
#include "memory/rules/setup_defaults.h"
#include "memory/tables/element_desc_parser.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/element_tables.h"
#include "memory/tables/scene_record_layout.h"

#include <algorithm>
#include <limits>

using namespace Elements;

namespace {

std::span<const uint16_t> builtInSceneOrder()
{
    // Built once, on the first call, from the scene record spans in layout order; the result is
    // the element number of each span.
    static const std::array<uint16_t, SceneRecordLayout::kSpanCount> order = [] {
        std::array<uint16_t, SceneRecordLayout::kSpanCount> elements{};
        const auto spans = SceneRecordLayout::spans();
        for (size_t i = 0; i < elements.size(); ++i) {
            elements[i] = spans[i].element;
        }
        return elements;
    }();
    return order;
}

// Bytes per item of an allocation kind; 0 for an unknown kind, which allocateLocation answers with
// kNoLocation.
uint32_t itemSize(int kind)
{
    switch (kind) {
    case kAllocBytes: return 1;
    case kAllocWords: return 2;
    case kAllocDoubleWords: return 4;
    default: return 0;
    }
}

} // namespace

MemoryTables MemoryTables::builtIn()
{
    return {ElementTables::descriptorTable(), ElementTables::paramTypeTable(), builtInSceneOrder()};
}

// The console's tables come with the parts of the console's memory built on them.
CMixerMemory::CMixerMemory()
    : CMixerMemory(MemoryTables::builtIn())
{
    // The extensions are only stored here; no element exists until initialize runs.
    setExtensions(std::make_unique<CConsoleMemoryExtensions>());
}

CMixerMemory::CMixerMemory(const MemoryTables& tables)
    : m_tables(tables)
{
    // Regions lie back to back in class order, so region r starts at the sum of the sizes of
    // regions 0 to r-1. Heap locations start at m_poolBytes and so never collide with a pool
    // location.
    uint32_t location = 0;
    for (int region = 0; region < MemoryClasses::kCount; ++region) {
        m_regionLocations[static_cast<size_t>(region)] = location;
        location += kRegionSizes[static_cast<size_t>(region)];
    }
    m_poolBytes = location;
    m_pools = std::make_unique<uint8_t[]>(m_poolBytes);
    m_heapEnd = m_poolBytes;
    m_viewBase = sceneRegionStart();
}

// The objects the extensions own go first, then the elements, then the storage they lived in.
CMixerMemory::~CMixerMemory()
{
    m_extensions.reset();
    m_elementTable.clear();
    m_ownedElements.clear();
}

void CMixerMemory::setExtensions(std::unique_ptr<IMixerMemoryExtensions> extensions)
{
    m_extensions = std::move(extensions);
}

void CMixerMemory::setLibrary(int type, CLibraryBase* library)
{
    if (static_cast<unsigned>(type) < m_libraries.size()) {
        m_libraries[static_cast<size_t>(type)] = library;
    }
}

void CMixerMemory::setCollection(int type, CCollectionBase* collection)
{
    if (static_cast<unsigned>(type) < m_collections.size()) {
        m_collections[static_cast<size_t>(type)] = collection;
    }
}

// ---- Storage -----------------------------------------------------------------------------------

int CMixerMemory::regionOfClassBits(uint32_t memoryClass)
{
    // Only the four class bits at kShift may be set; any other bit gives -1. For example 3 <<
    // kShift maps to region 3.
    if ((memoryClass & ~(0xFu << MemoryClasses::kShift)) != 0) {
        return -1;
    }
    return static_cast<int>(memoryClass >> MemoryClasses::kShift);
}

uint8_t* CMixerMemory::allocate(uint32_t count, int kind, uint32_t memoryClass)
{
    const int region = regionOfClassBits(memoryClass);
    // nullptr for a bad class, an unknown kind or a location that cannot be given.
    return region < 0 ? nullptr : allocateFrom(count, kind, region);
}

uint8_t* CMixerMemory::allocateFrom(uint32_t count, int kind, int region)
{
    const MemLocation location = allocateLocation(count, kind, region);
    return location == kNoLocation ? nullptr : bytesAt(location);
}

// Words start at an even offset and double words at a multiple of 4 from the region start. A request
// is taken from the region only while the region's used count stays below its size; otherwise the
// heap serves it and the counters record it, the region's used count staying as it was.
MemLocation CMixerMemory::allocateLocation(uint32_t count, int kind, int region)
{
    const uint32_t size = itemSize(kind);
    if (static_cast<unsigned>(region) >= static_cast<unsigned>(MemoryClasses::kCount) || size == 0) {
        return kNoLocation;
    }
    const auto index = static_cast<size_t>(region);
    const uint64_t request = uint64_t(count) * size;
    // Rounds the used count up to the item size. Example: used 5 with words (size 2) gives (5 + 1)
    // / 2 * 2 = 6; a request for 3 words then takes 6 bytes, used becomes 12, and the location is
    // the region start + 6.
    const uint64_t aligned = (uint64_t(m_used[index]) + size - 1) / size * size;
    // The test is strict, so a request that would exactly fill the region goes to the heap.
    if (aligned + request < kRegionSizes[index]) {
        m_used[index] = static_cast<uint32_t>(aligned + request);
        return m_regionLocations[index] + static_cast<uint32_t>(aligned);
    }
    // A zero-count request still gets a one-byte block, so that its location is distinct and
    // heapBytesAt can find it; the counters then add 0.
    const uint64_t blockBytes = std::max<uint64_t>(request, 1);
    // Heap locations must stay below kNoLocation, or a valid location could equal the failure
    // value.
    if (uint64_t(m_heapEnd) + blockBytes >= kNoLocation) {
        return kNoLocation;
    }
    HeapBlock block{m_heapEnd, region, std::make_unique<uint8_t[]>(static_cast<size_t>(blockBytes)),
                    static_cast<uint32_t>(blockBytes)};
    m_heapEnd += static_cast<uint32_t>(blockBytes);
    m_heapCounters[index] += static_cast<uint32_t>(request);
    m_heapTotal += static_cast<uint32_t>(request);
    const MemLocation location = block.location;
    // m_heapEnd only grows, so blocks are appended in rising location order; heapBytesAt's binary
    // search depends on this.
    m_heapBlocks.push_back(std::move(block));
    return location;
}

uint8_t* CMixerMemory::heapBytesAt(MemLocation location) const
{
    if (location == kNoLocation || location < m_poolBytes) {
        return nullptr;
    }
    // upper_bound finds the first block starting after the location; the block before it is the
    // only one that can hold it, and the offset test rejects anything past its end.
    const auto after = std::upper_bound(m_heapBlocks.begin(), m_heapBlocks.end(), location,
                                        [](MemLocation wanted, const HeapBlock& block) { return wanted < block.location; });
    if (after == m_heapBlocks.begin()) {
        return nullptr;
    }
    const HeapBlock& block = *std::prev(after);
    const uint32_t offset = location - block.location;
    return offset < block.size ? block.bytes.get() + offset : nullptr;
}

// Nothing is freed singly; resetStorage drops the pool contents and every heap block together.
int CMixerMemory::release(void* block)
{
    (void)block;
    return kMemOk;
}

uint32_t CMixerMemory::regionUsed(uint32_t memoryClass) const
{
    const int region = regionOfClassBits(memoryClass);
    // Counts pool bytes only; bytes served by the heap show up in heapCounter instead.
    return region < 0 ? 0 : m_used[static_cast<size_t>(region)];
}

MemLocation CMixerMemory::regionLocation(int region) const
{
    return static_cast<unsigned>(region) < static_cast<unsigned>(MemoryClasses::kCount)
        ? m_regionLocations[static_cast<size_t>(region)]
        : kNoLocation;
}

uint8_t* CMixerMemory::regionStart(int region) const
{
    const MemLocation location = regionLocation(region);
    return location == kNoLocation ? nullptr : bytesAt(location);
}

uint32_t CMixerMemory::heapCounter(int region) const
{
    return static_cast<unsigned>(region) < static_cast<unsigned>(MemoryClasses::kCount)
        ? m_heapCounters[static_cast<size_t>(region)]
        : 0;
}

// Element arrays lie in this storage, so initialize destroys the elements before calling this;
// afterwards every earlier location is forgotten and heap locations start again at m_poolBytes.
void CMixerMemory::resetStorage()
{
    MemoryHelpers::zeroBytes(m_pools.get(), m_poolBytes);
    m_used.fill(0);
    m_heapCounters.fill(0);
    m_heapTotal = 0;
    m_heapBlocks.clear();
    m_heapEnd = m_poolBytes;
}

// Zeroes data but keeps every allocation, so elements keep their arrays; heap blocks spilled from
// the region are zeroed too.
void CMixerMemory::zeroRegionData(int region)
{
    MemoryHelpers::zeroBytes(regionStart(region), kRegionSizes[static_cast<size_t>(region)]);
    for (HeapBlock& block : m_heapBlocks) {
        if (block.region == region) {
            MemoryHelpers::zeroBytes(block.bytes.get(), block.size);
        }
    }
}

// ---- View --------------------------------------------------------------------------------------

int CMixerMemory::redirectView(std::span<uint8_t> image)
{
    // Scene arrays are addressed by their offset in the scene region, so the image must cover at
    // least the region's used bytes.
    if (image.data() == nullptr || image.size() < m_used[MemoryClasses::kScene]) {
        return kMemErrSize;
    }
    m_viewBase = image.data();
    m_viewRedirected = true;
    return kMemOk;
}

void CMixerMemory::restoreView()
{
    m_viewBase = sceneRegionStart();
    m_viewRedirected = false;
}

// ---- Flags and hooks ---------------------------------------------------------------------------

bool CMixerMemory::libraryEventsEnabled() const { return m_libraryEventsEnabled; }
void CMixerMemory::setLibraryEventsEnabled(bool on) { m_libraryEventsEnabled = on; }
bool CMixerMemory::swapPairOnRecall() const { return m_swapPairOnRecall; }
void CMixerMemory::setSwapPairOnRecall(bool on) { m_swapPairOnRecall = on; }
bool CMixerMemory::pairingHooksEnabled() const { return m_pairingHooksEnabled; }
void CMixerMemory::setPairingHooksEnabled(bool on) { m_pairingHooksEnabled = on; }
const PairingHook& CMixerMemory::inputPairingHook() const { return m_inputPairingHook; }
void CMixerMemory::setInputPairingHook(PairingHook hook) { m_inputPairingHook = std::move(hook); }
const PairingHook& CMixerMemory::busPairingHook() const { return m_busPairingHook; }
void CMixerMemory::setBusPairingHook(PairingHook hook) { m_busPairingHook = std::move(hook); }
const PairingHook& CMixerMemory::auxPairingHook() const { return m_auxPairingHook; }
void CMixerMemory::setAuxPairingHook(PairingHook hook) { m_auxPairingHook = std::move(hook); }

// ---- Building and resetting --------------------------------------------------------------------

// The scene elements come first, in the order of the scene record, so that their arrays lie in the
// scene region exactly as the record lays them out; the order of the others is not visible outside.
void CMixerMemory::createElements(const CElementDescParser& parser)
{
    const int count = parser.count();
    m_elementTable.assign(static_cast<size_t>(count), nullptr);
    m_ownedElements.reserve(static_cast<size_t>(count));
    auto create = [&](int number) {
        // Skips numbers out of range or already created, so the second pass adds only elements
        // that are not in the scene order, and repeated scene-order entries create nothing.
        if (number < 0 || number >= count || m_elementTable[static_cast<size_t>(number)] != nullptr) {
            return;
        }
        ++m_elementCount;
        // Construction allocates the element's arrays, so creation order decides where they lie.
        auto element = std::make_unique<CElement>(parser.descriptor(number), *this, number);
        m_elementTable[static_cast<size_t>(number)] = element.get();
        m_ownedElements.push_back(std::move(element));
    };
    for (const uint16_t number : m_tables.sceneOrder) {
        create(number);
    }
    for (int number = 0; number < count; ++number) {
        create(number);
    }
}

void CMixerMemory::initialize()
{
    // The elements go before resetStorage, since their arrays live in that storage.
    m_elementTable.clear();
    m_ownedElements.clear();
    m_libraries.fill(nullptr);
    m_collections.fill(nullptr);
    m_channelCopy = nullptr;
    m_globalPaste = nullptr;
    m_elementCount = 0;
    resetStorage();
    // Every flag starts off so that element construction and the first writes run without rules,
    // marks on write, hooks or raw access.
    m_rawAccess = m_recalling = m_sceneRecalling = m_rulesEnabled = false;
    m_editFlagSuppressed = m_pairingHooksEnabled = m_markOnWrite = m_pairing = false;
    m_libraryEventsEnabled = m_swapPairOnRecall = false;
    m_linksEnabled = true;
    // kAll stands for no setValue in progress.
    m_pendingMarks = MarkMasks::kAll;
    m_inputPairingHook = nullptr;
    m_busPairingHook = nullptr;
    m_auxPairingHook = nullptr;
    restoreView();

    {
        const CElementDescParser parser(m_tables.descriptors);
        // The element, library and collection arrays keep the memory map's four-byte slot per
        // entry; the objects themselves are held in owning containers.
        allocateLocation(static_cast<uint32_t>(parser.count()), kAllocDoubleWords, MemoryClasses::kElementArray);
        allocateLocation(kLibraryCount, kAllocDoubleWords, MemoryClasses::kLibraryArray);
        createElements(parser);
    }

    if (m_extensions) {
        m_extensions->createLibraries(*this);
        m_extensions->createCopyBuffers(*this);
    }
    allocateLocation(kCollectionCount, kAllocDoubleWords, MemoryClasses::kCollectionArray);
    if (m_extensions) {
        m_extensions->createCollections(*this);
    }

    // Absent when the tables have no modules element. Rules are still disabled here, so each count
    // is only clamped and stored.
    if (CElement* modules = element(kNumModules)) {
        for (int param = 0; param < kModuleCountParams; ++param) {
            modules->setValue(0, param, kModuleCounts[static_cast<size_t>(param)], MarkMasks::kAll);
        }
    }
    if (m_extensions) {
        m_extensions->markInitialRecords(*this);
    }

    // Events and hooks go on before the rules are installed and the extensions write their setup
    // values.
    m_libraryEventsEnabled = true;
    m_pairingHooksEnabled = true;
    m_editFlagSuppressed = m_recalling = m_sceneRecalling = m_rawAccess = false;

    // The rules belong to the memory itself; extensions may add to them before the initial values.
    ChangeRules::installChangeRules(*this);
    if (m_extensions) {
        m_extensions->installChangeRules(*this);
        m_extensions->applyInitialSetupValues(*this);
    }
    // Enabled last, so that the initial setup values are stored without running any rule.
    m_rulesEnabled = true;
}

void CMixerMemory::resetElementToDefaults(CElement& element)
{
    SetupDefaults::resetElementToDefaults(element);
}

void CMixerMemory::factoryReset()
{
    // Off for the whole reset so that clearing and reloading libraries sends no events; turned
    // back on at the end.
    setLibraryEventsEnabled(false);
    for (const int region : {MemoryClasses::kScene, MemoryClasses::kInputPatch, MemoryClasses::kOutputPatch,
                             MemoryClasses::kSetup, MemoryClasses::kBackup, MemoryClasses::kSceneDirectory,
                             MemoryClasses::kLibraryEntries}) {
        zeroRegionData(region);
    }
    if (m_extensions) {
        m_extensions->formatSceneStore(*this);
    }

    // With rules off, the default written to one element does not cascade into others. Raw access
    // lets reads return stored values that fall outside their type's range instead of the default.
    m_rulesEnabled = false;
    m_rawAccess = true;
    for (CElement* element : m_elementTable) {
        if (element != nullptr) {
            resetElementToDefaults(*element);
        }
    }

    // Defaults that need every other value at its default first: the stereo outputs' matrix pans
    // spread hard left and right, and remote layer 1 addressing its first target.
    if (CElement* pans = element(kStereoToMatrixPan)) {
        for (int param = 0; param < pans->paramCount(); ++param) {
            // Channel 0 gets the type minimum and channel 1 the type maximum of every pan, after
            // the element reset has put them at their defaults.
            pans->setValue(0, param, pans->typeMinValue(param), MarkMasks::kAll);
            pans->setValue(1, param, pans->typeMaxValue(param), MarkMasks::kAll);
        }
    }
    if (CElement* remote = element(kRemote)) {
        remote->setValue(0, kRemoteTarget, 2, MarkMasks::kAll);
    }

    if (m_extensions) {
        m_extensions->clearLibraries(*this);
    }
    // The current and last entry numbers of the eleven library status elements.
    for (int number = kBackupMemoryScene; number <= kBackupMemoryMonLibrary; ++number) {
        if (CElement* status = element(number)) {
            // Only the first two parameters of each status element are reset; std::min covers an
            // element with fewer parameters.
            for (int param = 0; param < std::min(2, status->paramCount()); ++param) {
                for (int channel = 0; channel < status->channelCount(); ++channel) {
                    status->setValue(channel, param, status->defaultValue(param), MarkMasks::kAll);
                }
            }
        }
    }
    if (m_extensions) {
        m_extensions->loadFactoryEntries(*this);
        m_extensions->applySetupDefaults(*this);
        m_extensions->resetPatchLinks(*this);
    }

    // The flags return to their normal state only after the extensions have loaded entries and
    // defaults.
    m_rawAccess = false;
    m_rulesEnabled = true;
    setLibraryEventsEnabled(true);
}

// True while bit 0 of the automix status is clear or bit 7 is set. Examples: 0x01 gives false,
// 0x81 and 0x00 give true. False when the element table lacks the automix element.
bool automixSequenceActive(ElementArray elements)
{
    if (elements.size() <= static_cast<size_t>(kAutomixInfo) || elements[kAutomixInfo] == nullptr) {
        return false;
    }
    const int status = elements[kAutomixInfo]->value(0, kAutomixSeqStatus);
    return (status & 0x01) == 0 || (status & 0x80) != 0;
}
