// The packing rule of record layouts: where every value of a layout lies and how big its record is.
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/elements/record_layout.h"
#include "memory/tables/scene_record_layout.h"

#include "support/synthetic_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace record_layout_test {

namespace {

// Element 140 carries one parameter of every value kind over 3 channels; element 141 one bit
// parameter over 9 channels; element 142 two bit parameters over 3 channels.
constexpr int kKinds = 140;
constexpr int kNineBits = 141;
constexpr int kTwoBits = 142;
// These are the parameter indices of kKinds in the order the fixture declares them, from the bit
// at 0 to the signed double word at 6.
enum KindParam : uint16_t { kBit, kByte, kSByte, kWord, kSWord, kDWord, kSDWord };

// Every layout in these tests marks its spans as both stored and recalled.
constexpr uint16_t kData = SpanFlags::kStored | SpanFlags::kRecalled;

class RecordLayoutTest : public ::testing::Test {
protected:
    RecordLayoutTest()
    {
        // Six types cover each non-bit kind over its full range; parameters given as {0, 0} are
        // the bit parameters.
        const uint16_t byteType = t.addType(kKindByte, 0, 255, 0);
        const uint16_t sbyteType = t.addType(kKindSignedByte, -128, 127, 0);
        const uint16_t wordType = t.addType(kKindWord, 0, 65535, 0);
        const uint16_t swordType = t.addType(kKindSignedWord, -32768, 32767, 0);
        const uint16_t dwordType = t.addType(kKindDoubleWord, 0, -1, 0);
        const uint16_t sdwordType = t.addType(kKindSignedDoubleWord, INT32_MIN, INT32_MAX, 0);
        t.element(kKinds) = {.memoryClass = 3,
                             .channels = 3,
                             .params = {{0, 0}, {byteType, 0}, {sbyteType, 0}, {wordType, 0}, {swordType, 0},
                                        {dwordType, 0}, {sdwordType, 0}}};
        t.element(kNineBits) = {.memoryClass = 3, .channels = 9};
        t.element(kTwoBits) = {.memoryClass = 3, .channels = 3, .params = {{0, 0}, {0, 0}}};
        memory = std::make_unique<CMixerMemory>(t.tables());
        memory->initialize();
    }

    ElementArray elements() const { return memory->elements(); }

