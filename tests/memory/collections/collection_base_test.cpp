// Records of a collection: store, validate, convert and recall, with filters, direct store and marks.
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/collections/collection_base.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/fader_law.h"
#include "memory/tables/scene_record_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Elements;

namespace {

// Element numbers of the frame's version word and attribute byte; kData flags a span as both
// stored into records and recalled from them.
constexpr int kSceneVersion = 1;
constexpr int kSceneAttribute = 2;
constexpr int kInputFader = 27;   // parameter 0: unsigned word 0-1023, 96 channels
constexpr int kStereoBalance = 77; // parameter 0: signed byte -63..63, 2 channels
constexpr int kSetupGPIFunc = 130;
constexpr uint16_t kData = SpanFlags::kStored | SpanFlags::kRecalled;

// The frame every record of these layouts carries: a blank title, the version word, one attribute
// byte; then the spans; then the checksum word.
std::vector<LayoutEntry> framed(std::vector<LayoutEntry> spans)
{
    // Each entry reads as channels, element, last parameter, first parameter, flags and a final
    // zero, in the order the raw fixture builds them from SceneRecordLayout spans; the title is
    // one channel of parameters 0-15, sixteen bytes that pack as 0x20 when blank.
    std::vector<LayoutEntry> layout = {{1, kSceneTitle, 15, 0, 0, 0}, {1, kSceneVersion, 0, 0, 0x9000, 0},
                                       {1, kSceneAttribute, 0, 0, 0, 0}};
    layout.insert(layout.end(), spans.begin(), spans.end());
    // Appended last so the record's final word is the checksum, where recordChecksum and
    // storeRecordChecksum expect it.
    layout.push_back({1, kSceneCheckSum, 0, 0, 0, 0});
    return layout;
}

// Version 1 (current, 34 bytes): input faders 0-3 (bytes 20-27), the stereo balances (bytes 28-29), the GPI
// function and logic of record r (channel base 2, bytes 30-31). Version 0 (26 bytes): input fader positions 0-3 as bytes
// (19-22), converted by the input fader law. Version 2 has no layout.
const std::vector<LayoutEntry> kCurrentLayout = framed({{4, kInputFader, 0, 0, kData, 0},
                                                        {2, kStereoBalance, 0, 0, kData, 0},
                                                        {1, kSetupGPIFunc, 1, 0, 0xE000, 0}});
const std::vector<LayoutEntry> kOldLayout = framed({{4, kInputFader, 0, 0, kData, 0}});
// Only version 0 has a converter: its fader parameter 0 is read as a byte of kind kKindByte and
// turned into a word value by the input fader law.
const ConverterEntry kFaderConverter[] = {{kInputFader, 0, kKindByte, FaderLaw::inFaderPositionToValue}};
// 34 = 16 title + 2 version + 1 attribute + 1 unused byte 19 + 8 fader bytes + 2 balance + 2 GPI +
// 2 checksum; 26 = 19 + 4 position bytes + 1 unused byte 23 + 2 checksum, so the fader words and
// the checksum start on even bytes.
constexpr uint32_t kCurrentSize = 34;
constexpr uint32_t kOldSize = 26;
// Fader channel n of a current record lies at kFaderByte + 2n, and balance channel n at
// kBalanceByte + n.
constexpr uint32_t kFaderByte = 20;
constexpr uint32_t kBalanceByte = 28;

class TestCollection : public CCollectionBase {
public:
    // Records carry version 1, the current layout; version 2 is in range but has no layout, and 3
    // lies beyond the range. Four records give indices 0-3.
    TestCollection(CMixerMemory& memory, std::vector<LayoutEntry> current, bool directStore = false)
        : CCollectionBase(memory)
        , m_current(std::move(current))
    {
        setVersionRange(1, 2);
        setRecordCount(4);
        setDirectStore(directStore);
    }

    void initialize() override
    {
        // Indexed by version: 0 is the old layout with its converter, 1 the current one, and the
        // default-built entry 2 has no layout, which the collection reports as kMemErrNoLayout.
        const LayoutVersion versions[] = {{true, kOldLayout, kFaderConverter}, {true, m_current, {}}, {}};
        setUpVersions(versions);
    }

    int convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index) override
    {
        // The base conversion still runs first, so a forced failure comes after whatever work it
        // did; the tests then check that none of it reaches the buffer, memory or out.
        const int result = CCollectionBase::convertRecord(record, out, index);
        return failConversion ? kMemErrBadData : result;
    }

