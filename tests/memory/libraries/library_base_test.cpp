// The library base: entry numbering and storage, store, recall and undo with the status element,
// clear, titles, protection, shown numbers, events, bulk access, and what bad input answers. Run on
// the gate library of the console's memory (a library of one channel per record) and, where the
// single-image behaviour matters, on the bus-to-stereo library.
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/gate_library.h"
#include "memory/libraries/library_base.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace library_base_test {

namespace {

// Tests drive a `CMixerMemory` through its gate library, and through a few other libraries where
// numbering or the current title differs. Each test gets a fresh fixture whose memory is
// initialised and factory-reset. The helpers set and read the input-gate threshold of one channel,
// read the status element, and read stored entries as values, titles or raw records. That way
// every operation can be checked against both the live memory and what the library holds.
// Table-driven tests loop over rows under `SCOPED_TRACE`. Some tests reset the memory between rows
// so that no row sees another row's changes.
constexpr int kGateType = 2;
constexpr int kBusToStereoType = 9;
constexpr int kEQType = 4;
constexpr int kInputGate = 29;
constexpr int kGateThreshold = 10;
constexpr int kGateStatus = 270;
constexpr int kChannel = 3;
// Marks argument for almost every call; the events test shows that a narrower mask such as 0x20
// limits which callbacks run.
constexpr uint32_t kAll = MarkMasks::kAll;

// Copies up to the first zero byte, so the `Title` array must contain a terminator; callers
// zero-initialise it with `{}` before the library fills it.
std::string text(const CLibraryBase::Title& title)
{
    return std::string(title.data());
}

class LibraryBaseTest : public ::testing::Test {
public:
    // `initialize()` runs before `factoryReset()`, so every test starts with presets 1 to 4 filled
    // and entry 0 and the user entries empty, as `FreshLibraryHasEmptyUserEntriesAndItsPresets`
    // checks.
    LibraryBaseTest()
    {
        memory.initialize();
        memory.factoryReset();
    }

    // Indexes `libraries()` by type number and dereferences the pointer without a check, so the
    // type must name a library that exists.
    CLibraryBase& library(int type = kGateType) { return *memory.libraries()[static_cast<size_t>(type)]; }
    // Dereferences the element pointer unchecked, so only element numbers the memory knows may be
    // passed.
    CElement& element(int number) { return *memory.element(number); }
    // The live value that `store` packs and `recall` overwrites; most tests judge an operation by
    // this one parameter.
    int threshold() { return element(kInputGate).value(kChannel, kGateThreshold); }
    void setThreshold(int value)
    {
        // An `ASSERT` inside a void helper returns only from the helper, so a refused write does
        // not end the test and later checks still run.
        ASSERT_EQ(element(kInputGate).setValue(kChannel, kGateThreshold, value, kAll), kMemOk);
    }
    // The status element keeps everything on channel 0; the `kStatus*` constants select its
    // parameters.
    int status(int param) { return element(kGateStatus).value(0, param); }
    // Reads channel 0 of the stored entry, the only channel a one-channel-per-record library
    // accepts (channel 1 answers range in `EntryValuesAndBulkAccess`). On failure it reports
    // through `EXPECT` and returns 0, so the test goes on.
    int storedThreshold(int entry)
    {
        int value = 0;
        EXPECT_EQ(library().entryValue(entry, kInputGate, kGateThreshold, 0, value), kMemOk) << "entry " << entry;
        return value;
    }
    std::vector<uint8_t> stored(int entry)
    {
        // A full-size copy, so comparing two results checks an entry byte for byte, including
        // title, flags and checksum.
        std::vector<uint8_t> record(library().recordSize());
        EXPECT_EQ(library().readRecord(entry, record), kMemOk);
        return record;
    }
    std::string titleOf(int entry, int type = kGateType)
    {
        CLibraryBase::Title title{};
        EXPECT_EQ(library(type).title(entry, title), kMemOk);
        return text(title);
    }
    std::string currentTitle(int type = kGateType)
    {
        CLibraryBase::Title title{};
        // The result code is ignored here; the current title has no entry that could be out of
        // range.
        library(type).currentTitle(title);
        return text(title);
    }
    // Entries 10 and 11 hold thresholds -100 and -200 (11 stored last); the channel is at -300.
    void storeTwoEntries()
    {
        // Entry 11 is stored second, so the status Now and Last both end at 11. The state table,
        // the range tests and the channel tests all compare against that 11.
        setThreshold(-100);
        ASSERT_EQ(library().store(0, kChannel, 10, kAll), kMemOk);
        setThreshold(-200);
        ASSERT_EQ(library().store(0, kChannel, 11, kAll), kMemOk);
        setThreshold(-300);
    }
    // A stored entry changed behind the library's back (for records the library would never store).
    uint8_t* plantedEntry(int entry)
    {
        // `packedRecord` hands back a pointer into the library's own storage. Casting away const
        // lets a test edit a stored entry directly, with none of the library's checks. The caller
        // must then recompute the checksum if only the edited field is meant to differ.
        const uint8_t* record = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(library().packedRecord(entry, record, size), kMemOk);
        return const_cast<uint8_t*>(record);
    }

