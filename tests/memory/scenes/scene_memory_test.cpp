/*
 * Exercises CSceneMemory, the scene library of a factory-reset CMixerMemory, through its public
 * calls. These cover store, recall and undo on the live scene region, clearing and protection,
 * scene moves and the entry-to-file directory, and the secondary copies (entry n's copy is file n
 * + 100). They also cover running out of space, bulk transfer of compressed scene files, patch
 * links in the attribute word, and recovery when a read or a copy fails. After each step the tests
 * read the outcome from the parameters of status element 265: Now, Last, EditFlag, UndoKind and
 * UndoNum. Entry 0 is the undo scene and entry 1 the initial-data scene, and both refuse stores.
 */
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/mem_file.h"
#include "memory/scenes/scene_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace scene_memory_test {

namespace {

// kInGroupLevelIndex is a parameter of element 20 and kInGroupLevel one of element 37; together
// with kBusGroupLevel they set the group levels that the edit check after an undo ignores.
constexpr int kSceneInputGroup = 20;
constexpr int kInGroupLevelIndex = 24;
constexpr int kInputFader = 27;
constexpr int kFader = 0;
constexpr int kInputGroup = 37;
constexpr int kInGroupLevel = 24;
constexpr int kBusOutGroup = 50;
constexpr int kBusGroupLevel = 16;
constexpr int kSetupPreference = 128;
// Status element of the scene library; its parameters follow.
constexpr int kBackupMemoryScene = 265;
constexpr int kNow = 0;
constexpr int kLast = 1;
constexpr int kEditFlag = 2;
// Values the tests see: 0 after storing over a scene, 1 after a recall, 2 after an undo and 3
// after a clear; UndoNum then names the entry involved.
constexpr int kUndoKind = 4;
constexpr int kUndoNum = 5;
// Channel 0 parameter 0 is 1 while the automix sequence is idle and 0 while it runs; the secondary
// copy is not read while it runs.
constexpr int kAutomixInfo = 341;
constexpr uint32_t kAll = MarkMasks::kAll;

class SceneMemoryTest : public ::testing::Test {
protected:
    SceneMemoryTest()
    {
        memory.initialize();
        memory.factoryReset();
    }

    CSceneMemory& scenes() { return *dynamic_cast<CSceneMemory*>(memory.libraries()[0]); }
    CElement& element(int number) { return *memory.element(number); }
    int fader(int channel) { return element(kInputFader).value(channel, kFader); }
    void setFader(int channel, int value) { element(kInputFader).setValue(channel, kFader, value, kAll); }
    int status(int param) { return element(kBackupMemoryScene).value(0, param); }
    void setStatus(int param, int value) { element(kBackupMemoryScene).writeValue(0, param, value, false); }
    std::string title(int entry)
    {
        CLibraryBase::Title text{};
        scenes().title(entry, text);
        return std::string(text.data());
    }
    // Takes a file number, not an entry; in the fresh directory entry n maps to file n, and files
    // 101-200 are the secondary copies.
    int fileSize(int file) { return static_cast<int>(scenes().files()->entry(file).size); }
    // Reads into a buffer of the largest file size and cuts it to the reported size; a failed read
    // is recorded, but the test goes on.
    std::vector<uint8_t> sceneFile(int index)
    {
        std::vector<uint8_t> out(scenes().maxFileSize());
        uint32_t size = 0;
        EXPECT_EQ(scenes().readSceneFile(index, out, size), kMemOk);
        out.resize(size);
        return out;
    }
    std::vector<int> directory()
    {
        std::vector<int> files;
        // Entries run from 0 to kLastEntry inclusive; the result maps each entry to its file.
        for (int entry = 0; entry <= CSceneMemory::kLastEntry; ++entry) {
            files.push_back(scenes().directoryEntry(entry));
        }
        return files;
    }
    std::vector<uint8_t> region() const
    {
        // The live scene region, the 14208-byte version-4 record.
        return {memory.sceneRegionStart(), memory.sceneRegionStart() + 14208};
    }
    // Stores the current state with a title and an input-5 fader value.
    void storeScene(int entry, const std::string& name, int faderValue)
    {
        // Input 5's fader marks which scene is live after a recall.
        setFader(5, faderValue);
        scenes().setCurrentTitle(0, 0, name, kAll);
        ASSERT_EQ(scenes().store(0, 0, entry, kAll), kMemOk) << entry;
    }
    // Secondary copies on (through the preference and its rule) and the automix sequence idle.
    void enableSecondaryCopies()
    {
        element(kAutomixInfo).writeValue(0, 0, 1, false);
        // Preference 21 switches the secondary copies on, and switching it on copies every stored
        // scene.
        ASSERT_EQ(element(kSetupPreference).setValue(21, 0, 1, kAll), kMemOk);
        ASSERT_TRUE(scenes().secondaryCopiesEnabled());
    }

