#pragma once

#include <cstdint>

// Result codes of the parameter memory. Operations answer them in the low 16 bits of an int;
// callers compare the low half (see memResultOf).
enum MemResult : int16_t {
    kMemOk = 0,
    kMemErrRange = -1,              // bad index or argument
    kMemErrBadData = -2,            // checksum wrong, record unusable, signature missing
    kMemErrNotReady = -3,           // not initialised, not available here, empty buffer
    kMemNoChange = -4,              // value already equal, nothing written
    kMemErrReadOnly = -5,           // read-only entry, or view redirected to a record
    kMemErrSize = -6,               // record or buffer of the wrong size
    kMemErrKind = -7,               // channel kinds do not match
    kMemErrNoLayout = -9,           // no record layout for the record's version
    kMemErrLocked = -10,            // value held while automation runs
    kMemErrProtected = -11,         // entry protected
    kMemErrEffectPlacement = -12,   // effect type may not be placed in that unit
    kMemErrEffectUnavailable = -14, // effect type not available in that unit
    kMemErrNoSpace = -15,           // storage full
    kMemErrBufferSize = -16,        // caller's buffer too small, or allocation failed
    kMemErrNoData = -17,            // slot or buffer holds no data
};

// The result code carried in the low 16 bits of a wider result.
constexpr int16_t memResultOf(int32_t result)
{
    return static_cast<int16_t>(static_cast<uint16_t>(result & 0xFFFF));
}
