/*
 * Tests the record checksum and the byte helpers of MemoryHelpers. A record's checksum is the
 * complement of the sum of its big-endian 16-bit words, leaving out the last word, and
 * storeRecordChecksum writes it into that last word. storedChecksum looks at the returned value
 * byte for byte, so every expectation is the pair of bytes as they lie in the record, whatever the
 * host's byte order. The remaining tests cover byte swaps, big-endian reads and writes, an
 * overlapping copy, fill, zero and compare.
 */
#include "memory/base/memory_helpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace MemoryHelpers;
using ::testing::ElementsAre;

namespace {

// The checksum word as it lies in the record: the answer copied byte for byte.
std::array<uint8_t, 2> storedChecksum(const std::vector<uint8_t>& record)
{
    const uint16_t checksum = recordChecksum(record);
    std::array<uint8_t, 2> bytes{};
    // memcpy keeps the value's in-memory byte order, so the array holds the two record bytes
    // rather than a host-order number.
    std::memcpy(bytes.data(), &checksum, 2);
    return bytes;
}

TEST(RecordChecksum, ComplementOfTheWordSumExcludingTheLastWord)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        std::array<uint8_t, 2> stored;
    };
    // Worked first case: words 0x0001 + 0x0002 = 3, the trailing 12 34 is left out, and ~3 =
    // 0xFFFC is stored as FF FC. In the wrap case 0xFFFF + 0x0001 = 0x10000, which is 0 modulo
    // 65536, so the stored word is FF FF.
    const Case cases[] = {
        {"the example record 00 01 00 02 x x", {0x00, 0x01, 0x00, 0x02, 0x12, 0x34}, {0xFF, 0xFC}},
        {"words summing to 0 store FF FF", {0x00, 0x00, 0x00, 0x00, 0xAB, 0xCD}, {0xFF, 0xFF}},
        {"the sum wraps modulo 65536", {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00}, {0xFF, 0xFF}},
        {"words are big-endian", {0x12, 0x34, 0x00, 0x00}, {0xED, 0xCB}},
        {"a record of only the checksum word", {0x55, 0x66}, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedChecksum(c.record), c.stored) << c.what;
    }
}

TEST(RecordChecksum, StoreWritesTheLastWord)
{
    std::vector<uint8_t> record = {0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    storeRecordChecksum(record);
    EXPECT_THAT(record, ElementsAre(0x00, 0x01, 0x00, 0x02, 0xFF, 0xFC));
    // A one-byte record has no full checksum word, so storing leaves it unchanged; an empty record
    // sums to zero and yields FF FF.
    std::vector<uint8_t> tiny = {0x42};
    storeRecordChecksum(tiny);
    EXPECT_THAT(tiny, ElementsAre(0x42));
    EXPECT_EQ(storedChecksum({}), (std::array<uint8_t, 2>{0xFF, 0xFF}));
}

TEST(ByteHelpers, SwapsAndBigEndianAccess)
{
    EXPECT_EQ(swap16(0x1234), 0x3412);
    EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
    // writeBE32 puts the most significant byte first, so bytes 2-3 read back as 0x0304, and
    // overwriting bytes 0-1 gives 0xA1B20304.
    uint8_t bytes[4] = {};
    writeBE32(bytes, 0x01020304u);
    EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(readBE16(bytes + 2), 0x0304);
    writeBE16(bytes, 0xA1B2);
    EXPECT_EQ(readBE32(bytes), 0xA1B20304u);
}

TEST(ByteHelpers, CopyFillCompare)
{
    uint8_t a[6] = {1, 2, 3, 4, 5, 6};
    copyBytes(a, a + 2, 4); // overlapping: the source comes first
    // The source bytes 1,2,3,4 arrive intact at a[2..5]; a plain forward byte copy over the
    // overlap would have produced 1,2,1,2,1,2.
    EXPECT_THAT(a, ElementsAre(1, 2, 1, 2, 3, 4));
    fillBytes(a, 2, 9);
    EXPECT_THAT(a, ElementsAre(9, 9, 1, 2, 3, 4));
    zeroBytes(a + 4, 2);
    EXPECT_THAT(a, ElementsAre(9, 9, 1, 2, 0, 0));
    const uint8_t b[6] = {9, 9, 1, 2, 0, 7};
    EXPECT_TRUE(bytesEqual(a, b, 5));
    // The sixth bytes differ (0 against 7), so only the first five compare equal; a zero-length
    // compare of two null pointers counts as equal.
    EXPECT_FALSE(bytesEqual(a, b, 6));
    EXPECT_TRUE(bytesEqual(nullptr, nullptr, 0));
}

} // namespace
