// The algorithms every library operator shares - paste, copy to many, swap and block moves with
// their checks - and their undo and redo as one step, on operators that hold their entries in memory.
#include "memory_lib_operator.h"

#include "windows/library_setup/operators/library_disk_data.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using LibraryTest::MemoryLibOperator;
using EntryList = CLibOperatorBasic::EntryList;

class OperatorAlgorithmsTest : public ::testing::Test {
protected:
    OperatorAlgorithmsTest()
    {
        // Both operators push to the same document, so one undo step can restore a swap that
        // changed both lists.
        left.setUndoHolder(&document);
        right.setUndoHolder(&document);
    }

    LibraryDiskData document;
    MemoryLibOperator left{12};
    MemoryLibOperator right{12};
};

// ---- Block moves ----------------------------------------------------------------------------------------

struct MoveCase {
    // from and count name the block, to is the row it goes in front of, after is the expected
    // contents of rows 0..9, and movedRow is the first row that libraryMoved reports.
    const char* name;
    int from;
    int to;
    int count;
    const char* after;
    int movedRow;
};

class BlockMoveTest : public OperatorAlgorithmsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BlockMoveTest, MovesTheBlockNotifiesTheSpanAndUndoesAndRedoesAsOneStep)
{
    const MoveCase& move = GetParam();
    left.fill(0, "abcdefghij");
    QSignalSpy moved(&left, &CLibOperatorBasic::libraryMoved);
    QSignalSpy changed(&left, &CLibOperatorBasic::libraryChanged);

    ASSERT_EQ(left.moveEntries(move.from, move.to, move.count), 0);
    EXPECT_EQ(left.contents(0, 9), move.after);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), move.movedRow);
    EXPECT_EQ(moved[0][1].toInt(), move.count);
    std::vector<int> rows;
    for (const QList<QVariant>& signal : changed) {
        rows.push_back(signal[0].toInt());
    }
    // In both cases rows 3..7 change and row 8 does not. Moving 3..4 before 8 turns d,e,f,g,h into
    // f,g,h,d,e; moving 6..7 before 3 turns them into g,h,d,e,f.
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(left.nesting, 0);
    EXPECT_EQ(document.undoCount(), 1) << "one step for the whole move";

    // Each undo runs the newest record, which pushes its opposite, so the undos alternate between
    // undoing and redoing.
    document.undoLast();
    EXPECT_EQ(left.contents(0, 9), "abcdefghij");
    document.undoLast();
    EXPECT_EQ(left.contents(0, 9), move.after) << "the second undo is the redo";
    document.undoLast();
    EXPECT_EQ(left.contents(0, 9), "abcdefghij");
}

// Moving "de" (rows 3..4) before row 8 leaves "abcfghij" with i at row 6, giving "abcfghdeij" with
// the block at row 6. Moving "gh" (rows 6..7) before row 3 gives "abcghdefij" with the block at
// row 3.
INSTANTIATE_TEST_SUITE_P(Moves, BlockMoveTest,
                         ::testing::Values(MoveCase{"ThreeFourBeforeEight", 3, 8, 2, "abcfghdeij", 6},
                                           MoveCase{"SixSevenBeforeThree", 6, 3, 2, "abcghdefij", 3}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(OperatorAlgorithmsTest, BlockMoveOverAReadOnlyEntryIsRefusedBeforeAnyWrite)
{
    left.fill(0, "abcdefghij");
    left.readOnly = {5};
    // Read-only row 5 lies in the span 3..7, so the move returns -5 before anything is written,
    // logged or recorded for undo.
    EXPECT_EQ(left.moveEntries(3, 8, 2), -5);
    EXPECT_EQ(left.contents(0, 9), "abcdefghij");
    EXPECT_TRUE(left.log.empty());
    EXPECT_FALSE(document.hasUndo());
}

TEST_F(OperatorAlgorithmsTest, BlockMoveThatCannotWriteAnEntryReportsTheFailure)
{
    left.fill(0, "abcdefghij");
    left.protectedEntries = {4};
    // Protected row 4 is in the span, and the refused write returns -11.
    EXPECT_EQ(left.moveEntries(3, 8, 2), -11) << "a refused write is not reported as success";
}

// ---- Paste -----------------------------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    std::vector<int> readOnly;
    std::vector<int> protectedEntries;
    int first;
    int result;
    const char* after;
};

class PasteTest : public OperatorAlgorithmsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, PastesOrRefusesBeforeAnyWrite)
{
    const PasteCase& paste = GetParam();
    // The empty middle entry of the source means a paste clears the matching destination entry.
    left.fill(0, "x-z");
    right.fill(0, "abcdefghijkl");
    right.readOnly.insert(paste.readOnly.begin(), paste.readOnly.end());
    right.protectedEntries.insert(paste.protectedEntries.begin(), paste.protectedEntries.end());
    QSignalSpy moved(&right, &CLibOperatorBasic::libraryMoved);