    // Owned by the fixture, so each test, being a new fixture, gets its own memory and libraries.
    CMixerMemory memory;
};

// ---- The state table ----------------------------------------------------------------------------

struct StateRow {
    // Shown through `SCOPED_TRACE`, so a failing expectation names its row.
    const char* name;
    // Optional; when null the row runs its operation straight after the two entries are stored.
    std::function<void(LibraryBaseTest&)> prepare;
    std::function<int(LibraryBaseTest&)> operation;
    // Expected status Now and Last after the operation.
    int now;
    int last;
    int undoKind; // -1: as before the operation
    int undoNum;  // -1: as before the operation
    int entry0Threshold; // what entry 0 holds afterwards; INT_MIN: entry 0 untouched
    // Expected live threshold of channel 3 after the operation.
    int thresholdAfter;
};

TEST_F(LibraryBaseTest, StatusAndUndoBufferFollowTheStateTable)
{
    // Traces from storeTwoEntries (10 = -100, 11 = -200, live -300). Storing over entry 10 copies
    // its -100 into entry 0 and records kind store, number 10. Storing into empty entry 20 writes
    // no undo, so kind, number and entry 0 keep their values. Recalling 10 first saves the live
    // -300 into entry 0, recording the previous Last (11), then sets the live value to -100.
    // Recalling 0 after a recall of 10 swaps back: the live value becomes -300 and entry 0 takes
    // -100. Clearing 11 saves its -200 into entry 0.
    const StateRow rows[] = {
        {"store over an entry with data", nullptr,
         [](LibraryBaseTest& t) { return t.library().store(0, kChannel, 10, kAll); }, 10, 10, CLibraryBase::kUndoStore,
         10, -100, -300},
        {"store into an empty entry", nullptr,
         [](LibraryBaseTest& t) { return t.library().store(0, kChannel, 20, kAll); }, 20, 20, -1, -1, INT_MIN, -300},
        {"recall of a user entry", nullptr,
         [](LibraryBaseTest& t) { return t.library().recall(0, kChannel, 10, kAll); }, 10, 10,
         CLibraryBase::kUndoRecall, 11, -300, -100},
        {"recall of entry 0",
         [](LibraryBaseTest& t) { ASSERT_EQ(t.library().recall(0, kChannel, 10, kAll), kMemOk); },
         [](LibraryBaseTest& t) { return t.library().recall(0, kChannel, 0, kAll); }, 0, 0, CLibraryBase::kUndoUndo, 0,
         -100, -300},
        {"clear", nullptr, [](LibraryBaseTest& t) { return t.library().clear(11, kAll); }, 11, 11,
         CLibraryBase::kUndoClear, 11, -200, -300},
        {"recall of outside data with undo", nullptr,
         [](LibraryBaseTest& t) {
             // Recalls a copy of entry 10's record from outside the library; with undo on, entry 0
             // saves the live -300 as a normal recall would, but Now and Last stay at 11.
             std::vector<uint8_t> record = t.stored(10);
             return t.library().recallFromData(0, kChannel, kAll, record, true);
         },
         11, 11, CLibraryBase::kUndoRecall, 11, -300, -100},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset per row, so one row's entry 0, status and live value never carry into the next.
        memory.factoryReset();
        storeTwoEntries();
        // Sentinels, so that "as before" is visible.
        element(kGateStatus).setValue(0, CLibraryBase::kStatusUndoKind, 3, kAll);
        element(kGateStatus).setValue(0, CLibraryBase::kStatusUndoNum, 77, kAll);
        // Runs after the sentinels are set, so a preparing recall replaces them; the "before"
        // values below are read after it.
        if (row.prepare) {
            row.prepare(*this);
        }
        const int undoKindBefore = status(CLibraryBase::kStatusUndoKind);
        const int undoNumBefore = status(CLibraryBase::kStatusUndoNum);
        // Kept for rows whose operation must leave entry 0 byte-identical.
        const std::vector<uint8_t> entry0Before = stored(0);

        EXPECT_EQ(row.operation(*this), kMemOk);
        EXPECT_EQ(status(CLibraryBase::kStatusNow), row.now);
        EXPECT_EQ(status(CLibraryBase::kStatusLast), row.last);
        // -1 in the row means the value must equal what it was just before the operation, which
        // the sentinels make distinguishable.
        EXPECT_EQ(status(CLibraryBase::kStatusUndoKind), row.undoKind < 0 ? undoKindBefore : row.undoKind);
        EXPECT_EQ(status(CLibraryBase::kStatusUndoNum), row.undoNum < 0 ? undoNumBefore : row.undoNum);
        // `INT_MIN` rows compare whole records, which is stronger than comparing one threshold
        // value.
        if (row.entry0Threshold == INT_MIN) {
            EXPECT_EQ(stored(0), entry0Before);
        } else {
            EXPECT_TRUE(library().hasData(0));
            EXPECT_EQ(storedThreshold(0), row.entry0Threshold);
        }
        EXPECT_EQ(threshold(), row.thresholdAfter);
    }
}

TEST_F(LibraryBaseTest, RecallOfEntry0TwiceUndoesAndRedoes)
{
    // Each recall of entry 0 swaps the live state with entry 0: -100 becomes -300 (undo), then
    // -100 again (redo). Entry 0 then carries the undo-data title, not the title of the recalled
    // entry.
    storeTwoEntries();
    ASSERT_EQ(library().recall(0, kChannel, 10, kAll), kMemOk);
    EXPECT_EQ(threshold(), -100);
    ASSERT_EQ(library().recall(0, kChannel, 0, kAll), kMemOk);
    EXPECT_EQ(threshold(), -300) << "undo";
    ASSERT_EQ(library().recall(0, kChannel, 0, kAll), kMemOk);
    EXPECT_EQ(threshold(), -100) << "redo";
    EXPECT_EQ(titleOf(0), std::string(CLibraryBase::kUndoDataTitle));
}

TEST_F(LibraryBaseTest, FailedRecallChangesOnlyNow)
{
    storeTwoEntries();
    // Makes Last 10, puts the live -300 into entry 0 with kind recall, and sets the live value to
    // -100; the manual -400 afterwards shows that the failed recall writes nothing live.
    ASSERT_EQ(library().recall(0, kChannel, 10, kAll), kMemOk);
    setThreshold(-400);
    // Entry 11 claims a layout version the library does not have (checksum kept right).
    uint8_t* record = plantedEntry(11);
    // Offset 16 holds the layout version; `RefusedRecordsLeaveTheStoredEntryIntact` plants another
    // version at the same offset.
    MemoryHelpers::writeBE16(record + 16, 5);
    // Without a matching checksum the recall would stop at the data check, not reach the layout
    // check this test expects.
    CLibraryBase::updateRecordChecksum({record, library().recordSize()});
    const std::vector<uint8_t> undo = stored(0);

    // Only Now moves to the failed entry; Last, undo kind, entry 0 and the live -400 all keep
    // their values.
    EXPECT_EQ(library().recall(0, kChannel, 11, kAll), kMemErrNoLayout);
    EXPECT_EQ(status(CLibraryBase::kStatusNow), 11);
    EXPECT_EQ(status(CLibraryBase::kStatusLast), 10);
    EXPECT_EQ(status(CLibraryBase::kStatusUndoKind), CLibraryBase::kUndoRecall);
    EXPECT_EQ(stored(0), undo);
    EXPECT_EQ(threshold(), -400);
}

// ---- Fresh library, read-only entries, protection -----------------------------------------------

TEST_F(LibraryBaseTest, FreshLibraryHasEmptyUserEntriesAndItsPresets)
{
    CLibraryBase& gate = library();
    // 129 entries: 0 is the undo buffer, 1 to 4 are presets, and 5 to 128 are user entries. Empty
    // entries show the 16-character no-data title, padded with spaces as real titles are.
    EXPECT_EQ(gate.entryCount(), 129);
    for (int entry = 5; entry < gate.entryCount(); ++entry) {
        EXPECT_FALSE(gate.hasData(entry)) << entry;
        EXPECT_EQ(titleOf(entry), "[   No Data!   ]") << entry;
    }
    EXPECT_FALSE(gate.hasData(0));
    EXPECT_EQ(titleOf(0), "[   No Data!   ]");
    const char* titles[] = {"Gate            ", "Ducking         ", "A.Dr.BD         ", "A.Dr.SN         "};
    for (int entry = 1; entry <= 4; ++entry) {
        EXPECT_TRUE(gate.hasData(entry));
        EXPECT_EQ(titleOf(entry), titles[entry - 1]);
    }
    CLibraryBase::NumberText number{};
    ASSERT_EQ(gate.numberText(0, number), kMemOk);
    // Entry 0 shows as "U" instead of a number.
    EXPECT_EQ(std::string(number.data()), "  U.");
}

TEST_F(LibraryBaseTest, ReadOnlyEntriesRefuseStoreTitleClearAndProtect)
{
    CLibraryBase& gate = library();
    for (const int entry : {0, 1, 4}) {
        SCOPED_TRACE(entry);
        // Entry 0 and presets 1 to 4 refuse store and retitle alike.
        EXPECT_EQ(gate.store(0, kChannel, entry, kAll), kMemErrReadOnly);
        EXPECT_EQ(gate.setTitle(entry, "Mine", kAll), kMemErrReadOnly);
    }
    // Clear checks for data before read-only: empty entry 0 answers bad data while preset 2, which
    // has data, answers read-only. `setProtected` on the empty entry 0 instead answers not ready.
    EXPECT_EQ(gate.clear(2, kAll), kMemErrReadOnly) << "a preset has data";
    EXPECT_EQ(gate.clear(0, kAll), kMemErrBadData) << "entry 0 is empty";
    EXPECT_EQ(gate.clear(30, kAll), kMemErrBadData) << "an empty user entry";
    EXPECT_EQ(gate.setProtected(3, true, kAll), kMemErrReadOnly);
    EXPECT_EQ(gate.setProtected(0, true, kAll), kMemErrNotReady) << "entry 0 is empty";
    // A preset as copy destination answers range, not read-only.
    EXPECT_EQ(gate.copyEntry(10, 2), kMemErrRange);
    // Even a forced write, which overrides protection, cannot replace a read-only entry.
    EXPECT_EQ(gate.writeRecord(1, std::vector<uint8_t>(gate.recordSize()), kAll, true), kMemErrReadOnly);
    EXPECT_TRUE(gate.isReadOnly(4));
    EXPECT_FALSE(gate.isReadOnly(5));
}

TEST_F(LibraryBaseTest, PresetsStayConstantWhilePresetsAreWritable)
{
    CLibraryBase& gate = library();
    const std::vector<uint8_t> preset = stored(2);
    // Lifts the read-only flag but not the guard on changes: store, title, clear and erase of a
    // preset still answer not ready, and the preset bytes are unchanged afterwards.
    gate.setPresetsWritable(true);
    EXPECT_FALSE(gate.isReadOnly(2));
    EXPECT_EQ(gate.store(0, kChannel, 2, kAll), kMemErrNotReady);
    EXPECT_EQ(gate.setTitle(2, "Mine", kAll), kMemErrNotReady);
    EXPECT_EQ(gate.clear(2, kAll), kMemErrNotReady);
    EXPECT_EQ(gate.eraseEntry(2), kMemErrNotReady);
    gate.setPresetsWritable(false);
    EXPECT_EQ(stored(2), preset);
}

TEST_F(LibraryBaseTest, ProtectedEntryRefusesStoreClearAndTitleButNotAForcedWrite)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    ASSERT_EQ(gate.setProtected(10, true, kAll), kMemOk);
    EXPECT_TRUE(gate.isProtected(10));
    // The protection flag lives inside the record itself, so a copied-out record still reads as
    // protected.
    EXPECT_TRUE(gate.isRecordProtected(stored(10)));
    EXPECT_EQ(gate.store(0, kChannel, 10, kAll), kMemErrProtected);
    EXPECT_EQ(gate.clear(10, kAll), kMemErrProtected);
    EXPECT_EQ(gate.setTitle(10, "Mine", kAll), kMemErrProtected);
    EXPECT_EQ(storedThreshold(10), -100);