    CMixerMemory memory;
};

// ---- Store, recall, undo ------------------------------------------------------------------------

TEST_F(SceneMemoryTest, AFreshStoreHoldsOnlyTheInitialScene)
{
    EXPECT_TRUE(scenes().hasData(1));
    EXPECT_FALSE(scenes().hasData(0));
    for (int entry = 2; entry <= 100; ++entry) {
        EXPECT_FALSE(scenes().hasData(entry)) << entry;
        EXPECT_EQ(title(entry), "[   No Data!   ]");
    }
    // Entry 1 exists but is not counted against the usable store, so free space starts at 100
    // percent.
    EXPECT_EQ(scenes().freePercent(), 100) << "the initial scene is left out of the usable store";
    // The fresh directory maps each entry to the file of the same number, checked here on one
    // entry.
    EXPECT_EQ(directory()[57], 57);

    storeScene(2, "First", 300);
    EXPECT_GT(fileSize(2), 0);
    // File 102 would hold entry 2's secondary copy.
    EXPECT_EQ(fileSize(102), 0) << "no secondary copy while they are off";
    EXPECT_LT(scenes().freePercent(), 100);
}

TEST_F(SceneMemoryTest, StoreRecallUndoRedoOnTheSceneRegion)
{
    storeScene(2, "Scene A", 500);
    EXPECT_EQ(status(kLast), 2);
    EXPECT_EQ(status(kNow), 2);
    // Right after a store the live state equals the scene, so the edit flag is 0.
    EXPECT_EQ(status(kEditFlag), 0);
    EXPECT_EQ(title(2), "Scene A         ");

    setFader(5, 100);
    EXPECT_EQ(status(kEditFlag), 1) << "a scene value changed since the store";
    const std::vector<uint8_t> before = region();

    // The recall first saves the live state (fader 100) as the undo scene, recording UndoKind 1
    // and UndoNum 2.
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(fader(5), 500);
    EXPECT_EQ(status(kLast), 2);
    EXPECT_EQ(status(kUndoKind), 1);
    EXPECT_EQ(status(kUndoNum), 2);
    EXPECT_EQ(status(kEditFlag), 0);

    // Recalling entry 0 exchanges the live state with the undo scene, so a second recall of 0
    // redoes.
    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk) << "undo";
    EXPECT_EQ(fader(5), 100);
    EXPECT_EQ(status(kUndoKind), 2);
    EXPECT_EQ(status(kUndoNum), 0);
    EXPECT_EQ(status(kLast), 0);
    EXPECT_EQ(status(kEditFlag), 1) << "the undone state differs from scene 2";
    // Undo restores the region byte for byte, but for the group levels, which the group masters
    // recompute from the restored faders.
    const std::vector<uint8_t> after = region();
    ValueOffset first;
    ValueOffset last;
    ASSERT_EQ(element(kInputGroup).valueOffset(0, kInGroupLevel, first), kMemOk);
    ASSERT_EQ(element(kInputGroup).valueOffset(95, kInGroupLevel, last), kMemOk);
    // The comparison leaves out bytes 0-19 (title, version and attribute words), the two final
    // checksum bytes, and everything from channel 0's group level to the second byte of channel
    // 95's.
    for (uint32_t i = 20; i < 14206; ++i) {
        if (i < first.offset || i > last.offset + 1) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i;
        }
    }

    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk) << "redo";
    EXPECT_EQ(fader(5), 500);
}

TEST_F(SceneMemoryTest, StoreOverAStoredSceneKeepsItInTheUndoScene)
{
    storeScene(3, "Old", 200);
    storeScene(3, "New", 250);
    // Storing over entry 3 first moves its old scene into the undo scene.
    EXPECT_EQ(title(0), "Old             ");
    EXPECT_EQ(title(3), "New             ");
    EXPECT_EQ(status(kUndoKind), 0);
    EXPECT_EQ(status(kUndoNum), 3);
    // 14208 is the plain record size, so the undo scene is not compressed.
    EXPECT_EQ(fileSize(0), 14208) << "the undo scene is kept plain";
}

TEST_F(SceneMemoryTest, RefusalsOfStoreRecallAndClear)
{
    // Entries run from 0 to 100, so 101 is out of range; entries 0 and 1 cannot be stored to.
    EXPECT_EQ(scenes().store(0, 0, 101, kAll), kMemErrRange);
    EXPECT_EQ(scenes().store(0, 0, 1, kAll), kMemErrReadOnly);
    EXPECT_EQ(scenes().store(0, 0, 0, kAll), kMemErrReadOnly);
    // An empty entry gives kMemErrBadData for both recall and clear.
    EXPECT_EQ(scenes().recall(0, 0, 7, kAll), kMemErrBadData) << "empty";
    EXPECT_EQ(scenes().recall(0, 0, 101, kAll), kMemErrRange);
    EXPECT_EQ(scenes().clear(7, kAll), kMemErrBadData);
    EXPECT_EQ(scenes().clear(1, kAll), kMemErrReadOnly);

    storeScene(4, "Guarded", 111);
    ASSERT_EQ(scenes().setProtected(4, true, kAll), kMemOk);
    const std::vector<uint8_t> stored = sceneFile(4);
    EXPECT_EQ(scenes().store(0, 0, 4, kAll), kMemErrProtected);
    EXPECT_EQ(scenes().clear(4, kAll), kMemErrProtected);
    EXPECT_EQ(scenes().setTitle(4, "x", kAll), kMemErrProtected);
    const std::vector<uint8_t> other = sceneFile(1);
    // Without force, a protected entry refuses a whole-file write and keeps its bytes; with force,
    // entry 1's file replaces them.
    EXPECT_EQ(scenes().writeRecord(4, other, kAll, false), kMemErrProtected);
    EXPECT_EQ(sceneFile(4), stored);
    EXPECT_EQ(scenes().writeRecord(4, other, kAll, true), kMemOk) << "force overwrites";
    EXPECT_EQ(sceneFile(4), other);
}

TEST_F(SceneMemoryTest, ClearKeepsTheSceneInTheUndoScene)
{
    storeScene(6, "Gone soon", 321);
    ASSERT_EQ(scenes().clear(6, kAll), kMemOk);
    EXPECT_FALSE(scenes().hasData(6));
    EXPECT_EQ(title(0), "Gone soon       ");
    EXPECT_EQ(status(kUndoKind), 3);
    EXPECT_EQ(status(kUndoNum), 6);
}

