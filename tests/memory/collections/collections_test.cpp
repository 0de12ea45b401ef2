// The twelve collections of the console's memory: their layouts and record sizes, the round trip of
// every record, and the handling of records written by older console software.
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/collections/asgn_layer_collection.h"
#include "memory/collections/collection_base.h"
#include "memory/collections/control_collection.h"
#include "memory/collections/pragram_collection.h"
#include "memory/collections/setup_collection.h"
#include "memory/collections/udef_key_collection.h"
#include "memory/collections/udef_layer_collection.h"
#include "memory/collections/udef_plugin_collection.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <typeinfo>
#include <vector>

namespace {

// Element numbers passed to element() and to the collections' record accessors; the tests set
// values on these elements directly and then read them back through packed records, or write
// records and read the elements.
constexpr int kSetupUserDefine = 132;
constexpr int kSetupPluginUDFTitle = 148;
constexpr int kSetupPluginUDFKnob = 149;
constexpr int kSetupRemoteUDFBCName = 152;
constexpr int kSetupMeterSetup = 139;
constexpr int kSetupDIOParam = 162;
constexpr int kSetupAutomixSetup = 184;
constexpr int kBackupMonitor = 276;
constexpr int kSetupPreference = 128;
constexpr int kSetupCntrlChangeTable = 218;

// The published layouts: every span with the bytes it occupies.
struct PublishedSpan {
    // Element number the span covers, compared against LayoutEntry::element.
    uint16_t element;
    uint16_t channels;
    // firstParam to lastParam is an inclusive range, as the fill loops walk it with <=.
    uint16_t firstParam;
    uint16_t lastParam;
    uint16_t flags;
    // Inclusive byte offsets of the span inside the packed record; the last span's lastByte plus
    // one must equal the layout size.
    uint16_t firstByte;
    uint16_t lastByte;
};

// The macro drops the index column and turns each data row into a PublishedSpan initializer with a
// trailing comma, so each array below is filled row by row from its data. It is undefined after
// the last array so the name goes no further.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    PublishedSpan{element, channels, firstParam, lastParam, flags, firstByte, lastByte},
// One array per collection and layout version; the layout test pairs each array with its
// collection type number and version number.
const PublishedSpan kPragramV0[] = {
#include "memory/collections/data/pragram_layout_v0.inc"
};
const PublishedSpan kControlV0[] = {
#include "memory/collections/data/control_layout_v0.inc"
};
const PublishedSpan kControlV3[] = {
#include "memory/collections/data/control_layout_v3.inc"
};
const PublishedSpan kUdefLayerV0[] = {
#include "memory/collections/data/udef_layer_layout_v0.inc"
};
const PublishedSpan kUdefLayerV1[] = {
#include "memory/collections/data/udef_layer_layout_v1.inc"
};
const PublishedSpan kUdefPluginV0[] = {
#include "memory/collections/data/udef_plugin_layout_v0.inc"
};
const PublishedSpan kUdefPluginV1[] = {
#include "memory/collections/data/udef_plugin_layout_v1.inc"
};
const PublishedSpan kUdefKeyV0[] = {
#include "memory/collections/data/udef_key_layout_v0.inc"
};
const PublishedSpan kUdefKeyV3[] = {
#include "memory/collections/data/udef_key_layout_v3.inc"
};
const PublishedSpan kSetupV0[] = {
#include "memory/collections/data/setup_layout_v0.inc"
};
const PublishedSpan kSetupV4[] = {
#include "memory/collections/data/setup_layout_v4.inc"
};
const PublishedSpan kAsgnLayerV0[] = {
#include "memory/collections/data/asgn_layer_layout_v0.inc"
};
const PublishedSpan kAsgnLayerV1[] = {
#include "memory/collections/data/asgn_layer_layout_v1.inc"
};
#undef RECORD_SPAN

// Each test gets its own CMixerMemory, built and factory-reset fresh, so values and marks never
// carry over from one test to the next.
class CollectionsTest : public ::testing::Test {
protected:
    CollectionsTest()
    {
        // initialize runs before factoryReset; the reset then puts every element at its default.
        memory.initialize();
        memory.factoryReset();
        // Marks left by the reset are cleared so that anyMarks reports only what the test itself
        // caused.
        clearAllMarks();
    }

