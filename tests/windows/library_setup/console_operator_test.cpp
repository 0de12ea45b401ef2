// The console operators against the console emulator: single changes leave as library operations,
// swaps and moves inside the scene list send the directory once, multi-entry operations synchronise
// exactly the touched entries while online; refusals leave no entry lost, no undo record and nothing
// sent; nothing leaves and no question is asked while the memory API's lock is held.
#include "console_operator_fixture.h"

#include "windows/library_setup/operators/lib_operator_file_gen.h"
#include "windows/library_setup/operators/lib_operator_file_scene.h"
#include "windows/library_setup/operators/lib_operator_int_gen.h"
#include "windows/library_setup/operators/lib_operator_int_scene.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace LibraryTest;
using ::testing::ElementsAre;
using EntryList = CLibOperatorBasic::EntryList;

// Library kind number for gates; it picks the operators' kind, the console memory's library slot
// in consoleTitle and the 'G' letter the synchronisation tests expect.
constexpr int kGateKind = 2;
constexpr int kInputGate = 29;
constexpr int kGateAttack = 6;
constexpr int kFirstUserGate = 5;

class GateOperatorTest : public ConsoleOperatorFixture {
protected:
    // Builds the console-side and file-side gate operators for the same kind, so entries can be
    // pasted, stored and recalled across the two.
    GateOperatorTest() { makeOperators<CLibOperatorIntGen, CLibOperatorFileGen>(kGateKind, kGateKind); }

    // Stores input channel 0's gate into the entries on both sides (the console stores on its own
    // when it gets the store operation).
    void storeEntries(int first, int last)
    {
        // Counting from the operations already seen makes the wait below need one new operation
        // per stored entry: first 5 and last 7 wait for before + 3.
        const size_t before = operations.size();
        for (int entry = first; entry <= last; ++entry) {
            // Each entry gets a different attack value (entry 5 gets 15, entry 6 gets 18), so byte
            // comparisons can tell the stored entries apart.
            api->setValue(kInputGate, kGateAttack, 0, entry * 3, api->localMarks(), 0);
            ASSERT_EQ(consoleOperator->store(CLibOperatorBasic::makeTarget(0, 0), entry), 0);
        }
        // The store operations reach the console asynchronously, so later tests would see them
        // arrive late without this wait.
        ASSERT_TRUE(waitForOperations(before + size_t(last - first + 1)));
        // Clearing undo records and recorded callouts makes the seeded entries the starting state,
        // so tests count only what they do themselves.
        document.clearUndo();
        api->callouts.clear();
    }
    std::vector<uint8_t> entryBytes(int entry)
    {
        // An empty entry and a failed read both give an empty vector, so comparisons treat "no
        // data" and "unreadable" alike.
        std::vector<uint8_t> bytes(size_t(consoleOperator->entrySize(entry)));
        if (!consoleOperator->hasData(entry) || consoleOperator->readEntry(entry, bytes.data(), int(bytes.size())) != 0) {
            return {};
        }
        return bytes;
    }
    // Inclusive range: first 5 and last 10 give six vectors, index 0 holding entry 5.
    std::vector<std::vector<uint8_t>> entriesBytes(int first, int last)
    {
        std::vector<std::vector<uint8_t>> all;
        for (int entry = first; entry <= last; ++entry) {
            all.push_back(entryBytes(entry));
        }
        return all;
    }
    // Reads the title straight from the emulated console's library memory, not through the
    // operator, to prove the change arrived there.
    QString consoleTitle(int entry)
    {
        CLibraryBase::Title title{};
        cable.console.memory().libraries()[kGateKind]->title(entry, title);
        // All 16 characters are kept, trailing padding included, which is why the expected titles
        // are padded with spaces.
        return QString::fromLatin1(title.data(), 16);
    }
};

