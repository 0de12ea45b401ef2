#pragma once

#include <optional>

// The tempo of two taps on the tap-tempo button.
namespace TapTempo {

// The longest interval between two taps that still sets a tempo, in milliseconds.
constexpr int kLongestInterval = 3000;

// 1000 / interval x 60 beats per minute, truncated toward zero (the interval taken as a
// single-precision value, the quotient in double precision); none for an interval of 0 ms or less
// or above kLongestInterval. The result is not limited to the tempo dial's range.
std::optional<int> beatsPerMinute(int intervalMilliseconds);

} // namespace TapTempo
