/*
 * Converts trajectory times between typed hours, minutes, seconds and frames, ticks of 1/600 s,
 * and the two stored 14-bit words. It also turns frame counts into rows at the console's frame
 * rate and back. startTicks composes a typed row in 64 bits and passes it to clampStartTicks.
 * packStart splits the clamped ticks and the trigger flag into two words, and startTicksOf and
 * triggerOf take them apart again.
 */
#include "effects/surround/room_er/room_er_time_code.h"

#include <algorithm>

namespace RoomErTimeCode {

int frameRate(int timeRefFrames)
{
    switch (timeRefFrames) {
    case 4:
        return 25;
    case 5:
        return 24;
    default:
        return 30;
    }
}

int clampStartTicks(std::int64_t ticks, int rate)
{
    if (ticks < 0)
        return 0;
    // At rate 25, any tick count of 51,840,000 or more becomes 51,840,000 - 600 / 25 = 51,839,976,
    // the first tick of the last 25 fps frame before 24 hours.
    if (ticks >= kTicksPerDay)
        return kTicksPerDay - kTicksPerSecond / rate;
    return int(ticks);
}

int startTicks(const Fields& typed, int rate)
{
    const std::int64_t seconds = (std::int64_t(typed.hours) * 60 + typed.minutes) * 60 + typed.seconds;
    // Frames become ticks as frames * 600 / rate, so 12 frames at 24 fps add 300 ticks;
    // out-of-range fields stay in 64 bits until the clamp.
    return clampStartTicks(seconds * kTicksPerSecond + std::int64_t(typed.frames) * kTicksPerSecond / rate, rate);
}

StartWords packStart(int ticks, bool trigger)
{
    const int word = (ticks & kStartTimeMask) | (trigger ? kTriggerBit : 0);
    // Bits 14..27 go to the high word and bits 0..13 to the low word, so the trigger bit 0x8000000
    // lands as bit 13 (0x2000) of the high word.
    return {(word >> 14) & kWordMask, word & kWordMask};
}

int startTicksOf(StartWords words)
{
    // Masking the high word with 0x1FFF drops the trigger bit, leaving only the 27-bit tick count.
    return ((words.high & 0x1FFF) << 14) | (words.low & kWordMask);
}

bool triggerOf(StartWords words)
{
    return (words.high & kHighTriggerBit) != 0;
}

Fields startFields(int ticks, int rate)
{
    // 2,160,000 ticks make an hour (3600 * 600) and 36,000 a minute; the frame is the remainder
    // within the second scaled to the rate, so 300 leftover ticks at 30 fps give frame 15.
    return {ticks / 2160000, (ticks / 36000) % 60, (ticks / kTicksPerSecond) % 60,
            (ticks % kTicksPerSecond) * rate / kTicksPerSecond};
}

std::int64_t startFrames(int ticks, int rate)
{
    return std::int64_t(ticks) * rate / kTicksPerSecond;
}

Fields frameFields(std::int64_t frames, int rate)
{
    const std::int64_t seconds = frames / rate;
    return {int(seconds / 3600), int((seconds / 60) % 60), int(seconds % 60), int(frames % rate)};
}

Fields distanceFields(std::int64_t frames, int rate)
{
    Fields fields = frameFields(frames, rate);
    fields.hours = 0;
    return fields;
}

std::int64_t framesOf(const Fields& typed, int rate)
{
    return ((std::int64_t(typed.hours) * 60 + typed.minutes) * 60 + typed.seconds) * rate + typed.frames;
}

std::int64_t distanceFramesOf(const Fields& typed, int rate)
{
    return (std::int64_t(typed.minutes) * 60 + typed.seconds) * rate + typed.frames;
}

Fields currentTime(int packed)
{
    const auto bits = unsigned(packed);
    return {int(bits >> 24), int((bits >> 16) & 255), int((bits >> 8) & 255), int(bits & 255)};
}

} // namespace RoomErTimeCode