// The initial-data scene sets every input fader the recall-safe filter allows to 823 while
// preference 19 is on.
TEST_F(SceneMemoryTest, RecallOfTheInitialSceneWithPreference19)
{
    ASSERT_EQ(element(kSetupPreference).writeValue(19, 0, 1, false), kMemOk);
    std::vector<int> asked;
    // The filter is asked about each value a recall would set; returning false keeps the live
    // value, here for every parameter of input channel 7.
    scenes().setRecallFilter([&](ElementArray, int el, int param, int channel, int value, uint32_t) {
        if (el == kInputFader && param == kFader && value == 823) {
            asked.push_back(channel);
        }
        return !(el == kInputFader && channel == 7);
    });
    setFader(7, 10);
    ASSERT_EQ(scenes().recall(0, 0, 1, kAll), kMemOk);
    EXPECT_EQ(fader(0), 823);
    EXPECT_EQ(fader(95), 823);
    EXPECT_EQ(fader(7), 10) << "the filter keeps channel 7";
    // All 96 channels are asked, channel 7 included, even though its value is then kept.
    EXPECT_EQ(asked.size(), 96u);
    int value = 0;
    // The initial scene itself stores 823, not just the recall.
    EXPECT_EQ(scenes().entryValue(1, kInputFader, kFader, 3, value), kMemOk);
    EXPECT_EQ(value, 823);
}

TEST_F(SceneMemoryTest, RecallHooksRunAfterASuccessfulRecall)
{
    storeScene(2, "Hooked", 400);
    std::vector<int> calls;
    // Hook slots are 0 to 3, so slot 4 is refused; the hooks run in slot order once the recall has
    // succeeded.
    ASSERT_EQ(scenes().setRecallHook(0, [&](uint32_t) { calls.push_back(0); }), kMemOk);
    ASSERT_EQ(scenes().setRecallHook(3, [&](uint32_t) { calls.push_back(3); }), kMemOk);
    EXPECT_EQ(scenes().setRecallHook(4, [](uint32_t) {}), kMemErrRange);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(calls, (std::vector<int>{0, 3}));
}

// The restored state of an undo differs from the scene only in group levels: not an edit.
TEST_F(SceneMemoryTest, UndoOfARecallIgnoresGroupLevels)
{
    storeScene(2, "Levels", 600);
    // Three kinds of group level change after the store, so the state saved by the recall differs
    // from scene 2 only in them.
    element(kInputGroup).writeValue(4, kInGroupLevel, 77, false);
    element(kSceneInputGroup).writeValue(0, kInGroupLevelIndex, 55, false);
    element(kBusOutGroup).writeValue(1, kBusGroupLevel, 33, false);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    ASSERT_EQ(status(kUndoNum), 2);
    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk);
    // After the undo the live state differs from scene 2 only in group levels, which the edit
    // check ignores.
    EXPECT_EQ(status(kEditFlag), 0);

    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    // Changing input 9's fader between the recalls puts a real difference into the saved undo
    // scene.
    setFader(9, 12);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    ASSERT_EQ(status(kUndoNum), 2);
    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk);
    EXPECT_EQ(status(kEditFlag), 1) << "a fader is not a group level";
}

// A stored scene unpacked into a record image: the image changes, the live memory and status not.
TEST_F(SceneMemoryTest, RecallIntoAnImageLeavesTheLiveMemoryAlone)
{
    storeScene(2, "Imaged", 640);
    setFader(5, 17);
    const int now = status(kNow);
    std::vector<uint8_t> image = region();
    // The image starts as a copy of the region, and only the entry's values are unpacked into it,
    // e.g. input 5's fader at 1086 + 2 * 5.
    ASSERT_EQ(scenes().recallIntoImage(0, 0, 2, image), kMemOk);
    EXPECT_EQ(MemoryHelpers::readBE16(&image[1086 + 2 * 5]), 640);
    EXPECT_EQ(fader(5), 17);
    EXPECT_EQ(status(kNow), now);
    // Entry 0 cannot be recalled into an image; an empty entry gives kMemErrBadData.
    EXPECT_EQ(scenes().recallIntoImage(0, 0, 0, image), kMemErrRange);
    EXPECT_EQ(scenes().recallIntoImage(0, 0, 9, image), kMemErrBadData);

    int value = 0;
    EXPECT_EQ(scenes().entryValue(2, kInputFader, kFader, 5, value), kMemOk);
    EXPECT_EQ(value, 640);
    EXPECT_EQ(scenes().entryValue(9, kInputFader, kFader, 5, value), kMemErrBadData);
    EXPECT_EQ(scenes().entryValue(101, kInputFader, kFader, 5, value), kMemErrRange);
}

// A recalled scene recalls the patch library entries it links to.
TEST_F(SceneMemoryTest, RecallFollowsThePatchLinks)
{
    // Status element of the input patch library; its parameter kLast (1) holds the entry it last
    // recalled.
    constexpr int kBackupMemoryInPatch = 266;
    // The next store carries in-patch link 1; the current link is then reset so the recall has to
    // restore it.
    scenes().setCurrentInPatchLink(1);
    storeScene(2, "Patched", 10);
    scenes().setCurrentInPatchLink(0);
    element(kBackupMemoryInPatch).writeValue(0, kLast, 0, false);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(scenes().currentInPatchLink(), 1);
    EXPECT_EQ(element(kBackupMemoryInPatch).value(0, kLast), 1) << "the input patch library recalled entry 1";
    EXPECT_EQ(scenes().currentOutPatchLink(), 0);
}

// ---- Moves and the directory --------------------------------------------------------------------

