/*
 * Tests TUndoHistory against FakeMemory, an in-memory IUndoValueAccess, while counting the three
 * signals the history emits. A step is a QBuffer of serialised ParamValueRecords. userChange
 * copies the real flow: it captures the old values into a snapshot and pushes it before writing
 * the new ones, so undoing the step brings back the values from before the change. The push tests
 * cover replacing a repeated newest step, the size cap, flushing redo and a null buffer. The apply
 * tests cover the undo/redo round trip, write order, refused writes, the selected-channel
 * announcement and a snapshot cut short.
 */
#include "link/texts/undo_history.h"

#include "link/texts/param_value_record.h"
#include "memory/tables/memory_areas.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace undo_history_test {

namespace {

// A parameter memory of plain values; writes to an element index of -1 are refused like the memory
// API refuses them.
class FakeMemory : public IUndoValueAccess {
public:
    using Key = std::tuple<int, int, int>;

    // The window-request area has one element, local 0, which the fake places at index 414; any
    // other window-request element gets -1 and so is refused on write.
    int elementIndex(int area, int areaElement) const override
    {
        if (area == MemoryAreas::kAreaWindowRequest) {
            return areaElement == 0 ? 414 : -1;
        }
        return MemoryAreas::globalElement(area, areaElement);
    }
    int getValue(int element, int parameter, int channel) const override
    {
        const auto found = values.find({element, parameter, channel});
        // Parameters never written read as 0.
        return found != values.end() ? found->second : 0;
    }
    int setValue(int element, int parameter, int channel, int value) override
    {
        // Every attempt is logged before the check, so refused writes still show up in writes.
        writes.push_back({element, parameter, channel});
        if (element < 0) {
            return -1;
        }
        values[{element, parameter, channel}] = value;
        return 0;
    }
    void selectedChannelRestored() override { ++selectionRestored; }

    std::map<Key, int> values;
    std::vector<Key> writes;
    int selectionRestored = 0;
};

// changes holds the two arguments of each undoStackChange in the order they arrive.
struct Signals {
    std::vector<std::pair<bool, bool>> changes;
    int rebuilds = 0;
    int flushes = 0;
};

QBuffer* snapshotOf(const std::vector<ParamValueRecord>& records)
{
    // Writes the records into a new QBuffer and closes it; tests read the bytes back through
    // data() or cut them through buffer().
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    QDataStream stream(buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    for (const ParamValueRecord& record : records) {
        record.write(&stream);
    }
    buffer->close();
    return buffer;
}

ParamValueRecord record(int area, int element, int parameter, int channel, int value)
{
    ParamValueRecord r;
    r.area = static_cast<uint8_t>(area);
    r.element = static_cast<int16_t>(element);
    r.parameter = static_cast<uint8_t>(parameter);
    r.channel = channel;
    r.value = value;
    return r;
}

class UndoHistoryTest : public ::testing::Test {
protected:
    UndoHistoryTest() : history(memory)
    {
        // Connected in the constructor so every signal in every test lands in seen.
        QObject::connect(&history, &TUndoHistory::undoStackChange, [this](bool added, bool arg) {
            seen.changes.emplace_back(added, arg);
        });
        QObject::connect(&history, &TUndoHistory::undoStackRebuild, [this] { ++seen.rebuilds; });
        QObject::connect(&history, &TUndoHistory::undoStackFlushRedo, [this] { ++seen.flushes; });
    }

    // A user change as the event filter makes it: the old values into a snapshot, then the writes.
    void userChange(const std::vector<ParamValueRecord>& newValues)
    {
        std::vector<ParamValueRecord> before;
        for (ParamValueRecord r : newValues) {
            // Each copy keeps its address and takes the current value, read through elementIndex
            // just as the writes below address memory.
            r.value = memory.getValue(memory.elementIndex(r.area, r.element), r.parameter, r.channel);
            before.push_back(r);
        }
        // The snapshot is pushed before any write, so it holds the values from before the change;
        // a push made this way empties the redo list, as NewUserChangeFlushesRedo checks.
        history.pushUndoSnapshot(snapshotOf(before), true, true, false);
        for (const ParamValueRecord& r : newValues) {
            memory.setValue(memory.elementIndex(r.area, r.element), r.parameter, r.channel, r.value);
        }
    }

    int value(int area, int element, int parameter, int channel) const
    {
        return memory.getValue(memory.elementIndex(area, element), parameter, channel);
    }

    // memory must stay declared before history, because history is built from it in the
    // constructor's initializer list and members are built in declaration order.
    FakeMemory memory;
    TUndoHistory history;
    Signals seen;
};

// ---- Pushing -------------------------------------------------------------------------------------------

TEST_F(UndoHistoryTest, RepeatedStepReplacesTheNewestInsteadOfAdding)
{
    // The first two steps differ in channel, so both are added.
    EXPECT_TRUE(history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 3, 100)}), true, false, false));
    EXPECT_TRUE(history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 4, 100)}), true, false, false));
    QBuffer* repeated = snapshotOf({record(1, 27, 0, 4, 100)});
    // The third equals the newest step, so the push returns false and the new buffer takes the
    // newest step's place instead of adding one; undoStackChange still fires for it, three times
    // in all.
    EXPECT_FALSE(history.pushUndoSnapshot(repeated, true, false, false));
    ASSERT_EQ(history.undoList().size(), 2);
    EXPECT_EQ(history.undoList().last(), repeated) << "the new buffer is the one kept";
    EXPECT_EQ(seen.changes.size(), 3u);
}