    // Indexes collections() directly by type number with no bounds check; the count test asserts
    // there are 12.
    CCollectionBase& collection(int type) { return *memory.collections()[static_cast<size_t>(type)]; }
    CElement& element(int number) { return *memory.element(number); }

    void clearAllMarks()
    {
        for (CElement* e : memory.elements()) {
            e->clearMarks(MarkMasks::kAll);
        }
    }

    // Stops at the first element carrying any mark bit; false means no element was marked.
    bool anyMarks()
    {
        for (CElement* e : memory.elements()) {
            if (e->hasMarks(MarkMasks::kAll)) {
                return true;
            }
        }
        return false;
    }

    // Concatenates the used bytes of the scene, setup and backup regions in that order. Comparing
    // two snapshots shows whether any stored value changed between them.
    std::vector<uint8_t> regions()
    {
        std::vector<uint8_t> bytes;
        for (const int region : {MemoryClasses::kScene, MemoryClasses::kSetup, MemoryClasses::kBackup}) {
            const uint8_t* start = memory.regionStart(region);
            bytes.insert(bytes.end(), start, start + memory.regionUsed(MemoryClasses::bits(region)));
        }
        return bytes;
    }

    std::vector<uint8_t> packed(int type, int index)
    {
        // The buffer is sized from recordSize, the size of the current layout. A failed read is a
        // non-fatal expectation, so the caller still gets the vector back, possibly zero-filled.
        std::vector<uint8_t> record(collection(type).recordSize());
        EXPECT_EQ(collection(type).readRecord(index, record), kMemOk);
        return record;
    }

    // A record of a layout version, built value by value: blank title, version word, the values
    // the setter gives (the memory's by default), checksum.
    std::vector<uint8_t> recordOfVersion(int type, int version,
                                         const std::function<int(int, int, int)>& valueOf = nullptr)
    {
        CCollectionBase& c = collection(type);
        const LayoutVersion* layout = c.layoutVersion(version);
        EXPECT_NE(layout, nullptr);
        // Zero-filled buffer with the size of this version's layout, for example 364 bytes for
        // control version 0 against 5494 for its current version 3.
        std::vector<uint8_t> record(c.layoutSize(layout->layout), 0);
        // Bytes 0 to 15 form the blank title, filled with 0x20, the same as a packed record.
        std::fill(record.begin(), record.begin() + 16, 0x20);
        // Big-endian version word at bytes 16 and 17; setRecordValue uses this word to pick the
        // layout the values are placed by.
        MemoryHelpers::writeBE16(&record[16], static_cast<uint16_t>(version));
        for (const LayoutEntry& span : layout->layout) {
            // Spans without data, and elements numbered 2 or below, are skipped. This leaves the
            // title and version bytes written above untouched.
            if (!SpanFlags::hasData(span.flags) || span.element <= 2) {
                continue;
            }
            for (int param = span.firstParam; param <= span.lastParam; ++param) {
                for (int channel = 0; channel < span.channels; ++channel) {
                    // With no setter, each slot takes the memory's present value, giving an
                    // older-format copy of the current state.
                    const int value = valueOf ? valueOf(span.element, param, channel)
                                              : element(span.element).value(channel, param);
                    const int result = c.setRecordValue(span.element, param, channel, value, record);
                    // A result of either kMemOk or kMemNoChange counts as success here.
                    EXPECT_TRUE(result == kMemOk || result == kMemNoChange);
                }
            }
        }
        // The checksum is stored last; any byte written after it would make writeRecord refuse the
        // record.
        MemoryHelpers::storeRecordChecksum(record);
        return record;
    }