    using CCollectionBase::recordBuffer;
    bool failConversion = false;

private:
    // Held so initialize builds the versions from it; a test may pass another current layout, such
    // as one naming a parameter its element lacks.
    std::vector<LayoutEntry> m_current;
};

std::vector<uint8_t> withChecksum(std::vector<uint8_t> record)
{
    // Any test that edits record bytes must run this again, or the record is refused with
    // kMemErrBadData.
    MemoryHelpers::storeRecordChecksum(record);
    return record;
}

std::vector<uint8_t> regionBytes(const CMixerMemory& memory, int region)
{
    const uint8_t* start = memory.regionStart(region);
    // Only the used part of the region, so before-and-after snapshots compare what the memory
    // actually holds.
    return {start, start + memory.regionUsed(MemoryClasses::bits(region))};
}

class CollectionBaseTest : public ::testing::Test {
protected:
    // The change rules are off: these tests pin the record machinery, whatever the rules of the
    // elements they use would add.
    CollectionBaseTest()
    {
        // The memory's elements must exist before collection.initialize checks the layouts against
        // them; marks are cleared last so every test starts with none.
        memory.initialize();
        memory.setRulesEnabled(false);
        collection.initialize();
        clearAllMarks();
    }

    CElement& element(int number) { return *memory.element(number); }

    void clearAllMarks()
    {
        for (CElement* e : memory.elements()) {
            e->clearMarks(MarkMasks::kAll);
        }
    }

    bool anyMarks()
    {
        for (CElement* e : memory.elements()) {
            if (e->hasMarks(MarkMasks::kAll)) {
                return true;
            }
        }
        return false;
    }

    std::vector<uint8_t> packed(int index)
    {
        // readRecord packs the present memory, in the current layout, into a caller buffer of
        // recordSize bytes.
        std::vector<uint8_t> record(collection.recordSize());
        EXPECT_EQ(collection.readRecord(index, record), kMemOk);
        return record;
    }

    // A version-0 record of fader positions 0-3.
    static std::vector<uint8_t> oldRecord(std::vector<uint8_t> positions)
    {
        // Bytes 0-15 form the blank title, 16-17 the version word 0 and 18 the attribute; the
        // positions land at 19-22 and the checksum at 24-25.
        std::vector<uint8_t> record(kOldSize, 0);
        std::fill(record.begin(), record.begin() + 16, 0x20);
        std::copy(positions.begin(), positions.end(), record.begin() + 19);
        return withChecksum(record);
    }

    CMixerMemory memory;
    TestCollection collection{memory, kCurrentLayout};
};

TEST_F(CollectionBaseTest, SizesComeFromTheLayouts)
{
    ASSERT_TRUE(collection.isInitialised());
    EXPECT_EQ(collection.recordSize(), kCurrentSize);
    // The old layout's 26 bytes are fewer than the current 34, so the largest layout is the
    // current one; an empty layout sizes to 0.
    EXPECT_EQ(collection.largestLayoutSize(), kCurrentSize);
    EXPECT_EQ(collection.layoutSize(kOldLayout), kOldSize);
    EXPECT_EQ(collection.layoutSize({}), 0u);
    EXPECT_EQ(collection.recordCount(), 4);
}

TEST_F(CollectionBaseTest, PackedRecordHasBlankTitleVersionValuesAndChecksum)
{
    // setValue takes channel, parameter, value and mark mask: fader channel 2 lands big-endian in
    // bytes 24-25 as 01 23, balance channel 1 in byte 29 as a signed byte, and GPI channel 3
    // parameter 1 in byte 31 of record 3.
    element(kInputFader).setValue(2, 0, 0x0123, MarkMasks::kAll);
    element(kStereoBalance).setValue(1, 0, -10, MarkMasks::kAll);
    element(kSetupGPIFunc).setValue(3, 1, 2, MarkMasks::kAll);
    const std::vector<uint8_t> record = packed(3);
    ASSERT_EQ(record.size(), kCurrentSize);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 16), std::vector<uint8_t>(16, 0x20));
    EXPECT_EQ(record[16], 0x00);
    EXPECT_EQ(record[17], 0x01) << "the current version";
    EXPECT_EQ(record[18], 0x00) << "the attribute is a zero span";
    EXPECT_EQ(record[kFaderByte + 4], 0x01);
    EXPECT_EQ(record[kFaderByte + 5], 0x23);
    EXPECT_EQ(static_cast<int8_t>(record[kBalanceByte + 1]), -10);
    EXPECT_EQ(record[31], 2) << "record 3 holds channel 3 of the GPI logic";
    // recordChecksum's value lies in memory exactly as the record's last two bytes, so reading
    // those bytes in host order compares equal.
    EXPECT_EQ(MemoryHelpers::recordChecksum(std::span<const uint8_t>(record)),
              *reinterpret_cast<const uint16_t*>(&record[kCurrentSize - 2]));

    const uint8_t* buffer = nullptr;
    uint32_t size = 0;
    // packedRecord hands back a pointer into the collection's own record buffer, with its size,
    // instead of filling a caller buffer.
    ASSERT_EQ(collection.packedRecord(3, buffer, size), kMemOk);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size), record) << "packing the same memory twice gives the same record";
}