    SyntheticTables t;
    std::unique_ptr<CMixerMemory> memory;
};

TEST_F(RecordLayoutTest, RunsAreAlignedForTheirKindAndTheSizeIsEven)
{
    // Entries read {channels, element, last parameter, first parameter, flags, 0}, so this one
    // spans kBit through kSDWord over three channels.
    const LayoutEntry everyKind[] = {{3, kKinds, kSDWord, kBit, kData, 0}};
    // Bits 0 (one byte), bytes 1-3, signed bytes 4-6, words 8-13 after a pad byte, signed words 14-19,
    // double words 20-31, signed double words 32-43.
    struct Expected {
        uint16_t param;
        int channel;
        uint32_t byte;
    };
    // Inside a run, each channel follows the previous one at the kind's width. Signed byte channel
    // 2 lies at 4 + 2 = 6, and double word channel 2 at 20 + 2 * 4 = 28.
    const Expected positions[] = {{kBit, 2, 0},  {kByte, 0, 1},   {kSByte, 2, 6},  {kWord, 0, 8},
                                  {kWord, 1, 10}, {kSWord, 0, 14}, {kDWord, 0, 20}, {kDWord, 2, 28},
                                  {kSDWord, 0, 32}};
    for (const Expected& expected : positions) {
        RecordPosition position;
        ASSERT_EQ(RecordLayouts::locateValue(everyKind, elements(), kKinds, expected.param, expected.channel, position),
                  kMemOk)
            << "param " << expected.param;
        EXPECT_EQ(position.byte, expected.byte) << "param " << expected.param << " channel " << expected.channel;
        // spanChannels reports the channel count of the entry that holds the value, here 3.
        EXPECT_EQ(position.spanChannels, 3);
    }
    EXPECT_EQ(RecordLayouts::layoutSize(everyKind, elements()), 44u);

    // A byte after nine bits: two bytes of bits, the byte at 2, the size rounded up to 4.
    const LayoutEntry bitsThenByte[] = {{9, kNineBits, 0, 0, kData, 0}, {1, kKinds, kByte, kByte, kData, 0}};
    EXPECT_EQ(RecordLayouts::layoutSize(bitsThenByte, elements()), 4u);
    RecordPosition position;
    // Bits are packed eight channels to a byte, starting at the low bit: channel 8 is byte 1 bit
    // 0, and channel 5 is byte 0 bit 5.
    ASSERT_EQ(RecordLayouts::locateValue(bitsThenByte, elements(), kNineBits, 0, 8, position), kMemOk);
    EXPECT_EQ(position.byte, 1u);
    EXPECT_EQ(position.bit, 0);
    ASSERT_EQ(RecordLayouts::locateValue(bitsThenByte, elements(), kNineBits, 0, 5, position), kMemOk);
    EXPECT_EQ(position.byte, 0u);
    EXPECT_EQ(position.bit, 5);
    ASSERT_EQ(RecordLayouts::locateValue(bitsThenByte, elements(), kKinds, kByte, 0, position), kMemOk);
    EXPECT_EQ(position.byte, 2u);

    // Every parameter's run starts on a byte boundary, even a run of bits after bits.
    const LayoutEntry twoBitRuns[] = {{3, kTwoBits, 1, 0, kData, 0}};
    // Parameter 0 fills byte 0 with three bits, so parameter 1 starts at byte 1 and the record is
    // 2 bytes.
    ASSERT_EQ(RecordLayouts::locateValue(twoBitRuns, elements(), kTwoBits, 1, 0, position), kMemOk);
    EXPECT_EQ(position.byte, 1u);
    EXPECT_EQ(RecordLayouts::layoutSize(twoBitRuns, elements()), 2u);

    // A word after a single byte is aligned to the next even position.
    const LayoutEntry byteThenWord[] = {{1, kKinds, kByte, kByte, kData, 0}, {1, kKinds, kWord, kWord, kData, 0}};
    // The byte sits at 0, so the word is pushed from 1 to 2.
    ASSERT_EQ(RecordLayouts::locateValue(byteThenWord, elements(), kKinds, kWord, 0, position), kMemOk);
    EXPECT_EQ(position.byte, 2u);
}

TEST_F(RecordLayoutTest, ValuesOutsideTheLayoutAreNotFound)
{
    const LayoutEntry layout[] = {{9, kNineBits, 0, 0, kData, 0}, {1, kKinds, kByte, kByte, kData, 0}};
    // The position starts with non-zero fields; the failed lookup leaves byte at 0.
    RecordPosition position{7, 3, 2};
    EXPECT_EQ(RecordLayouts::locateValue(layout, elements(), kNineBits, 0, 9, position), kMemErrRange)
        << "channel beyond the span";
    EXPECT_EQ(position.byte, 0u);
    // A negative channel, a parameter not in the layout and an element not in the layout all fail
    // the same way.
    EXPECT_EQ(RecordLayouts::locateValue(layout, elements(), kNineBits, 0, -1, position), kMemErrRange);
    EXPECT_EQ(RecordLayouts::locateValue(layout, elements(), kKinds, kWord, 0, position), kMemErrRange)
        << "parameter not in the layout";
    EXPECT_EQ(RecordLayouts::locateValue(layout, elements(), kTwoBits, 0, 0, position), kMemErrRange);
    EXPECT_EQ(RecordLayouts::layoutSize({}, elements()), 0u);
}

TEST_F(RecordLayoutTest, LayoutsNamingMissingValuesAreInvalid)
{
    const LayoutEntry good[] = {{3, kKinds, kSDWord, kBit, kData, 0}};
    // kSDWord + 1 is one past the last parameter of kKinds.
    const LayoutEntry pastLastParam[] = {{3, kKinds, kSDWord + 1, kBit, kData, 0}};
    const LayoutEntry noChannels[] = {{0, kKinds, kByte, kByte, kData, 0}};
    const LayoutEntry reversed[] = {{1, kKinds, kByte, kWord, kData, 0}};
    // Element 415 is past the last element, 414.
    const LayoutEntry noElement[] = {{1, 415, 0, 0, kData, 0}};
    EXPECT_TRUE(RecordLayouts::isValidLayout(good, elements()));
    EXPECT_FALSE(RecordLayouts::isValidLayout(pastLastParam, elements()));
    EXPECT_FALSE(RecordLayouts::isValidLayout(noChannels, elements()));
    EXPECT_FALSE(RecordLayouts::isValidLayout(reversed, elements()));
    EXPECT_FALSE(RecordLayouts::isValidLayout(noElement, elements()));
}

TEST(RecordValueTest, ValuesAreBigEndianAndSignedKindsSignExtended)
{
    struct Case {
        uint32_t kind;
        int value;
        std::vector<uint8_t> bytes;
        int readBack;
    };
    // Byte kinds keep only the low byte, so 0x1FE is stored and read back as 0xFE. Signed kinds
    // read back sign-extended.
    const Case cases[] = {
        {kKindByte, 0x1FE, {0xFE}, 0xFE},
        {kKindSignedByte, -2, {0xFE}, -2},
        {kKindWord, 0x1234, {0x12, 0x34}, 0x1234},
        {kKindSignedWord, -10, {0xFF, 0xF6}, -10},
        {kKindDoubleWord, static_cast<int>(0xDEADBEEF), {0xDE, 0xAD, 0xBE, 0xEF}, static_cast<int>(0xDEADBEEF)},
        {kKindSignedDoubleWord, -2, {0xFF, 0xFF, 0xFF, 0xFE}, -2},
    };
    for (const Case& c : cases) {
        // Six bytes of 0xAA with the value written from byte 1, so the bytes on either side would
        // show any overrun.
        std::vector<uint8_t> record(6, 0xAA);
        RecordLayouts::writeValue(record.data(), 1, 0, c.kind, c.value);
        EXPECT_EQ(std::vector<uint8_t>(record.begin() + 1, record.begin() + 1 + static_cast<long>(c.bytes.size())),
                  c.bytes)
            << "kind " << c.kind;
        EXPECT_EQ(record[0], 0xAA) << "nothing before the value is touched";
        EXPECT_EQ(record[1 + c.bytes.size()], 0xAA) << "nothing after the value is touched";
        EXPECT_EQ(RecordLayouts::readValue(record.data(), 1, 0, c.kind), c.readBack) << "kind " << c.kind;
    }
    std::vector<uint8_t> bits{0x00, 0xFF};
    // Any non-zero value sets the bit, so 7 sets bit 3 of byte 0, giving 0x08; writing 0 clears
    // bit 6 of 0xFF, giving 0xBF.
    RecordLayouts::writeValue(bits.data(), 0, 3, kKindBit, 7);
    RecordLayouts::writeValue(bits.data(), 1, 6, kKindBit, 0);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x08, 0xBF}));
    EXPECT_EQ(RecordLayouts::readValue(bits.data(), 0, 3, kKindBit), 1);
    EXPECT_EQ(RecordLayouts::readValue(bits.data(), 1, 6, kKindBit), 0);
}

