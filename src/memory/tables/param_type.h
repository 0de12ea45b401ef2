#pragma once

#include <cstdint>

// Value kinds of the parameter-type table: the width in bytes, bit 31 marking signed kinds.
enum ValueKind : uint32_t {
    kKindBit = 0,
    kKindByte = 1,
    kKindWord = 2,
    kKindDoubleWord = 4,
    kKindSignedFlag = 0x80000000u,
    kKindSignedByte = 0x80000001u,
    kKindSignedWord = 0x80000002u,
    kKindSignedDoubleWord = 0x80000004u,
};

// One row of the parameter-type table.
struct ParamType {
    uint32_t valueKind;
    int32_t min;
    int32_t max;
    int32_t defaultValue;
    uint32_t formatId; // the console's display-format number; carried, not interpreted
};

// Width in bytes of a value kind; 0 for a bit.
constexpr int valueKindWidth(uint32_t valueKind)
{
    return static_cast<int>(valueKind & ~kKindSignedFlag);
}

constexpr bool valueKindIsSigned(uint32_t valueKind)
{
    return (valueKind & kKindSignedFlag) != 0;
}

// Unsigned double words have no usable range (their max field may read -1) and are never range-checked.
constexpr bool valueKindIsUnsignedDoubleWord(uint32_t valueKind)
{
    return valueKind == kKindDoubleWord;
}
