/*
 * Implements the byte helpers and the record checksum. Copy and fill skip the C library call when
 * the count is 0, and the comparison counts a zero length as equal. The checksum sums big-endian
 * words and is answered in storage order.
 */
#include "memory/base/memory_helpers.h"

#include <cstring>

namespace MemoryHelpers {

void copyBytes(const void* source, void* destination, size_t count)
{
    if (count != 0) {
        std::memmove(destination, source, count);
    }
}

void fillBytes(void* destination, size_t count, uint8_t byte)
{
    if (count != 0) {
        std::memset(destination, byte, count);
    }
}

void zeroBytes(void* destination, size_t count)
{
    fillBytes(destination, count, 0);
}

bool bytesEqual(const void* a, const void* b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count) == 0;
}

uint16_t recordChecksum(std::span<const uint8_t> record)
{
    const size_t words = record.size() / 2;
    uint16_t sum = 0;
    // The i + 1 < words bound leaves out the last word, which holds the checksum itself. A 6-byte
    // record sums words 0 and 1 only.
    for (size_t i = 0; i + 1 < words; ++i) {
        sum = static_cast<uint16_t>(sum + readBE16(record.data() + 2 * i));
    }
    const uint16_t checksum = static_cast<uint16_t>(~sum);
    uint8_t stored[2];
    writeBE16(stored, checksum);
    uint16_t inStorageOrder;
    // Reading the big-endian bytes back as a host word gives a value that memcpy lays down in
    // big-endian order.
    std::memcpy(&inStorageOrder, stored, sizeof inStorageOrder);
    return inStorageOrder;
}

void storeRecordChecksum(std::span<uint8_t> record)
{
    if (record.size() < 2) {
        return;
    }
    const uint16_t checksum = recordChecksum(record);
    // For an odd size the last word ends one byte before the record's end. A 7-byte record gets
    // its checksum at bytes 4-5.
    std::memcpy(record.data() + (record.size() / 2 - 1) * 2, &checksum, sizeof checksum);
}

} // namespace MemoryHelpers