TEST_F(GateOperatorTest, TitleChangeIsSentAsItsLibraryOperation)
{
    storeEntries(kFirstUserGate, kFirstUserGate);
    QSignalSpy changed(consoleOperator.get(), &CLibOperatorBasic::libraryChanged);

    ASSERT_EQ(consoleOperator->setTitle(kFirstUserGate, QStringLiteral("Kick Gate")), 0);
    // The operator pads titles to 16 characters with spaces.
    EXPECT_EQ(consoleOperator->title(kFirstUserGate), QStringLiteral("Kick Gate       "));
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the row, which is the entry minus one: entry 5 gives row 4.
    EXPECT_EQ(changed[0][0].toInt(), kFirstUserGate - 1);
    // Two operations: the store from storeEntries and the title change.
    ASSERT_TRUE(waitForOperations(2));
    EXPECT_EQ(operations.back().code, CLibOperatorIntGen::kCodeTitle);
    EXPECT_EQ(operations.back().library, kGateKind);
    EXPECT_EQ(operations.back().entry, kFirstUserGate);
    EXPECT_EQ(operations.back().result, 0);
    EXPECT_EQ(consoleTitle(kFirstUserGate), QStringLiteral("Kick Gate       "));
    // A single-entry change goes out as a library operation and starts no synchronisation.
    EXPECT_EQ(api->count("synchronize"), 0);
}

TEST_F(GateOperatorTest, ThreeTitleChangesUndoToTheSecondAndRedoToTheThird)
{
    storeEntries(kFirstUserGate, kFirstUserGate);
    // Each title change leaves its own undo record.
    for (const char* text : {"One", "Two", "Three"}) {
        ASSERT_EQ(consoleOperator->setTitle(kFirstUserGate, QString::fromLatin1(text)), 0);
    }
    // The first undo takes back "Three" and leaves "Two".
    document.undoLast();
    EXPECT_EQ(consoleOperator->title(kFirstUserGate).trimmed(), QStringLiteral("Two"));
    // The second undoLast redoes the change just undone instead of undoing "Two", so the title is
    // "Three" again.
    document.undoLast();
    EXPECT_EQ(consoleOperator->title(kFirstUserGate).trimmed(), QStringLiteral("Three"));
    // Six operations: one store, three titles and two undo steps, each of which is sent to the
    // console.
    ASSERT_TRUE(waitForOperations(6));
    EXPECT_EQ(consoleTitle(kFirstUserGate).trimmed(), QStringLiteral("Three")) << "each undo reached the console";
}

TEST_F(GateOperatorTest, UndoOfAStoreIntoAnEmptyEntryClearsItAgainEvenWhenProtected)
{
    // Entry 6 is empty at the start, so the store's undo must clear it rather than restore old
    // bytes.
    const int entry = kFirstUserGate + 1;
    ASSERT_FALSE(consoleOperator->hasData(entry));
    ASSERT_EQ(consoleOperator->store(CLibOperatorBasic::makeTarget(0, 2), entry), 0);
    ASSERT_EQ(document.undoCount(), 1);
    // Protected since, by the console's own hand: the undo still clears it.
    api->lock();
    // Protection is set in the console memory directly, not through the operator, so it leaves no
    // undo record.
    api->mixerMemory()->libraries()[kGateKind]->setProtected(entry, true, 0);
    api->unlock();
    ASSERT_TRUE(consoleOperator->isProtected(entry));

    // Undoing the store clears the entry even though it is now protected.
    document.undoLast();
    EXPECT_FALSE(consoleOperator->hasData(entry));
    document.undoLast();
    EXPECT_TRUE(consoleOperator->hasData(entry)) << "the second undo stores it again";
}

TEST_F(GateOperatorTest, UndoOfARecallRecallsTheUndoBufferIntoTheSameChannel)
{
    // Channel 0's value 40 is stored into entry 5; channel 7 then gets 11, so the recall and its
    // undo give two different values to check.
    api->setValue(kInputGate, kGateAttack, 0, 40, api->localMarks(), 0);
    ASSERT_EQ(consoleOperator->store(CLibOperatorBasic::makeTarget(0, 0), kFirstUserGate), 0);
    api->setValue(kInputGate, kGateAttack, 7, 11, api->localMarks(), 0);
    // Discards the store's record so the first undo below targets the recall.
    document.clearUndo();

    ASSERT_EQ(consoleOperator->recall(CLibOperatorBasic::makeTarget(0, 7), kFirstUserGate, api->localMarks()), 0);
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 7), 40);
    // The undo buffer holds channel 7's value from before the recall.
    document.undoLast();
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 7), 11);
    // The second undoLast redoes the recall.
    document.undoLast();
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 7), 40);
}