    const std::vector<uint8_t> other = stored(11);
    // Only the last argument, force, lets a write replace a protected entry; the stored -100
    // becomes the -200 of entry 11.
    EXPECT_EQ(gate.writeRecord(10, other, kAll), kMemErrProtected);
    EXPECT_EQ(storedThreshold(10), -100);
    EXPECT_EQ(gate.writeRecord(10, other, kAll, true), kMemOk);
    EXPECT_EQ(storedThreshold(10), -200);

    // An index beyond the library counts as protected, while an empty entry does not.
    EXPECT_TRUE(gate.isProtected(gate.entryCount())) << "beyond the library";
    EXPECT_FALSE(gate.isProtected(50)) << "an empty entry";
    ASSERT_EQ(gate.setProtected(11, true, kAll), kMemOk);
    // Protection can be lifted again, after which store succeeds as usual.
    ASSERT_EQ(gate.setProtected(11, false, kAll), kMemOk);
    EXPECT_EQ(gate.store(0, kChannel, 11, kAll), kMemOk);
}

// ---- Titles -------------------------------------------------------------------------------------

TEST_F(LibraryBaseTest, TitlesArePaddedAndBecomeTheCurrentTitle)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    ASSERT_EQ(gate.setTitle(10, "Kick", kAll), kMemOk);
    // Titles are space-padded to 16 characters and cut at 16, so "A title longer than sixteen"
    // keeps "A title longer t". Retitling recomputes the checksum, so the entry still has data.
    EXPECT_EQ(titleOf(10), "Kick            ");
    EXPECT_TRUE(gate.hasData(10)) << "the checksum follows the title";
    EXPECT_EQ(currentTitle(), "Kick            ") << "a library of one channel per record always follows";
    ASSERT_EQ(gate.setTitle(11, "A title longer than sixteen", kAll), kMemOk);
    EXPECT_EQ(titleOf(11), "A title longer t");
    // An empty entry cannot take a title.
    EXPECT_EQ(gate.setTitle(40, "Empty", kAll), kMemErrNotReady);

    // A recall also makes the recalled entry's title, preset or user, the current title.
    ASSERT_EQ(gate.recall(0, kChannel, 10, kAll), kMemOk);
    EXPECT_EQ(currentTitle(), "Kick            ");
    ASSERT_EQ(gate.recall(0, kChannel, 2, kAll), kMemOk);
    EXPECT_EQ(currentTitle(), "Ducking         ");

    ASSERT_EQ(gate.storeWithTitle(0, kChannel, 12, "Snare", kAll), kMemOk);
    EXPECT_EQ(titleOf(12), "Snare           ");
    ASSERT_EQ(gate.store(0, kChannel, 13, kAll), kMemOk);
    // For the gate library, numbers and entries coincide, as the shown-number rows for entries 1
    // and 10 also show.
    ASSERT_EQ(gate.setTitleByNumber(13, "By number"), kMemOk) << "number 13 is entry 13";
    EXPECT_EQ(titleOf(13), "By number       ");
}

