// The channel copy buffer and the global paste buffer.
#include "memory/base/mem_result.h"
#include "memory/copy/ch_copy.h"
#include "memory/copy/global_copy.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/ch_library.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Element numbers passed to element() and put(), followed by parameter indices: kKeySelectSelCh is
// a parameter of kBackupKeySelect, and kMemSceneNow and kMemSceneLast are parameters of
// kBackupMemoryScene.
constexpr int kScenePanLink = 17;
constexpr int kInputChannelPan = 26;
constexpr int kInputFader = 27;
constexpr int kInputEQ = 31;
constexpr int kInputAUXPan = 35;
constexpr int kBusChannelOn = 40;
constexpr int kAUXPair = 51;
constexpr int kBusFader = 42;
constexpr int kBusEQ = 45;
constexpr int kSetupPreference = 128;
constexpr int kBackupKeySelect = 264;
constexpr int kBackupMemoryScene = 265;
constexpr int kKeySelectSelCh = 24;
constexpr int kMemSceneNow = 0;
constexpr int kMemSceneLast = 1;
constexpr uint32_t kAll = MarkMasks::kAll;

class ChCopyTest : public ::testing::Test {
protected:
    // Every test starts from a freshly initialised memory reset to factory values, so values
    // written by one test never reach another.
    ChCopyTest()
    {
        memory->initialize();
        memory->factoryReset();
    }

    CChCopy& copy() { return *memory->channelCopy(); }
    CGlobalCopy& globalPaste() { return *memory->globalPaste(); }
    // The scene library is taken as library 0 of the memory and cast to its scene type.
    CSceneMemory& scenes() { return *dynamic_cast<CSceneMemory*>(memory->libraries()[0]); }
    CElement& element(int number) { return *memory->element(number); }
    int value(int number, int channel, int param) { return element(number).value(channel, param); }
    void put(int number, int channel, int param, int v)
    {
        // The write happens with the memory's rules switched off, so the value lands as given. The
        // earlier setting is restored rather than forced on, so put also works inside a test that
        // had switched rules off.
        const bool rules = memory->rulesEnabled();
        memory->setRulesEnabled(false);
        element(number).setValue(channel, param, v, 0);
        memory->setRulesEnabled(rules);
    }
    // The selective mode with only the given groups (kSetupPreference channels 38-44) on.
    void selective(std::initializer_list<int> items)
    {
        // Channel 37 is cleared as well as the groups 38-44. With 37 alone on, as in the last
        // paste of SelectiveCopyPastesOnlyTheSwitchedOnGroups, every group is pasted.
        for (int item = 37; item <= 44; ++item) {
            put(kSetupPreference, item, 0, 0);
        }
        for (const int item : items) {
            put(kSetupPreference, item, 0, 1);
        }
    }
    // The stored record of a scene entry, decoded.
    std::vector<uint8_t> storedScene(int entry)
    {
        // The record is sized by the library itself. The conversion flag is ignored. A failed load
        // still returns the buffer, but the EXPECT has already failed the test.
        std::vector<uint8_t> record(scenes().recordSize());
        bool converted = false;
        EXPECT_EQ(scenes().loadSceneRecord(entry, record, converted), kMemOk);
        return record;
    }
    int storedValue(int entry, int number, int param, int channel)
    {
        // If entryValue fails, out stays 0 and the EXPECT has already failed the test, so the 0 is
        // never relied on.
        int out = 0;
        EXPECT_EQ(scenes().entryValue(entry, number, param, channel, out), kMemOk);
        return out;
    }

    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>();
};

TEST_F(ChCopyTest, MixerChannelNumbersSplitIntoKindAndChannel)
{
    struct Case {
        int number;
        int result;
        int kind;
        int channel;
    };
    // The number ranges split as 0-95 kind 0, 96-103 kind 1, 104-115 kind 2, 116-123 kind 3 and
    // 124-125 kind 4. For example, 115 gives kind 2 and channel 115 - 104 = 11. Out-of-range
    // numbers, negative ones included, still have both outputs set to 0.
    const Case cases[] = {
        {0, kMemOk, 0, 0},    {95, kMemOk, 0, 95},  {96, kMemOk, 1, 0},   {103, kMemOk, 1, 7},
        {104, kMemOk, 2, 0},  {115, kMemOk, 2, 11}, {116, kMemOk, 3, 0},  {123, kMemOk, 3, 7},
        {124, kMemOk, 4, 0},  {125, kMemOk, 4, 1},  {126, kMemErrRange, 0, 0}, {-1, kMemErrRange, 0, 0},
        {-100, kMemErrRange, 0, 0},
    };
    for (const Case& c : cases) {
        // 9 is not a valid output in any case, so each check shows the outputs were written, even
        // on a range error.
        int kind = 9;
        int channel = 9;
        EXPECT_EQ(copy().splitChannel(c.number, kind, channel), c.result) << c.number;
        EXPECT_EQ(kind, c.kind) << c.number;
        EXPECT_EQ(channel, c.channel) << c.number;
    }
    // copy applies the same number check as splitChannel.
    EXPECT_EQ(copy().copy(126, false), kMemErrRange);
    EXPECT_EQ(copy().copy(-1, false), kMemErrRange);
}

