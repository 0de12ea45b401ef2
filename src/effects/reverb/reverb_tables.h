#pragma once

#include <cstdint>
#include <span>

// The measured build-up ramp of a reverb envelope at 44100 samples per second.
struct ReverbRamp {
    int32_t samples;
    double slope; // amplitude per sample
};

// One 4000-sample segment of a measured reverb envelope.
struct ReverbSegment {
    int32_t start; // amplitude at the segment's first sample
    double rate;   // exponential rate per sample
};

// The reverb's fixed tables and the conversions built on them. Reverb times are in single precision,
// as the console computes them, so that half-millisecond cases round the same way.
namespace ReverbTables {

constexpr int kFrequencyCount = 61;
constexpr int kTimeCount = 70;
constexpr int kSegmentSamples = 4000;
constexpr float kSampleRate = 44100.0f;

// Reverb algorithms: 0 hall, 1 room, 2 plate.
constexpr int kAlgorithmCount = 3;

// Frequency table entry in Hz; the index is held within 0-60.
float frequency(int index);
// Reverb-time table entry in seconds; the index is held within 0-69.
float time(int index);

// The room size at which each algorithm's envelope was measured: 30, 19, 15; -1 for another algorithm.
int baseRoomSize(int algorithm);
// The room-size factor: 1.035^(r - b) from the base size b upwards, 0.965^(b - r) below it; 1 for
// an algorithm without a base size.
float roomSizeFactor(int algorithm, int roomSize);
// T[index] scaled by the room-size factor, rounded to whole milliseconds.
int reverbTime(int algorithm, int roomSize, int index);

// The frequency of a graph parameter (4 HPF, 5 LPF, 12 low frequency) at an index held within its
// range (0-52, 34-60, 1-59); 0 for another type.
float reverbFrequency(int graphType, int index);
// The index of the table entry nearest to f on a logarithmic scale; 0 below the table (and for a
// frequency that is not a positive number), 60 above it.
int nearestFrequencyIndex(float f);
// The index of the reverb-time entry nearest to a time in seconds, the lower one on a tie.
int nearestTimeIndex(float seconds);

// The measured envelope of an algorithm (held within 0-2).
const ReverbRamp& ramp(int algorithm);
std::span<const ReverbSegment> segments(int algorithm);

} // namespace ReverbTables