TEST_F(LibraryBaseTest, SingleImageLibraryRetitlesTheCurrentTitleOnlyForItsLastEntry)
{
    CLibraryBase& b2s = library(kBusToStereoType);
    // Entry 6 is stored last, so only a retitle of entry 6 changes the current title. Retitling 5
    // renames that entry alone.
    ASSERT_EQ(b2s.store(0, 0, 5, kAll), kMemOk);
    ASSERT_EQ(b2s.store(0, 0, 6, kAll), kMemOk);
    ASSERT_EQ(b2s.setTitle(6, "Last", kAll), kMemOk);
    EXPECT_EQ(currentTitle(kBusToStereoType), "Last            ");
    ASSERT_EQ(b2s.setTitle(5, "Not last", kAll), kMemOk);
    EXPECT_EQ(currentTitle(kBusToStereoType), "Last            ");
    EXPECT_EQ(titleOf(5, kBusToStereoType), "Not last        ");
}

// ---- Shown numbers ------------------------------------------------------------------------------

TEST_F(LibraryBaseTest, ShownNumbers)
{
    struct Row {
        int type;
        int entry;
        const char* shown;
    };
    // Shown numbers are three characters right-aligned plus a dot. Gate and EQ entries show their
    // own index (105 shows "105."). Type 1 and bus-to-stereo show index minus one (129 shows
    // "128.", 33 shows " 32.").
    const Row rows[] = {
        {kGateType, 1, "  1."},  {kGateType, 0, "  U."},          {kGateType, 10, " 10."},
        {kEQType, 105, "105."},  {kEQType, 100, "100."},          {kEQType, 200, "200."},
        {1, 1, "  0."},          {1, 10, "  9."},                 {1, 129, "128."},
        {kBusToStereoType, 33, " 32."},
    };
    for (const Row& row : rows) {
        CLibraryBase::NumberText number{};
        ASSERT_EQ(library(row.type).numberText(row.entry, number), kMemOk);
        EXPECT_EQ(std::string(number.data()), row.shown) << "type " << row.type << " entry " << row.entry;
    }
    CLibraryBase::NumberText number{};
    // One past the last entry answers range.
    EXPECT_EQ(library().numberText(library().entryCount(), number), kMemErrRange);
    // The by-number operations undo the numbering.
    setThreshold(-150);
    // Has no marks argument; number 20 of the gate library is entry 20, so the stored -150 is read
    // back from entry 20 and the recall by number restores it.
    ASSERT_EQ(library().storeByNumber(0, kChannel, 20), kMemOk);
    EXPECT_EQ(storedThreshold(20), -150);
    setThreshold(-250);
    ASSERT_EQ(library().recallByNumber(0, kChannel, 20, kAll), kMemOk);
    EXPECT_EQ(threshold(), -150);
}

