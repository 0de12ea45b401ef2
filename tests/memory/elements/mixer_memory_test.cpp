/*
 * Exercises CMixerMemory's region allocator, its initialise and factory-reset sequences, and the
 * automix and effect-placement helpers that read its elements. The allocation tests drive a
 * default-constructed CMixerMemory directly. The fixture instead builds one from SyntheticTables,
 * installs RecordingExtensions and calls initialize() in its constructor, so every fixture test
 * starts from an initialised memory. RecordingExtensions logs each hook together with the rules,
 * raw-access, library-event and pairing-hook flags seen at that moment, so the tests can check
 * both the order of the steps and the state each step runs under.
 */
#include "memory/base/mem_result.h"
#include "memory/elements/effect_placement.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"

#include "support/synthetic_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Elements;
using ::testing::ElementsAre;

namespace {

// ---- Regions and allocation ----------------------------------------------------------------------

TEST(MixerMemoryRegions, PoolsHoldTheSixteenRegions)
{
    // The ternary splits the regions at index 8: regions 0-7 are summed into pool A and the rest
    // into pool B.
    uint32_t poolA = 0;
    uint32_t poolB = 0;
    for (int region = 0; region < MemoryClasses::kCount; ++region) {
        (region < 8 ? poolA : poolB) += CMixerMemory::kRegionSizes[static_cast<size_t>(region)];
    }
    // Each region is preceded by its four-byte used count in the console's memory map, and pool B ends
    // with the four-byte heap total: 771616 and 151364 bytes.
    EXPECT_EQ(poolA + 8 * 4, 771616u);
    EXPECT_EQ(poolB + 8 * 4 + 4, 151364u);
}

TEST(MixerMemoryRegions, AllocationAlignsWordsAndDoubleWordsWithinTheRegion)
{
    CMixerMemory memory;
    const int region = MemoryClasses::kRecordBuffers;
    uint8_t* start = memory.regionStart(region);
    // Counts are in units of the kind. Three bytes take offsets 0-2. One word is aligned up from 3
    // to 4 and takes 4-5, leaving 6 used. Two double words are aligned up from 6 to 8 and take
    // 8-15. The final byte lands at 16, leaving 17 used.
    EXPECT_EQ(memory.allocateFrom(3, kAllocBytes, region), start);
    EXPECT_EQ(memory.allocateFrom(1, kAllocWords, region), start + 4);
    EXPECT_EQ(memory.regionUsed(MemoryClasses::bits(region)), 6u);
    EXPECT_EQ(memory.allocateFrom(2, kAllocDoubleWords, region), start + 8);
    // allocate() takes the class as a MemoryClasses::bits mask while allocateFrom() takes the
    // region index; both advance the same used count.
    EXPECT_EQ(memory.allocate(1, kAllocBytes, MemoryClasses::bits(region)), start + 16);
    EXPECT_EQ(memory.regionUsed(MemoryClasses::bits(region)), 17u);
}

TEST(MixerMemoryRegions, RequestThatWouldFillTheRegionGoesToTheHeap)
{
    CMixerMemory memory;
    const int region = MemoryClasses::kLibraryArray; // 64 bytes
    // Asking for the whole 64-byte region would make the used count reach the size, so the block
    // comes from the heap instead. It is counted in the region's heap counter and in the heap
    // total.
    uint8_t* fromHeap = memory.allocateFrom(64, kAllocBytes, region);
    ASSERT_NE(fromHeap, nullptr);
    EXPECT_EQ(memory.regionUsed(MemoryClasses::bits(region)), 0u) << "the used count stays below the size";
    EXPECT_EQ(memory.heapCounter(region), 64u);
    EXPECT_EQ(memory.heapTotal(), 64u);
    fromHeap[63] = 0x5A; // the whole block is usable

    // 63 bytes leave the count one below the size and so fit in the region. The next 4 would not
    // fit, so they also go to the heap: the total rises from 64 to 68 while the region count stays
    // at 63.
    EXPECT_EQ(memory.allocateFrom(63, kAllocBytes, region), memory.regionStart(region));
    EXPECT_EQ(memory.regionUsed(MemoryClasses::bits(region)), 63u);
    // allocateLocation returns a MemLocation handle rather than a pointer; bytesAt turns the
    // handle back into an address.
    const MemLocation location = memory.allocateLocation(4, kAllocBytes, region);
    ASSERT_NE(location, kNoLocation);
    EXPECT_NE(memory.bytesAt(location), nullptr);
    EXPECT_EQ(memory.heapTotal(), 68u);
    EXPECT_EQ(memory.regionUsed(MemoryClasses::bits(region)), 63u);
}

TEST(MixerMemoryRegions, UnknownClassesAndKindsGiveNothing)
{
    CMixerMemory memory;
    // A mask with two bits set names no single class, so nothing is allocated.
    EXPECT_EQ(memory.allocate(1, kAllocBytes, MemoryClasses::bits(3) | 1), nullptr);
    // Kind 3 is not one of the allocation kinds.
    EXPECT_EQ(memory.allocateFrom(1, 3, MemoryClasses::kSetup), nullptr);
    // Region indices past either end, 16 and -1, are refused.
    EXPECT_EQ(memory.allocateFrom(1, kAllocBytes, 16), nullptr);
    EXPECT_EQ(memory.allocateFrom(1, kAllocBytes, -1), nullptr);
    EXPECT_EQ(memory.regionUsed(0x12345678), 0u);
    EXPECT_EQ(memory.bytesAt(kNoLocation), nullptr);
    // Releasing a pointer that lies inside a region reports kMemOk.
    EXPECT_EQ(memory.release(memory.regionStart(3)), kMemOk);
}

// ---- Initialisation and factory reset ------------------------------------------------------------

struct StepLog {
    // Each hook adds one entry: its name, plus any value it read, and the four memory flags at the
    // moment it ran.
    std::string step;
    bool rules;
    bool raw;
    bool libraryEvents;
    bool pairingHooks;
};

// Each override only logs, except clearLibraries, which also writes the backup status so that the
// next hook can show whether the memory reset it.
class RecordingExtensions : public IMixerMemoryExtensions {
public:
    explicit RecordingExtensions(std::vector<StepLog>& log) : m_log(log) {}