TEST_F(UndoHistoryTest, RedoListTakesRepeatsAndSignalsNoChange)
{
    // The redo list keeps identical steps side by side, and pushes to it emit no undoStackChange.
    EXPECT_TRUE(history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 3, 1)}), false, false, false));
    EXPECT_TRUE(history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 3, 1)}), false, false, false));
    EXPECT_EQ(history.redoList().size(), 2);
    EXPECT_TRUE(seen.changes.empty());
}

TEST_F(UndoHistoryTest, ListKeepsTheNewest1024)
{
    // 1025 steps with values 0 to 1024 leave the newest 1024: the step holding 0 is dropped,
    // undoStackRebuild fires once, and the list runs from 1 to 1024.
    for (int i = 0; i < 1025; ++i) {
        ASSERT_TRUE(history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 0, i)}), true, false, false));
    }
    ASSERT_EQ(history.undoList().size(), TUndoHistory::kMaxSnapshots);
    EXPECT_EQ(seen.rebuilds, 1);
    EXPECT_EQ(ParamValueRecord::parseSnapshot(history.undoList().first()->data())->front().value, 1);
    EXPECT_EQ(ParamValueRecord::parseSnapshot(history.undoList().last()->data())->front().value, 1024);
}

TEST_F(UndoHistoryTest, NewUserChangeFlushesRedo)
{
    userChange({record(1, 27, 0, 3, 500)});
    // Undoing the step puts its inverse on the redo list, which the next user change must empty;
    // each of the two changes counts one flush.
    history.applyUndoStep(true);
    ASSERT_EQ(history.redoList().size(), 1);
    userChange({record(1, 27, 0, 3, 600)});
    EXPECT_TRUE(history.redoList().isEmpty());
    EXPECT_EQ(seen.flushes, 2);
}

TEST_F(UndoHistoryTest, NullSnapshotChangesNothing)
{
    history.pushUndoSnapshot(snapshotOf({record(1, 27, 0, 3, 1)}), false, false, false);
    // A null buffer is refused with false and leaves both lists as they were, the redo step
    // included.
    EXPECT_FALSE(history.pushUndoSnapshot(nullptr, true, true, false));
    EXPECT_EQ(history.redoList().size(), 1);
    EXPECT_TRUE(history.undoList().isEmpty());
}

// ---- Undo and redo ----------------------------------------------------------------------------------------

TEST_F(UndoHistoryTest, UndoThenRedoRoundTripsEveryValueOfTheStep)
{
    // The fake maps area 5, element 0 to 414, so the third record below addresses the key set
    // here.
    memory.values[{27, 0, 3}] = 823;
    memory.values[{29, 7, 3}] = 10;
    memory.values[{414, 2, 0}] = 0;
    userChange({record(1, 27, 0, 3, 400), record(1, 29, 7, 3, 60), record(5, 0, 2, 0, 1)});
    const auto afterChange = memory.values;

    // Undo writes the three old values back and moves the step to the redo list.
    history.applyUndoStep(true);
    EXPECT_EQ(value(1, 27, 0, 3), 823);
    EXPECT_EQ(value(1, 29, 7, 3), 10);
    EXPECT_EQ(value(5, 0, 2, 0), 0);
    EXPECT_TRUE(history.undoList().isEmpty());
    ASSERT_EQ(history.redoList().size(), 1);

    // Redo must return memory exactly to its state after the change, so undo must have saved the
    // values it overwrote.
    history.applyUndoStep(false);
    EXPECT_EQ(memory.values, afterChange);
    EXPECT_TRUE(history.redoList().isEmpty());
    ASSERT_EQ(history.undoList().size(), 1);

    // Redo put the step back on the undo list, so undoing again restores the old value once more.
    history.applyUndoStep(true);
    EXPECT_EQ(value(1, 27, 0, 3), 823);
}

