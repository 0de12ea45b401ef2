#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The working copy of one effect unit: its 32 parameter words by storage slot and its type, bypass,
// mix, utility flag and tempo. Every change of a regular effect parameter is made on this copy, so
// that the rules that tie parameters together can change several words at once, and is then written
// back to the parameter memory.
struct EffectUnitValues {
    std::array<uint16_t, 32> values{};
    uint8_t type = 0;
    uint8_t bypass = 0;
    uint8_t mix = 0;
    uint8_t utility = 0;
    uint16_t tempo = 0;
};

// The packing of the effect words: each word carries 14 bits; a value of up to 28 bits occupies two
// consecutive words, bits 14-27 in the first and bits 0-13 in the second.
namespace EffectWords {

constexpr uint16_t kWordMask = 0x3FFF;
constexpr int kWordBits = 14;
constexpr uint32_t kTwoWordMask = 0x0FFFFFFF;

constexpr int32_t joinWords(uint16_t high, uint16_t low)
{
    return static_cast<int32_t>(((static_cast<uint32_t>(high) << kWordBits) & kTwoWordMask) | (low & kWordMask));
}

constexpr uint16_t highWord(int32_t value)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(value) >> kWordBits) & kWordMask);
}

constexpr uint16_t lowWord(int32_t value)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(value) & kWordMask);
}

// The value of two slots (slot and slot + 1); 0 when they are not both in the record.
inline int32_t twoWordValue(const EffectUnitValues& values, int slot)
{
    if (slot < 0 || slot + 1 >= static_cast<int>(values.values.size())) {
        return 0;
    }
    return joinWords(values.values[static_cast<std::size_t>(slot)], values.values[static_cast<std::size_t>(slot + 1)]);
}

inline void storeTwoWords(EffectUnitValues& values, int slot, int32_t value)
{
    if (slot < 0 || slot + 1 >= static_cast<int>(values.values.size())) {
        return;
    }
    values.values[static_cast<std::size_t>(slot)] = highWord(value);
    values.values[static_cast<std::size_t>(slot + 1)] = lowWord(value);
}

// The value of a slot as the effect's parameter sees it: a slot whose map entry is the low word of a
// two-word value (kLowWord) or a "[SAMPLE]" view gives the whole value begun in the slot before; a
// one-word parameter gives its word; the first slot of a two-word parameter gives the whole value.
// Answers 1, 2 for a type above 67 or 4 for a slot outside 0-31.
int decodeParameterValue(int slot, const EffectUnitValues& values, int32_t& value);

} // namespace EffectWords