// ---- Entries out of range and bad input ---------------------------------------------------------

TEST_F(LibraryBaseTest, EntriesOutsideTheLibraryAnswerRangeBeforeAnythingIsRead)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    const std::vector<uint8_t> undo = stored(0);
    std::vector<uint8_t> buffer(gate.recordSize());
    // Covers the first index past the end, negatives and both int extremes, so no computed offset
    // can wrap into range.
    for (const int entry : {gate.entryCount(), gate.entryCount() + 1, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(entry);
        int value = 0;
        CLibraryBase::Title title{};
        const uint8_t* record = nullptr;
        // Preset to 99 so the test proves that a refused `packedRecord` clears both outputs.
        uint32_t size = 99;
        EXPECT_EQ(gate.store(0, kChannel, entry, kAll), kMemErrRange);
        EXPECT_EQ(gate.recall(0, kChannel, entry, kAll), kMemErrRange);
        EXPECT_EQ(gate.clear(entry, kAll), kMemErrRange);
        EXPECT_EQ(gate.setTitle(entry, "x", kAll), kMemErrRange);
        EXPECT_EQ(gate.title(entry, title), kMemErrRange);
        EXPECT_EQ(gate.setProtected(entry, true, kAll), kMemErrRange);
        EXPECT_EQ(gate.entryValue(entry, kInputGate, kGateThreshold, 0, value), kMemErrRange);
        EXPECT_EQ(gate.readRecord(entry, buffer), kMemErrRange);
        EXPECT_EQ(gate.writeRecord(entry, stored(10), kAll, true), kMemErrRange);
        EXPECT_EQ(gate.packedRecord(entry, record, size), kMemErrRange);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(gate.copyEntry(entry, 20), kMemErrRange);
        EXPECT_EQ(gate.copyEntry(10, entry), kMemErrRange);
        EXPECT_EQ(gate.eraseEntry(entry), kMemErrRange);
        EXPECT_FALSE(gate.hasData(entry));
    }
    // After all refusals, undo, live value and Now match what storeTwoEntries left.
    EXPECT_EQ(stored(0), undo);
    EXPECT_EQ(threshold(), -300);
    EXPECT_EQ(status(CLibraryBase::kStatusNow), 11);
}

TEST_F(LibraryBaseTest, ChannelsOutsideTheKindAreRefusedBeforeAnythingIsWritten)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    std::vector<uint8_t> out(gate.recordSize());
    // 96 is refused just as negatives are, while channel 5 is accepted by `recallFromData` in
    // `EntryValuesAndBulkAccess`.
    for (const int channel : {-1, 96, 1000}) {
        EXPECT_EQ(gate.store(0, channel, 20, kAll), kMemErrRange);
        EXPECT_EQ(gate.recall(0, channel, 10, kAll), kMemErrRange);
        EXPECT_EQ(gate.packCurrent(0, channel, out), kMemErrRange);
    }
    // Nothing was written and Now still names entry 11.
    EXPECT_FALSE(gate.hasData(20));
    EXPECT_EQ(status(CLibraryBase::kStatusNow), 11);
}

TEST_F(LibraryBaseTest, ShortBuffersAreRefused)
{
    CLibraryBase& gate = library();
    // One byte short; each call reports the shortage with its own code: range for `readRecord`,
    // buffer size for `packCurrent`, size for `initialRecord`.
    std::vector<uint8_t> shortBuffer(gate.recordSize() - 1);
    EXPECT_EQ(gate.readRecord(2, shortBuffer), kMemErrRange);
    EXPECT_EQ(gate.packCurrent(0, kChannel, shortBuffer), kMemErrBufferSize);
    std::vector<uint8_t> exact(gate.recordSize());
    EXPECT_EQ(gate.readRecord(2, exact), kMemOk);
    EXPECT_EQ(gate.initialRecord(shortBuffer, 0), kMemErrSize);
}

