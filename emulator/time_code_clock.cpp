/*
 * Converts between time code fields and a millisecond count through ticks of 1/600 s. Each frame
 * setting's frame is a whole number of ticks (20 at 30 fps, 24 at 25, 25 at 24). A day is
 * 51,840,000 ticks, which is 86,400,000 ms, and set() and advance() both keep the count inside one
 * day.
 */
#include "time_code_clock.h"

#include <cstddef>

namespace {

constexpr std::array<int, TTimeCodeClock::kFrameSettingCount> kFramesPerSecond = {30, 30, 30, 30, 25, 24};
constexpr std::array<int, TTimeCodeClock::kFrameSettingCount> kTicksPerFrame = {20, 20, 20, 20, 24, 25};
constexpr int64_t kTicksPerDay = 51840000;

int settingIndex(int frameSetting)
{
    return frameSetting >= 0 && frameSetting < TTimeCodeClock::kFrameSettingCount ? frameSetting : 0;
}

// C++ % keeps the dividend's sign, so a negative remainder is moved up by one day: -1 becomes day
// - 1.
int64_t wrapDay(int64_t value, int64_t day)
{
    value %= day;
    return value < 0 ? value + day : value;
}

} // namespace

int TTimeCodeClock::framesPerSecond(int frameSetting)
{
    return kFramesPerSecond[size_t(settingIndex(frameSetting))];
}

int TTimeCodeClock::ticksPerFrame(int frameSetting)
{
    return kTicksPerFrame[size_t(settingIndex(frameSetting))];
}

void TTimeCodeClock::set(int hours, int minutes, int seconds, int frames, int frameSetting)
{
    const int64_t ticks = ((int64_t(hours) * 60 + minutes) * 60 + seconds) * kTicksPerSecond
        + int64_t(frames) * ticksPerFrame(frameSetting);
    // Rounded up, so that converting back to ticks gives exactly these ticks (a tick is 5/3 ms).
    const int64_t wrapped = wrapDay(ticks, kTicksPerDay);
    // For example, 1 tick becomes (5 + 2) / 3 = 2 ms, and 2 * 3 / 5 gives 1 tick back; 2 ticks
    // become 4 ms and then 2 ticks.
    m_milliseconds = (wrapped * 5 + 2) / 3;
}

void TTimeCodeClock::advance(int64_t milliseconds)
{
    m_milliseconds = wrapDay(m_milliseconds + milliseconds, kMillisecondsPerDay);
}

std::array<uint8_t, 5> TTimeCodeClock::timeBytes(int frameSetting) const
{
    // An hour is 2,160,000 ticks and a minute 36,000. Frames scale the ticks within the second: at
    // 25 fps, 48 ticks give 48 * 25 / 600 = 2.
    const int64_t ticks = m_milliseconds * 3 / 5;
    const int64_t hours = ticks / 2160000;
    const int64_t minutes = ticks / 36000 % 60;
    const int64_t seconds = ticks / kTicksPerSecond % 60;
    const int64_t frames = (ticks % kTicksPerSecond) * framesPerSecond(frameSetting) / kTicksPerSecond;
    return {0, uint8_t(hours), uint8_t(minutes), uint8_t(seconds), uint8_t(frames)};
}
