/*
 * Turns three included data lists (descriptor rows, parameter rows and parameter types) into the
 * packed descriptor table that CElementDescParser reads, and exposes the type rows as a second
 * table. Compile-time checks fix the counts and the ordering, which lets the builder walk the
 * parameter rows in a single pass beside the descriptor rows. descriptorTable builds its words on
 * the first call into a function-local static, so the returned span stays valid for the rest of
 * the program.
 */
#include "memory/tables/element_tables.h"

#include "memory/tables/element_descriptor.h"

#include <array>
#include <vector>

namespace ElementTables {
namespace {

struct DescriptorRow {
    uint16_t number;
    uint16_t markKinds;
    bool holdBitmap;
    bool secondArrays;
    uint8_t memoryClass;
    uint16_t channelCount;
    uint16_t consoleElementId;
    uint16_t groupCount;
};

struct ParamRow {
    uint16_t element;
    uint16_t param;
    uint16_t paramTypeId;
    uint16_t group;
};

constexpr uint32_t BIT = kKindBit;
constexpr uint32_t U8 = kKindByte;
constexpr uint32_t S8 = kKindSignedByte;
constexpr uint32_t U16 = kKindWord;
constexpr uint32_t S16 = kKindSignedWord;
constexpr uint32_t U32 = kKindDoubleWord;
constexpr uint32_t S32 = kKindSignedDoubleWord;

// The hold and second flags may be any integer in the data; a nonzero value becomes true.
#define DESCRIPTOR(number, marks, hold, second, memoryClass, channels, consoleId, groups) \
    DescriptorRow{number, marks, hold != 0, second != 0, memoryClass, channels, consoleId, groups},
constexpr DescriptorRow kDescriptorRows[] = {
#include "data/element_descriptors.inc"
};
#undef DESCRIPTOR

#define PARAM(element, param, typeRow, group) ParamRow{element, param, typeRow, group},
constexpr ParamRow kParamRows[] = {
#include "data/element_params.inc"
};
#undef PARAM

#define TYPE(row, kind, min, max, defaultValue, formatId) ParamType{kind, min, max, defaultValue, formatId},
constexpr ParamType kParamTypes[] = {
#include "data/param_types.inc"
};
#undef TYPE

static_assert(std::size(kDescriptorRows) == kElementCount);
static_assert(std::size(kParamRows) == kParamCount);
static_assert(std::size(kParamTypes) == kParamTypeCount);

// Descriptor row i must carry number i. Parameter rows must run through consecutive elements, each
// starting at parameter 0, and must end at the last element. Therefore every element after element
// 0 has at least one parameter row, and each paramTypeId must index kParamTypes.
consteval bool rowsAreInOrder()
{
    for (int i = 0; i < kElementCount; ++i) {
        if (kDescriptorRows[i].number != i) {
            return false;
        }
    }
    int element = 0;
    int nextParam = 0;
    for (const ParamRow& row : kParamRows) {
        if (row.element != element) {
            if (row.element != element + 1 || row.param != 0) {
                return false;
            }
            element = row.element;
            nextParam = 0;
        }
        if (row.param != nextParam || row.paramTypeId >= kParamTypeCount) {
            return false;
        }
        ++nextParam;
    }
    return element == kElementCount - 1;
}
static_assert(rowsAreInOrder(), "descriptor rows must be in element order, parameters in order");

uint32_t attributesOf(const DescriptorRow& row)
{
    // markKinds is cut to 12 bits, and memoryClass lands in bits 28-31, so values above 15 lose
    // their high bits. For example, marks 0x003 with hold set and class 2 give 0x003 | 0x04000000
    // | 0x20000000 = 0x24000003.
    uint32_t attributes = row.markKinds & ElementAttributes::kMarkKindMask;
    if (row.holdBitmap) {
        attributes |= ElementAttributes::kHoldBitmap;
    }
    if (row.secondArrays) {
        attributes |= ElementAttributes::kSecondArrays;
    }
    return attributes | (uint32_t(row.memoryClass) << ElementAttributes::kMemoryClassShift);
}

std::vector<uint32_t> buildDescriptorWords()
{
    std::vector<uint32_t> words;
    // This reserves the exact final size: one count word, three header words per element and one
    // word per parameter.
    words.reserve(1 + kElementCount * DescriptorWords::kHeaderWords + kParamCount);
    words.push_back(kElementCount);
    // A single cursor through the parameter rows works only because they are sorted by element, so
    // each descriptor consumes the run that begins where the previous one stopped.
    const ParamRow* param = std::begin(kParamRows);
    for (const DescriptorRow& row : kDescriptorRows) {
        const ParamRow* first = param;
        while (param != std::end(kParamRows) && param->element == row.number) {
            ++param;
        }
        // The parameter count is counted from the rows rather than stored in the descriptor data,
        // and pack keeps only its low 16 bits.
        const auto paramCount = static_cast<uint32_t>(param - first);
        words.push_back(attributesOf(row));
        words.push_back(DescriptorWords::pack(row.channelCount, row.consoleElementId));
        words.push_back(DescriptorWords::pack(paramCount, row.groupCount));
        for (const ParamRow* p = first; p != param; ++p) {
            words.push_back(DescriptorWords::pack(p->paramTypeId, p->group));
        }
    }
    return words;
}

} // namespace

std::span<const uint32_t> descriptorTable()
{
    // The language initializes a function-local static only once, even with concurrent first
    // callers, so the table is built a single time.
    static const std::vector<uint32_t> words = buildDescriptorWords();
    return words;
}

std::span<const ParamType> paramTypeTable()
{
    return kParamTypes;
}

} // namespace ElementTables