TEST_F(CollectionBaseTest, WritingBackAPackedRecordChangesNothingAndSetsNoMarks)
{
    element(kInputFader).setValue(1, 0, 700, MarkMasks::kAll);
    element(kStereoBalance).setValue(0, 0, 12, MarkMasks::kAll);
    // The marks the setup made are cleared, so any mark found afterwards comes from the writes.
    clearAllMarks();
    const std::vector<uint8_t> scene = regionBytes(memory, MemoryClasses::kScene);
    const std::vector<uint8_t> setup = regionBytes(memory, MemoryClasses::kSetup);
    const std::vector<uint8_t> backup = regionBytes(memory, MemoryClasses::kBackup);

    // Every value in a record packed from memory equals memory, so the compare finds nothing to
    // write or mark; the second write takes as input the very buffer the collection packs into.
    EXPECT_EQ(collection.writeRecord(1, packed(1), MarkMasks::kAll), kMemOk);
    const uint8_t* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(collection.packedRecord(2, buffer, size), kMemOk);
    EXPECT_EQ(collection.writeRecord(2, {buffer, size}, MarkMasks::kAll), kMemOk) << "the collection's own buffer";

    EXPECT_FALSE(anyMarks());
    EXPECT_EQ(regionBytes(memory, MemoryClasses::kScene), scene);
    EXPECT_EQ(regionBytes(memory, MemoryClasses::kSetup), setup);
    EXPECT_EQ(regionBytes(memory, MemoryClasses::kBackup), backup);
}

TEST_F(CollectionBaseTest, RecallWritesAndMarksOnlyWhatDiffers)
{
    std::vector<uint8_t> record = packed(0);
    // Raising the high byte of fader 2's word from 0x00 to 0x02 gives 0x200; 0xF6 as a signed byte
    // is -10. The checksum is then recomputed so the record passes validation.
    record[kFaderByte + 4] = 0x02; // fader 2 := 0x200
    record[kBalanceByte] = 0xF6;   // balance 0 := -10
    record = withChecksum(record);
    ASSERT_EQ(collection.writeRecord(0, record, MarkMasks::kObserver), kMemOk);

    EXPECT_EQ(element(kInputFader).value(2, 0), 0x200);
    EXPECT_EQ(element(kStereoBalance).value(0, 0), -10);
    // Only the two changed values take the mask; unchanged faders 0, 1, 3 and balance 1 stay
    // unmarked.
    EXPECT_TRUE(element(kInputFader).testMark(2, 0, MarkMasks::kObserver, false));
    EXPECT_TRUE(element(kStereoBalance).testMark(0, 0, MarkMasks::kObserver, false));
    for (const int channel : {0, 1, 3}) {
        EXPECT_FALSE(element(kInputFader).testMark(channel, 0, MarkMasks::kObserver, false)) << channel;
    }
    EXPECT_FALSE(element(kStereoBalance).testMark(1, 0, MarkMasks::kObserver, false));
    EXPECT_FALSE(memory.isRecalling()) << "the recalling flag is cleared after the recall";
}