    CMixerMemory memory;
};

TEST_F(CollectionsTest, TwelveCollectionsWithTheirVersionsCountsAndSizes)
{
    struct Expected {
        int type;
        const std::type_info& cls;
        int records;
        int current;
        int last;
        uint32_t size;
    };
    // The record size is that of the current version's layout; for example control's 5494 and
    // setup's 6546 equal the sizes of their version 3 and version 4 layouts. lastVersion can be
    // above currentVersion, as with control (3 and 4) and setup (4 and 7).
    const Expected expected[] = {
        {4, typeid(CPragramCollection), 1, 0, 0, 150},      {5, typeid(CControlCollection), 1, 3, 4, 5494},
        {6, typeid(CUdefLayerCollection), 4, 0, 1, 2822},   {7, typeid(CUdefPluginCollection), 8, 0, 1, 250},
        {8, typeid(CUdefKeyCollection), 8, 3, 3, 70},       {9, typeid(CSetupCollection), 1, 4, 7, 6546},
        {11, typeid(CAsgnLayerCollection), 4, 1, 1, 70},
    };
    // The seven typed collections plus five placeholders make the 12 entries.
    ASSERT_EQ(memory.collections().size(), 12u);
    for (const Expected& e : expected) {
        CCollectionBase& c = collection(e.type);
        EXPECT_EQ(typeid(c), e.cls) << "type " << e.type;
        EXPECT_TRUE(c.isInitialised()) << "type " << e.type;
        EXPECT_EQ(c.recordCount(), e.records) << "type " << e.type;
        EXPECT_EQ(c.currentVersion(), e.current) << "type " << e.type;
        EXPECT_EQ(c.lastVersion(), e.last) << "type " << e.type;
        EXPECT_EQ(c.recordSize(), e.size) << "type " << e.type;
    }
    // Types 0 to 3 and 10 are bare CCollectionBase objects that are not initialised; every access
    // to them must return kMemErrNotReady rather than touch a buffer.
    for (const int type : {0, 1, 2, 3, 10}) {
        CCollectionBase& c = collection(type);
        EXPECT_EQ(typeid(c), typeid(CCollectionBase));
        EXPECT_FALSE(c.isInitialised());
        std::vector<uint8_t> record(64);
        const uint8_t* buffer = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(c.readRecord(0, record), kMemErrNotReady) << "type " << type;
        EXPECT_EQ(c.packedRecord(0, buffer, size), kMemErrNotReady) << "type " << type;
        EXPECT_EQ(c.writeRecord(0, record, MarkMasks::kAll), kMemErrNotReady) << "type " << type;
        EXPECT_EQ(c.markRecord(0, MarkMasks::kAll), kMemErrNotReady) << "type " << type;
    }
}

TEST_F(CollectionsTest, LayoutsHaveTheirPublishedSpansPositionsAndSizes)
{
    struct Layout {
        int type;
        int version;
        std::span<const PublishedSpan> spans;
        uint32_t size;
    };
    const Layout layouts[] = {
        {4, 0, kPragramV0, 150},    {5, 0, kControlV0, 364},    {5, 3, kControlV3, 5494},
        {6, 0, kUdefLayerV0, 2822}, {6, 1, kUdefLayerV1, 1894}, {7, 0, kUdefPluginV0, 250},
        {7, 1, kUdefPluginV1, 144}, {8, 0, kUdefKeyV0, 54},     {8, 3, kUdefKeyV3, 70},
        {9, 0, kSetupV0, 6166},     {9, 4, kSetupV4, 6546},     {11, 0, kAsgnLayerV0, 54},
        {11, 1, kAsgnLayerV1, 70},
    };
    // Counts the listed versions per type; the second loop checks that exactly these versions have
    // a layout.
    std::map<int, int> versionsWithLayout;
    for (const Layout& l : layouts) {
        CCollectionBase& c = collection(l.type);
        const LayoutVersion* version = c.layoutVersion(l.version);
        ASSERT_NE(version, nullptr) << "type " << l.type << " version " << l.version;
        ++versionsWithLayout[l.type];
        EXPECT_EQ(c.layoutSize(version->layout), l.size) << "type " << l.type << " version " << l.version;
        // The final span ends on the record's last byte, so no tail lies outside the spans.
        EXPECT_EQ(l.spans.back().lastByte + 1u, l.size);
        // Every layout version, old ones included, has an empty converter list.
        EXPECT_TRUE(version->converters.empty()) << "no collection has converters";
        ASSERT_EQ(version->layout.size(), l.spans.size());
        for (size_t i = 0; i < l.spans.size(); ++i) {
            const LayoutEntry& entry = version->layout[i];
            const PublishedSpan& span = l.spans[i];
            EXPECT_EQ(entry.element, span.element);
            EXPECT_EQ(entry.channels, span.channels);
            EXPECT_EQ(entry.firstParam, span.firstParam);
            EXPECT_EQ(entry.lastParam, span.lastParam);
            EXPECT_EQ(entry.flags, span.flags);
            RecordPosition position;
            // Channel 0 of the span's first parameter must sit at the span's first byte, which
            // ties locateValue's arithmetic to the published offsets.
            ASSERT_EQ(c.locateValue(version->layout, span.element, span.firstParam, 0, position), kMemOk);
            EXPECT_EQ(position.byte, span.firstByte) << "type " << l.type << " version " << l.version << " span " << i;
        }
        // The frame: a blank 16-byte title, the version word at 16, the checksum element last.
        EXPECT_EQ(version->layout.front().element, 0);
        EXPECT_EQ(version->layout[1].element, 1);
        // The last span is the checksum element: number 255 in setup records and 104 in all the
        // others.
        EXPECT_EQ(version->layout.back().element, l.type == 9 ? 255 : 104);
    }
    // Every version from 0 to lastVersion is probed. For control (last version 4) only versions 0
    // and 3 are listed, so versions 1, 2 and 4 must return nullptr.
    for (const int type : {4, 5, 6, 7, 8, 9, 11}) {
        int present = 0;
        for (int version = 0; version <= collection(type).lastVersion(); ++version) {
            present += collection(type).layoutVersion(version) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(present, versionsWithLayout[type]) << "versions not listed have no layout, type " << type;
    }
}

// Every value of every record takes a random value in its range; packing each record and writing
// it back changes nothing and sets no marks.
TEST_F(CollectionsTest, EveryRecordRoundTripsWithoutChangeOrMarks)
{
    // A fixed seed makes a failing value the same on every run.
    std::mt19937 random(1234);
    for (const int type : {4, 5, 6, 7, 8, 9, 11}) {
        CCollectionBase& c = collection(type);
        for (const LayoutEntry& span : c.layoutVersion(c.currentVersion())->layout) {
            // Only spans flagged kRecalled receive random values; the rest keep their defaults.
            if ((span.flags & SpanFlags::kRecalled) == 0) {
                continue;
            }
            CElement& e = element(span.element);
            for (int param = span.firstParam; param <= span.lastParam; ++param) {
                const int low = e.typeMinValue(param);
                // Unsigned double-word parameters are capped at the largest int, because the
                // distribution draws ints.
                const int high = valueKindIsUnsignedDoubleWord(e.valueKind(param)) ? 0x7FFFFFFF : e.typeMaxValue(param);
                for (int channel = 0; channel < e.channelCount(); ++channel) {
                    // Each setValue leaves marks; they are cleared below so that only marks set by
                    // writeRecord would be seen.
                    e.setValue(channel, param, std::uniform_int_distribution<int>(low, high)(random), MarkMasks::kAll);
                }
            }
        }
    }
    clearAllMarks();
    const std::vector<uint8_t> before = regions();
    for (const int type : {4, 5, 6, 7, 8, 9, 11}) {
        CCollectionBase& c = collection(type);
        for (int index = 0; index < c.recordCount(); ++index) {
            const std::vector<uint8_t> record = packed(type, index);
            // Each record is written back exactly as it was packed; since its values equal the
            // stored ones, the record must also pack to the same bytes again.
            EXPECT_EQ(c.writeRecord(index, record, MarkMasks::kAll), kMemOk) << "type " << type << " record " << index;
            EXPECT_EQ(packed(type, index), record) << "type " << type << " record " << index;
        }
    }
    // Writing unchanged values must set no mark and alter no byte in any region.
    EXPECT_FALSE(anyMarks());
    EXPECT_EQ(regions(), before);
}

TEST_F(CollectionsTest, PackedRecordsStartBlankAndAnyFlippedBitIsRefused)
{
    for (const int type : {4, 5, 6, 7, 8, 9, 11}) {
        const std::vector<uint8_t> record = packed(type, 0);
        EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 16), std::vector<uint8_t>(16, 0x20))
            << "type " << type;
        // The version word of a freshly packed record is always the collection's current version.
        EXPECT_EQ(MemoryHelpers::readBE16(&record[16]), collection(type).currentVersion());
        const uint16_t checksum = MemoryHelpers::recordChecksum(record);
        EXPECT_TRUE(MemoryHelpers::bytesEqual(&checksum, &record[record.size() - 2], 2));
    }
    // Record 0 of the user-defined keys collection (70 bytes) is the flip target: 68 bytes outside
    // the checksum give 544 single-bit flips.
    const std::vector<uint8_t> record = packed(8, 0);
    const std::vector<uint8_t> before = regions();
    // The two checksum bytes are not flipped; every other bit is tried, one at a time, on a fresh
    // copy.
    for (size_t bit = 0; bit < (record.size() - 2) * 8; ++bit) {
        std::vector<uint8_t> flipped = record;
        flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        const int result = collection(8).writeRecord(0, flipped, MarkMasks::kAll);
        // A flipped version bit names a version without layout, which is found first.
        EXPECT_TRUE(result == kMemErrBadData || (bit / 8 >= 16 && bit / 8 <= 17 && result == kMemErrNoLayout))
            << "bit " << bit << " answered " << result;
    }
    // None of the refused writes may leave a byte changed or a mark behind.
    EXPECT_EQ(regions(), before);
    EXPECT_FALSE(anyMarks());
}

