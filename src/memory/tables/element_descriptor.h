#pragma once

#include <cstdint>

// Attribute bits of an element descriptor.
namespace ElementAttributes {
constexpr uint32_t kMarkKindMask = 0x00000FFFu;   // bit k: the element keeps mark kind k
constexpr uint32_t kHoldBitmap = 1u << 26;        // a hold bit per value
constexpr uint32_t kSecondArrays = 1u << 27;      // a second value array per parameter
constexpr int kMemoryClassShift = 28;             // bits 28-31: memory class
constexpr uint32_t kMemoryClassMask = 0xF0000000u;

constexpr uint32_t markKinds(uint32_t attributes) { return attributes & kMarkKindMask; }
constexpr bool hasHoldBitmap(uint32_t attributes) { return (attributes & kHoldBitmap) != 0; }
constexpr bool hasSecondArrays(uint32_t attributes) { return (attributes & kSecondArrays) != 0; }
constexpr int memoryClass(uint32_t attributes) { return static_cast<int>(attributes >> kMemoryClassShift); }
} // namespace ElementAttributes

// Word layout of one descriptor in the descriptor table (host-order 32-bit words):
//   word 0       attributes
//   word 1       channelCount (low half) | consoleElementId (high half)
//   word 2       paramCount (low half) | groupCount (high half)
//   word 3 + p   paramTypeId of parameter p (low half) | its group (high half)
namespace DescriptorWords {
constexpr int kHeaderWords = 3;
constexpr uint32_t low(uint32_t word) { return word & 0xFFFFu; }
constexpr uint32_t high(uint32_t word) { return word >> 16; }
constexpr uint32_t pack(uint32_t lowHalf, uint32_t highHalf) { return (lowHalf & 0xFFFFu) | (highHalf << 16); }
} // namespace DescriptorWords

// The parameter list of a descriptor: for each parameter its row in the parameter-type table and
// its group. A view into the descriptor table.
class ElementParams {
public:
    ElementParams() = default;
    ElementParams(const uint32_t* words, int count) : m_words(words), m_count(count) {}

    int count() const { return m_count; }
    uint16_t paramTypeId(int param) const { return static_cast<uint16_t>(DescriptorWords::low(m_words[param])); }
    uint16_t group(int param) const { return static_cast<uint16_t>(DescriptorWords::high(m_words[param])); }

private:
    const uint32_t* m_words = nullptr;
    int m_count = 0;
};

// One element of the descriptor table.
struct ElementDescriptor {
    uint32_t attributes = 0;
    uint16_t channelCount = 0;
    uint16_t consoleElementId = 0;
    uint16_t paramCount = 0;
    uint16_t groupCount = 0;
    ElementParams params;

    uint32_t markKinds() const { return ElementAttributes::markKinds(attributes); }
    bool hasHoldBitmap() const { return ElementAttributes::hasHoldBitmap(attributes); }
    bool hasSecondArrays() const { return ElementAttributes::hasSecondArrays(attributes); }
    int memoryClass() const { return ElementAttributes::memoryClass(attributes); }
};
