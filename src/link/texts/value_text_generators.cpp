#include "link/texts/value_text_generators.h"

#include <array>
#include <cstdlib>
#include <span>

namespace ValueTextGenerators {

namespace {

// A level in hundredths of a dB at a table index; the levels between two breakpoints are linear.
struct LevelBreakpoint {
    int index;
    int centiDb;
};

// Input fader: 3 dB steps from -138 dB, then 1, 0.2, 0.1 and 0.05 dB steps up to +10 dB.
constexpr std::array<LevelBreakpoint, 6> kInputFader = {{
    {1, -13800}, {15, -9600}, {33, -7800}, {223, -4000}, {423, -2000}, {1023, 1000},
}};

// Output fader: 2 dB steps from -138 dB, then 1, 0.5, 0.2, 0.1 and 0.05 dB steps up to 0 dB.
constexpr std::array<LevelBreakpoint, 7> kOutputFader = {{
    {1, -13800}, {3, -13400}, {35, -10200}, {83, -7800}, {223, -5000}, {423, -3000}, {1023, 0},
}};

// 8-bit fader: the breakpoints of the console's 8-bit fader scale.
constexpr std::array<LevelBreakpoint, 11> kEightBitFader = {{
    {2, -9600}, {3, -9000}, {11, -5000}, {23, -4000}, {43, -3000}, {79, -2000},
    {105, -1500}, {143, -1000}, {179, -500}, {207, 0}, {255, 1000},
}};

// numerator / denominator (denominator > 0) to the nearest integer, an exact half toward zero.
long long roundHalfTowardZero(long long numerator, long long denominator)
{
    const long long magnitude = std::llabs(numerator);
    long long quotient = magnitude / denominator;
    if (2 * (magnitude % denominator) > denominator) {
        ++quotient;
    }
    return numerator < 0 ? -quotient : quotient;
}

// numerator / denominator (both >= 0, denominator > 0) to the nearest integer, an exact half up.
unsigned long long roundHalfUp(unsigned long long numerator, unsigned long long denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

int levelAt(std::span<const LevelBreakpoint> breakpoints, int index)
{
    for (size_t i = 1; i < breakpoints.size(); ++i) {
        const LevelBreakpoint& from = breakpoints[i - 1];
        const LevelBreakpoint& to = breakpoints[i];
        if (index <= to.index) {
            const long long span = to.index - from.index;
            const long long numerator = static_cast<long long>(from.centiDb) * span
                + static_cast<long long>(to.centiDb - from.centiDb) * (index - from.index);
            return static_cast<int>(roundHalfTowardZero(numerator, span));
        }
    }
    return breakpoints.back().centiDb;
}

enum class Decimals { kTwo, kTwoOrOneFromHundreds };

// "-12.50dB"; with kTwoOrOneFromHundreds a level of three integer digits gets one decimal
// ("-138.0dB"). Levels of three integer digits are whole tenths in every table.
std::string levelText(int centiDb, Decimals decimals)
{
    const int magnitude = std::abs(centiDb);
    std::string text = centiDb < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    if (decimals == Decimals::kTwoOrOneFromHundreds && magnitude >= 10000) {
        text += std::to_string(magnitude / 10 % 10);
    } else {
        const int hundredths = magnitude % 100;
        text += static_cast<char>('0' + hundredths / 10);
        text += static_cast<char>('0' + hundredths % 10);
    }
    return text + "dB";
}

std::vector<std::string> levelTable(std::span<const LevelBreakpoint> breakpoints, int count, Decimals decimals)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        texts.push_back(index < breakpoints.front().index ? std::string("-INF")
                                                          : levelText(levelAt(breakpoints, index), decimals));
    }
    return texts;
}

unsigned long long samplesPerSecond(SamplingRate rate)
{
    switch (rate) {
    case SamplingRate::k44k1:
        return 44100;
    case SamplingRate::k48k:
        return 48000;
    case SamplingRate::k88k2:
        return 88200;
    case SamplingRate::k96k:
        return 96000;
    }
    return 48000;
}

// Hundredths of a millisecond of entry i of the short table, rounded half up. The double rates
// halve the rounded duration of their base rate and round half up again.
unsigned long long shortDurationHundredths(int entry, SamplingRate rate)
{
    const auto at = [entry](unsigned long long hertz) {
        return roundHalfUp(durationSamples(entry) * 100000ULL, hertz);
    };
    switch (rate) {
    case SamplingRate::k88k2:
        return roundHalfUp(at(44100), 2);
    case SamplingRate::k96k:
        return roundHalfUp(at(48000), 2);
    default:
        return at(samplesPerSecond(rate));
    }
}

// Two decimals below 10 ms, one below 100 ms, none below 1 s, then seconds with two decimals; digits
// beyond are dropped, not rounded.
std::string shortDurationText(unsigned long long hundredths, SamplingRate rate)
{
    const auto twoDigits = [](unsigned long long n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    if (hundredths < 1000) {
        return std::to_string(hundredths / 100) + '.' + twoDigits(hundredths % 100) + "ms";
    }
    if (hundredths < 10000) {
        return std::to_string(hundredths / 100) + '.' + std::to_string(hundredths / 10 % 10) + "ms";
    }
    if (hundredths < 100000) {
        return std::to_string(hundredths / 100) + "ms";
    }
    const char* unit = rate == SamplingRate::k44k1 ? " s" : "s";
    return std::to_string(hundredths / 100000) + '.' + twoDigits(hundredths / 1000 % 100) + unit;
}

// Whole milliseconds (rounded half up) below 1 s, then seconds: two decimals below 10 s, one from
// 10 s, digits beyond dropped from the rounded milliseconds.
std::string longDurationText(unsigned long long milliseconds)
{
    if (milliseconds < 1000) {
        return std::to_string(milliseconds) + "ms";
    }
    const std::string seconds = std::to_string(milliseconds / 1000) + '.';
    if (milliseconds < 10000) {
        const unsigned long long hundredths = milliseconds / 10 % 100;
        return seconds + static_cast<char>('0' + hundredths / 10) + static_cast<char>('0' + hundredths % 10) + "s";
    }
    return seconds + static_cast<char>('0' + milliseconds / 100 % 10) + "s";
}

} // namespace

std::vector<std::string> inputFaderLevels()
{
    return levelTable(kInputFader, kFaderLevelCount, Decimals::kTwoOrOneFromHundreds);
}

std::vector<std::string> outputFaderLevels()
{
    return levelTable(kOutputFader, kFaderLevelCount, Decimals::kTwoOrOneFromHundreds);
}

std::vector<std::string> eightBitFaderLevels()
{
    return levelTable(kEightBitFader, kEightBitLevelCount, Decimals::kTwo);
}

std::vector<std::string> gains()
{
    std::vector<std::string> texts;
    texts.reserve(kGainCount);
    for (int tenths = -180; tenths <= 180; ++tenths) {
        const int magnitude = std::abs(tenths);
        texts.push_back((tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + '.'
                        + std::to_string(magnitude % 10) + "dB");
    }
    return texts;
}

uint32_t durationSamples(int entry)
{
    if (entry < 32) {
        return static_cast<uint32_t>(entry + 1);
    }
    const int step = entry - 32;
    return (uint32_t{1} << (step / 16)) * static_cast<uint32_t>(32 + 2 * (step % 16)) + 1;
}

std::vector<std::string> shortDurations(SamplingRate rate)
{
    std::vector<std::string> texts;
    texts.reserve(kShortDurationCount);
    for (int entry = 0; entry < kShortDurationCount; ++entry) {
        texts.push_back(shortDurationText(shortDurationHundredths(entry, rate), rate));
    }
    return texts;
}

std::vector<std::string> longDurations(SamplingRate rate)
{
    std::vector<std::string> texts;
    texts.reserve(kLongDurationCount);
    for (int entry = 0; entry < kLongDurationCount; ++entry) {
        const unsigned long long samples = 256ULL * durationSamples(entry);
        texts.push_back(longDurationText(roundHalfUp(samples * 1000, samplesPerSecond(rate))));
    }
    return texts;
}

} // namespace ValueTextGenerators