    void createLibraries(CMixerMemory& memory) override { record(memory, "createLibraries"); }
    void createCopyBuffers(CMixerMemory& memory) override { record(memory, "createCopyBuffers"); }
    void createCollections(CMixerMemory& memory) override { record(memory, "createCollections"); }
    void markInitialRecords(CMixerMemory& memory) override
    {
        // Reading kNumModules shows that the module counts are already written when initial
        // records are marked; 96 is the first of kModuleCounts.
        record(memory, "markInitialRecords:modules=" + std::to_string(memory.element(kNumModules)->value(0, 0)));
    }
    void installChangeRules(CMixerMemory& memory) override { record(memory, "installChangeRules"); }
    void applyInitialSetupValues(CMixerMemory& memory) override { record(memory, "applyInitialSetupValues"); }
    void formatSceneStore(CMixerMemory& memory) override { record(memory, "formatSceneStore"); }
    void clearLibraries(CMixerMemory& memory) override
    {
        // The expected 823 is this word's type default, so during a factory reset the element
        // values are already back at their defaults when the libraries are cleared.
        record(memory, "clearLibraries:word=" + std::to_string(memory.element(22)->value(0, 1)));
        memory.element(kBackupMemoryScene)->setValue(0, 0, 7, 0); // undone by the status reset
    }
    void loadFactoryEntries(CMixerMemory& memory) override
    {
        // clearLibraries has just set this status to 7. The expected 1 shows that the memory
        // resets the status between the two hooks.
        record(memory, "loadFactoryEntries:status=" + std::to_string(memory.element(kBackupMemoryScene)->value(0, 0)));
    }
    void applySetupDefaults(CMixerMemory& memory) override { record(memory, "applySetupDefaults"); }
    void resetPatchLinks(CMixerMemory& memory) override { record(memory, "resetPatchLinks"); }

private:
    void record(CMixerMemory& memory, std::string step)
    {
        // The flags are copied now because the memory changes them between hooks.
        m_log.push_back({std::move(step), memory.rulesEnabled(), memory.rawAccess(), memory.libraryEventsEnabled(),
                         memory.pairingHooksEnabled()});
    }