TEST_F(LibraryBaseTest, RefusedRecordsLeaveTheStoredEntryIntact)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    const std::vector<uint8_t> good = stored(11);
    const std::vector<uint8_t> before = stored(10);
    struct Row {
        const char* name;
        std::function<std::vector<uint8_t>()> record;
        int result;
    };
    // Each row is a record that goes wrong in one way. Short lengths and two spare bytes answer
    // size, even when the checksum is recomputed. A flipped bit in byte 21 breaks the checksum and
    // answers bad data. Version 3 at offset 16, with a fixed checksum, answers no layout.
    const Row rows[] = {
        {"shorter than a record frame", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 18); },
         kMemErrSize},
        {"one byte short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 1); }, kMemErrSize},
        {"a flipped bit",
         [&] {
             std::vector<uint8_t> r = good;
             r[21] ^= 0x04;
             return r;
         },
         kMemErrBadData},
        {"a version without layout",
         [&] {
             std::vector<uint8_t> r = good;
             MemoryHelpers::writeBE16(&r[16], 3);
             CLibraryBase::updateRecordChecksum(r);
             return r;
         },
         kMemErrNoLayout},
        {"two bytes long",
         [&] {
             std::vector<uint8_t> r = good;
             r.push_back(0);
             r.push_back(0);
             CLibraryBase::updateRecordChecksum(r);
             return r;
         },
         kMemErrSize},
        {"empty", [] { return std::vector<uint8_t>{}; }, kMemErrSize},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> record = row.record();
        // Forced, so protection cannot be the reason for a refusal; entry 10 and the live -300
        // must survive every row.
        EXPECT_EQ(gate.writeRecord(10, record, kAll, true), row.result);
        EXPECT_EQ(stored(10), before);
        EXPECT_EQ(gate.recallFromData(0, kChannel, kAll, record, true), row.result);
        EXPECT_EQ(threshold(), -300);
    }
    // Entry 10 is unprotected, so an unforced write of a valid record succeeds and is stored
    // exactly.
    EXPECT_EQ(gate.writeRecord(10, good, kAll), kMemOk);
    EXPECT_EQ(stored(10), good);
}

TEST_F(LibraryBaseTest, UninitialisedLibraryAnswersNotReady)
{
    // Built on the memory but never initialised, so every call answers not ready, and the flag
    // queries answer false. This differs from an out-of-range index, which counts as protected.
    CGateLibrary gate(memory);
    std::vector<uint8_t> buffer(64);
    CLibraryBase::Title title{};
    int value = 0;
    EXPECT_EQ(gate.store(0, kChannel, 10, kAll), kMemErrNotReady);
    EXPECT_EQ(gate.recall(0, kChannel, 1, kAll), kMemErrNotReady);
    EXPECT_EQ(gate.clear(10, kAll), kMemErrNotReady);
    EXPECT_EQ(gate.setTitle(10, "x", kAll), kMemErrNotReady);
    EXPECT_EQ(gate.title(1, title), kMemErrNotReady);
    EXPECT_EQ(gate.entryValue(1, kInputGate, kGateThreshold, 0, value), kMemErrNotReady);
    EXPECT_EQ(gate.readRecord(1, buffer), kMemErrNotReady);
    EXPECT_EQ(gate.writeRecord(10, buffer, kAll, true), kMemErrNotReady);
    EXPECT_EQ(gate.packCurrent(0, kChannel, buffer), kMemErrNotReady);
    EXPECT_EQ(gate.recallFromData(0, kChannel, kAll, buffer, true), kMemErrNotReady);
    EXPECT_FALSE(gate.hasData(1));
    EXPECT_FALSE(gate.isProtected(1));
}

// ---- Values inside entries, bulk access, records from outside -----------------------------------

TEST_F(LibraryBaseTest, EntryValuesAndBulkAccess)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    int value = 0;
    // Preset 1 holds threshold -260 and preset 2 holds 113 in parameter 9; `entryValueCh0` reads
    // channel 0 without an explicit channel argument.
    EXPECT_EQ(gate.entryValue(1, kInputGate, kGateThreshold, 0, value), kMemOk);
    EXPECT_EQ(value, -260);
    EXPECT_EQ(gate.entryValueCh0(2, kInputGate, 9, value), kMemOk);
    EXPECT_EQ(value, 113) << "kGateDecay of Ducking";
    // An empty entry answers bad data, not not-ready.
    EXPECT_EQ(gate.entryValue(40, kInputGate, kGateThreshold, 0, value), kMemErrBadData);
    EXPECT_EQ(gate.entryValue(10, kInputGate, kGateThreshold, 1, value), kMemErrRange) << "one channel per record";

    const uint8_t* record = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(gate.packedRecord(10, record, size), kMemOk);
    EXPECT_EQ(size, gate.recordSize());
    // The packed pointer shows the same bytes that `readRecord` copies out.
    EXPECT_EQ(std::vector<uint8_t>(record, record + size), stored(10));

    // Six bytes longer than a record and filled with 0xAA, so the test can see that `packCurrent`
    // zeroes the tail.
    std::vector<uint8_t> current(gate.recordSize() + 6, 0xAA);
    ASSERT_EQ(gate.packCurrent(0, kChannel, current), kMemOk);
    EXPECT_TRUE(CLibraryBase::isRecordValid(std::span<const uint8_t>(current).first(gate.recordSize())));
    EXPECT_EQ(current.back(), 0) << "the caller's buffer is zeroed beyond the record";
    // Only the first record-size bytes are written, and entry 30 then holds the live -300.
    ASSERT_EQ(gate.writeRecord(30, std::span<const uint8_t>(current).first(gate.recordSize()), kAll), kMemOk);
    EXPECT_EQ(storedThreshold(30), -300);

    // With undo off, the record lands on channel 5 and neither entry 0 nor the status moves.
    ASSERT_EQ(gate.recallFromData(0, 5, kAll, stored(10), false), kMemOk);
    EXPECT_EQ(element(kInputGate).value(5, kGateThreshold), -100);
    EXPECT_EQ(status(CLibraryBase::kStatusNow), 11) << "without undo nothing else changes";
    EXPECT_EQ(status(CLibraryBase::kStatusLast), 11);
}