TEST_F(SceneMemoryTest, MovingScene5ToPosition2)
{
    for (int entry = 3; entry <= 6; ++entry) {
        storeScene(entry, "S" + std::to_string(entry), 100 + entry);
    }
    // Entry 6 moves to position 3 and entries 3-5 shift up one place, so positions 3-6 hold files
    // 6, 3, 4, 5, each keeping its title and values.
    ASSERT_EQ(scenes().moveScenes(6, 3, kAll), kMemOk);
    const std::vector<int> files = directory();
    EXPECT_EQ(std::vector<int>(files.begin() + 3, files.begin() + 7), (std::vector<int>{6, 3, 4, 5}));
    EXPECT_EQ(title(3), "S6              ");
    ASSERT_EQ(scenes().recall(0, 0, 3, kAll), kMemOk);
    EXPECT_EQ(fader(5), 106) << "entry 3 reads file 6";

    // Moving back restores the identity mapping.
    ASSERT_EQ(scenes().moveScenes(3, 6, kAll), kMemOk) << "and back";
    EXPECT_EQ(directory()[6], 6);
    EXPECT_EQ(directory()[3], 3);
}

TEST_F(SceneMemoryTest, MoveAndSwapRangesAreChecked)
{
    const std::vector<int> before = directory();
    // Entries 0 and 1 can neither be moved nor be a move's target.
    EXPECT_EQ(scenes().moveScenes(1, 5, kAll), kMemErrReadOnly);
    EXPECT_EQ(scenes().moveScenes(5, 0, kAll), kMemErrReadOnly);
    EXPECT_EQ(scenes().moveDirectoryEntries(0, 5, 2), kMemErrReadOnly);
    for (const auto& [from, to] : std::initializer_list<std::pair<int, int>>{{5, 101}, {5, 150}, {-1, 5}, {5, -3},
                                                                               {101, 5}}) {
        EXPECT_EQ(scenes().moveScenes(from, to, kAll), kMemErrRange) << from << " -> " << to;
    }
    // The third argument counts entries: 99 with 3 would run past entry 100, and 5 to 7 with 3
    // overlaps, as do the swaps of 5 and 6 with 2.
    EXPECT_EQ(scenes().moveDirectoryEntries(5, 150, 1), kMemErrRange) << "a target past the directory";
    EXPECT_EQ(scenes().moveDirectoryEntries(99, 50, 3), kMemErrRange);
    EXPECT_EQ(scenes().moveDirectoryEntries(5, 7, 3), kMemErrRange) << "overlapping";
    EXPECT_EQ(scenes().swapDirectoryEntries(5, 6, 2), kMemErrRange) << "overlapping";
    EXPECT_EQ(scenes().swapDirectoryEntries(5, 99, 3), kMemErrRange);
    // Refused calls leave the directory as it was.
    EXPECT_EQ(directory(), before);

    // Moving entry 2 to 100 shifts files 3-100 down one place: position p holds file p + 1 for p
    // from 2 to 99, and position 100 holds file 2.
    ASSERT_EQ(scenes().moveScenes(2, 100, kAll), kMemOk) << "to the last position";
    EXPECT_EQ(directory()[100], 2);
    EXPECT_EQ(directory()[99], 100);
    // Swaps positions 10-11 with 20-21, so position 10 gets file 21 and position 21 gets file 12,
    // which position 11 held.
    ASSERT_EQ(scenes().swapDirectoryEntries(10, 20, 2), kMemOk);
    EXPECT_EQ(directory()[10], 21) << "position p held file p + 1 after the move";
    EXPECT_EQ(directory()[21], 12);
}

TEST_F(SceneMemoryTest, DirectoryFromOutsideMustBeAPermutationKeepingEntries0And1)
{
    // The directory is one big-endian word per entry, entry e at byte 2e.
    std::vector<uint8_t> bytes(CSceneMemory::kDirectorySize);
    ASSERT_EQ(scenes().readDirectory(bytes), kMemOk);
    EXPECT_EQ(MemoryHelpers::readBE16(&bytes[2 * 37]), 37);

    const auto withEntry = [&](int entry, int file) {
        std::vector<uint8_t> d = bytes;
        MemoryHelpers::writeBE16(&d[static_cast<size_t>(2 * entry)], static_cast<uint16_t>(file));
        return d;
    };
    // Exchanging entries 0 and 1 is a valid permutation, yet it is refused because those two
    // entries must keep their files.
    std::vector<uint8_t> swapped01 = withEntry(0, 1);
    MemoryHelpers::writeBE16(&swapped01[2], 0);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"a file twice", withEntry(5, 6)},
        {"a file past the store", withEntry(5, 101)},
        {"a file far past the store", withEntry(5, 0xFFFF)},
        {"entries 0 and 1 exchanged", swapped01},
        {"too short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2)},
    };
    // One byte too many must fail with kMemErrSize, while the bad cases above only have to fail.
    std::vector<uint8_t> tooLong = bytes;
    tooLong.push_back(0);
    const std::vector<int> before = directory();
    for (const auto& [name, data] : bad) {
        EXPECT_NE(scenes().writeDirectory(data), kMemOk) << name;
    }
    EXPECT_EQ(scenes().writeDirectory(tooLong), kMemErrSize);
    EXPECT_EQ(directory(), before);

    // Exchanging entries 2 and 3 is a valid permutation that leaves entries 0 and 1 alone, so it
    // is accepted.
    std::vector<uint8_t> rotated = withEntry(2, 3);
    MemoryHelpers::writeBE16(&rotated[6], 2);
    ASSERT_EQ(scenes().writeDirectory(rotated), kMemOk);
    EXPECT_EQ(directory()[2], 3);
    EXPECT_EQ(directory()[3], 2);
}

