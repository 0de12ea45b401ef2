#pragma once

#include "memory/tables/element_descriptor.h"

#include <cstdint>
#include <span>
#include <vector>

// An index over the descriptor table: where each element's descriptor begins.
class CElementDescParser {
public:
    // Indexes a table of the descriptor-table layout. Descriptors that would run past the end of
    // the table are not indexed, so count() is the number of complete descriptors.
    explicit CElementDescParser(std::span<const uint32_t> table);

    int count() const { return static_cast<int>(m_offsets.size()); }

    // The descriptor of an element. A number outside 0..count()-1 yields element 0's descriptor;
    // an empty index yields an empty descriptor.
    ElementDescriptor descriptor(int elementNumber) const;

    // Word offset of an element's descriptor within the table (same fallback as descriptor()).
    int descriptorOffset(int elementNumber) const;

private:
    std::span<const uint32_t> m_table;
    std::vector<uint32_t> m_offsets;
};