    std::vector<StepLog>& m_log;
};

class MixerMemoryTest : public ::testing::Test {
protected:
    MixerMemoryTest()
    {
        // addType takes kind, minimum, maximum and default, and returns the type index used as the
        // first member of each parameter pair.
        const uint16_t word = t.addType(kKindWord, 0, 1023, 823);
        const uint16_t pan = t.addType(kKindSignedByte, -63, 63, 0);
        const uint16_t byte = t.addType(kKindByte, 0, 255, 1);
        // Ten word parameters receive the ten module counts written during initialise.
        t.element(kNumModules).params.assign(10, {word, 0});
        t.element(22) = {.channels = 4, .params = {{byte, 0}, {word, 0}}};
        t.element(kStereoToMatrixPan) = {.channels = 2, .params = {{pan, 0}, {pan, 0}, {pan, 0}, {pan, 0}}};
        t.element(kRemote) = {.channels = 4};
        t.element(kRemote).params.assign(74, {byte, 0});
        t.element(kBackupMemoryScene) = {.memoryClass = 4, .params = {{byte, 0}, {byte, 0}, {0, 0}}};
        // Element 270 is placed in memory class 4 with three channels; the factory-reset test
        // checks that it returns to its byte default of 1 too.
        t.element(270) = {.memoryClass = 4, .channels = 3, .params = {{byte, 0}, {byte, 0}, {byte, 0}}};
        memory = std::make_unique<CMixerMemory>(t.tables());
        // The extensions are installed before initialize() so that the log captures every
        // initialise hook.
        memory->setExtensions(std::make_unique<RecordingExtensions>(log));
        memory->initialize();
    }

    std::vector<std::string> steps() const
    {
        std::vector<std::string> names;
        for (const StepLog& entry : log) {
            names.push_back(entry.step);
        }
        return names;
    }