// A directory write tells only the entry callback (bit 8) of each entry it changes; a refused one tells
// nobody.
TEST_F(SceneMemoryTest, DirectoryWriteCallsOnlyTheEntryCallbackOfEachChangedEntry)
{
    struct Call {
        uint32_t callback;
        int event;
        uint32_t marks;
        int arg;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // A callback sits on each bit tested, so a call to any bit other than 8 would show in calls.
    for (const uint32_t bit : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 512u, 1024u, CLibraryBase::kBit25}) {
        ASSERT_TRUE(scenes().setEventCallback(bit, [&calls, bit](int event, ElementArray, uint32_t marks, int arg, int) {
            calls.push_back({bit, event, marks, arg});
        }));
    }
    // Library events are switched on for this test only and off again at its end.
    memory.setLibraryEventsEnabled(true);
    std::vector<uint8_t> bytes(CSceneMemory::kDirectorySize);
    ASSERT_EQ(scenes().readDirectory(bytes), kMemOk);
    // Entries 40 and 41 exchange files.
    MemoryHelpers::writeBE16(&bytes[2 * 40], 41);
    MemoryHelpers::writeBE16(&bytes[2 * 41], 40);

    std::vector<uint8_t> refused = bytes;
    // Setting entry 41 back to file 41 puts file 41 at both 40 and 41, a duplicate, so the write
    // is refused.
    MemoryHelpers::writeBE16(&refused[2 * 41], 41);
    EXPECT_EQ(scenes().writeDirectory(refused), kMemErrBadData);
    EXPECT_TRUE(calls.empty());

    ASSERT_EQ(scenes().writeDirectory(bytes), kMemOk);
    // One call per changed entry, each with marks 8 and the entry number as its argument.
    EXPECT_EQ(calls, (std::vector<Call>{{8, CLibraryBase::kEventTitleOrUndo, 8, 40},
                                         {8, CLibraryBase::kEventTitleOrUndo, 8, 41}}));
    calls.clear();
    // Writing the same directory again changes no entry and calls nothing.
    ASSERT_EQ(scenes().writeDirectory(bytes), kMemOk);
    EXPECT_TRUE(calls.empty()) << "nothing changed";
    memory.setLibraryEventsEnabled(false);
}

// ---- Secondary copies ---------------------------------------------------------------------------

TEST_F(SceneMemoryTest, StoreWritesTheSecondaryCopyToo)
{
    storeScene(2, "Before", 100);
    enableSecondaryCopies();
    // Entry 2, stored before the copies were on, gets its copy when they are switched on.
    EXPECT_EQ(fileSize(102), fileSize(2)) << "switching them on copies every scene";
    storeScene(3, "Copied", 150);
    EXPECT_GT(fileSize(103), 0);
    EXPECT_EQ(sceneFile(103), sceneFile(3));
    // Renaming changes the copy too and leaves it with a valid checksum.
    ASSERT_EQ(scenes().setTitle(3, "Renamed", kAll), kMemOk);
    const std::vector<uint8_t> copy = sceneFile(103);
    EXPECT_EQ(std::string(copy.begin(), copy.begin() + 16), "Renamed         ");
    EXPECT_TRUE(CLibraryBase::isRecordValid(copy));
    ASSERT_EQ(scenes().clear(3, kAll), kMemOk);
    // Clearing an entry also empties its copy.
    EXPECT_EQ(fileSize(103), 0);
}

TEST_F(SceneMemoryTest, EditFlagAfterARecallFromTheSecondaryCopy)
{
    storeScene(2, "Primary", 500);
    storeScene(3, "Elsewhere", 510);
    enableSecondaryCopies();

    // The copy equals the primary file.
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(status(kEditFlag), 0);

    // Scene 2 edited, then another scene recalled: the edit is kept in scene 2's copy, and recalling
    // scene 2 again brings it back with the edit flag on.
    setFader(5, 700);
    ASSERT_EQ(status(kEditFlag), 1);
    ASSERT_EQ(scenes().recall(0, 0, 3, kAll), kMemOk);
    EXPECT_EQ(fader(5), 510);
    // Recalling another scene saved scene 2's edited state into file 102, so the copy and the
    // primary now differ.
    EXPECT_NE(sceneFile(102), sceneFile(2));
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(fader(5), 700);
    EXPECT_EQ(status(kEditFlag), 1);

    // A protected scene whose copy differs only in its protect bits is not edited.
    ASSERT_EQ(scenes().store(0, 0, 2, kAll), kMemOk);
    ASSERT_EQ(scenes().setProtected(2, true, kAll), kMemOk);
    EXPECT_NE(sceneFile(102), sceneFile(2));
    ASSERT_EQ(scenes().recall(0, 0, 3, kAll), kMemOk);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    // Sizes still match, since only the protect bits differ.
    EXPECT_TRUE(scenes().files()->entry(102).size == scenes().files()->entry(2).size);
    EXPECT_EQ(status(kEditFlag), 0);
}

TEST_F(SceneMemoryTest, TheSecondaryCopyIsNotReadWhileTheAutomixSequenceRuns)
{
    storeScene(2, "Primary", 500);
    enableSecondaryCopies();
    setFader(5, 700);
    // Leaving edited scene 2 for entry 1 saves the edit in the copy; with the sequence then
    // running, the next recall reads the primary file, so the fader goes back to 500, not 700.
    ASSERT_EQ(scenes().recall(0, 0, 1, kAll), kMemOk);
    element(kAutomixInfo).writeValue(0, 0, 0, false);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(fader(5), 500);
}