TEST_F(GateOperatorTest, PasteOfThreeEntriesWhileOnlineSynchronisesExactlyThoseEntries)
{
    // Online first, so the paste must synchronise its entries.
    goOnline();
    int length = 0;
    // Buffer sized by recordSize; packCurrent reports the bytes actually used in length.
    std::vector<uint8_t> image(size_t(consoleOperator->recordSize()));
    for (int item = 0; item < 3; ++item) {
        // Values 10, 11 and 12 make the three file items differ.
        api->setValue(kInputGate, kGateAttack, 0, 10 + item, api->localMarks(), 0);
        ASSERT_EQ(consoleOperator->packCurrent(CLibOperatorBasic::makeTarget(0, 0), image.data(), int(image.size()), length), 0);
        fileOperator->writeEntry(item, image.data(), length, CLibOperatorBasic::kRespectProtection);
    }
    api->callouts.clear();
    dumps.clear();

    // File items 0, 1 and 2 land in console entries 8, 9 and 10, starting at 8.
    ASSERT_EQ(consoleOperator->pasteEntries(fileOperator.get(), EntryList{0, 1, 2}, 8), 0);
    ASSERT_EQ(api->synchronizations.size(), 1u);
    EXPECT_EQ(api->synchronizations[0].first, 'G');
    EXPECT_THAT(api->synchronizations[0].second, ElementsAre(8, 9, 10));
    EXPECT_EQ(api->count("sendLibraryOperation"), 0) << "no single operation inside a multi-entry one";
    // Dumps come back asynchronously, one per synchronised entry.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return dumps.size() >= 3; }));
    std::vector<int> numbers;
    for (const Dump& dump : dumps) {
        EXPECT_EQ(dump.letter, 'G');
        EXPECT_EQ(dump.result, 0);
        numbers.push_back(dump.number);
    }
    EXPECT_THAT(numbers, ElementsAre(8, 9, 10));
    EXPECT_TRUE(noCalloutUnderLock());

    // Undo restores the three entries in one step and synchronises them again.
    api->synchronizations.clear();
    // Entries 8 to 10 were empty before the paste, so undo empties entry 8 and synchronises the
    // same three entries again in one step.
    document.undoLast();
    EXPECT_FALSE(consoleOperator->hasData(8));
    ASSERT_EQ(api->synchronizations.size(), 1u);
    EXPECT_THAT(api->synchronizations[0].second, ElementsAre(8, 9, 10));
}

TEST_F(GateOperatorTest, PasteWhileOfflineSynchronisesNothing)
{
    storeEntries(kFirstUserGate, kFirstUserGate + 2);
    ASSERT_FALSE(api->isConsoleOnline());
    // Entries 5, 6 and 7 are pasted into 20, 21 and 22 on the same console list.
    ASSERT_EQ(consoleOperator->pasteEntries(consoleOperator.get(), EntryList{5, 6, 7}, 20), 0);
    EXPECT_EQ(entryBytes(20), entryBytes(5));
    EXPECT_EQ(api->count("synchronize"), 0) << "no synchronisation is even started";
}

TEST_F(GateOperatorTest, BlockMoveOverAProtectedEntryIsRefusedWithNothingLost)
{
    // Entries 5 to 10 are filled before entry 7 is protected.
    storeEntries(kFirstUserGate, kFirstUserGate + 5);
    ASSERT_EQ(consoleOperator->setProtected(7, true), 0);
    // Discards the protection's record so hasUndo below sees only what the move leaves.
    document.clearUndo();
    const auto before = entriesBytes(5, 10);

    // The arguments are first entry, entry to stand before and count: the block 5 to 6 would go
    // before 9, so the span 5 to 8 is touched, and the protected entry 7 is inside it.
    EXPECT_EQ(consoleOperator->moveEntries(5, 9, 2), kMemErrProtected);
    EXPECT_EQ(entriesBytes(5, 10), before) << "no entry lost or duplicated";
    EXPECT_FALSE(document.hasUndo());
}

