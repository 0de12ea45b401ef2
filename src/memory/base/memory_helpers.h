#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Small byte helpers of the parameter memory. Values, records and payloads are big-endian; these
// helpers read and write them independent of the host's byte order.
namespace MemoryHelpers {

// Copies count bytes from source to destination (the source comes first); the ranges may overlap.
void copyBytes(const void* source, void* destination, size_t count);
void fillBytes(void* destination, size_t count, uint8_t byte);
void zeroBytes(void* destination, size_t count);
// True when the ranges hold the same bytes; true for count 0.
bool bytesEqual(const void* a, const void* b, size_t count);

constexpr uint16_t swap16(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

constexpr uint32_t swap32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

inline uint16_t readBE16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline uint32_t readBE32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

inline void writeBE16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

inline void writeBE32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

// The record checksum: the bitwise complement of the sum (modulo 65536) of the record's big-endian
// 16-bit words except the last. The answer is in storage order: copied as it is into the record's
// last two bytes it reads big-endian there. A record shorter than 4 bytes has no words to add and
// answers the complement of 0.
uint16_t recordChecksum(std::span<const uint8_t> record);

// Writes the record checksum into the record's last word. Records shorter than 2 bytes are left alone.
void storeRecordChecksum(std::span<uint8_t> record);

} // namespace MemoryHelpers