TEST_F(LibraryBaseTest, RecallIntoAnImageLeavesTheLiveMemoryAlone)
{
    CLibraryBase& gate = library();
    storeTwoEntries();
    // A copy of the scene region as it is used now serves as a detached image to recall into.
    const uint32_t used = memory.regionUsed(MemoryClasses::bits(MemoryClasses::kScene));
    std::vector<uint8_t> image(memory.sceneRegionStart(), memory.sceneRegionStart() + used);
    const std::vector<uint8_t> undo = stored(0);

    // Writes entry 10 into the image only; the live value, the view, undo entry 0 and Last are
    // untouched. Reading through `redirectView` shows -100 until `restoreView`.
    ASSERT_EQ(gate.recallIntoImage(0, kChannel, 10, image), kMemOk);
    EXPECT_EQ(threshold(), -300);
    EXPECT_FALSE(memory.isViewRedirected());
    ASSERT_EQ(memory.redirectView(image), kMemOk);
    EXPECT_EQ(threshold(), -100) << "the image holds the entry";
    memory.restoreView();
    EXPECT_EQ(stored(0), undo);
    EXPECT_EQ(status(CLibraryBase::kStatusLast), 11);

    // An empty image answers not ready, an empty entry answers bad data and a 16-byte image
    // answers size; the view is never left redirected.
    EXPECT_EQ(gate.recallIntoImage(0, kChannel, 10, {}), kMemErrNotReady);
    EXPECT_EQ(gate.recallIntoImage(0, kChannel, 40, image), kMemErrBadData);
    std::vector<uint8_t> tooSmall(16);
    EXPECT_EQ(gate.recallIntoImage(0, kChannel, 10, tooSmall), kMemErrSize);
    EXPECT_FALSE(memory.isViewRedirected());
}

TEST_F(LibraryBaseTest, ChecksumsAndFlagsOfRecords)
{
    // 00 01 00 02 then the checksum word: the sum 3, complemented.
    std::vector<uint8_t> record = {0, 1, 0, 2, 0, 0};
    EXPECT_EQ(CLibraryBase::recordChecksum(record), 0xFFFC);
    CLibraryBase::updateRecordChecksum(record);
    EXPECT_EQ(record[4], 0xFF);
    EXPECT_EQ(record[5], 0xFC);
    // An odd size: the last word is the one before the odd byte.
    std::vector<uint8_t> odd = {0, 1, 0, 2, 0, 0, 7};
    // Size 7: the checksum goes into bytes 4 and 5, and the odd byte 7 is neither summed as a word
    // nor overwritten.
    CLibraryBase::updateRecordChecksum(odd);
    EXPECT_EQ(odd[4], 0xFF);
    EXPECT_EQ(odd[6], 7);

    CLibraryBase& gate = library();
    storeTwoEntries();
    EXPECT_TRUE(gate.isEntryValid(10));
    EXPECT_EQ(gate.entryChecksum(10), gate.storedEntryChecksum(10));
    std::vector<uint8_t> copy = stored(10);
    // Sets the low two bits of byte 18 to 1 and keeps the checksum right. It works on the copy
    // only, so stored entry 10 still reports flags 0.
    ASSERT_EQ(gate.setRecordProtected(copy, true), kMemOk);
    EXPECT_TRUE(gate.isRecordProtected(copy));
    EXPECT_TRUE(CLibraryBase::isRecordValid(copy));
    EXPECT_EQ(copy[18] & 0x03, 1);
    int flags = 0;
    ASSERT_EQ(gate.entryFlags(10, flags), kMemOk);
    EXPECT_EQ(flags, 0);
    // An all-zero record is not valid, so zeroed storage reads as empty.
    EXPECT_FALSE(CLibraryBase::isRecordValid(std::vector<uint8_t>(gate.recordSize(), 0))) << "zeros read as empty";

    // Copying preset 1 into user entry 40 gives a valid entry with the preset's title.
    ASSERT_EQ(gate.copyEntry(1, 40), kMemOk);
    EXPECT_TRUE(gate.hasData(40)) << "a preset copied gets its own checksum";
    EXPECT_EQ(titleOf(40), "Gate            ");
    // Empties entry 0 again; its stored bytes then start with the no-data title.
    gate.resetUndoBuffer();
    EXPECT_FALSE(gate.hasData(0));
    EXPECT_EQ(stored(0)[0], '[');
}

// ---- Events -------------------------------------------------------------------------------------

struct EventLog {
    struct Call {
        // Which registered bit received the call, so the order of delivery can be checked.
        uint32_t callback;
        int event;
        uint32_t marks;
        int arg;
        int arg2;
    };
    // Appended to by the callbacks in delivery order.
    std::vector<Call> calls;
};

