/*
 * Converts the interval between two taps into a whole tempo in beats per minute, rejecting
 * intervals outside 1 to kLongestInterval milliseconds.
 */
#include "effects/generic/tap_tempo.h"

namespace TapTempo {

std::optional<int> beatsPerMinute(int intervalMilliseconds)
{
    if (intervalMilliseconds <= 0 || intervalMilliseconds > kLongestInterval)
        return std::nullopt;
    const float interval = static_cast<float>(intervalMilliseconds);
    return static_cast<int>(1000.0 / static_cast<double>(interval) * 60.0);
}

} // namespace TapTempo