TEST_F(CollectionBaseTest, RecallFilterKeepsThePresentValue)
{
    std::vector<std::tuple<int, int, int, int>> asked;
    // The filter returns true to let a value be recalled; false keeps the present value and sets
    // no mark.
    collection.setRecallFilter([&](ElementArray, int e, int param, int channel, int value, uint32_t) {
        asked.emplace_back(e, param, channel, value);
        return e != kStereoBalance;
    });
    std::vector<uint8_t> record = packed(0);
    // Fader 0's low byte 9 and balance 1's byte 0xF6 are the only differences from memory.
    record[kFaderByte + 1] = 9;
    record[kBalanceByte + 1] = 0xF6;
    ASSERT_EQ(collection.writeRecord(0, withChecksum(record), MarkMasks::kAll), kMemOk);
    EXPECT_EQ(element(kInputFader).value(0, 0), 9);
    EXPECT_EQ(element(kStereoBalance).value(1, 0), 0) << "refused by the filter";
    EXPECT_FALSE(element(kStereoBalance).testMark(1, 0, MarkMasks::kAll, false));
    // The filter is asked only where record and memory differ, in layout order, and receives
    // decoded values: the balance arrives as -10, not 0xF6.
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int, int, int>>{{kInputFader, 0, 0, 9}, {kStereoBalance, 0, 1, -10}}))
        << "asked only for values that differ, in host order";
}

TEST_F(CollectionBaseTest, SwapPairOnRecallAppliesBalancesToThePartner)
{
    // The collection's setting reaches the memory, which then applies the record's balance channel
    // 0 to channel 1 and leaves channel 0 at 0.
    collection.setSwapPairOnRecall(true);
    EXPECT_TRUE(memory.swapPairOnRecall());
    std::vector<uint8_t> record = packed(0);
    record[kBalanceByte] = 0xF6; // channel 0: -10
    ASSERT_EQ(collection.writeRecord(0, withChecksum(record), MarkMasks::kAll), kMemOk);
    EXPECT_EQ(element(kStereoBalance).value(1, 0), -10);
    EXPECT_EQ(element(kStereoBalance).value(0, 0), 0);
}

TEST_F(CollectionBaseTest, RecordValuesAreReadAndWrittenInTheRecordsOwnLayout)
{
    std::vector<uint8_t> record = packed(0);
    EXPECT_EQ(collection.setRecordValue(kInputFader, 0, 3, 1000, record), kMemOk);
    // A second write of the same value returns kMemNoChange instead of kMemOk.
    EXPECT_EQ(collection.setRecordValue(kInputFader, 0, 3, 1000, record), kMemNoChange);
    int value = 0;
    EXPECT_EQ(collection.recordValue(kInputFader, 0, 3, value, record), kMemOk);
    EXPECT_EQ(value, 1000);
    // The span has four channels, so channel 4 is out of range, and the fader's parameter 1 lies
    // in no span at all.
    EXPECT_EQ(collection.setRecordValue(kInputFader, 0, 4, 1, record), kMemErrRange) << "beyond the span";
    EXPECT_EQ(collection.recordValue(kInputFader, 1, 0, value, record), kMemErrRange) << "not in the layout";

    std::vector<uint8_t> old = oldRecord({1, 2, 3, 4});
    // Version word 0 selects the old layout, where fader 2 is the byte at 21; it reads back raw as
    // 3, so recordValue applies no converter.
    EXPECT_EQ(collection.recordValue(kInputFader, 0, 2, value, old), kMemOk);
    EXPECT_EQ(value, 3) << "an old record is read with its own layout and its old kind";

    // Version 2 has no layout to locate values in; a 17-byte span ends inside the version word, so
    // the size check fails first.
    record[17] = 2;
    EXPECT_EQ(collection.recordValue(kInputFader, 0, 0, value, record), kMemErrNoLayout);
    EXPECT_EQ(collection.setRecordValue(kInputFader, 0, 0, 1, record), kMemErrNoLayout);
    EXPECT_EQ(collection.recordValue(kInputFader, 0, 0, value, std::span<const uint8_t>(record).first(17)), kMemErrSize);
}