TEST_F(GateOperatorTest, BlockMoveOnTheConsoleSideMovesAndSynchronisesTheSpan)
{
    storeEntries(kFirstUserGate, kFirstUserGate + 5);
    goOnline();
    const auto before = entriesBytes(5, 10);
    // The block 5 to 6 lands at 7 to 8, and the old 7 to 8 shift down to 5 to 6.
    ASSERT_EQ(consoleOperator->moveEntries(5, 9, 2), 0);
    EXPECT_EQ(entryBytes(7), before[0]);
    EXPECT_EQ(entryBytes(8), before[1]);
    EXPECT_EQ(entryBytes(5), before[2]);
    ASSERT_EQ(api->synchronizations.size(), 1u);
    // Only the four touched entries are synchronised; 9 and 10 are outside the span.
    EXPECT_THAT(api->synchronizations[0].second, ElementsAre(5, 6, 7, 8));
    document.undoLast();
    // One undo restores all six entries.
    EXPECT_EQ(entriesBytes(5, 10), before);
}

TEST_F(GateOperatorTest, FailedOperationsLeaveNoUndoRecordAndSendNothing)
{
    storeEntries(kFirstUserGate, kFirstUserGate + 1);
    ASSERT_EQ(consoleOperator->setProtected(kFirstUserGate, true), 0);
    // The title change leaves a record, so the newest-record check below compares against a real
    // pointer.
    ASSERT_EQ(consoleOperator->setTitle(kFirstUserGate + 1, QStringLiteral("Keep")), 0);
    api->callouts.clear();
    const int records = document.undoCount();
    const undoObject* newest = document.newestUndo();

    // With kKeepProtection, clearing a protected entry is refused.
    EXPECT_EQ(consoleOperator->clearEntry(kFirstUserGate, CLibOperatorBasic::kKeepProtection), kMemErrProtected);
    // Entry 60 was never stored, so the recall fails.
    EXPECT_NE(consoleOperator->recall(CLibOperatorBasic::makeTarget(0, 0), 60, api->localMarks()), 0);
    EXPECT_NE(consoleOperator->setTitle(1, QStringLiteral("Preset")), 0) << "presets are read-only";
    EXPECT_EQ(document.undoCount(), records);
    EXPECT_EQ(document.newestUndo(), newest);
    EXPECT_EQ(api->count("sendLibraryOperation"), 0);
    // The refused clear left the protected entry's data in place.
    EXPECT_TRUE(consoleOperator->hasData(kFirstUserGate));
}

TEST_F(GateOperatorTest, ClearOfAnEmptyEntryDoesNothing)
{
    // Entry 40 is empty, so the clear succeeds without a record or an operation, even with
    // kUnprotectFirst.
    EXPECT_EQ(consoleOperator->clearEntry(40, CLibOperatorBasic::kUnprotectFirst), 0);
    EXPECT_FALSE(document.hasUndo());
    EXPECT_EQ(api->count("sendLibraryOperation"), 0);
}

TEST_F(GateOperatorTest, SwapInsideTheConsoleListChecksProtectionFirst)
{
    storeEntries(kFirstUserGate, kFirstUserGate + 1);
    ASSERT_EQ(consoleOperator->setProtected(kFirstUserGate + 1, true), 0);
    document.clearUndo();
    const auto before = entriesBytes(5, 6);
    // Entry 6 is protected, so the swap is refused before either entry changes.
    EXPECT_EQ(consoleOperator->swapEntry(consoleOperator.get(), 5, 6), kMemErrProtected);
    EXPECT_EQ(entriesBytes(5, 6), before);
    EXPECT_FALSE(document.hasUndo());
}

TEST_F(GateOperatorTest, CurrentTargetFollowsTheSelectedChannel)
{
    // Each selected channel number is paired with the target currentTarget must report; for
    // example, channel 97 gives makeTarget(1, 1).
    const std::vector<std::pair<int, uint32_t>> cases = {
        {5, CLibOperatorBasic::makeTarget(0, 5)},    {97, CLibOperatorBasic::makeTarget(1, 1)},
        {110, CLibOperatorBasic::makeTarget(2, 6)},  {117, CLibOperatorBasic::makeTarget(3, 1)},
        {125, CLibOperatorBasic::makeTarget(4, 1)},
    };
    for (const auto& [channel, target] : cases) {
        // Writes the channel number as the selected channel before each check.
        api->setValue(264, 24, 0, channel, api->localMarks(), 0);
        EXPECT_EQ(consoleOperator->currentTarget(), target) << channel;
    }
}

