/*
 * Builds the 137 frequencies once, on first use, and answers lookups by clamped index or by the
 * first entry at or above a given frequency.
 */
#include "effects/equalizer/veq_frequency_table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VEQFrequencyTable {

namespace {

const std::array<double, kCount>& entries()
{
    // The static lambda fills the table on the first call only.
    static const std::array<double, kCount> table = [] {
        std::array<double, kCount> values{};
        for (int i = 0; i < kCount; ++i)
            values[size_t(i)] = std::pow(10.0, 1.2 + i / 40.0);
        return values;
    }();
    return table;
}

} // namespace

double frequency(int index)
{
    return entries()[size_t(std::clamp(index, 0, kCount - 1))];
}

int indexAtLeast(float f)
{
    const std::array<double, kCount>& table = entries();
    // The loop stops before the last entry, so anything above entry 135 lands on 136.
    for (int i = 0; i < kCount - 1; ++i) {
        if (float(table[size_t(i)]) >= f)
            return i;
    }
    return kCount - 1;
}

} // namespace VEQFrequencyTable