TEST_F(CollectionBaseTest, ConvertersTurnOldFaderPositionsIntoFaderLawValues)
{
    uint32_t kind = 0;
    ValueConverter converter = nullptr;
    // The third argument is the record version. Version 0 yields the byte kind and the fader-law
    // converter. Version 1 has a layout but no converter list, and a parameter with no entry also
    // gives kMemErrNotReady. Versions 2 and 3 have no layout.
    EXPECT_EQ(collection.findConverter(kInputFader, 0, 0, kind, converter), kMemOk);
    EXPECT_EQ(kind, uint32_t(kKindByte));
    EXPECT_EQ(collection.findConverter(kInputFader, 1, 0, kind, converter), kMemErrNotReady);
    EXPECT_EQ(collection.findConverter(kInputFader, 0, 1, kind, converter), kMemErrNotReady) << "no converter list";
    EXPECT_EQ(collection.findConverter(kInputFader, 0, 2, kind, converter), kMemErrNoLayout);
    EXPECT_EQ(collection.findConverter(kInputFader, 0, 3, kind, converter), kMemErrNoLayout);

    // Balance 1 is set beforehand to show that spans missing from the old layout are left alone.
    element(kStereoBalance).setValue(1, 0, 20, MarkMasks::kAll);
    ASSERT_EQ(collection.writeRecord(0, oldRecord({0, 2, 128, 255}), MarkMasks::kAll), kMemOk);
    // The fader law maps positions 0, 2, 128 and 255 to 0, 15, 584 and 1023, so the ends of the
    // byte range reach the ends of 0-1023.
    const int expected[] = {0, 15, 584, 1023};
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(element(kInputFader).value(channel, 0), expected[channel]) << channel;
    }
    EXPECT_EQ(element(kStereoBalance).value(1, 0), 20) << "what the old layout lacks keeps its present value";
}

TEST_F(CollectionBaseTest, BadRecordsAreRefusedBeforeAnythingIsWritten)
{
    const std::vector<uint8_t> good = packed(0);
    // Each bad record comes from a good packed one: a flipped fader bit without a new checksum,
    // version bytes 3 and 2, a current record two bytes too long, and an old record four bytes
    // short of its 26.
    std::vector<uint8_t> badChecksum = good;
    badChecksum[kFaderByte] ^= 0x01;
    std::vector<uint8_t> beyondLast = good;
    beyondLast[17] = 3;
    std::vector<uint8_t> absent = good;
    absent[17] = 2;
    std::vector<uint8_t> tooLong = good;
    tooLong.resize(kCurrentSize + 2);
    std::vector<uint8_t> shortOld = oldRecord({1, 2, 3, 4});
    shortOld.resize(kOldSize - 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        int result;
    };
    // Size faults come before the checksum: the 21-byte record carries a correct checksum and is
    // still refused for its odd size. A current-version record must match the current size
    // exactly, and an old one fails when shorter than its layout.
    const Case cases[] = {
        {"empty", {}, kMemErrSize},
        {"one byte", {0x00}, kMemErrSize},
        {"19 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 19), kMemErrSize},
        {"odd size", withChecksum(std::vector<uint8_t>(good.begin(), good.begin() + 21)), kMemErrSize},
        {"wrong checksum", badChecksum, kMemErrBadData},
        {"version above the last", withChecksum(beyondLast), kMemErrNoLayout},
        {"version without layout", withChecksum(absent), kMemErrNoLayout},
        {"current version of the wrong size", withChecksum(tooLong), kMemErrSize},
        {"old version shorter than its layout", withChecksum(shortOld), kMemErrSize},
    };

    element(kInputFader).setValue(0, 0, 77, MarkMasks::kAll);
    const uint8_t* buffer = nullptr;
    uint32_t size = 0;
    // The buffer is packed once and snapshotted together with the scene region; no refused record
    // may change either one or set marks.
    ASSERT_EQ(collection.packedRecord(1, buffer, size), kMemOk);
    const std::vector<uint8_t> bufferBefore(buffer, buffer + size);
    clearAllMarks();
    const std::vector<uint8_t> scene = regionBytes(memory, MemoryClasses::kScene);
    for (const Case& c : cases) {
        // A copy of the case's bytes, so a write that altered its input would show against
        // c.record.
        std::vector<uint8_t> input = c.record;
        EXPECT_EQ(collection.writeRecord(0, input, MarkMasks::kAll), c.result) << c.what;
        EXPECT_EQ(input, c.record) << c.what << ": the caller's bytes";
        // out is prefilled with 0x5A and converted is set true, so validateRecord must leave out
        // untouched and actively report that no conversion happened.
        std::vector<uint8_t> out(kCurrentSize, 0x5A);
        bool converted = true;
        EXPECT_EQ(collection.validateRecord(input, out, 0, converted), c.result) << c.what;
        EXPECT_EQ(out, std::vector<uint8_t>(kCurrentSize, 0x5A)) << c.what << ": nothing written to out";
        EXPECT_FALSE(converted);
    }
    EXPECT_EQ(regionBytes(memory, MemoryClasses::kScene), scene);
    EXPECT_FALSE(anyMarks());
    const std::span<uint8_t> after = collection.recordBuffer();
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.end()), bufferBefore) << "the record buffer";
}