    // Members are destroyed in reverse order, so memory, whose extensions hold a reference to log,
    // goes before log does.
    SyntheticTables t;
    std::vector<StepLog> log;
    std::unique_ptr<CMixerMemory> memory;
};

TEST_F(MixerMemoryTest, InitializeBuildsElementsAndCallsTheExtensionsInOrder)
{
    // Elements are numbered 0-414; any number outside that range returns nullptr.
    EXPECT_EQ(memory->elementCount(), 415);
    EXPECT_EQ(memory->elements().size(), 415u);
    for (int number = 0; number < 415; ++number) {
        ASSERT_NE(memory->element(number), nullptr);
        EXPECT_EQ(memory->element(number)->elementNumber(), number);
    }
    EXPECT_EQ(memory->element(415), nullptr);
    EXPECT_EQ(memory->element(-1), nullptr);
    EXPECT_THAT(steps(), ElementsAre("createLibraries", "createCopyBuffers", "createCollections",
                                     "markInitialRecords:modules=96", "installChangeRules", "applyInitialSetupValues"));
    // The indices follow the expected order: 0 is createLibraries, 4 installChangeRules, 5
    // applyInitialSetupValues.
    EXPECT_FALSE(log[0].rules);
    EXPECT_FALSE(log[0].libraryEvents);
    EXPECT_TRUE(log[4].libraryEvents) << "rules are installed with library events and pairing hooks on";
    EXPECT_TRUE(log[4].pairingHooks);
    EXPECT_FALSE(log[5].rules) << "initial setup values are written with rules off";
}

TEST_F(MixerMemoryTest, InitializeLeavesTheDocumentedState)
{
    const CElement& modules = *memory->element(kNumModules);
    for (int param = 0; param < 10; ++param) {
        // Each of the ten parameters holds the matching kModuleCounts entry.
        EXPECT_EQ(modules.value(0, param), CMixerMemory::kModuleCounts[static_cast<size_t>(param)]) << param;
    }
    EXPECT_TRUE(memory->rulesEnabled());
    EXPECT_TRUE(memory->linksEnabled());
    EXPECT_TRUE(memory->libraryEventsEnabled());
    EXPECT_TRUE(memory->pairingHooksEnabled());
    EXPECT_FALSE(memory->rawAccess());
    EXPECT_FALSE(memory->isRecalling());
    EXPECT_FALSE(memory->isSceneRecalling());
    EXPECT_FALSE(memory->editFlagSuppressed());
    EXPECT_FALSE(memory->markOnWrite());
    EXPECT_FALSE(memory->swapPairOnRecall());
    EXPECT_FALSE(memory->isViewRedirected());
    // After initialise all marks are pending and the view base is the scene region itself, not a
    // redirect.
    EXPECT_EQ(memory->pendingMarks(), MarkMasks::kAll);
    EXPECT_EQ(memory->viewBase(), memory->sceneRegionStart());
    EXPECT_EQ(memory->element(22)->sceneRegionStart(), memory->regionStart(MemoryClasses::kScene));
    EXPECT_EQ(memory->element(22)->secondRegionStart(), memory->regionStart(MemoryClasses::kSecondValues));
    // The element, library and collection arrays take four bytes per slot: 415, 11 and 12 slots.
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kElementArray)), 415u * 4);
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kLibraryArray)), 11u * 4);
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kCollectionArray)), 12u * 4);
    // The recording createLibraries only logs, so every library slot stays empty.
    for (CLibraryBase* library : memory->libraries()) {
        EXPECT_EQ(library, nullptr);
    }
}

TEST_F(MixerMemoryTest, ReinitializeStartsFromZeroedStorage)
{
    // The value 500 is written and then the memory is reinitialised. It reads back 0, not the
    // default 823, because storage starts as zero bytes. The bitmap region's used count equals the
    // first initialise's count rather than doubling.
    memory->element(22)->setValue(1, 1, 500, 0);
    const uint32_t used = memory->regionUsed(MemoryClasses::bits(MemoryClasses::kBitmaps));
    memory->initialize();
    EXPECT_EQ(memory->element(22)->value(1, 1), 0) << "values start as zero bytes";
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kBitmaps)), used);
}

