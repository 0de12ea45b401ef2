// The library undo stack: two records deep, undo executes the newest record without removing it,
// groups of records form one step, and document edits record their own undo.
#include "windows/library_setup/operators/library_disk_data.h"
#include "windows/library_setup/operators/undo_object.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Toggles a value between two states, recording its opposite when executed, as every library
// record does through its operator.
class ToggleRecord : public undoObject {
public:
    // Holds a reference to the value and the string to restore. Executing it swaps that string in
    // and pushes a record of the value it replaced, so undoing an undo redoes the change.
    ToggleRecord(LibraryDiskData& stack, std::string& value, std::string restore, std::vector<std::string>& deleted)
        : undoObject(QStringLiteral("Toggle"))
        , m_stack(stack)
        , m_value(value)
        , m_restore(std::move(restore))
        , m_deleted(deleted)
    {
    }
    // Logs its restore string when deleted, so tests can tell which record the stack dropped.
    ~ToggleRecord() override { m_deleted.push_back(m_restore); }

    void execute() override
    {
        const std::string current = m_value;
        m_value = m_restore;
        m_stack.pushUndo(new ToggleRecord(m_stack, m_value, current, m_deleted));
    }

private:
    LibraryDiskData& m_stack;
    std::string& m_value;
    std::string m_restore;
    std::vector<std::string>& m_deleted;
};

class OpenCloseRecord : public undoObject {
public:
    OpenCloseRecord()
        : undoObject(QStringLiteral("Int_SetDataPreProcess"))
    {
    }
    // Restores nothing, so a group made only of these is not pushed, as the first half of the
    // group test checks.
    void execute() override {}
    bool restoresData() const override { return false; }
};

class UndoStackTest : public ::testing::Test {
protected:
    void change(const std::string& to)
    {
        // Pushes a record of the current value before changing it, as every library edit records
        // its undo.
        stack.pushUndo(new ToggleRecord(stack, value, value, deleted));
        value = to;
    }

    // The records refer to these: they go after the stack.
    std::string value = "A0";
    std::string second = "x";
    std::vector<std::string> deleted;
    LibraryDiskData stack;
};

TEST_F(UndoStackTest, UndoWithAnEmptyStackDoesNothing)
{
    EXPECT_FALSE(stack.hasUndo());
    stack.undoLast();
    EXPECT_EQ(value, "A0");
}

TEST_F(UndoStackTest, TwoDeepWalkThroughAlternatesUndoAndRedo)
{
    // After change("A") and change("B") the stack holds records restoring "A0" and "A". The first
    // undo executes the "A" record and pushes one restoring "B"; at two deep, the "A0" record is
    // deleted.
    change("A");
    change("B");
    EXPECT_EQ(stack.undoCount(), 2);
    stack.undoLast();
    EXPECT_EQ(value, "A");
    EXPECT_EQ(stack.undoCount(), 2);
    EXPECT_EQ(deleted, std::vector<std::string>{"A0"}) << "the oldest record goes";
    stack.undoLast();
    EXPECT_EQ(value, "B");
    stack.undoLast();
    EXPECT_EQ(value, "A");
}

TEST_F(UndoStackTest, GroupIsOneStepAndAGroupThatRestoresNothingIsNotPushed)
{
    change("A");
    stack.beginUndoMacro();
    stack.pushUndo(new OpenCloseRecord);
    stack.pushUndo(new OpenCloseRecord);
    stack.endUndoMacro();
    EXPECT_EQ(stack.undoCount(), 1) << "the stack is unchanged";

    stack.beginUndoMacro();
    stack.pushUndo(new ToggleRecord(stack, value, value, deleted));
    value = "B";
    // The inner group joins the outer one, so both values come back in one undo and change again
    // together in the next.
    stack.beginUndoMacro(); // an inner group joins the outer one
    stack.pushUndo(new ToggleRecord(stack, second, second, deleted));
    second = "y";
    stack.endUndoMacro();
    stack.endUndoMacro();
    EXPECT_EQ(stack.undoCount(), 2);
    stack.undoLast();
    EXPECT_EQ(value, "A");
    EXPECT_EQ(second, "x");
    stack.undoLast();
    EXPECT_EQ(value, "B");
    EXPECT_EQ(second, "y");
}

TEST_F(UndoStackTest, SelectingAKindForgetsTheUndo)
{
    change("A");
    // Selecting a kind clears the undo stack.
    stack.selectKind(2);
    EXPECT_FALSE(stack.hasUndo());
}

TEST(DocumentUndo, EditsOfItemsAreUndoneAndRedone)
{
    LibraryDiskData document;
    document.selectKind(1);
    QSignalSpy changed(&document, &LibraryDiskData::dataChanged);
    const uint8_t first[] = {1, 2, 3, 4};
    // setEntry and the write access through entryForWrite each record an undo and emit
    // dataChanged, which gives the count of 2.
    document.setEntry(5, first, 4);
    uint8_t* bytes = document.entryForWrite(5);
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 9;
    EXPECT_EQ(changed.count(), 2);

    document.undoLast();
    EXPECT_EQ(document.entryData(5)[0], 1);
    document.undoLast();
    EXPECT_EQ(document.entryData(5)[0], 9);

    // Index 500 is outside the table: the write is dropped, both accessors return nullptr, and no
    // signal is emitted. The rise from 2 to 4 comes from the two undos above.
    document.setEntry(500, first, 4);
    EXPECT_EQ(document.entryForWrite(500), nullptr);
    EXPECT_EQ(document.entryData(500), nullptr);
    EXPECT_EQ(changed.count(), 4) << "nothing outside the table";
}

TEST(DocumentUndo, EraseEmptiesTheCurrentKindWithoutUndo)
{
    LibraryDiskData document;
    const uint8_t entry[] = {1, 2};
    document.setEntry(0, entry, 2);
    // The undo recorded by setEntry is cleared first, so any undo found after the erase would come
    // from the erase itself.
    document.clearUndo();
    document.eraseCurrentKind();
    EXPECT_FALSE(document.hasEntryData(0));
    EXPECT_FALSE(document.hasUndo());
}

} // namespace