TEST_F(CollectionBaseTest, FailedConversionLeavesBufferAndMemoryAsTheyWere)
{
    // The old-layout record needs conversion, so writeRecord reaches convertRecord, which now
    // fails after the base conversion has run.
    collection.failConversion = true;
    const uint8_t* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(collection.packedRecord(0, buffer, size), kMemOk);
    const std::vector<uint8_t> bufferBefore(buffer, buffer + size);
    const std::vector<uint8_t> scene = regionBytes(memory, MemoryClasses::kScene);

    EXPECT_EQ(collection.writeRecord(0, oldRecord({9, 9, 9, 9}), MarkMasks::kAll), kMemErrBadData);
    const std::span<uint8_t> after = collection.recordBuffer();
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.end()), bufferBefore);
    EXPECT_EQ(regionBytes(memory, MemoryClasses::kScene), scene);
    EXPECT_FALSE(anyMarks());

    std::vector<uint8_t> out(kCurrentSize, 0x5A);
    bool converted = false;
    // The same failure through validateRecord leaves out exactly as it was prefilled.
    EXPECT_EQ(collection.validateRecord(oldRecord({9, 9, 9, 9}), out, 0, converted), kMemErrBadData);
    EXPECT_EQ(out, std::vector<uint8_t>(kCurrentSize, 0x5A)) << "no zeroed or half-converted entry is left behind";
}

TEST_F(CollectionBaseTest, RecordNumbersAndBuffersAreChecked)
{
    std::vector<uint8_t> record(kCurrentSize);
    // Indices run 0-3; a read buffer shorter than recordSize is also kMemErrRange, while
    // initialRecord reports a short buffer as kMemErrSize.
    EXPECT_EQ(collection.readRecord(4, record), kMemErrRange);
    EXPECT_EQ(collection.readRecord(-1, record), kMemErrRange);
    EXPECT_EQ(collection.readRecord(0, std::span<uint8_t>(record).first(kCurrentSize - 2)), kMemErrRange);
    EXPECT_EQ(collection.writeRecord(4, packed(0), MarkMasks::kAll), kMemErrRange);
    EXPECT_EQ(collection.initialRecord(std::span<uint8_t>(record).first(kCurrentSize - 2), 0), kMemErrSize);
    EXPECT_EQ(collection.markRecord(4, MarkMasks::kAll), kMemErrRange);

    // Built but never initialized, so every record operation returns kMemErrNotReady.
    TestCollection uninitialised(memory, kCurrentLayout);
    const uint8_t* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(uninitialised.packedRecord(0, buffer, size), kMemErrNotReady);
    EXPECT_EQ(uninitialised.readRecord(0, record), kMemErrNotReady);
    EXPECT_EQ(uninitialised.writeRecord(0, packed(0), MarkMasks::kAll), kMemErrNotReady);
    EXPECT_EQ(uninitialised.recallRecord(0, MarkMasks::kAll, record), kMemErrNotReady);
    EXPECT_EQ(uninitialised.markRecord(0, MarkMasks::kAll), kMemErrNotReady);

    // A layout naming a parameter the element does not have leaves the collection uninitialised.
    TestCollection broken(memory, framed({{1, kStereoBalance, 1, 0, kData, 0}}));
    broken.initialize();
    EXPECT_FALSE(broken.isInitialised());
    EXPECT_EQ(broken.readRecord(0, record), kMemErrNotReady);
}

TEST_F(CollectionBaseTest, MarkRecordMarksEveryRecalledValueOfTheRecord)
{
    // A mask of 0 succeeds and marks nothing.
    EXPECT_EQ(collection.markRecord(2, 0), kMemOk);
    EXPECT_FALSE(anyMarks());
    // Every channel of each recalled span is marked: fader channels 0-3, but not channel 4, which
    // lies outside the four-channel span.
    ASSERT_EQ(collection.markRecord(2, MarkMasks::kObserver), kMemOk);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_TRUE(element(kInputFader).testMark(channel, 0, MarkMasks::kObserver, false)) << channel;
    }
    EXPECT_FALSE(element(kInputFader).testMark(4, 0, MarkMasks::kObserver, false));
    EXPECT_TRUE(element(kStereoBalance).testMark(1, 0, MarkMasks::kObserver, false));
    // The GPI span has one channel per record, so record 2 marks parameter 1 of channel 2 only.
    EXPECT_TRUE(element(kSetupGPIFunc).testMark(2, 1, MarkMasks::kObserver, false)) << "record 2's own channel";
    EXPECT_FALSE(element(kSetupGPIFunc).testMark(1, 1, MarkMasks::kObserver, false)) << "another record's channel";
    EXPECT_FALSE(element(kSceneTitle).hasMarks(MarkMasks::kObserver)) << "a span that is not recalled";

    clearAllMarks();
    std::vector<uint8_t> record = packed(0);
    // With compare off, unpackRecord marks every recalled value even where the record equals
    // memory, as fader 3 shows here.
    ASSERT_EQ(collection.unpackRecord(0, MarkMasks::kObserver, false, record), kMemOk) << "without compare: marks only";
    EXPECT_TRUE(element(kInputFader).testMark(3, 0, MarkMasks::kObserver, false));
}