TEST_F(ChCopyTest, BuffersAreBuiltAtInitialisation)
{
    // The copy buffer holds one channel-library record of 200 bytes. The global paste buffer holds
    // one scene record of 14208 bytes.
    EXPECT_EQ(copy().buffer().size(), 200u) << "one channel-library record";
    EXPECT_EQ(globalPaste().buffer().size(), 14208u) << "one scene record";
    EXPECT_FALSE(copy().hasData());
    int kind = 7;
    // bufferKind returns true while nothing is held and then gives kind 0. After a copy it returns
    // false and gives the copied kind, as PasteErrorsComeInOrder shows.
    EXPECT_TRUE(copy().bufferKind(kind));
    EXPECT_EQ(kind, 0);
}

TEST_F(ChCopyTest, PasteErrorsComeInOrder)
{
    // 96 + 6 is bus 6. The checks run in a fixed order: nothing copied, then the number range
    // (126), then a kind mismatch (104 + 3 is kind 2, channel 3, against a kind-1 copy).
    EXPECT_EQ(copy().paste(96 + 6, false, kAll), kMemErrNotReady) << "nothing copied yet";
    put(kBusFader, 3, 0, 600);
    ASSERT_EQ(copy().copy(96 + 3, false), kMemOk);
    int kind = 0;
    EXPECT_FALSE(copy().bufferKind(kind));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(copy().paste(126, false, kAll), kMemErrRange) << "the number before the kind";
    // The value of element 56, channel 3 is taken before the refused paste and compared after it.
    const int auxFader = value(56, 3, 0);
    EXPECT_EQ(copy().paste(104 + 3, false, kAll), kMemErrKind) << "bus 3 into AUX 3";
    EXPECT_EQ(value(56, 3, 0), auxFader) << "a refused paste writes nothing";
}

TEST_F(ChCopyTest, PasteIntoTheSameKindCallsBothCallbacks)
{
    std::vector<std::vector<int>> calls;
    // Only slots 1 and 2 take a callback. Slot 3 is refused, and so is a null callback in slot 0.
    // Each call records the slot, kind, channel and flag, so the expected list fixes both the
    // order and the arguments.
    EXPECT_TRUE(copy().setPasteCallback(1, [&](int kind, int channel, int flag) { calls.push_back({1, kind, channel, flag}); }));
    EXPECT_TRUE(copy().setPasteCallback(2, [&](int kind, int channel, int flag) { calls.push_back({2, kind, channel, flag}); }));
    EXPECT_FALSE(copy().setPasteCallback(3, [&](int, int, int) { calls.push_back({3}); }));
    EXPECT_FALSE(copy().setPasteCallback(0, nullptr));

    put(kBusFader, 3, 0, 600);
    put(kBusEQ, 3, 3, 77);
    ASSERT_EQ(copy().copy(96 + 3, false), kMemOk);
    // The source changes after the copy, so reading 600 on bus 6 shows the paste uses the buffered
    // values, not the live ones.
    put(kBusFader, 3, 0, 100);
    ASSERT_EQ(copy().paste(96 + 6, false, kAll), kMemOk);
    EXPECT_EQ(value(kBusFader, 6, 0), 600);
    EXPECT_EQ(value(kBusEQ, 6, 3), 77);
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{1, 1, 6, 0}, {2, 1, 6, 0}}));

    // The copy is not consumed, and it goes into its own channel too.
    ASSERT_EQ(copy().paste(96 + 3, false, kAll), kMemOk);
    EXPECT_EQ(value(kBusFader, 3, 0), 600);
    EXPECT_TRUE(copy().hasData());
}

TEST_F(ChCopyTest, FailedPackEmptiesTheBuffer)
{
    // Input 5 fills the buffer first. The failing copyFromMemory with kind 7, beyond kinds 0-4,
    // then empties it, so the earlier copy is lost as well.
    ASSERT_EQ(copy().copy(5, false), kMemOk);
    EXPECT_NE(copy().copyFromMemory(7, 0), kMemOk) << "no such kind";
    EXPECT_FALSE(copy().hasData());
    EXPECT_EQ(copy().paste(6, false, kAll), kMemErrNotReady);
}