TEST_F(SceneMemoryTest, EnablingSecondaryCopiesNeedsHalfTheStore)
{
    // Scenes of noise, which do not compress, until more than half the store is used.
    uint32_t noise = 0x12345678;
    // The xorshift steps refill bytes 40-14205 before each store; bytes below 40 and the last two
    // keep what the scene held.
    for (int entry = 2; scenes().freePercent() >= 50; ++entry) {
        for (int i = 40; i < 14206; ++i) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            memory.sceneRegionStart()[i] = static_cast<uint8_t>(noise);
        }
        ASSERT_EQ(scenes().store(0, 0, entry, kAll), kMemOk);
    }
    element(kAutomixInfo).writeValue(0, 0, 1, false);
    // The preference write succeeds, but the copies stay off and none is made.
    EXPECT_EQ(element(kSetupPreference).setValue(21, 0, 1, kAll), kMemOk);
    EXPECT_FALSE(scenes().secondaryCopiesEnabled());
    EXPECT_EQ(fileSize(102), 0);
}

// ---- Space --------------------------------------------------------------------------------------

TEST_F(SceneMemoryTest, AFullStoreRefusesWithoutLosingAnything)
{
    uint32_t noise = 0x2468ACE1;
    int result = kMemOk;
    int entry = 2;
    for (; entry <= 100; ++entry) {
        for (int i = 40; i < 14206; ++i) {
            // A linear congruential sequence gives each scene different noise, and storing goes on
            // until a store fails.
            noise = noise * 1103515245u + 12345u;
            memory.sceneRegionStart()[i] = static_cast<uint8_t>(noise >> 16);
        }
        result = scenes().store(0, 0, entry, kAll);
        if (result != kMemOk) {
            break;
        }
    }
    // The store fills up before entry 100 is reached.
    ASSERT_LE(entry, 100);
    EXPECT_EQ(result, kMemErrNoSpace);
    EXPECT_FALSE(scenes().hasData(entry));
    EXPECT_TRUE(scenes().hasData(entry - 1));
    // More than 14336 bytes stay free, enough for the 14208-byte plain undo scene.
    EXPECT_GT(scenes().freeBytes(), 14336u) << "room for the undo scene is kept";

    // A received scene that does not fit either.
    const std::vector<uint8_t> big = sceneFile(entry - 1);
    // A copy of the last stored file does not fit either and leaves the entry empty.
    EXPECT_EQ(scenes().putSceneData(entry, big, kAll, false), kMemErrNoSpace);
    EXPECT_FALSE(scenes().hasData(entry));

    // The undo scene still fits: a recall saves it.
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(fileSize(0), 14208);
}

// ---- Bulk access --------------------------------------------------------------------------------

TEST_F(SceneMemoryTest, TheUndoSceneTravelsCompressed)
{
    storeScene(2, "Undo me", 410);
    setFader(5, 20);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    ASSERT_EQ(fileSize(0), 14208);
    const std::vector<uint8_t> undo = sceneFile(0);
    // Read out, the undo scene comes compressed, smaller than the plain record and with a valid
    // checksum.
    EXPECT_LT(undo.size(), 14208u);
    EXPECT_TRUE(CLibraryBase::isRecordValid(undo));

    std::vector<uint8_t> plain(14208);
    bool converted = false;
    // Decoding the compressed undo file gives the same record as loading entry 0 directly.
    ASSERT_EQ(scenes().decodeStoredRecord(undo, plain, converted), kMemOk);
    std::vector<uint8_t> stored(14208);
    ASSERT_EQ(scenes().loadSceneRecord(0, stored, converted), kMemOk);
    EXPECT_EQ(plain, stored);

    // Written back compressed, index 0 is stored expanded.
    ASSERT_EQ(scenes().writeRecord(0, sceneFile(2), kAll, false), kMemOk);
    EXPECT_EQ(fileSize(0), 14208);
    setFader(5, 20);
    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk);
    EXPECT_EQ(fader(5), 410);
}

TEST_F(SceneMemoryTest, SecondaryIndexesAddressTheCopies)
{
    enableSecondaryCopies();
    storeScene(2, "Two", 222);
    storeScene(3, "Three", 333);
    // Indexes 101-200 address the copies: 102 exists, 104 has no copy because entry 4 is empty,
    // and 201 is out of range.
    EXPECT_TRUE(scenes().hasData(102));
    EXPECT_FALSE(scenes().hasData(104));
    EXPECT_FALSE(scenes().hasData(201));
    const std::vector<uint8_t> two = sceneFile(2);
    // A put at 102 writes only the copy.
    ASSERT_EQ(scenes().putSceneData(102, sceneFile(3), kAll, false), kMemOk);
    EXPECT_EQ(sceneFile(102), sceneFile(3));
    EXPECT_EQ(sceneFile(2), two) << "the primary file is untouched";
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(scenes().packedRecord(201, data, size), kMemErrRange);
    // An empty copy gives kMemErrNotReady and a size of zero.
    EXPECT_EQ(scenes().packedRecord(104, data, size), kMemErrNotReady);
    EXPECT_EQ(size, 0u);
}

TEST_F(SceneMemoryTest, ACompressedCurrentSceneRecallsFromOutside)
{
    setFader(5, 901);
    std::vector<uint8_t> file(scenes().maxFileSize());
    uint32_t size = 0;
    // compressCurrent packs the live state into a scene file; recallFromStoredData then loads it
    // like a recall, saving the undo scene first.
    ASSERT_EQ(scenes().compressCurrent(0, 0, file, size), kMemOk);
    file.resize(size);
    setFader(5, 3);
    ASSERT_EQ(scenes().recallFromStoredData(0, 0, kAll, file, true), kMemOk);
    EXPECT_EQ(fader(5), 901);
    EXPECT_EQ(status(kUndoKind), 1);
    ASSERT_EQ(scenes().recall(0, 0, 0, kAll), kMemOk);
    EXPECT_EQ(fader(5), 3);
}