TEST_F(MixerMemoryTest, FactoryResetPutsEveryValueAtItsDefault)
{
    CElement& element = *memory->element(22);
    // Non-default values in several elements and marker bytes in two regions make each part of the
    // reset visible. The log is cleared so that only the reset hooks remain.
    element.setValue(2, 0, 99, 0);
    element.setValue(3, 1, 5, 0);
    memory->element(kStereoToMatrixPan)->setValue(0, 2, 10, 0);
    memory->element(270)->setValue(2, 1, 9, 0);
    memory->regionStart(MemoryClasses::kLibraryEntries)[100] = 0xAA;
    memory->regionStart(MemoryClasses::kSceneStore)[100] = 0xBB;
    log.clear();

    memory->factoryReset();

    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(element.value(channel, 0), 1);
        EXPECT_EQ(element.value(channel, 1), 823);
    }
    const CElement& pans = *memory->element(kStereoToMatrixPan);
    for (int param = 0; param < 4; ++param) {
        // The type default is 0, yet the reset writes -63 on channel 0 and 63 on channel 1, so
        // these pans get their own reset values.
        EXPECT_EQ(pans.value(0, param), -63) << "stereo left: hard left";
        EXPECT_EQ(pans.value(1, param), 63) << "stereo right: hard right";
    }
    // Remote targets also differ by channel: 2 on channel 0 and 1 on channel 1.
    EXPECT_EQ(memory->element(kRemote)->value(0, kRemoteTarget), 2);
    EXPECT_EQ(memory->element(kRemote)->value(1, kRemoteTarget), 1);
    EXPECT_EQ(memory->element(270)->value(2, 1), 1);
    EXPECT_EQ(memory->element(kBackupMemoryScene)->value(0, 0), 1) << "library status reset after the libraries";
    EXPECT_EQ(memory->regionStart(MemoryClasses::kLibraryEntries)[100], 0) << "library entries zeroed";
    // The recording formatSceneStore only logs, so the marker byte survives here.
    EXPECT_EQ(memory->regionStart(MemoryClasses::kSceneStore)[100], 0xBB) << "the block store is formatted, not zeroed";

    EXPECT_THAT(steps(), ElementsAre("formatSceneStore", "clearLibraries:word=823", "loadFactoryEntries:status=1",
                                     "applySetupDefaults", "resetPatchLinks"));
    // formatSceneStore is the only hook that runs with rules on and raw access off. Every later
    // hook runs with rules and library events off and raw access on, and all three are restored
    // once the reset returns.
    EXPECT_TRUE(log[0].raw == false && log[0].rules) << "the store is formatted before rules go off";
    for (size_t i = 1; i < log.size(); ++i) {
        EXPECT_FALSE(log[i].rules) << log[i].step;
        EXPECT_TRUE(log[i].raw) << log[i].step;
        EXPECT_FALSE(log[i].libraryEvents) << log[i].step;
    }
    EXPECT_TRUE(memory->rulesEnabled());
    EXPECT_FALSE(memory->rawAccess());
    EXPECT_TRUE(memory->libraryEventsEnabled());
}

TEST_F(MixerMemoryTest, FactoryResetRestoresOutOfRangeBytesThroughRawAccess)
{
    // A stored word outside its type reads as the default; the reset must still write the default.
    CElement& element = *memory->element(22);
    // valueLocation gives the address of channel 1, parameter 1, so its bytes can be overwritten
    // without going through the type's range.
    ValueLocation location;
    ASSERT_EQ(element.valueLocation(1, 1, location), kMemOk);
    // 0xFFFF is above the maximum of 1023, so value() reports the default instead.
    location.address[0] = 0xFF;
    location.address[1] = 0xFF;
    EXPECT_EQ(element.value(1, 1), 823);
    memory->factoryReset();
    // 823 is 0x0337, stored big-endian as 0x03 and then 0x37. Raw access rewrites the bytes even
    // though they already read as the default.
    EXPECT_EQ(location.address[0], 0x03);
    EXPECT_EQ(location.address[1], 0x37);
}

// ---- Helpers of other parts ----------------------------------------------------------------------

TEST_F(MixerMemoryTest, AutomixSequenceActive)
{
    struct Case {
        int status;
        bool active;
    };
    // Each status is written into a fresh memory whose kAutomixInfo has one signed double-word
    // parameter. Of these four values, only 0x01 reads as no sequence active.
    for (const Case& c : {Case{0x00, true}, Case{0x01, false}, Case{0x81, true}, Case{0x80, true}}) {
        SyntheticTables tables;
        tables.element(kAutomixInfo).params = {{tables.addType(kKindSignedDoubleWord, 0, 0xFFFF, 0), 0}};
        CMixerMemory local(tables.tables());
        local.initialize();
        local.element(kAutomixInfo)->setValue(0, 0, c.status, 0);
        EXPECT_EQ(automixSequenceActive(local.elements()), c.active) << c.status;
    }
    // An empty element array gives false.
    EXPECT_FALSE(automixSequenceActive({}));
}