    EXPECT_EQ(right.pasteEntries(&left, EntryList{0, 1, 2}, paste.first), paste.result);
    EXPECT_EQ(right.contents(0, 11), paste.after);
    if (paste.result == 0) {
        ASSERT_EQ(moved.count(), 1);
        EXPECT_EQ(moved[0][0].toInt(), paste.first);
        EXPECT_EQ(moved[0][1].toInt(), 3);
        EXPECT_EQ(right.log.front(), "begin");
        EXPECT_EQ(right.log.back(), "commit");
    } else {
        EXPECT_EQ(moved.count(), 0);
        EXPECT_TRUE(right.log.empty());
        EXPECT_FALSE(document.hasUndo());
    }
}

// Pasting at 4 fills rows 4..6 with "x", empty, "z". Pasting at 9 uses the last three rows, 9..11.
// Pasting at 10 would need a row 12 on a 12-entry list and returns -1. When a read-only row and a
// protected row are both in range, -5 is returned, and a protected row alone gives -11.
INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTest,
    ::testing::Values(PasteCase{"IntoTheMiddleClearingForTheEmptySource", {}, {}, 4, 0, "abcdx-zhijkl"},
                      PasteCase{"UpToTheLastEntry", {}, {}, 9, 0, "abcdefghix-z"},
                      PasteCase{"PastTheLastEntry", {}, {}, 10, -1, "abcdefghijkl"},
                      PasteCase{"OverAReadOnlyEntry", {6}, {5}, 4, -5, "abcdefghijkl"},
                      PasteCase{"OverAProtectedEntry", {}, {5}, 4, -11, "abcdefghijkl"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

TEST_F(OperatorAlgorithmsTest, UndoOfAPasteRestoresEveryEntryInOneStepAndTheNextUndoRedoesIt)
{
    left.fill(0, "xyz");
    right.fill(0, "abcdefghijkl");
    ASSERT_EQ(right.pasteEntries(&left, EntryList{0, 1, 2}, 2), 0);
    ASSERT_EQ(right.contents(0, 11), "abxyzfghijkl");

    // The log is cleared so that only the undo's writes are checked.
    right.log.clear();
    document.undoLast();
    EXPECT_EQ(right.contents(0, 11), "abcdefghijkl");
    EXPECT_EQ(right.log.front(), "begin") << "the restoring writes run inside one operation";
    EXPECT_EQ(right.log.back(), "commit");
    // After the undo the two-deep stack holds the paste record and the redo record that the undo
    // pushed.
    EXPECT_EQ(document.undoCount(), 2);

    document.undoLast();
    EXPECT_EQ(right.contents(0, 11), "abxyzfghijkl");
    document.undoLast();
    EXPECT_EQ(right.contents(0, 11), "abcdefghijkl");
}

TEST_F(OperatorAlgorithmsTest, ClipToCountKeepsTheEntriesThatFit)
{
    EntryList entries{0, 1, 2, 3};
    // Four entries clipped with 10 on a 12-entry operator leave two, as many as 12 - 10.
    // rowsToEntries then changes nothing, because rows equal entries here.
    right.clipToCount(entries, 10);
    EXPECT_EQ(entries, (EntryList{0, 1}));
    right.rowsToEntries(entries);
    EXPECT_EQ(entries, (EntryList{0, 1}));
}

// ---- Copy to many ----------------------------------------------------------------------------------------

TEST_F(OperatorAlgorithmsTest, CopyToManySkipsTheSourceAndDoesNotTestEmptyDestinations)
{
    left.fill(0, "ab--e");
    left.readOnly = {2};
    left.protectedEntries = {3};
    // Entry 0 is the source and is skipped. Entries 2 (read-only) and 3 (protected) are empty, so
    // they are not refused, and all three destinations receive "a".
    EXPECT_EQ(left.copyEntryToMany(&left, 0, EntryList{0, 2, 3, 4}), 0);
    EXPECT_EQ(left.contents(0, 4), "abaaa");
    EXPECT_EQ(left.log, (std::vector<std::string>{"begin", "write 2", "write 3", "write 4", "commit"}));
}

TEST_F(OperatorAlgorithmsTest, CopyToManyRefusesAReadOnlyOrProtectedEntryThatHasData)
{
    left.fill(0, "abcd");
    left.readOnly = {2};
    // Read-only entry 2 holds "c", giving -5; protected entry 3 holds "d", giving -11. A null
    // source gives -1, and an empty list of destinations succeeds while doing nothing.
    EXPECT_EQ(left.copyEntryToMany(&left, 0, EntryList{1, 2}), -5);
    left.readOnly.clear();
    left.protectedEntries = {3};
    EXPECT_EQ(left.copyEntryToMany(&left, 0, EntryList{1, 3}), -11);
    EXPECT_EQ(left.contents(0, 3), "abcd");
    EXPECT_EQ(left.copyEntryToMany(nullptr, 0, EntryList{1}), -1);
    EXPECT_EQ(left.copyEntryToMany(&left, 0, EntryList{}), 0);
}

TEST_F(OperatorAlgorithmsTest, CopyOfAnEmptySourceClearsTheDestinations)
{
    left.fill(0, "-bc");
    right.fill(0, "xyz");
    // The empty source entry 0 clears destinations 1 and 2 rather than being refused.
    EXPECT_EQ(right.copyEntryToMany(&left, 0, EntryList{1, 2}), 0);
    EXPECT_EQ(right.contents(0, 2), "x--");
}

// ---- Swap ------------------------------------------------------------------------------------------------

TEST_F(OperatorAlgorithmsTest, SwapBetweenListsExchangesAndUndoesBothSidesInOneStep)
{
    left.fill(0, "ab");
    right.fill(0, "xy");
    QSignalSpy moved(&right, &CLibOperatorBasic::libraryMoved);
    // Entry 1 of left ("b") trades places with entry 0 of right ("x"). libraryMoved on right
    // reports row 0 with a count of 1, and left also logs a committed operation.
    ASSERT_EQ(right.swapEntry(&left, 1, 0), 0);
    EXPECT_EQ(left.contents(0, 1), "ax");
    EXPECT_EQ(right.contents(0, 1), "by");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 0);
    EXPECT_EQ(moved[0][1].toInt(), 1);
    EXPECT_EQ(left.log.front(), "begin");
    EXPECT_EQ(left.log.back(), "commit");

    document.undoLast();
    EXPECT_EQ(left.contents(0, 1), "ab");
    EXPECT_EQ(right.contents(0, 1), "xy");
    document.undoLast();
    EXPECT_EQ(left.contents(0, 1), "ax");
    EXPECT_EQ(right.contents(0, 1), "by");
}

TEST_F(OperatorAlgorithmsTest, SwapWithAnEmptyEntryMovesTheDataAndClearsTheOther)
{
    left.fill(0, "a-");
    EXPECT_EQ(left.swapEntry(&left, 0, 1), 0);
    EXPECT_EQ(left.contents(0, 1), "-a");
}

TEST_F(OperatorAlgorithmsTest, SwapInsideOneListChecksProtectionFirst)
{
    left.fill(0, "ab");
    left.protectedEntries = {1};
    // The protected second entry is found before either write, so neither list loses or doubles an
    // entry.
    EXPECT_EQ(left.swapEntry(&left, 0, 1), -11);
    EXPECT_EQ(left.contents(0, 1), "ab") << "no entry lost or duplicated";
    EXPECT_TRUE(left.log.empty());
    EXPECT_FALSE(document.hasUndo());
}

TEST_F(OperatorAlgorithmsTest, SwapRefusesReadOnlyEntriesAndAMissingSource)
{
    left.fill(0, "ab");
    right.fill(0, "xy");
    right.readOnly = {0};
    // Read-only destination row 0 gives -5, a null source gives -1, and a protected source entry
    // (left's entry 1) gives -11.
    EXPECT_EQ(right.swapEntry(&left, 1, 0), -5);
    EXPECT_EQ(right.swapEntry(nullptr, 1, 1), -1);
    left.protectedEntries = {1};
    EXPECT_EQ(right.swapEntry(&left, 1, 1), -11);
    EXPECT_EQ(left.contents(0, 1), "ab");
    EXPECT_EQ(right.contents(0, 1), "xy");
}

// ---- Undo grouping without a holder ------------------------------------------------------------------

TEST(OperatorWithoutUndoHolder, DeletesEveryRecordAndStillCompletesTheOperation)
{
    MemoryLibOperator alone(6);
    alone.fill(0, "abcdef");
    // Moving row 0 before row 3 turns "abcdef" into "bcadef" even though no undo holder takes the
    // records.
    EXPECT_EQ(alone.moveEntries(0, 3, 1), 0);
    EXPECT_EQ(alone.contents(0, 5), "bcadef");
}

} // namespace