// Received scene files that must be refused, each leaving the stored file and the memory as they were.
TEST_F(SceneMemoryTest, BadReceivedFilesAreRefused)
{
    storeScene(2, "Good", 555);
    const std::vector<uint8_t> good = sceneFile(2);
    setFader(5, 1);
    // Recomputes the checksum so that the case under test is reached instead of a checksum
    // failure.
    const auto withChecksum = [](std::vector<uint8_t> file) {
        CLibraryBase::updateRecordChecksum(file);
        return file;
    };
    // The test treats bytes 20-23 as a big-endian length field and changes only that.
    const auto withLength = [&](uint32_t length) {
        std::vector<uint8_t> file = good;
        MemoryHelpers::writeBE32(&file[20], length);
        return withChecksum(file);
    };
    std::vector<uint8_t> wrongChecksum = good;
    // Flips one body bit and leaves the old checksum in place.
    wrongChecksum[30] ^= 0x40;
    std::vector<uint8_t> damagedStream = good;
    // Keeps the head and length, overwrites the rest of the stream with 0xFF, then checksums
    // again.
    std::fill(damagedStream.begin() + 24, damagedStream.end() - 2, uint8_t(0xFF));
    damagedStream = withChecksum(damagedStream);
    // Half the file, rounded down to an even size.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2 & ~size_t(1)));
    truncated = withChecksum(truncated);
    std::vector<uint8_t> oversize = good;
    // Larger than twice the plain record plus a checksum.
    oversize.resize(2 * 14208 + 2, 0);
    oversize = withChecksum(oversize);
    std::vector<uint8_t> huge(200000, 0);
    // 200000 bytes behind the good head.
    std::copy(good.begin(), good.begin() + 20, huge.begin());
    huge = withChecksum(huge);
    std::vector<uint8_t> version9 = good;
    // Byte 17 is the low byte of the version word.
    version9[17] = 9;
    version9 = withChecksum(version9);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int expected;
    };
    const std::vector<Case> cases = {
        {"wrong checksum", wrongChecksum, kMemErrBadData},
        {"length that wraps around", withLength(0xFFFFFFF0u), kMemErrRange},
        {"length beyond the buffers", withLength(14208), kMemErrRange},
        {"length of another version", withLength(14208 - 22 - 2), kMemErrRange},
        {"damaged stream", damagedStream, kMemErrBadData},
        {"cut short", truncated, kMemErrBadData},
        {"oversize", oversize, kMemErrSize},
        {"far oversize", huge, kMemErrSize},
        {"no layout", version9, kMemErrNoLayout},
        {"empty", {}, kMemErrSize},
        {"head only", std::vector<uint8_t>(good.begin(), good.begin() + 20), kMemErrBadData},
    };
    const std::vector<uint8_t> before = region();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is tried as a put into stored entry 2, a put into undo entry 0 and a recall,
        // and all three must give the same error.
        EXPECT_EQ(scenes().putSceneData(2, c.file, kAll, true), c.expected);
        EXPECT_EQ(sceneFile(2), good);
        EXPECT_EQ(scenes().putSceneData(0, c.file, kAll, true), c.expected);
        EXPECT_EQ(scenes().recallFromStoredData(0, 0, kAll, c.file, true), c.expected);
        // The live region is unchanged after all three calls.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), memory.sceneRegionStart()));
    }
    // No case reached the undo scene.
    EXPECT_FALSE(scenes().hasData(0)) << "nothing reached the undo scene";
}

// ---- Patch links --------------------------------------------------------------------------------

TEST_F(SceneMemoryTest, PatchLinksLiveInTheAttributeWord)
{
    std::array<uint8_t, 20> head{};
    // Both links share bytes 18-19, the attribute word.
    CSceneMemory::putInPatchLink(head, 33);
    CSceneMemory::putOutPatchLink(head, 17);
    // L = 33: bits 10-15 hold 16, bit 7 holds 1; out-patch 17 in bits 0-6.
    EXPECT_EQ(MemoryHelpers::readBE16(&head[18]), (16 << 10) | 0x80 | 17);
    EXPECT_EQ(CSceneMemory::recordInPatchLink(head), 33);
    EXPECT_EQ(CSceneMemory::recordOutPatchLink(head), 17);
    head[19] = 0x7F;
    // 0x7F in the low byte reads as out-patch 0.
    EXPECT_EQ(CSceneMemory::recordOutPatchLink(head), 0) << "above 33 reads as none";

    storeScene(2, "Linked", 10);
    // 34 is above the largest link, 33; entry 7 is empty, so its link cannot be set.
    EXPECT_EQ(scenes().setInPatchLink(2, 34, kAll), kMemErrRange);
    EXPECT_EQ(scenes().setOutPatchLink(7, 3, kAll), kMemErrNotReady);
    ASSERT_EQ(scenes().setInPatchLink(2, 5, kAll), kMemOk);
    ASSERT_EQ(scenes().setOutPatchLink(2, 6, kAll), kMemOk);
    int in = 0;
    int out = 0;
    EXPECT_EQ(scenes().inPatchLink(2, in), kMemOk);
    EXPECT_EQ(scenes().outPatchLink(2, out), kMemOk);
    EXPECT_EQ(in, 5);
    EXPECT_EQ(out, 6);
    // The stored file's checksum was rewritten along with the link.
    EXPECT_TRUE(scenes().isEntryValid(2)) << "the checksum follows the change";

    scenes().setCurrentInPatchLink(9);
    scenes().setCurrentOutPatchLink(11);
    EXPECT_EQ(scenes().currentInPatchLink(), 9);
    EXPECT_EQ(scenes().currentOutPatchLink(), 11);
    storeScene(3, "Current links", 10);
    EXPECT_EQ(scenes().inPatchLink(3, in), kMemOk);
    // storeScene sets only the title and the fader; the links come from the current ones.
    EXPECT_EQ(in, 9) << "a store takes the current links";
}

// ---- Faults that are mended --------------------------------------------------------------------

