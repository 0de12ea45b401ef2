#pragma once

// The equaliser's 137 band frequencies, 40 steps per decade: entry i = 10^(1.2 + i / 40) Hz, from
// 15.85 Hz (0) through 100 Hz (32), 1 kHz (72) and 10 kHz (112) to 39810.7 Hz (136).
namespace VEQFrequencyTable {

constexpr int kCount = 137;

// The entry of an index, clamped to 0-136.
double frequency(int index);
// The first index (0-135) whose entry, taken as a float like f, is at least f; 136 above entry 135
// (and for a NaN). Comparing at float precision lets every entry's own float find its index again.
int indexAtLeast(float f);

} // namespace VEQFrequencyTable