TEST_F(LibraryBaseTest, EventsReachTheCallbacksInOrderFilteredByMarks)
{
    CLibraryBase& gate = library();
    EventLog log;
    // Accepted bits are the single bits 1 to 1024 except 256, plus `kBit25`. Zero, 256, 2048, the
    // two-bit 3 and bit 24 are refused.
    const uint32_t bits[] = {1, 2, 4, 8, 16, 32, 64, 128, 512, 1024, CLibraryBase::kBit25};
    for (const uint32_t bit : bits) {
        ASSERT_TRUE(gate.setEventCallback(bit, [&log, bit](int event, ElementArray, uint32_t marks, int arg, int arg2) {
            log.calls.push_back({bit, event, marks, arg, arg2});
        }));
    }
    for (const uint32_t bit : {0u, 256u, 2048u, 3u, 1u << 24}) {
        EXPECT_FALSE(gate.setEventCallback(bit, [](int, ElementArray, uint32_t, int, int) {})) << bit;
    }

    // Delivery follows a fixed order, not bit order: 4, 32, 64, 128, 512, 1024, 1, `kBit25`, 16,
    // 8, 2.
    gate.notify(CLibraryBase::kEventClear, 7, 0, kAll);
    std::vector<uint32_t> order;
    for (const EventLog::Call& call : log.calls) {
        order.push_back(call.callback);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 32, 64, 128, 512, 1024, 1, CLibraryBase::kBit25, 16, 8, 2}));

    log.calls.clear();
    // Marks 0x20 reach the 32 callback, and the `kBit25` and 2 callbacks run whatever the marks.
    gate.notify(CLibraryBase::kEventClear, 7, 0, 0x20);
    order.clear();
    for (const EventLog::Call& call : log.calls) {
        order.push_back(call.callback);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{32, CLibraryBase::kBit25, 2})) << "bit 25 and bit 2 always";

    log.calls.clear();
    // Disabling library events on the memory silences every callback; they are enabled again
    // before the test ends.
    memory.setLibraryEventsEnabled(false);
    gate.notify(CLibraryBase::kEventClear, 7, 0, kAll);
    EXPECT_TRUE(log.calls.empty());
    memory.setLibraryEventsEnabled(true);
}

TEST_F(LibraryBaseTest, OperationsRaiseTheirEvents)
{
    CLibraryBase& gate = library();
    EventLog log;
    gate.setEventCallback(2, [&log](int event, ElementArray, uint32_t marks, int arg, int arg2) {
        log.calls.push_back({2, event, marks, arg, arg2});
    });
    // Drains the log, keeping event, arg and arg2 per call, so each check sees only the last
    // operation.
    auto events = [&] {
        std::vector<std::vector<int>> out;
        for (const EventLog::Call& call : log.calls) {
            out.push_back({call.event, call.arg, call.arg2});
        }
        log.calls.clear();
        return out;
    };
    using Events = std::vector<std::vector<int>>;
    setThreshold(-100);
    ASSERT_EQ(gate.store(0, kChannel, 10, kAll), kMemOk);
    // Storing into an empty entry raises store (0) alone. Storing over data or recalling first
    // raises 3 with args 0 for the undo write, then 0 or 1 with entry and channel.
    EXPECT_EQ(events(), (Events{{0, 10, kChannel}})) << "an empty entry: no undo event";
    ASSERT_EQ(gate.store(0, kChannel, 10, kAll), kMemOk);
    EXPECT_EQ(events(), (Events{{3, 0, 0}, {0, 10, kChannel}}));
    ASSERT_EQ(gate.recall(0, kChannel, 10, kAll), kMemOk);
    EXPECT_EQ(events(), (Events{{3, 0, 0}, {1, 10, kChannel}}));
    ASSERT_EQ(gate.setTitle(10, "T", kAll), kMemOk);
    // A retitle raises event 3 carrying the entry.
    EXPECT_EQ(events(), (Events{{3, 10, 0}}));
    ASSERT_EQ(gate.setProtected(10, true, kAll), kMemOk);
    // The protect event packs the entry into the low bits and the new state into bit 16: 10 |
    // 65536 on, plain 10 off.
    EXPECT_EQ(events(), (Events{{5, 10 | (1 << 16), 0}}));
    ASSERT_EQ(gate.setProtected(10, false, kAll), kMemOk);
    EXPECT_EQ(events(), (Events{{5, 10, 0}}));
    ASSERT_EQ(gate.writeRecord(11, stored(10), kAll), kMemOk);
    // A record write raises 8 and a clear raises 2, each with the entry. The clear raises no undo
    // event even though it fills entry 0.
    EXPECT_EQ(events(), (Events{{8, 11, 0}}));
    ASSERT_EQ(gate.clear(11, kAll), kMemOk);
    EXPECT_EQ(events(), (Events{{2, 11, 0}}));
    EXPECT_EQ(gate.store(0, kChannel, 1, kAll), kMemErrReadOnly);
    EXPECT_TRUE(events().empty()) << "a refused operation raises nothing";

    // A recall of outside data tells only the bit-25 callback.
    EventLog effects;
    // Registered after the operations above, so only the following recall can reach it.
    gate.setEventCallback(CLibraryBase::kBit25, [&effects](int event, ElementArray, uint32_t marks, int arg, int arg2) {
        effects.calls.push_back({CLibraryBase::kBit25, event, marks, arg, arg2});
    });
    // With undo off, the bit-2 callback hears nothing and the `kBit25` callback gets one recall
    // event with the channel in arg2.
    ASSERT_EQ(gate.recallFromData(0, kChannel, kAll, stored(10), false), kMemOk);
    EXPECT_TRUE(events().empty());
    ASSERT_EQ(effects.calls.size(), 1u);
    EXPECT_EQ(effects.calls[0].event, CLibraryBase::kEventRecall);
    EXPECT_EQ(effects.calls[0].arg2, kChannel);
}

} // namespace

} // namespace library_base_test