// A stored scene that cannot be read: the recall fails and leaves the undo scene, the status (but
// Now) and the hooks alone.
TEST_F(SceneMemoryTest, AFailedRecallSavesNoUndoAndRunsNoHooks)
{
    storeScene(2, "Fine", 100);
    storeScene(3, "Broken", 200);
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    const std::vector<uint8_t> undo = sceneFile(0);
    const int undoKind = status(kUndoKind);
    int hooks = 0;
    scenes().setRecallHook(1, [&](uint32_t) { ++hooks; });
    std::vector<uint8_t> broken = sceneFile(3);
    // Changes one byte of the stored compressed file without a new checksum and writes it straight
    // to entry 3's file, so the recall reads bad data.
    broken[40] ^= 0x01;
    ASSERT_EQ(scenes().writeFile(scenes().directoryEntry(3), broken), kMemOk);
    const std::vector<uint8_t> before = region();

    EXPECT_EQ(scenes().recall(0, 0, 3, kAll), kMemErrBadData);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(sceneFile(0), undo);
    EXPECT_EQ(status(kUndoKind), undoKind);
    EXPECT_EQ(status(kLast), 2);
    // Now takes the requested entry even though the recall fails, while Last keeps 2.
    EXPECT_EQ(status(kNow), 3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), memory.sceneRegionStart()));
}

// A scene memory whose secondary copies fail on demand.
class FailingCopies : public CSceneMemory {
public:
    using CSceneMemory::CSceneMemory;
    int copySceneFile(int from, int to) override
    {
        // Copies into files above kSecondaryOffset fail while failCopies is set; other copies go
        // through the base class.
        if (failCopies && to > kSecondaryOffset) {
            return kMemFileErrNoSpace;
        }
        return CSceneMemory::copySceneFile(from, to);
    }
    bool failCopies = false;
};

TEST_F(SceneMemoryTest, AFailedSecondaryCopyKeepsTheOldSceneEverywhere)
{
    // A second scene memory over the same memory and region, whose stores can be made to fail.
    FailingCopies failing(memory);
    failing.setCurrentImage(memory.sceneRegionStart());
    failing.initialize();
    ASSERT_TRUE(failing.isInitialised());
    // initialize has already formatted the files; formatting again empties them and reports
    // kMemFileErrFormatted.
    ASSERT_EQ(failing.formatFiles(true), kMemFileErrFormatted) << "formatted by initialize, emptied now";
    // Preference 21 and the automix value are written directly, switching this instance's
    // secondary copies on.
    element(kSetupPreference).writeValue(21, 0, 1, false);
    element(kAutomixInfo).writeValue(0, 0, 1, false);

    setFader(5, 300);
    failing.setCurrentTitle(0, 0, "Old", kAll);
    ASSERT_EQ(failing.store(0, 0, 2, kAll), kMemOk);
    failing.failCopies = true;
    setFader(5, 333);
    failing.setCurrentTitle(0, 0, "New", kAll);
    // The failed copy makes the store fail with the copy's own error.
    EXPECT_EQ(failing.store(0, 0, 2, kAll), kMemFileErrNoSpace);

    CLibraryBase::Title text{};
    failing.title(0, text);
    // Both the undo scene and entry 2 keep the old scene.
    EXPECT_EQ(std::string(text.data()), "Old             ") << "the undo scene holds the old scene";
    failing.title(2, text);
    EXPECT_EQ(std::string(text.data()), "Old             ") << "and so does the entry";
    EXPECT_EQ(status(kUndoKind), 0);
    EXPECT_EQ(status(kUndoNum), 2);
    failing.failCopies = false;
    // With copies working again, recalling entry 2 brings back fader 300.
    ASSERT_EQ(failing.recall(0, 0, 2, kAll & ~MarkMasks::kLockDropped), kMemOk);
    EXPECT_EQ(fader(5), 300);

    // A first store into an empty entry whose copy fails leaves the entry empty.
    failing.failCopies = true;
    // A first store into empty entry 4 whose copy fails must not leave a primary file behind.
    EXPECT_NE(failing.store(0, 0, 4, kAll), kMemOk);
    EXPECT_FALSE(failing.hasData(4));
}

TEST_F(SceneMemoryTest, ClearingSecondaryCopiesReachesTheLastEntry)
{
    enableSecondaryCopies();
    storeScene(2, "Two", 2);
    storeScene(100, "Hundred", 100);
    ASSERT_GT(fileSize(200), 0);
    // Turning preference 21 off empties every copy, down to file 200 of entry 100, while the
    // primary files stay.
    ASSERT_EQ(element(kSetupPreference).setValue(21, 0, 0, kAll), kMemOk);
    EXPECT_EQ(fileSize(102), 0);
    EXPECT_EQ(fileSize(200), 0);
    EXPECT_GT(fileSize(100), 0);
}

TEST_F(SceneMemoryTest, AnEmptySecondaryCopyIsNeverUnpacked)
{
    enableSecondaryCopies();
    storeScene(2, "Kept", 444);
    storeScene(3, "Other", 555);
    // eraseEntry on 102 empties entry 2's copy only.
    ASSERT_EQ(scenes().eraseEntry(102), kMemOk);
    ASSERT_EQ(fileSize(102), 0);
    ASSERT_EQ(scenes().recall(0, 0, 3, kAll), kMemOk); // the record buffer now holds scene 3
    // With copies on, this recall must see that the copy is empty and read the primary file
    // instead of unpacking what the record buffer held.
    ASSERT_EQ(scenes().recall(0, 0, 2, kAll), kMemOk);
    EXPECT_EQ(fader(5), 444) << "scene 2 itself, not what a buffer held";
    EXPECT_EQ(status(kEditFlag), 0);
}

} // namespace

} // namespace scene_memory_test