TEST_F(ChCopyTest, SelectiveCopyPastesOnlyTheSwitchedOnGroups)
{
    // The three values sit in different groups: fader, EQ and channel pan. Channels 9, 10 and 11
    // are still at factory values, so any group left out reads its default.
    put(kInputFader, 2, 0, 500);
    put(kInputEQ, 2, 3, 40);
    put(kInputChannelPan, 2, 0, 10);
    ASSERT_EQ(copy().copy(2, false), kMemOk);

    selective({38});
    ASSERT_EQ(copy().paste(9, false, kAll), kMemOk);
    EXPECT_EQ(value(kInputFader, 9, 0), 500);
    EXPECT_EQ(value(kInputEQ, 9, 3), element(kInputEQ).defaultValue(3)) << "EQ is not switched on";
    EXPECT_EQ(value(kInputChannelPan, 9, 0), element(kInputChannelPan).defaultValue(0));

    selective({44});
    ASSERT_EQ(copy().paste(10, false, kAll), kMemOk);
    EXPECT_EQ(value(kInputEQ, 10, 3), 40);
    EXPECT_EQ(value(kInputFader, 10, 0), element(kInputFader).defaultValue(0));

    selective({37});
    ASSERT_EQ(copy().paste(11, false, kAll), kMemOk);
    EXPECT_EQ(value(kInputEQ, 11, 3), 40) << "the factory setting pastes everything";
    EXPECT_EQ(value(kInputFader, 11, 0), 500);
}

TEST_F(ChCopyTest, PanLinkedAuxPansAreNotPastedWithThePan)
{
    // Only a stereo AUX pair has pans: AUX 1-2 and 3-4 are paired.
    for (const int aux : {0, 1, 2, 3}) {
        put(kAUXPair, aux, 0, 1);
    }
    put(kInputAUXPan, 2, 0, 20);
    put(kInputAUXPan, 2, 1, 21);
    ASSERT_EQ(copy().copy(2, false), kMemOk);
    // The scene pan link is set and groups 40 and 42 are on. Parameter 0 of the AUX pan is then
    // left at its default on channel 12, while parameter 1 is pasted.
    put(kScenePanLink, 0, 0, 1);
    selective({40, 42});
    ASSERT_EQ(copy().paste(12, false, kAll), kMemOk);
    EXPECT_EQ(value(kInputAUXPan, 12, 0), element(kInputAUXPan).defaultValue(0)) << "kAUX0102Pan is pan-linked";
    EXPECT_EQ(value(kInputAUXPan, 12, 1), 21) << "kAUX0304Pan";
}

TEST_F(ChCopyTest, SelectedChannelFollowsTheConsole)
{
    // Key select names bus 2 as 96 + 2, which selectedChannel reports as 98. The current and last
    // scene entries are set equal, and sceneChangedSinceRecall then reports false.
    put(kBackupKeySelect, 0, kKeySelectSelCh, 96 + 2);
    put(kBusFader, 2, 0, 321);
    put(kBackupMemoryScene, 0, kMemSceneNow, 1);
    put(kBackupMemoryScene, 0, kMemSceneLast, 1);
    EXPECT_EQ(copy().selectedChannel(), 98);
    EXPECT_FALSE(copy().sceneChangedSinceRecall());
    ASSERT_EQ(copy().copySelectedChannel(), kMemOk);
    // Moving the selection to bus 5 after the copy makes the paste land there.
    put(kBackupKeySelect, 0, kKeySelectSelCh, 96 + 5);
    ASSERT_EQ(copy().pasteToSelectedChannel(), kMemOk);
    EXPECT_EQ(value(kBusFader, 5, 0), 321);
}

// ---- Stored scenes ------------------------------------------------------------------------------

TEST_F(ChCopyTest, PasteIntoAStoredScene)
{
    // Scene 1 of the user (entry 2) holds bus 6 at the factory level.
    ASSERT_EQ(scenes().store(0, 0, 2, kAll), kMemOk);
    put(kBusFader, 3, 0, 640);
    put(kBusChannelOn, 3, 0, 0);
    ASSERT_EQ(copy().copy(96 + 3, false), kMemOk);

    // The live bus 6 fader is kept to show that the stored-scene paste leaves live memory alone.
    const int liveBusFader = value(kBusFader, 6, 0);
    // Entry 2 becomes the current scene, so a paste with the stored flag set writes into that
    // entry's record.
    put(kBackupMemoryScene, 0, kMemSceneNow, 2);
    // An owned block is planted in the global paste buffer, and the fader marks are cleared.
    // Afterwards the test can see the block discarded and no marks set by the paste.
    globalPaste().block(4).data = std::make_unique<uint8_t[]>(8);
    globalPaste().block(4).owned = 1;
    element(kBusFader).clearMarks(kAll);

    ASSERT_EQ(copy().paste(96 + 6, true, kAll), kMemOk);
    EXPECT_FALSE(memory->isViewRedirected());
    EXPECT_EQ(storedValue(2, kBusFader, 0, 6), 640);
    EXPECT_EQ(storedValue(2, kBusChannelOn, 0, 6), 0);
    EXPECT_EQ(value(kBusFader, 6, 0), liveBusFader) << "the live memory is untouched";
    EXPECT_FALSE(element(kBusFader).hasMarks(kAll)) << "nothing is marked";
    EXPECT_FALSE(globalPaste().block(4).data) << "a changed stored scene empties the global paste buffer";
}