TEST_F(CollectionsTest, RecordNumbersSelectTheirChannels)
{
    CElement& keys = element(kSetupUserDefine);
    // Parameter 5 of channels 2 and 3 get distinct values, so reading the wrong channel shows at
    // once.
    keys.setValue(2, 5, 17, MarkMasks::kAll);
    keys.setValue(3, 5, 18, MarkMasks::kAll);
    int value = 0;
    // Channel 0 inside record 2 is memory channel 2 of the element.
    EXPECT_EQ(collection(8).recordValue(kSetupUserDefine, 5, 0, value, packed(8, 2)), kMemOk);
    EXPECT_EQ(value, 17) << "record 2 of the user-defined keys holds channel 2";

    CElement& names = element(kSetupRemoteUDFBCName);
    for (int channel = 0; channel < 48; ++channel) {
        // Channel n gets 33 + n, so each value tells which channel it came from.
        names.setValue(channel, 0, 33 + channel, MarkMasks::kAll);
    }
    const std::vector<uint8_t> layer1 = packed(6, 1);
    for (int c = 0; c < 24; ++c) {
        ASSERT_EQ(collection(6).recordValue(kSetupRemoteUDFBCName, 0, c, value, layer1), kMemOk);
        // Within record 1, channel c reads as memory channel 24 + c; for example c = 0 reads 57.
        EXPECT_EQ(value, 33 + 24 + c) << "record 1 of the user-defined layers holds channels 24-47";
    }
}