// ---- Partner recall and store --------------------------------------------------------------------------

TEST_F(GateOperatorTest, FileEntryStoredFromTheConsoleAndRecalledIntoAnotherChannel)
{
    // Online, so the later recall must synchronise the channel.
    goOnline();
    api->setValue(kInputGate, kGateAttack, 3, 55, api->localMarks(), 0);
    // Stores channel 3's gate into file item 4.
    ASSERT_EQ(fileOperator->store(CLibOperatorBasic::makeTarget(0, 3), 4), 0);
    ASSERT_TRUE(fileOperator->hasData(4));
    std::vector<uint8_t> packed(size_t(consoleOperator->recordSize()));
    int length = 0;
    // Packing the same channel on the console side gives the bytes the file document must hold;
    // length trims the buffer to them.
    ASSERT_EQ(consoleOperator->packCurrent(CLibOperatorBasic::makeTarget(0, 3), packed.data(), int(packed.size()), length), 0);
    packed.resize(size_t(length));
    EXPECT_EQ(std::vector<uint8_t>(document.entryData(4), document.entryData(4) + document.entrySize(4)), packed);

    api->callouts.clear();
    ASSERT_EQ(fileOperator->recall(CLibOperatorBasic::makeTarget(0, 9), 4, api->localMarks()), 0);
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 9), 55);
    // Exactly one entry synchronisation, for the recalled channel 9.
    EXPECT_EQ(api->count("synchronizeLibraryEntry"), 1) << "the recalled channel is sent while online";
    EXPECT_TRUE(noCalloutUnderLock());
    // File item 5 is empty, so the recall reports kMemErrNoData.
    EXPECT_EQ(fileOperator->recall(CLibOperatorBasic::makeTarget(0, 9), 5, api->localMarks()), kMemErrNoData);
}

TEST(EffectOperatorTest, RecallIntoAnEffectUnitOpensItsEditorWithoutTheLock)
{
    // No fixture: a bare memory API and list owner are enough to see which editors are opened.
    LibraryMemAPI api;
    FakeListOwner owner;
    owner.api = &api;
    CLibOperatorIntGen effects(&owner, CLibOperatorBasic::kEffectKind);
    effects.setMemoryAPI(&api);
    // Entry 1 of the effect kind is a preset, so it has data without any store.
    ASSERT_TRUE(effects.hasData(1)) << "the first preset";
    ASSERT_EQ(effects.recall(CLibOperatorBasic::makeTarget(0, 3), 1, api.localMarks()), 0);
    // The owner records the channel whose effect editor was opened: channel 3, the recall target.
    EXPECT_THAT(owner.openedEffectEditors, ElementsAre(3));
    EXPECT_FALSE(owner.lockHeldWhileOpening);

    // The same owner is shared, so its editor list is checked after a gate recall too.
    CLibOperatorIntGen gates(&owner, kGateKind);
    gates.setMemoryAPI(&api);
    ASSERT_EQ(gates.recall(CLibOperatorBasic::makeTarget(0, 3), 1, api.localMarks()), 0);
    EXPECT_EQ(owner.openedEffectEditors.size(), 1u) << "other kinds open nothing";
}

// ---- Scenes ----------------------------------------------------------------------------------------------

class SceneOperatorTest : public ConsoleOperatorFixture {
protected:
    // Scene operators take only kind 0.
    SceneOperatorTest() { makeOperators<CLibOperatorIntScene, CLibOperatorFileScene>(0); }

    void storeScenes(int first, int last)
    {
        for (int entry = first; entry <= last; ++entry) {
            // Each scene gets a different value, entry * 10, so the stored scenes differ.
            api->setValue(27, 0, 0, entry * 10, api->localMarks(), 0);
            ASSERT_EQ(consoleOperator->store(0, entry), 0);
        }
        // Unlike storeEntries, the wait counts from zero operations.
        ASSERT_TRUE(waitForOperations(size_t(last - first + 1)));
        document.clearUndo();
        api->callouts.clear();
    }
    std::vector<uint8_t> editorDirectory()
    {
        // The editor's directory, sized by indexTableSize, for comparison with the console's scene
        // directory.
        std::vector<uint8_t> table(size_t(consoleOperator->indexTableSize()));
        consoleOperator->indexTable(table.data());
        return table;
    }
};