TEST(EffectPlacementTest, PlacementRule)
{
    using EffectPlacement::checkEffectTypeForUnit;
    constexpr int kChorus = 0;
    constexpr int kReverb51 = 43;
    constexpr int kAutoPan51 = 45;
    constexpr int kMultiBandComp = 61;
    constexpr int kRoomEr = 62;
    struct Case {
        const char* what;
        int unit;
        int type;
        int unit1;
        int unit2;
        int expected;
    };
    // The unit argument is zero-based while the descriptions count from 1, so unit 6 is the
    // seventh. The last two numbers are the types on the first and second units. Unavailable means
    // another unit's type blocks this unit; placement means the type may not sit on this unit.
    const Case cases[] = {
        {"one-unit types everywhere", 7, kChorus, kChorus, kChorus, kMemOk},
        {"REVERB 5.1 on unit 1 stops units 6-8", 6, kChorus, kReverb51, kChorus, kMemErrEffectUnavailable},
        {"... but unit 5 works", 4, kChorus, kReverb51, kChorus, kMemOk},
        {"usage 4 on both: units 3 on stop", 2, kChorus, kReverb51, kReverb51, kMemErrEffectUnavailable},
        {"usage 4 on both: unit 2 works", 1, kChorus, kReverb51, kReverb51, kMemOk},
        {"REVERB 5.1 not on unit 3", 2, kReverb51, kChorus, kChorus, kMemErrEffectPlacement},
        {"REVERB 5.1 on unit 1", 0, kReverb51, kChorus, kChorus, kMemOk},
        {"M.BAND COMP. nowhere", 0, kMultiBandComp, kChorus, kChorus, kMemErrEffectPlacement},
        {"AUTO PAN 5.1 on unit 2 even when not working", 1, kAutoPan51, kReverb51, kReverb51, kMemOk},
        {"AUTO PAN 5.1 not on unit 3", 2, kAutoPan51, kChorus, kChorus, kMemErrEffectPlacement},
        {"ROOM ER on unit 1", 0, kRoomEr, kChorus, kChorus, kMemOk},
        {"ROOM ER not on unit 4", 3, kRoomEr, kChorus, kChorus, kMemErrEffectPlacement},
        {"type above 67", 0, 68, kChorus, kChorus, kMemErrEffectPlacement},
        {"unit above 7", 8, kChorus, kChorus, kChorus, kMemErrEffectPlacement},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkEffectTypeForUnit(c.unit, c.type, c.unit1, c.unit2), c.expected) << c.what;
    }
}

TEST(EffectPlacementTest, ImagePlacementUsesTheImagesOwnTypes)
{
    // The image's own list of eight unit types is checked. Type 43 on the first unit blocks the
    // seventh unit but not the fifth, and a list of only seven types is a range error.
    const std::vector<int> types = {43, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(imageEffectPlacement(6, types, {}), kMemErrEffectUnavailable);
    EXPECT_EQ(imageEffectPlacement(4, types, {}), kMemOk);
    EXPECT_EQ(imageEffectPlacement(0, std::vector<int>(7, 0), {}), kMemErrRange);
}

TEST(EffectPlacementTest, PlacementForUnitReadsTheMirrorsTypes)
{
    // kEffect has eight channels, one per unit, each with byte parameters limited to types 0-67.
    SyntheticTables tables;
    tables.element(kEffect).channels = 8;
    tables.element(kEffect).params.assign(50, {tables.addType(kKindByte, 0, 67, 0), 0});
    CMixerMemory memory(tables.tables());
    memory.initialize();
    EXPECT_EQ(effectPlacementForUnit(6, 0, memory.elements()), kMemOk);
    // Type 43 on channel 0, the first unit, makes the seventh unit unavailable, as in
    // checkEffectTypeForUnit.
    memory.element(kEffect)->setValue(0, kEffectType, 43, 0);
    EXPECT_EQ(effectPlacementForUnit(6, 0, memory.elements()), kMemErrEffectUnavailable);
}

} // namespace
