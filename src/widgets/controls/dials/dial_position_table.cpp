/*
 * Hands out the two fixed position tables by tblLookup setting and answers lookups in either half,
 * clamping each index into its half.
 */
#include "widgets/controls/dials/dial_position_table.h"

#include <algorithm>

namespace {

constexpr int kPositionTableSize = DialPositionTable::kPositionTableSize;
#include "widgets/controls/dials/dial_position_tables.inc"

constexpr DialPositionTable kT1(kDialTableT1);
constexpr DialPositionTable kT2(kDialTableT2);

} // namespace

const DialPositionTable* DialPositionTable::forLookup(int tblLookup)
{
    switch (tblLookup) {
    case 1:
        return &kT1;
    case 2:
        return &kT2;
    default:
        return nullptr;
    }
}

int DialPositionTable::toPosition(int memoryOffset) const
{
    return m_entries[size_t(std::clamp(memoryOffset, 0, kForwardEntries - 1))];
}

int DialPositionTable::toMemory(int position) const
{
    // The reverse half starts after the 45 forward entries, so position 3 reads entry 48.
    return m_entries[size_t(kForwardEntries + std::clamp(position, 0, kReverseEntries - 1))];
}
