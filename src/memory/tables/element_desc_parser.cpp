/*
 * Decodes a packed descriptor table, in which word 0 is the declared element count and each
 * descriptor follows the one before it. The constructor walks the table once and records the word
 * offset where each complete descriptor begins. descriptor() then reads the three header words at
 * that offset and points an ElementParams view at the parameter words that follow. Only a span is
 * kept, so the table must outlive the parser.
 */
#include "memory/tables/element_desc_parser.h"

CElementDescParser::CElementDescParser(std::span<const uint32_t> table)
    : m_table(table)
{
    if (table.empty()) {
        return;
    }
    // The loop stops at the first descriptor whose header or parameter words would pass the table
    // end, so count() can be smaller than the declared number.
    const uint32_t declared = table[0];
    m_offsets.reserve(declared);
    size_t offset = 1;
    for (uint32_t i = 0; i < declared; ++i) {
        if (offset + DescriptorWords::kHeaderWords > table.size()) {
            break;
        }
        const size_t paramCount = DescriptorWords::low(table[offset + 2]);
        // A descriptor's length depends on its own parameter count. For example, a descriptor at
        // offset 1 with 2 parameters ends at 1 + 3 + 2 = 6, which is where the next descriptor
        // starts.
        const size_t end = offset + DescriptorWords::kHeaderWords + paramCount;
        if (end > table.size()) {
            break;
        }
        m_offsets.push_back(static_cast<uint32_t>(offset));
        offset = end;
    }
}

int CElementDescParser::descriptorOffset(int elementNumber) const
{
    if (m_offsets.empty()) {
        return -1;
    }
    if (elementNumber < 0 || elementNumber >= count()) {
        // An out-of-range number falls back to element 0 rather than failing.
        elementNumber = 0;
    }
    return static_cast<int>(m_offsets[static_cast<size_t>(elementNumber)]);
}

ElementDescriptor CElementDescParser::descriptor(int elementNumber) const
{
    ElementDescriptor result;
    const int offset = descriptorOffset(elementNumber);
    if (offset < 0) {
        return result;
    }
    // The constructor recorded an offset only when all of that descriptor's header and parameter
    // words lay inside the table.
    const uint32_t* words = m_table.data() + offset;
    result.attributes = words[0];
    result.channelCount = static_cast<uint16_t>(DescriptorWords::low(words[1]));
    result.consoleElementId = static_cast<uint16_t>(DescriptorWords::high(words[1]));
    result.paramCount = static_cast<uint16_t>(DescriptorWords::low(words[2]));
    result.groupCount = static_cast<uint16_t>(DescriptorWords::high(words[2]));
    result.params = ElementParams(words + DescriptorWords::kHeaderWords, result.paramCount);
    return result;
}