TEST_F(CollectionsTest, ControlChangeRecordOfVersion0IsRenumbered)
{
    struct Assignment {
        int mode, a, b;
        int newA, newB;
    };
    const Assignment assignments[] = {
        {14, 2, 5, 4, 5},     // a renumbered
        {9, 0, 120, 0, 118},  // b above 116 halved
        {13, 3, 7, 3, 3},     // b halved
        {1, 1, 30, 1, 25},    // a = 1: b above 20 halved
        {2, 20, 40, 17, 40},  // otherwise a above 14 halved
        {5, 0, 30, 0, 30},    // mode 5 only with a = 1
        {5, 1, 21, 1, 20},
        {11, 0, 116, 0, 116}, // not above 116
        {14, 8, 0, 0, 0},
        {14, 9, 0, 9, 0},     // beyond the renumbering
        {12, 50, 60, 50, 60}, // other modes unchanged
    };
    // Parameter 10 of channel 0 and parameter 47 of channel 113 are set first; the old layout has
    // no room for them, so after the write they must still hold these values.
    CElement& table = element(kSetupCntrlChangeTable);
    table.setValue(0, 10, 7, MarkMasks::kAll);
    table.setValue(113, 47, 9, MarkMasks::kAll);
    // The first 11 channels carry the cases above, with parameter 0 as the mode, 1 as a and every
    // higher parameter as b. All other channels carry the table's present values.
    std::vector<uint8_t> record = recordOfVersion(5, 0, [&](int, int param, int channel) {
        if (channel < static_cast<int>(std::size(assignments))) {
            const Assignment& a = assignments[channel];
            return param == 0 ? a.mode : param == 1 ? a.a : a.b;
        }
        return table.value(channel, param);
    });
    // The record's size, 364 bytes, is that of control's version 0 layout.
    ASSERT_EQ(record.size(), 364u);
    const std::vector<uint8_t> copy = record;
    ASSERT_EQ(collection(5).writeRecord(0, record, MarkMasks::kAll), kMemOk);
    // The record is converted on a copy; the caller's buffer keeps version 0 and its old bytes.
    EXPECT_EQ(record, copy) << "the caller's bytes";
    for (int channel = 0; channel < static_cast<int>(std::size(assignments)); ++channel) {
        const Assignment& a = assignments[channel];
        EXPECT_EQ(table.value(channel, 0), a.mode) << "channel " << channel;
        EXPECT_EQ(table.value(channel, 1), a.newA) << "channel " << channel;
        EXPECT_EQ(table.value(channel, 2), a.newB) << "channel " << channel;
    }
    EXPECT_EQ(table.value(0, 10), 7) << "parameters the old layout lacks keep their present values";
    EXPECT_EQ(table.value(113, 47), 9);

    // The converted record itself carries a valid checksum and the current version.
    std::vector<uint8_t> out(collection(5).recordSize());
    bool converted = false;
    // validateRecord converts the same version 0 record into out and reports this through
    // converted.
    ASSERT_EQ(collection(5).validateRecord(record, out, 0, converted), kMemOk);
    EXPECT_TRUE(converted);
    EXPECT_EQ(MemoryHelpers::readBE16(&out[16]), 3);
    const uint16_t checksum = MemoryHelpers::recordChecksum(out);
    EXPECT_TRUE(MemoryHelpers::bytesEqual(&checksum, &out[out.size() - 2], 2));
}