TEST_F(ChCopyTest, PasteIntoAStoredSceneIsRefusedInOrder)
{
    ASSERT_EQ(copy().copy(96 + 3, false), kMemOk);
    struct Case {
        const char* what;
        int entry;
        int result;
    };
    // Entry 5 is stored and then protected. Entry 7 is never stored and stays empty.
    ASSERT_EQ(scenes().store(0, 0, 5, kAll), kMemOk);
    ASSERT_EQ(scenes().setProtected(5, true, kAll), kMemOk);
    const Case cases[] = {
        {"the factory scene is read-only", 1, kMemErrReadOnly},
        {"an empty scene", 7, kMemErrNotReady},
        {"a protected scene", 5, kMemErrProtected},
    };
    for (const Case& c : cases) {
        // The empty entry has no record to read, so only entries 1 and 5 are compared before and
        // after their refused paste.
        const std::vector<uint8_t> before = c.entry == 7 ? std::vector<uint8_t>{} : storedScene(c.entry);
        put(kBackupMemoryScene, 0, kMemSceneNow, c.entry);
        EXPECT_EQ(copy().paste(96 + 6, true, kAll), c.result) << c.what;
        EXPECT_FALSE(memory->isViewRedirected()) << c.what;
        if (!before.empty()) {
            EXPECT_EQ(storedScene(c.entry), before) << c.what;
        }
    }
}

TEST_F(ChCopyTest, CopyFromAStoredScene)
{
    // Entry 3 stores 700, then the live fader goes to 100. A copy with the stored flag set reads
    // entry 3's record.
    put(kInputFader, 4, 0, 700);
    ASSERT_EQ(scenes().store(0, 0, 3, kAll), kMemOk);
    put(kInputFader, 4, 0, 100);
    put(kBackupMemoryScene, 0, kMemSceneNow, 3);
    ASSERT_EQ(copy().copy(4, true), kMemOk);
    EXPECT_FALSE(memory->isViewRedirected());
    ASSERT_EQ(copy().paste(8, false, kAll), kMemOk);
    EXPECT_EQ(value(kInputFader, 8, 0), 700) << "the stored scene's value, not the live one";

    // Entry 9 is empty, so a copy from it is refused and the view is still restored.
    put(kBackupMemoryScene, 0, kMemSceneNow, 9);
    EXPECT_EQ(copy().copy(4, true), kMemErrNotReady) << "an empty scene";
    EXPECT_FALSE(memory->isViewRedirected());
}

// ---- Global paste buffer ------------------------------------------------------------------------

TEST_F(ChCopyTest, GlobalPasteBuffer)
{
    // Before any copy, the global paste buffer reports empty with kind 0, the two scene-changed
    // queries disagree, and a paste has nothing to give.
    int kind = 5;
    EXPECT_TRUE(globalPaste().bufferKind(kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(globalPaste().sceneChangedSinceRecall());
    EXPECT_TRUE(globalPaste().sceneChangedSinceRecall2());
    EXPECT_EQ(globalPaste().pasteToSelectedChannel(), kMemErrNotReady);

    put(kInputFader, 1, 0, 456);
    ASSERT_EQ(globalPaste().copySelectedChannel(), kMemOk);
    EXPECT_TRUE(globalPaste().hasData());
    EXPECT_FALSE(globalPaste().bufferKind(kind));
    const auto image = globalPaste().buffer();
    ASSERT_EQ(image.size(), 14208u);
    // The last two bytes are left out. In the scene record layout they are the checksum word at
    // 14206.
    EXPECT_TRUE(std::equal(image.begin(), image.end() - 2, memory->sceneRegionStart()))
        << "the whole current scene image";

    // discardAll frees only the blocks marked as owned. Block 0 is not owned, so it keeps its
    // data.
    globalPaste().block(0).data = std::make_unique<uint8_t[]>(4);
    globalPaste().block(0).owned = 0;
    globalPaste().block(1).data = std::make_unique<uint8_t[]>(4);
    globalPaste().block(1).owned = 1;
    EXPECT_EQ(globalPaste().discardAll(), kMemOk);
    EXPECT_TRUE(globalPaste().block(0).data) << "a block that is not owned stays";
    EXPECT_FALSE(globalPaste().block(1).data);
}

} // namespace
