#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The value-text tables that follow a construction rather than a list: fader levels, the ±18 dB gain
// and the durations by sampling rate. Pure functions; every text is computed in integers, so no
// binary rounding enters a text.
namespace ValueTextGenerators {

enum class SamplingRate : int { k44k1, k48k, k88k2, k96k };

constexpr int kFaderLevelCount = 1024;
constexpr int kEightBitLevelCount = 256;
constexpr int kGainCount = 361;
constexpr int kShortDurationCount = 216;
constexpr int kLongDurationCount = 160;

// Input fader levels (kind 5): "-INF", then -138 dB to +10 dB with finer steps towards the top.
std::vector<std::string> inputFaderLevels();
// Output fader levels (kind 15): "-INF", then -138 dB to 0 dB.
std::vector<std::string> outputFaderLevels();
// 8-bit fader levels (kind 508): "-INF" twice, then -96 dB to +10 dB, linear between breakpoints.
std::vector<std::string> eightBitFaderLevels();
// "-18.0dB" to "18.0dB" in steps of 0.1 dB (kind 9).
std::vector<std::string> gains();

// Samples that duration entry i stands for: i + 1 below 32, then sixteen steps per doubling
// (33, 35, ..., 63, 65, 69, ...).
uint32_t durationSamples(int entry);
// Short durations (kind 6): N(i) samples, from "0.02ms" up.
std::vector<std::string> shortDurations(SamplingRate rate);
// Long durations (kind 7): 256 N(i) samples, from a few milliseconds to tens of seconds.
std::vector<std::string> longDurations(SamplingRate rate);

} // namespace ValueTextGenerators