// The scene record layout, walked by the packing rule over the console's value kinds, puts every
// span where the published layout says it lies.
TEST(SceneLayoutPackingTest, PackingRuleGivesThePublishedScenePositions)
{
    // The default-constructed memory supplies the elements whose kinds the packing rule walks.
    CMixerMemory memory;
    memory.initialize();
    std::vector<LayoutEntry> layout;
    for (const SceneRecordLayout::Span& span : SceneRecordLayout::spans()) {
        // Each published span becomes one entry, with fields in the same order as the literals
        // above.
        layout.push_back({span.channels, span.element, span.lastParam, span.firstParam, span.flags, 0});
    }
    ASSERT_TRUE(RecordLayouts::isValidLayout(layout, memory.elements()));
    EXPECT_EQ(RecordLayouts::layoutSize(layout, memory.elements()), uint32_t(SceneRecordLayout::kRecordSize));
    for (const SceneRecordLayout::Span& span : SceneRecordLayout::spans()) {
        RecordPosition position;
        ASSERT_EQ(RecordLayouts::locateValue(layout, memory.elements(), span.element, span.firstParam, 0, position),
                  kMemOk);
        // Only channel 0 of each span's first parameter is compared with the published first byte.
        EXPECT_EQ(position.byte, span.firstByte) << "element " << span.element;
    }
}

} // namespace

} // namespace record_layout_test