// Direct store writes a record's bytes as they are; spans flagged for setValue, and every span of a
// converted record, go through setValue (which clamps to the range in force).
TEST_F(CollectionBaseTest, DirectStoreWritesRecordBytesAsTheyAre)
{
    // Same shape as the current layout, but the balance span adds kRecallThroughSet and this
    // collection stores directly.
    TestCollection direct(memory,
                          framed({{4, kInputFader, 0, 0, kData, 0}, {2, kStereoBalance, 0, 0, kData | SpanFlags::kRecallThroughSet, 0},
                                  {1, kSetupGPIFunc, 1, 0, 0xE000, 0}}),
                          true);
    direct.initialize();
    ASSERT_TRUE(direct.isInitialised());
    std::vector<uint8_t> record(kCurrentSize);
    ASSERT_EQ(direct.readRecord(0, record), kMemOk);
    // 0x07D0 is 2000 and 0x9C as a signed byte is -100, both outside their elements' ranges.
    record[kFaderByte] = 0x07; // fader 0 := 2000, outside 0-1023
    record[kFaderByte + 1] = 0xD0;
    record[kBalanceByte] = 0x9C; // balance 0 := -100, outside -63..63
    ASSERT_EQ(direct.writeRecord(0, withChecksum(record), MarkMasks::kObserver), kMemOk);

    ValueLocation location;
    // valueLocation gives the stored word's address, so readBE16 sees the stored bytes without
    // going through value().
    ASSERT_EQ(element(kInputFader).valueLocation(0, 0, location), kMemOk);
    EXPECT_EQ(MemoryHelpers::readBE16(location.address), 2000) << "stored as it lies in the record";
    EXPECT_TRUE(element(kInputFader).testMark(0, 0, MarkMasks::kObserver, false));
    EXPECT_EQ(element(kStereoBalance).value(0, 0), -63) << "through setValue: clamped";

    // Converted recall sends every span through setValue, so fader 1's 2000 is clamped to the top
    // of 0-1023.
    direct.setConvertedRecall(true);
    record[kFaderByte + 2] = 0x07; // fader 1 := 2000
    record[kFaderByte + 3] = 0xD0;
    ASSERT_EQ(direct.recallRecord(0, MarkMasks::kAll, record), kMemOk);
    direct.setConvertedRecall(false);
    EXPECT_EQ(element(kInputFader).value(1, 0), 1023) << "a converted record goes through setValue";
}

// A raw collection: its records are the scene region's own bytes, in the scene record layout.
class RawCollectionTest : public ::testing::Test {
protected:
    // One record at the scene layout's version only, packed as a raw image of the scene region and
    // recalled by direct store.
    class RawCollection : public CCollectionBase {
    public:
        RawCollection(CMixerMemory& memory, const std::vector<LayoutEntry>& layout)
            : CCollectionBase(memory)
            , m_layout(layout)
        {
            setVersionRange(SceneRecordLayout::kVersion, SceneRecordLayout::kVersion);
            setRecordCount(1);
            setRawImage(true);
            setDirectStore(true);
        }
        void initialize() override
        {
            // The vector is indexed by version, so only the last entry, at kVersion, holds a
            // layout; the default-built entries below it have none.
            std::vector<LayoutVersion> versions(SceneRecordLayout::kVersion + 1);
            versions.back() = {true, m_layout, {}};
            setUpVersions(versions);
        }

    private:
        // A reference to the fixture's layout, which is declared before raw and filled in the
        // fixture's constructor before raw.initialize reads it.
        const std::vector<LayoutEntry>& m_layout;
    };