TEST_F(UndoHistoryTest, StepWritesItsRecordsInOrderAndAnnouncesTheLists)
{
    // Channel 1 appears twice; both its old values were read before any write, so both are 0.
    userChange({record(1, 27, 0, 1, 1), record(1, 27, 0, 2, 2), record(1, 27, 0, 1, 3)});
    memory.writes.clear();
    seen.changes.clear();
    history.applyUndoStep(true);
    // Records are written in snapshot order, duplicates included.
    const std::vector<FakeMemory::Key> expected = {{27, 0, 1}, {27, 0, 2}, {27, 0, 1}};
    EXPECT_EQ(memory.writes, expected);
    EXPECT_EQ(value(1, 27, 0, 1), 0) << "the first value of the channel, as before the change";
    // Undo announces the lists once with (false, false), redo once with (true, true).
    EXPECT_EQ(seen.changes, (std::vector<std::pair<bool, bool>>{{false, false}}));

    seen.changes.clear();
    history.applyUndoStep(false);
    EXPECT_EQ(seen.changes, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(UndoHistoryTest, EmptyListsDoNothing)
{
    history.applyUndoStep(true);
    history.applyUndoStep(false);
    EXPECT_TRUE(memory.writes.empty());
    EXPECT_TRUE(seen.changes.empty());
}

TEST_F(UndoHistoryTest, RefusedRecordDoesNotStopTheOthers)
{
    // Area 7 names no element: the memory refuses that write.
    history.pushUndoSnapshot(snapshotOf({record(7, 0, 0, 0, 9), record(1, 27, 0, 5, 77)}), true, true, false);
    // The refused record comes first, yet the second is still written: two attempts in all.
    history.applyUndoStep(true);
    EXPECT_EQ(memory.writes.size(), 2u);
    EXPECT_EQ(value(1, 27, 0, 5), 77);
}

TEST_F(UndoHistoryTest, RestoredSelectedChannelIsAnnounced)
{
    // kBackupKeySelect is area 4 element 8; kKeySelectSelCh its parameter 24.
    userChange({record(4, 8, 23, 0, 5)});
    // Parameter 23 of this element does not count as the selected channel, so nothing is
    // announced.
    history.applyUndoStep(true);
    EXPECT_EQ(memory.selectionRestored, 0);
    userChange({record(4, 8, 24, 0, 12)});
    // Restoring parameter 24 triggers exactly one announcement.
    history.applyUndoStep(true);
    EXPECT_EQ(memory.selectionRestored, 1);
}

TEST_F(UndoHistoryTest, TruncatedSnapshotAppliesNothing)
{
    memory.values[{27, 0, 3}] = 823;
    userChange({record(1, 27, 0, 3, 400)});
    // Two records cut by one byte leave 23 bytes, which parseSnapshot rejects.
    QBuffer* truncated = snapshotOf({record(1, 27, 0, 3, 1), record(1, 27, 0, 4, 2)});
    truncated->buffer().chop(1);
    history.pushUndoSnapshot(truncated, true, false, false);
    memory.writes.clear();
    // Signal counts are cleared so only the effects of the failing undo are counted.
    seen = {};

    // Because the cut snapshot yields no records at all, not even its first whole record reaches
    // memory, and the step goes with one undoStackRebuild.
    history.applyUndoStep(true);
    EXPECT_TRUE(memory.writes.empty());
    EXPECT_EQ(value(1, 27, 0, 3), 400);
    EXPECT_TRUE(history.redoList().isEmpty()) << "no inverse of a step that was not applied";
    EXPECT_EQ(history.undoList().size(), 1) << "the broken step is dropped";
    EXPECT_EQ(seen.rebuilds, 1);

    // The earlier user change is now the newest step and still restores 823.
    history.applyUndoStep(true);
    EXPECT_EQ(value(1, 27, 0, 3), 823) << "the step before it still undoes";
}

} // namespace

} // namespace undo_history_test