TEST_F(CollectionsTest, SetupRecordOfVersion0IsConvertedKeepingWhatItLacks)
{
    // Values version 0 does not have: preference channels 48-55, automix setup parameters 19-26.
    element(kSetupPreference).setValue(50, 0, element(kSetupPreference).typeMaxValue(0), MarkMasks::kAll);
    element(kSetupAutomixSetup).setValue(0, 20, element(kSetupAutomixSetup).typeMaxValue(20), MarkMasks::kAll);
    clearAllMarks();
    // Chooses a value that differs from the present one: 1 if channel 5 holds 0, otherwise 0.
    const int newValue = element(kSetupPreference).value(5, 0) == 0 ? 1 : 0;
    // Every slot of the version 0 record carries the present value, except preference channel 5.
    std::vector<uint8_t> record = recordOfVersion(9, 0, [&](int e, int param, int channel) {
        return e == kSetupPreference && channel == 5 ? newValue : element(e).value(channel, param);
    });
    // 6166 bytes is the size of setup's version 0 layout.
    ASSERT_EQ(record.size(), 6166u);
    const std::vector<uint8_t> before = regions();

    ASSERT_EQ(collection(9).writeRecord(0, record, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(element(kSetupPreference).value(5, 0), newValue);
    EXPECT_TRUE(element(kSetupPreference).testMark(5, 0, MarkMasks::kAll, false));
    EXPECT_EQ(element(kSetupPreference).value(50, 0), element(kSetupPreference).typeMaxValue(0));
    EXPECT_EQ(element(kSetupAutomixSetup).value(0, 20), element(kSetupAutomixSetup).typeMaxValue(20));

    // Apart from the one changed value, the memory is as it was. The value is put back with the
    // rules off, as the record wrote it, so that no preference rule adds changes of its own.
    memory.setRulesEnabled(false);
    element(kSetupPreference).setValue(5, 0, newValue == 0 ? 1 : 0, MarkMasks::kAll);
    memory.setRulesEnabled(true);
    EXPECT_EQ(regions(), before);
}

TEST_F(CollectionsTest, SetupRecordOfVersion0With4700BytesIsRefused)
{
    // The zero-filled bytes 16 and 17 give version word 0, but 4700 bytes is not the 6166 bytes of
    // that layout, so no layout fits.
    std::vector<uint8_t> record(4700, 0);
    std::fill(record.begin(), record.begin() + 16, 0x20);
    MemoryHelpers::storeRecordChecksum(record);
    const std::vector<uint8_t> copy = record;
    const std::vector<uint8_t> before = regions();
    // The refusal comes back as kMemErrNoLayout, and the region snapshot and marks show that no
    // value was applied.
    EXPECT_EQ(collection(9).writeRecord(0, record, MarkMasks::kAll), kMemErrNoLayout);
    EXPECT_EQ(record, copy) << "the caller's bytes are not relabelled";
    EXPECT_EQ(regions(), before);
    EXPECT_FALSE(anyMarks());
}

TEST_F(CollectionsTest, SetupRecallKeepsTheConsolesOwnSettings)
{
    struct Value {
        int element, channel, param;
        bool kept;
    };
    const Value values[] = {
        {kSetupAutomixSetup, 0, 5, true},  // kAutomixAmixEnable
        {kSetupMeterSetup, 0, 2, true},    // kMeterSetupLayerSwMB
        {kSetupDIOParam, 0, 46, true},     // converter rates 46-69
        {kSetupDIOParam, 0, 69, true},
        {kBackupMonitor, 0, 0, true},
        {kBackupMonitor, 0, 13, true},
        {kSetupAutomixSetup, 0, 4, false},
        {kSetupMeterSetup, 0, 1, false},
        {kSetupDIOParam, 0, 45, false},
        {kBackupMonitor, 0, 4, false},
        {kBackupMonitor, 0, 14, false},
    };
    // Returns the parameter's maximum unless the present value already is that maximum, in which
    // case it returns the minimum; either way the record carries a value different from the
    // memory's.
    auto other = [&](const Value& v) {
        CElement& e = element(v.element);
        const int present = e.value(v.channel, v.param);
        return present != e.typeMaxValue(v.param) ? e.typeMaxValue(v.param) : e.typeMinValue(v.param);
    };
    // Starting from the packed current record, every slot other than the edited ones matches the
    // memory.
    std::vector<uint8_t> record = packed(9, 0);
    for (const Value& v : values) {
        ASSERT_EQ(collection(9).setRecordValue(v.element, v.param, v.channel, other(v), record), kMemOk)
            << v.element << "/" << v.param;
    }
    // The checksum is recomputed after the edits, or the write would be refused as bad data.
    MemoryHelpers::storeRecordChecksum(record);
    std::vector<int> expected;
    for (const Value& v : values) {
        // Expected values are taken before the write: kept settings hold their present value, all
        // others hold the record's value.
        expected.push_back(v.kept ? element(v.element).value(v.channel, v.param) : other(v));
    }
    ASSERT_EQ(collection(9).writeRecord(0, record, MarkMasks::kAll), kMemOk);
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(element(values[i].element).value(values[i].channel, values[i].param), expected[i])
            << values[i].element << "/" << values[i].param;
    }
}

TEST_F(CollectionsTest, OlderPluginRecordIsMergedIntoItsPresentRecord)
{
    CElement& knobs = element(kSetupPluginUDFKnob);
    CElement& titles = element(kSetupPluginUDFTitle);
    // Present values of the other half of record 1 (channels 4 and 5) and of record 0's title.
    for (int param = 0; param < 35; ++param) {
        knobs.setValue(4, param, knobs.typeMaxValue(param), MarkMasks::kAll);
        knobs.setValue(5, param, knobs.typeMaxValue(param), MarkMasks::kAll);
    }
    titles.setValue(0, 0, 'Z', MarkMasks::kAll);

    const char title[] = "Older plugin 3!!";
    // 144 bytes, the size of the plug-in collection's version 1 layout; the values are placed by
    // that layout first.
    std::vector<uint8_t> older(144, 0);
    MemoryHelpers::writeBE16(&older[16], 1);
    auto knobValue = [&](int param, int channel) {
        // Channel 0 takes the minimum and channel 1 the midpoint; for a range of 0 to 127 that is
        // 63.
        return channel == 0 ? knobs.typeMinValue(param) : (knobs.typeMinValue(param) + knobs.typeMaxValue(param)) / 2;
    };
    for (int param = 0; param < 16; ++param) {
        // Any result not above zero is accepted for these placements.
        ASSERT_LE(collection(7).setRecordValue(kSetupPluginUDFTitle, param, 0, title[param], older), 0);
    }
    for (int param = 0; param < 35; ++param) {
        for (int channel = 0; channel < 2; ++channel) {
            ASSERT_LE(collection(7).setRecordValue(kSetupPluginUDFKnob, param, channel, knobValue(param, channel), older), 0);
        }
    }
    // After the values are placed, the frame gets a blank title and version word 0, and the
    // checksum is computed over the final bytes.
    std::fill(older.begin(), older.begin() + 16, 0x20);
    MemoryHelpers::writeBE16(&older[16], 0);
    MemoryHelpers::storeRecordChecksum(older);
    const std::vector<uint8_t> copy = older;

    // Older record index 3 lands in knob channels 6 and 7 and title channel 1, leaving channels 4
    // and 5 and title channel 0 as they were.
    ASSERT_EQ(collection(7).writeRecord(3, older, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(older, copy) << "the caller's bytes are not relabelled";
    for (int param = 0; param < 35; ++param) {
        EXPECT_EQ(knobs.value(6, param), knobValue(param, 0)) << param;
        EXPECT_EQ(knobs.value(7, param), knobValue(param, 1)) << param;
        EXPECT_EQ(knobs.value(4, param), knobs.typeMaxValue(param)) << "channel 4 keeps its value, " << param;
        EXPECT_EQ(knobs.value(5, param), knobs.typeMaxValue(param)) << "channel 5 keeps its value, " << param;
    }
    for (int param = 0; param < 16; ++param) {
        EXPECT_EQ(titles.value(1, param), title[param]) << "the older record's title is that of plug-in record 1";
    }
    EXPECT_EQ(titles.value(0, 0), 'Z');
    EXPECT_FALSE(collection(7).isConvertedRecall());

    std::vector<uint8_t> damaged = copy;
    // A single flipped bit breaks the checksum, so the write must be refused.
    damaged[40] ^= 0x10;
    const std::vector<uint8_t> before = regions();
    clearAllMarks();
    EXPECT_EQ(collection(7).writeRecord(3, damaged, MarkMasks::kAll), kMemErrBadData);
    // The collection holds 8 records, so index 8 is out of range even for a record that is
    // otherwise valid.
    EXPECT_EQ(collection(7).writeRecord(8, copy, MarkMasks::kAll), kMemErrRange);
    EXPECT_EQ(regions(), before);
    EXPECT_FALSE(anyMarks());
}

} // namespace
