// The channel library: records of five channel kinds in 200-byte entries, the kind check, the
// balance swap across matrix and stereo pairs, the presets of every kind, the recall filter, the
// fader-group snapshot, records of older versions, and entries and records that are refused.
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/ch_library.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ch_library_test {

namespace {

// Every write and every library call in these tests passes all mark bits.
constexpr uint32_t kAll = MarkMasks::kAll;

// These kind numbers are stored in byte 19 of a record and passed to store and recall.
enum Kind : int { kInput = 0, kBus = 1, kAUX = 2, kMatrix = 3, kStereo = 4 };

constexpr int kScenePanLink = 17;
constexpr int kSceneOutputGroup = 21;
constexpr int kInputFader = 27;
constexpr int kInputGate = 29;
constexpr int kInputComp = 30;
constexpr int kInputAUXPan = 35;
constexpr int kInputGroup = 37;
constexpr int kBusFader = 42;
constexpr int kBusOutGroup = 50;
constexpr int kAUXPair = 51;
constexpr int kAUXFader = 56;
constexpr int kMatrixBalance = 67;
constexpr int kMatrixFader = 68;
constexpr int kStereoBalance = 77;
constexpr int kStereoFader = 78;
constexpr int kAutomixAUXLib = 320;
// This element holds the channel library status; its kStatusNow parameter shows whether a recall
// wrote anything.
constexpr int kChLibStatus = 268;
constexpr int kGateThreshold = 10;
constexpr int kInGroupFader1 = 0;
constexpr int kInGroupLevel = 24;
constexpr int kBusGroupFader1 = 0;
constexpr int kBusGroupLevel = 16;

class ChLibraryTest : public ::testing::Test {
protected:
    // Running factoryReset() after initialize() gives the factory library contents the tests start
    // from, such as the presets at entries 1 and 2 and the factory current title.
    ChLibraryTest()
    {
        memory.initialize();
        memory.factoryReset();
    }

    // The channel library sits in slot CChLibrary::kType of the library array; the cast relies on
    // that slot holding a CChLibrary.
    CChLibrary& library() { return static_cast<CChLibrary&>(*memory.libraries()[CChLibrary::kType]); }
    CElement& element(int number) { return *memory.element(number); }
    void set(int elementNumber, int channel, int param, int value)
    {
        // A fatal assertion inside a void helper ends only the helper, not the calling test.
        ASSERT_EQ(element(elementNumber).setValue(channel, param, value, kAll), kMemOk)
            << "element " << elementNumber << " channel " << channel << " param " << param;
    }
    int value(int elementNumber, int channel, int param) { return element(elementNumber).value(channel, param); }
    std::vector<uint8_t> stored(int entry)
    {
        // Reads an entry's raw record at the library's current record size, which is 200 bytes.
        std::vector<uint8_t> record(library().recordSize());
        EXPECT_EQ(library().readRecord(entry, record), kMemOk);
        return record;
    }
    std::string currentTitle()
    {
        // The title is read into a zeroed array and converted as far as its first null.
        CLibraryBase::Title title{};
        library().currentTitle(title);
        return std::string(title.data());
    }

    CMixerMemory memory;
};

TEST_F(ChLibraryTest, EveryEntryIs200BytesWithKindChannelAndAuxPairs)
{
    CChLibrary& lib = library();
    // With rules off, the pair flags on AUX channels 0 and 4 are written exactly as given.
    memory.setRulesEnabled(false);
    set(kAUXPair, 0, 0, 1);
    set(kAUXPair, 4, 0, 1);
    memory.setRulesEnabled(true);
    ASSERT_EQ(lib.store(kMatrix, 2, 10, kAll), kMemOk);
    const std::vector<uint8_t> record = stored(10);
    ASSERT_EQ(record.size(), 200u);
    // Byte 19 holds the kind, byte 20 the channel, byte 21 one bit per AUX pair, and bytes 16-17 a
    // big-endian version of 2. Pair n sets bit 7 - n, so pairs 0 and 2 give bits 7 and 5, which is
    // 0xA0.
    EXPECT_EQ(record[19], kMatrix);
    EXPECT_EQ(record[20], 2);
    EXPECT_EQ(record[21], 0xA0) << "pairs AUX 1-2 and 5-6";
    EXPECT_EQ(MemoryHelpers::readBE16(&record[16]), 2);
    EXPECT_TRUE(CLibraryBase::isRecordValid(record));
    EXPECT_EQ(lib.entryKind(10), kMatrix);
    EXPECT_EQ(lib.entryChannel(10), 2);
    EXPECT_EQ(lib.entryAuxPairBits(10), 0xA0);
    // The matrix layout ends at 92: the rest up to the checksum is zero.
    for (size_t i = 92; i < 198; ++i) {
        EXPECT_EQ(record[i], 0) << i;
    }
    // Storing each other kind into entry 11 shows that the kind is kept per entry, while the
    // record size does not change.
    for (const int kind : {kInput, kBus, kAUX, kStereo}) {
        ASSERT_EQ(lib.store(kind, 1, 11, kAll), kMemOk) << kind;
        EXPECT_EQ(lib.entryKind(11), kind);
        EXPECT_EQ(lib.recordSize(), 200u) << "switching the kind keeps the record size";
    }
    // entryKind answers 0xFF for entries outside 0-129.
    EXPECT_EQ(lib.entryKind(130), 0xFF);
    EXPECT_EQ(lib.entryKind(-1), 0xFF);
}

TEST_F(ChLibraryTest, StoredEntryRecallsOnlyIntoItsOwnKind)
{
    CChLibrary& lib = library();
    set(kBusFader, 3, 0, 600);
    // The AUX fader and status Now are saved after the store, so the refused recall can be shown
    // to change neither.
    ASSERT_EQ(lib.store(kBus, 3, 5, kAll), kMemOk);
    const int auxFader = value(kAUXFader, 3, 0);
    const int now = value(kChLibStatus, 0, CLibraryBase::kStatusNow);

    EXPECT_EQ(lib.recall(kAUX, 3, 5, kAll), kMemErrKind);
    EXPECT_EQ(value(kAUXFader, 3, 0), auxFader);
    EXPECT_EQ(value(kChLibStatus, 0, CLibraryBase::kStatusNow), now) << "refused before anything is written";

    // Recalling into bus 6 shows that an entry may go to a channel other than the one it was
    // stored from.
    ASSERT_EQ(lib.recall(kBus, 6, 5, kAll), kMemOk);
    EXPECT_EQ(value(kBusFader, 6, 0), 600);
    EXPECT_EQ(currentTitle(), "   New Data     ") << "the entry's title: the factory current title it was stored with";

    // Entry 0 now holds the bus state from before that recall: it too is refused for another kind.
    EXPECT_EQ(lib.recall(kAUX, 6, 0, kAll), kMemErrKind);
    EXPECT_EQ(lib.recall(kBus, 6, 0, kAll), kMemOk);

    // A record from outside follows the same rule, with or without undo.
    const std::vector<uint8_t> record = stored(5);
    // The kind check refuses the record whichever value the last argument takes.
    EXPECT_EQ(lib.recallFromData(kAUX, 3, kAll, record, true), kMemErrKind);
    EXPECT_EQ(lib.recallFromData(kAUX, 3, kAll, record, false), kMemErrKind);
    EXPECT_EQ(value(kAUXFader, 3, 0), auxFader);
    EXPECT_EQ(lib.recallFromData(kBus, 1, kAll, record, false), kMemOk);
    EXPECT_EQ(value(kBusFader, 1, 0), 600);
}

TEST_F(ChLibraryTest, BalanceCrossesToThePartnerWhenTheRecordChangesSides)
{
    CChLibrary& lib = library();
    struct Row {
        int kind;
        int balance;
        int from;
        int to;
        int written; // the channel that receives the stored balance
    };
    // The balance goes to the channel of the target's pair that is on the same side as the source,
    // so written = 2 * (to / 2) + from % 2. For example, from 1 to 4 gives 4 + 1 = 5, and from 0
    // to 3 gives 2 + 0 = 2.
    const Row rows[] = {
        {kMatrix, kMatrixBalance, 1, 4, 5}, {kMatrix, kMatrixBalance, 1, 5, 5}, {kMatrix, kMatrixBalance, 2, 6, 6},
        {kMatrix, kMatrixBalance, 0, 3, 2}, {kStereo, kStereoBalance, 0, 1, 0}, {kStereo, kStereoBalance, 1, 1, 1},
    };
    // Rules off, so that only the unpacker decides where the balance goes.
    memory.setRulesEnabled(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " from " << row.from << " to " << row.to);
        set(row.balance, row.from, 0, 20);
        ASSERT_EQ(lib.store(row.kind, row.from, 7, kAll), kMemOk);
        // Zeroing every balance channel before the recall means the only 20 left afterwards is the
        // one the recall wrote.
        for (int channel = 0; channel < element(row.balance).channelCount(); ++channel) {
            element(row.balance).setValue(channel, 0, 0, kAll);
        }
        ASSERT_EQ(lib.recall(row.kind, row.to, 7, kAll), kMemOk);
        for (int channel = 0; channel < element(row.balance).channelCount(); ++channel) {
            EXPECT_EQ(value(row.balance, channel, 0), channel == row.written ? 20 : 0) << "channel " << channel;
        }
        // The recall leaves swapPairOnRecall off when it returns.
        EXPECT_FALSE(memory.swapPairOnRecall());
    }
    memory.setRulesEnabled(true);
}

TEST_F(ChLibraryTest, PresetsRecallIntoEveryKind)
{
    CChLibrary& lib = library();
    struct Row {
        int kind;
        int channel;
        int fader;
        int zeroDb;
    };
    // Entry 1 is the -oo dB preset and entry 2 the 0 dB preset. 0 dB is fader value 823 on inputs
    // and 1023 on the other kinds.
    const Row rows[] = {
        {kInput, 12, kInputFader, 823}, {kBus, 2, kBusFader, 1023},       {kAUX, 9, kAUXFader, 1023},
        {kMatrix, 6, kMatrixFader, 1023}, {kStereo, 1, kStereoFader, 1023},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        set(row.fader, row.channel, 0, 500);
        ASSERT_EQ(lib.recall(row.kind, row.channel, 1, kAll), kMemOk);
        EXPECT_EQ(value(row.fader, row.channel, 0), 0);
        EXPECT_EQ(currentTitle(), "Reset(-oodB)    ");
        ASSERT_EQ(lib.recall(row.kind, row.channel, 2, kAll), kMemOk);
        EXPECT_EQ(value(row.fader, row.channel, 0), row.zeroDb);
        EXPECT_EQ(currentTitle(), "Reset (0dB)     ");
        // Entries 1 and 2 are the presets of the kind last selected.
        const std::vector<uint8_t> preset = stored(2);
        EXPECT_EQ(preset[19], row.kind);
        EXPECT_EQ(preset[20], 0);
        // The pair byte is 1 only in matrix and stereo presets; each preset has version 2 and a
        // valid checksum.
        EXPECT_EQ(preset[21], row.kind == kMatrix || row.kind == kStereo ? 1 : 0);
        EXPECT_EQ(MemoryHelpers::readBE16(&preset[16]), 2);
        EXPECT_TRUE(CLibraryBase::isRecordValid(preset));
    }
    set(kBusOutGroup, 4, kBusGroupLevel, 700);
    // The bus 0 dB preset clears a group level of 700 to 0.
    ASSERT_EQ(lib.recall(kBus, 4, 2, kAll), kMemOk);
    EXPECT_EQ(value(kBusOutGroup, 4, kBusGroupLevel), 0) << "the bus presets zero the group level";
}

TEST_F(ChLibraryTest, EntriesBeyondTheLibraryAnswerRangeWithoutReading)
{
    CChLibrary& lib = library();
    // The library holds entries 0-129. 129 is accepted, and every value outside that range,
    // including INT_MAX and INT_MIN, gives kMemErrRange.
    ASSERT_EQ(lib.store(kInput, 0, 129, kAll), kMemOk) << "the last entry";
    std::vector<uint8_t> buffer(200);
    for (const int entry : {130, 131, 1000, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(entry);
        int out = 0;
        CLibraryBase::Title title{};
        EXPECT_EQ(lib.recall(kInput, 0, entry, kAll), kMemErrRange);
        EXPECT_EQ(lib.store(kInput, 0, entry, kAll), kMemErrRange);
        EXPECT_EQ(lib.entryValue(entry, kInputFader, 0, 0, out), kMemErrRange);
        EXPECT_EQ(lib.entryValueCh0(entry, kInputFader, 0, out), kMemErrRange);
        EXPECT_EQ(lib.title(entry, title), kMemErrRange);
        EXPECT_EQ(lib.readRecord(entry, buffer), kMemErrRange);
        // stored(129) is a valid record, so the entry number is the only thing refused.
        EXPECT_EQ(lib.writeRecord(entry, stored(129), kAll, true), kMemErrRange);
        EXPECT_EQ(lib.initEntry(entry), kMemErrRange);
        EXPECT_EQ(lib.beforeRecallEntry(kMatrix, 0, entry), kMemErrRange);
        EXPECT_EQ(lib.entryAuxPairBits(entry), 0xFF);
    }
    // A kind of 5, bus channel 8 and stereo channel 2 are range errors as well; hasData(20) shows
    // that the refused store wrote nothing.
    EXPECT_EQ(lib.recall(5, 0, 129, kAll), kMemErrRange) << "no kind 5";
    EXPECT_EQ(lib.recall(kBus, 8, 1, kAll), kMemErrRange) << "no bus 9";
    EXPECT_EQ(lib.store(kStereo, 2, 20, kAll), kMemErrRange) << "no stereo 3";
    EXPECT_FALSE(lib.hasData(20));
}

TEST_F(ChLibraryTest, RecallKeepsTheTargetsLinksAndKeys)
{
    CChLibrary& lib = library();
    const int channel = 10;
    // Gate link and keys, compressor link, and a threshold that does follow the record.
    set(kInputGate, channel, 1, 1);
    set(kInputGate, channel, 2, 2);
    set(kInputGate, channel, 3, 5);
    set(kInputGate, channel, 4, 7);
    set(kInputComp, channel, 2, 1);
    set(kInputGate, channel, kGateThreshold, -300);
    // Gate parameters 1-4 and compressor parameter 2 are non-zero when stored and zeroed before
    // the recall, and they stay zero, so they belong to the target channel. The gate threshold
    // does come from the record: -300 is stored and -100 is overwritten.
    ASSERT_EQ(lib.store(kInput, channel, 8, kAll), kMemOk);
    for (int param = 1; param <= 4; ++param) {
        set(kInputGate, channel, param, 0);
    }
    set(kInputComp, channel, 2, 0);
    set(kInputGate, channel, kGateThreshold, -100);

    ASSERT_EQ(lib.recall(kInput, channel, 8, kAll), kMemOk);
    for (int param = 1; param <= 4; ++param) {
        EXPECT_EQ(value(kInputGate, channel, param), 0) << "gate parameter " << param;
    }
    EXPECT_EQ(value(kInputComp, channel, 2), 0);
    EXPECT_EQ(value(kInputGate, channel, kGateThreshold), -300);
}

TEST_F(ChLibraryTest, PanLinkedAuxPairsKeepTheirPans)
{
    CChLibrary& lib = library();
    const int channel = 20;
    // Rules off, so that only the filter decides which pans the recall writes.
    memory.setRulesEnabled(false);
    // AUX pans 0-5 are stored as 10-15 and then set to -5 before the recall.
    for (int pan = 0; pan < 6; ++pan) {
        set(kInputAUXPan, channel, pan, 10 + pan);
    }
    ASSERT_EQ(lib.store(kInput, channel, 9, kAll), kMemOk);
    for (int pan = 0; pan < 6; ++pan) {
        set(kInputAUXPan, channel, pan, -5);
    }
    set(kScenePanLink, 0, 0, 1);
    // kScenePanLink parameter 0 set to 1 marks the first AUX pair as pan-linked, so that pan stays
    // at -5 while pans 1-5 are restored.
    ASSERT_EQ(lib.recall(kInput, channel, 9, kAll), kMemOk);
    memory.setRulesEnabled(true);
    EXPECT_EQ(value(kInputAUXPan, channel, 0), -5) << "AUX 1-2 is pan-linked";
    for (int pan = 1; pan < 6; ++pan) {
        EXPECT_EQ(value(kInputAUXPan, channel, pan), 10 + pan) << pan;
    }
}

TEST_F(ChLibraryTest, RecallFilterDecidesByElementAndParameter)
{
    const ElementArray all = memory.elements();
    struct Row {
        int element;
        int param;
        bool recalled;
    };
    // Gate parameters 1-4 and compressor parameter 2 are never recalled, matching the link test.
    // Parameter 2 of elements 44, 58, 70 and 80 is filtered out too.
    const Row rows[] = {
        {kInputGate, 0, true},  {kInputGate, 1, false}, {kInputGate, 4, false}, {kInputGate, 5, true},
        {kInputComp, 2, false}, {kInputComp, 3, true},  {44, 2, false},         {58, 2, false},
        {70, 2, false},         {80, 2, false},         {kInputAUXPan, 3, true}, {kInputFader, 0, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(channelLibraryRecallFilter(all, row.element, row.param, 0, 0, kAll), row.recalled)
            << row.element << "/" << row.param;
    }
    memory.setRulesEnabled(false);
    set(kScenePanLink, 0, 3, 1);
    memory.setRulesEnabled(true);
    // Setting pan-link parameter 3 filters AUX pan 3 alone; pan 2 is still recalled.
    EXPECT_FALSE(channelLibraryRecallFilter(all, kInputAUXPan, 3, 0, 0, kAll));
    EXPECT_TRUE(channelLibraryRecallFilter(all, kInputAUXPan, 2, 0, 0, kAll));
}

TEST_F(ChLibraryTest, RecallSnapshotsTheChannelsFaderGroup)
{
    CChLibrary& lib = library();
    // Rules off: the faders and levels stay exactly as set, and only the snapshot moves the levels.
    memory.setRulesEnabled(false);
    // Channels 1-3 join input group 1 with faders 500, 300 and 400 and levels of 100. Channel 30
    // has a level of 100 but is not a member.
    const int faders[] = {500, 300, 400};
    for (int i = 0; i < 3; ++i) {
        set(kInputGroup, 1 + i, kInGroupFader1, 1);
        set(kInputFader, 1 + i, 0, faders[i]);
        set(kInputGroup, 1 + i, kInGroupLevel, 100);
    }
    set(kInputGroup, 30, kInGroupLevel, 100);
    ASSERT_EQ(lib.store(kInput, 1, 12, kAll), kMemOk);
    // After the recall, each member's group level equals its own fader, not the fader of the
    // recalled channel.
    ASSERT_EQ(lib.recall(kInput, 1, 12, kAll), kMemOk);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(value(kInputGroup, 1 + i, kInGroupLevel), faders[i]) << "member " << 1 + i;
    }
    EXPECT_EQ(value(kInputGroup, 30, kInGroupLevel), 100) << "not a member";

    set(kBusOutGroup, 2, kBusGroupFader1, 1);
    set(kBusOutGroup, 5, kBusGroupFader1, 1);
    set(kBusFader, 2, 0, 650);
    set(kBusFader, 5, 0, 250);
    set(kBusOutGroup, 5, kBusGroupLevel, 10);
    // The bus snapshot needs output group 1 enabled. Bus 5's level then moves from 10 to its fader
    // value of 250.
    ASSERT_EQ(value(kSceneOutputGroup, 0, 0), 1) << "output fader group 1 is enabled";
    ASSERT_EQ(lib.store(kBus, 2, 13, kAll), kMemOk);
    ASSERT_EQ(lib.recall(kBus, 2, 13, kAll), kMemOk);
    EXPECT_EQ(value(kBusOutGroup, 2, kBusGroupLevel), 650);
    EXPECT_EQ(value(kBusOutGroup, 5, kBusGroupLevel), 250);
    memory.setRulesEnabled(true);
}

TEST_F(ChLibraryTest, OlderRecordsAreConvertedAndBadOnesLeaveTheEntryIntact)
{
    CChLibrary& lib = library();
    ASSERT_EQ(lib.store(kInput, 0, 20, kAll), kMemOk);
    const std::vector<uint8_t> before = stored(20);

    // A bus record of version 0: its fader is a position 0-255.
    std::span<const LayoutVersion> versions;
    ASSERT_EQ(lib.layoutListForKind(kBus, versions), kMemOk);
    ASSERT_EQ(versions.size(), 3u);
    // selectLayoutFor(kBus) makes layoutSize and setRecordValue work on bus layouts; the version-0
    // bus layout is 134 bytes.
    ASSERT_EQ(lib.selectLayoutFor(kBus), kMemOk);
    std::vector<uint8_t> old(lib.layoutSize(versions[0].layout), 0);
    ASSERT_EQ(old.size(), 134u);
    // Bytes 0-15 are the title, filled with spaces; the version bytes 16-17 stay 0, which marks
    // the record as version 0.
    std::fill(old.begin(), old.begin() + 16, ' ');
    old[19] = kBus;
    old[20] = 4;
    // Position 255, the top of the version-0 range, is expected to read back as 1023 once the
    // record is written.
    ASSERT_EQ(lib.setRecordValue(kBusFader, 0, 0, 255, old), kMemOk);
    CLibraryBase::updateRecordChecksum(old);

    struct Row {
        const char* name;
        std::vector<uint8_t> record;
        int result;
    };
    // Each bad variant but damaged gets a fresh checksum, so it fails only on the fault it names.
    // damaged flips one bit after its checksum was computed.
    std::vector<uint8_t> badKind = old;
    badKind[19] = 7;
    CLibraryBase::updateRecordChecksum(badKind);
    std::vector<uint8_t> truncated(old.begin(), old.begin() + 120);
    CLibraryBase::updateRecordChecksum(truncated);
    std::vector<uint8_t> noLayout = old;
    MemoryHelpers::writeBE16(&noLayout[16], 3);
    CLibraryBase::updateRecordChecksum(noLayout);
    std::vector<uint8_t> damaged = old;
    damaged[30] ^= 0x10;
    std::vector<uint8_t> tooShortForAKind(old.begin(), old.begin() + 19);
    const Row rows[] = {
        {"a kind above 4", badKind, kMemErrRange},
        {"shorter than its layout", truncated, kMemErrSize},
        {"a version without layout", noLayout, kMemErrNoLayout},
        {"a wrong checksum", damaged, kMemErrBadData},
        {"too short to name a kind", tooShortForAKind, kMemErrSize},
    };
    // Every refused write leaves entry 20 byte-for-byte as it was, and recallFromData gives the
    // same code as writeRecord.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lib.writeRecord(20, row.record, kAll), row.result);
        EXPECT_EQ(stored(20), before);
        EXPECT_EQ(lib.recallFromData(kBus, 4, kAll, row.record, true), row.result);
    }

    ASSERT_EQ(lib.writeRecord(20, old, kAll), kMemOk);
    EXPECT_EQ(lib.entryKind(20), kBus);
    EXPECT_EQ(lib.entryChannel(20), 4);
    // The entry is rewritten in the current version, 2.
    EXPECT_EQ(MemoryHelpers::readBE16(&stored(20)[16]), 2);
    int fader = 0;
    ASSERT_EQ(lib.entryValue(20, kBusFader, 0, 0, fader), kMemOk);
    EXPECT_EQ(fader, 1023);
    ASSERT_EQ(lib.recall(kBus, 4, 20, kAll), kMemOk);
    EXPECT_EQ(value(kBusFader, 4, 0), 1023);

    // An input record of version 0 (198 bytes) is read too.
    ASSERT_EQ(lib.selectLayoutFor(kInput), kMemOk);
    ASSERT_EQ(lib.layoutListForKind(kInput, versions), kMemOk);
    // The version-0 input layout is 198 bytes; its fader position of 128 is expected to convert to
    // 584.
    std::vector<uint8_t> input(lib.layoutSize(versions[0].layout), 0);
    ASSERT_EQ(input.size(), 198u);
    input[19] = kInput;
    ASSERT_EQ(lib.setRecordValue(kInputFader, 0, 0, 128, input), kMemOk);
    CLibraryBase::updateRecordChecksum(input);
    ASSERT_EQ(lib.writeRecord(21, input, kAll), kMemOk);
    ASSERT_EQ(lib.entryValue(21, kInputFader, 0, 0, fader), kMemOk);
    EXPECT_EQ(fader, 584) << "the input law at position 128";
}

TEST_F(ChLibraryTest, InitialEntryAndAutomixLast)
{
    CChLibrary& lib = library();
    memory.setRulesEnabled(false);
    set(kAUXPair, 10, 0, 1);
    memory.setRulesEnabled(true);
    // initEntry writes an input record for channel 0 with the current AUX pairs. Channel 10 is
    // pair 5, which sets bit 7 - 5 = 2 and gives 0x04.
    ASSERT_EQ(lib.initEntry(50), kMemOk);
    EXPECT_EQ(lib.entryKind(50), kInput);
    EXPECT_EQ(lib.entryChannel(50), 0);
    EXPECT_EQ(lib.entryAuxPairBits(50), 0x04);
    EXPECT_FALSE(lib.hasData(50)) << "an initial entry carries no checksum";
    // The preset entries cannot be initialised.
    EXPECT_EQ(lib.initEntry(1), kMemErrNotReady) << "a preset";

    // The number of the recalled entry is kept per AUX channel in kAutomixAUXLib.
    lib.noteAutomixRecall(kAUX, 5, 17);
    EXPECT_EQ(value(kAutomixAUXLib, 5, 0), 17);
}

} // namespace

} // namespace ch_library_test
