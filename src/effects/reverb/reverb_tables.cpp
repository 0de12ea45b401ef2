/*
 * Fills the frequency, reverb-time and envelope tables from included data files at compile time
 * and answers lookups on them; index arguments are clamped rather than rejected. Each envelope
 * file lists one ramp and its segments through two macros. Including every file twice, with one
 * macro emptied each time, splits the files into one segment array per algorithm and a single ramp
 * array in hall, room, plate order.
 */
#include "effects/reverb/reverb_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<float, ReverbTables::kFrequencyCount> kFrequencies = {
#define REVERB_FREQUENCY(index, hertz) hertz,
#include "effects/reverb/reverb_frequencies.inc"
#undef REVERB_FREQUENCY
};

constexpr std::array<float, ReverbTables::kTimeCount> kTimes = {
#define REVERB_TIME(index, seconds) seconds,
#include "effects/reverb/reverb_times.inc"
#undef REVERB_TIME
};

#define REVERB_RAMP(samples, slope)
#define REVERB_SEGMENT(start, rate) ReverbSegment{start, rate},
constexpr ReverbSegment kHallSegments[] = {
#include "effects/reverb/reverb_hall_envelope.inc"
};
constexpr ReverbSegment kRoomSegments[] = {
#include "effects/reverb/reverb_room_envelope.inc"
};
constexpr ReverbSegment kPlateSegments[] = {
#include "effects/reverb/reverb_plate_envelope.inc"
};
#undef REVERB_RAMP
#undef REVERB_SEGMENT

#define REVERB_RAMP(samples, slope) ReverbRamp{samples, slope}
#define REVERB_SEGMENT(start, rate)
// The empty segment macro leaves each included file yielding only its ramp, and the commas placed
// between the includes separate the three ramp entries.
constexpr ReverbRamp kRamps[] = {
#include "effects/reverb/reverb_hall_envelope.inc"
    ,
#include "effects/reverb/reverb_room_envelope.inc"
    ,
#include "effects/reverb/reverb_plate_envelope.inc"
};
#undef REVERB_RAMP
#undef REVERB_SEGMENT

constexpr int kBaseRoomSizes[] = {30, 19, 15};

int heldAlgorithm(int algorithm)
{
    return std::clamp(algorithm, 0, ReverbTables::kAlgorithmCount - 1);
}

} // namespace

namespace ReverbTables {

float frequency(int index)
{
    return kFrequencies[std::clamp(index, 0, kFrequencyCount - 1)];
}

float time(int index)
{
    return kTimes[std::clamp(index, 0, kTimeCount - 1)];
}

int baseRoomSize(int algorithm)
{
    return algorithm >= 0 && algorithm < kAlgorithmCount ? kBaseRoomSizes[algorithm] : -1;
}

float roomSizeFactor(int algorithm, int roomSize)
{
    const int base = baseRoomSize(algorithm);
    if (base < 0) {
        return 1.0f;
    }
    if (roomSize >= base) {
        // Hall, with base 30: size 31 gives ×1.035, and size 28 gives 0.965² ≈ 0.931.
        return std::pow(1.035f, static_cast<float>(roomSize - base));
    }
    return std::pow(0.965f, static_cast<float>(base - roomSize));
}

int reverbTime(int algorithm, int roomSize, int index)
{
    const float milliseconds = time(index) * roomSizeFactor(algorithm, roomSize) * 1000.0f;
    // Adding 0.5 and truncating rounds halves up for non-negative times: 1234.5 ms becomes 1235.
    return static_cast<int>(milliseconds + 0.5f);
}

float reverbFrequency(int graphType, int index)
{
    switch (graphType) {
    case 4:
        return frequency(std::clamp(index, 0, 52));
    case 5:
        return frequency(std::clamp(index, 34, 60));
    case 12:
        return frequency(std::clamp(index, 1, 59));
    default:
        return 0.0f;
    }
}

int nearestFrequencyIndex(float f)
{
    // The negated comparison also sends NaN to index 0.
    if (!(f > kFrequencies.front())) {
        return 0;
    }
    for (int i = 1; i < kFrequencyCount; ++i) {
        if (f <= kFrequencies[i]) {
            // Chooses the lower neighbour when f² does not exceed the product of the two
            // neighbours, that is at or below their geometric mean, so nearness is measured as a
            // ratio: between 100 and 400 Hz, 200 Hz goes to the lower entry.
            return kFrequencies[i - 1] * kFrequencies[i] >= f * f ? i - 1 : i;
        }
    }
    return kFrequencyCount - 1;
}

int nearestTimeIndex(float seconds)
{
    int best = 0;
    for (int i = 1; i < kTimeCount; ++i) {
        // The strict comparison keeps the earlier index on a tie.
        if (std::fabs(kTimes[i] - seconds) < std::fabs(kTimes[best] - seconds)) {
            best = i;
        }
    }
    return best;
}

const ReverbRamp& ramp(int algorithm)
{
    return kRamps[heldAlgorithm(algorithm)];
}

std::span<const ReverbSegment> segments(int algorithm)
{
    switch (heldAlgorithm(algorithm)) {
    case 0:
        return kHallSegments;
    case 1:
        return kRoomSegments;
    // Index 2 is the only value that reaches this case, since the algorithm is already held within
    // 0-2.
    default:
        return kPlateSegments;
    }
}

} // namespace ReverbTables