TEST_F(SceneOperatorTest, SwapInsideTheListSendsTheDirectoryOnceAndRepaintsBothRows)
{
    storeScenes(2, 3);
    const QString second = consoleOperator->title(2);
    QSignalSpy changed(consoleOperator.get(), &CLibOperatorBasic::libraryChanged);

    // Swapping scenes 2 and 3 sends the whole directory as one library block instead of
    // synchronising entries.
    ASSERT_EQ(consoleOperator->swapEntry(consoleOperator.get(), 2, 3), 0);
    EXPECT_EQ(consoleOperator->title(3), second);
    EXPECT_EQ(api->count("sendLibraryBlock"), 1);
    EXPECT_EQ(api->count("synchronize"), 0);
    std::vector<int> rows;
    for (const QList<QVariant>& signal : changed) {
        rows.push_back(signal[0].toInt());
    }
    // Rows are entries minus one: scenes 2 and 3 give rows 1 and 2.
    EXPECT_THAT(rows, ElementsAre(1, 2));
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !blocks.empty(); }));
    EXPECT_THAT(blocks, ElementsAre(0));
    const std::vector<uint8_t> directory = editorDirectory();
    // The console's directory must equal the editor's, byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(cable.console.sceneDirectory().begin(), cable.console.sceneDirectory().end()),
              directory);

    document.undoLast();
    EXPECT_EQ(consoleOperator->title(2), second);
    // The undo swaps back and sends the directory a second time.
    EXPECT_EQ(api->count("sendLibraryBlock"), 2);
}

TEST_F(SceneOperatorTest, MovingFourScenesSendsTheDirectoryOnce)
{
    storeScenes(2, 7);
    const QString fourth = consoleOperator->title(5);
    // The block 2 to 5 goes before entry 9, so scenes 6 to 8 shift down to 2 to 4 and the block
    // lands at 5 to 8; the old 5 ends at 8.
    ASSERT_EQ(consoleOperator->moveEntries(2, 9, 4), 0);
    EXPECT_EQ(api->count("sendLibraryBlock"), 1);
    EXPECT_EQ(consoleOperator->title(8), fourth) << "the block's last scene stands before entry 9";
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !blocks.empty(); }));
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(noCalloutUnderLock());
}

TEST_F(SceneOperatorTest, PatchLinkIsSentAndUndone)
{
    storeScenes(2, 2);
    ASSERT_EQ(consoleOperator->setInputPatchLink(2, 7), 0);
    EXPECT_EQ(consoleOperator->inputPatchLink(2), 7);
    // Two operations: the store and the patch link.
    ASSERT_TRUE(waitForOperations(2));
    EXPECT_EQ(operations.back().code, CLibOperatorIntGen::kCodePatchLink);
    document.undoLast();
    // Undo returns the link to the scene's earlier value of 0.
    EXPECT_EQ(consoleOperator->inputPatchLink(2), 0);
}

TEST_F(SceneOperatorTest, FileSceneStoredThenLinkedKeepsAValidChecksum)
{
    ASSERT_EQ(fileOperator->store(0, 0), 0);
    ASSERT_TRUE(fileOperator->hasData(0));
    // Setting the link changes the file record's bytes; the checksum check below shows the record
    // stays valid.
    ASSERT_EQ(fileOperator->setInputPatchLink(0, 12), 0);
    EXPECT_EQ(fileOperator->inputPatchLink(0), 12);
    const std::span<const uint8_t> bytes(document.entryData(0), size_t(document.entrySize(0)));
    EXPECT_TRUE(CLibraryBase::isRecordValid(bytes));
    // A title change must also keep the record's checksum valid.
    ASSERT_EQ(fileOperator->setTitle(0, QStringLiteral("Act One")), 0);
    EXPECT_EQ(fileOperator->title(0).trimmed(), QStringLiteral("Act One"));
    EXPECT_TRUE(CLibraryBase::isRecordValid(std::span<const uint8_t>(document.entryData(0), size_t(document.entrySize(0)))));
    // And it recalls into the console.
    EXPECT_EQ(fileOperator->recall(0, 0, api->localMarks()), 0);
}

} // namespace
