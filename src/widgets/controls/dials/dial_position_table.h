#pragma once

#include <array>

// The value-position tables of dials whose console order differs from the order on the dial. A
// table has a forward half (entry memory value - range minimum gives the dial position, entries
// 0-44) and a reverse half (entry 45 + position gives the memory value, positions 0-46). Values
// outside the halves are clamped to their ends, so every lookup answers an entry of the table.
class DialPositionTable {
public:
    static constexpr int kForwardEntries = 45;
    static constexpr int kReverseEntries = 47;
    static constexpr int kPositionTableSize = kForwardEntries + kReverseEntries;

    // The table of a tblLookup setting (1: T1, 2: T2); null for every other setting.
    static const DialPositionTable* forLookup(int tblLookup);

    // The dial position of a memory value, given as its offset from the range minimum.
    int toPosition(int memoryOffset) const;
    // The memory value of a dial position.
    int toMemory(int position) const;

    constexpr explicit DialPositionTable(const std::array<int, kPositionTableSize>& entries)
        : m_entries(entries)
    {
    }

private:
    std::array<int, kPositionTableSize> m_entries;
};