    RawCollectionTest()
    {
        for (const SceneRecordLayout::Span& span : SceneRecordLayout::spans()) {
            // Each scene span becomes a LayoutEntry in the same field order as the test layouts,
            // with a zero last field.
            layout.push_back({span.channels, span.element, span.lastParam, span.firstParam, span.flags, 0});
        }
        memory.initialize();
        // factoryReset gives the memory defined values before any image is packed.
        memory.factoryReset();
        raw.initialize();
    }

    std::vector<uint8_t> image()
    {
        std::vector<uint8_t> record(raw.recordSize());
        EXPECT_EQ(raw.readRecord(0, record), kMemOk);
        return record;
    }

    // Recalls the memory's own image once and clears what that left: no marks, no edit flag.
    void startFromARecalledImage()
    {
        std::vector<uint8_t> record = image();
        // The first recall may mark values and set the scene edit flag; clearing both lets later
        // assertions see only the second recall's effects.
        ASSERT_EQ(raw.recallRecord(0, MarkMasks::kAll, record), kMemOk);
        for (CElement* e : memory.elements()) {
            e->clearMarks(MarkMasks::kAll);
        }
        memory.element(kBackupMemoryScene)->writeValue(0, kMemSceneEditFlag, 0, false);
    }

    std::vector<LayoutEntry> layout;
    CMixerMemory memory;
    RawCollection raw{memory, layout};
};

TEST_F(RawCollectionTest, PackingIsACopyOfTheSceneRegion)
{
    ASSERT_TRUE(raw.isInitialised());
    ASSERT_EQ(raw.recordSize(), uint32_t(SceneRecordLayout::kRecordSize));
    const std::vector<uint8_t> record = image();
    const uint8_t* region = memory.sceneRegionStart();
    // The last two bytes, the checksum, are left out of the comparison.
    for (uint32_t byte = 0; byte < raw.recordSize() - 2; ++byte) {
        if (byte == 16 || byte == 17) {
            continue; // the version word packs the collection's version
        }
        ASSERT_EQ(record[byte], region[byte]) << "byte " << byte;
    }
    EXPECT_EQ(MemoryHelpers::readBE16(&record[16]), SceneRecordLayout::kVersion);
    EXPECT_EQ(record[19], 0) << "the attribute's second channel, which the element lacks, packs as zero";
}

TEST_F(RawCollectionTest, ImageEqualToTheMemoryIsSkippedAndLeavesTheEditFlagAlone)
{
    startFromARecalledImage();
    std::vector<uint8_t> record = image();
    // The image matches memory byte for byte, so the recall writes nothing: no element is marked
    // and the edit flag stays 0.
    ASSERT_EQ(raw.recallRecord(0, MarkMasks::kAll, record), kMemOk);
    for (CElement* e : memory.elements()) {
        EXPECT_FALSE(e->hasMarks(MarkMasks::kAll)) << "element " << e->elementNumber();
    }
    EXPECT_EQ(memory.element(kBackupMemoryScene)->value(0, kMemSceneEditFlag), 0);
}

TEST_F(RawCollectionTest, ChangedValueIsStoredDirectlyAndRaisesTheEditFlag)
{
    startFromARecalledImage();
    std::vector<uint8_t> record = image();
    int value = 0;
    // Fader 5's value is read from the record in its layout and raised by 100 in place, so the
    // recall meets exactly one difference.
    ASSERT_EQ(raw.recordValue(kInputFader, 0, 5, value, record), kMemOk);
    ASSERT_EQ(raw.setRecordValue(kInputFader, 0, 5, value + 100, record), kMemOk);
    ASSERT_EQ(raw.recallRecord(0, MarkMasks::kObserver, record), kMemOk);
    EXPECT_EQ(memory.element(kInputFader)->value(5, 0), value + 100);
    EXPECT_TRUE(memory.element(kInputFader)->testMark(5, 0, MarkMasks::kObserver, false));
    // Only the changed channel is marked, and the change raises the scene edit flag to 1.
    EXPECT_FALSE(memory.element(kInputFader)->testMark(4, 0, MarkMasks::kObserver, false));
    EXPECT_EQ(memory.element(kBackupMemoryScene)->value(0, kMemSceneEditFlag), 1);
    EXPECT_EQ(raw.moduleCounts()[0], 96) << "the module counts are the console's again after the recall";
}

} // namespace
