/*
 * Converts tick counts to and from hour, minute, second and frame fields, and keeps the start,
 * transit and end words within bounds. moveStart and resetStart shift transit and end by the same
 * amount as the start, measured from the start's time part. clampTransit and clampEnd bound one
 * edited time against the start taken from the fields. The refresh checks compare the run's length
 * with two minutes.
 */
#include "effects/surround/doppler/doppler_time_code.h"

#include <algorithm>

namespace DopplerTimeCode {

namespace {

// 36000 ticks are 60 seconds of 600 ticks each, and 2160000 ticks are 60 such minutes.
constexpr int kTicksPerSecond = 600;
constexpr int kTicksPerMinute = 36000;
constexpr int kTicksPerHour = 2160000;
// These limits are in ticks. For example, 23:39:59 is 85199 seconds, times 600.
constexpr int kLatestStartSecond = 51119400; // 23:39:59
constexpr int kLatestEndSecond = 51191400;   // 23:41:59
constexpr int kLongestRunSecond = 71400;     // 1:59
constexpr int kTransitDefault = 3000;
constexpr int kEndDefault = 6000;

int startOf(const Words& words)
{
    return words.start & kTimeMask;
}

} // namespace

int ticksPerFrame(int fps)
{
    // A rate of zero or less falls back to 30 fps, or 20 ticks. The division is integer division:
    // 25 fps gives 24 ticks per frame.
    return kTicksPerSecond / (fps > 0 ? fps : 30);
}

int compose(const Fields& fields, int fps)
{
    // At 25 fps, 0:01:02 frame 3 gives 62 × 600 + 3 × 24 = 37272 ticks.
    return (fields.hours * 3600 + fields.minutes * 60 + fields.seconds) * kTicksPerSecond
           + fields.frames * ticksPerFrame(fps);
}

Fields split(int ticks, int fps)
{
    Fields fields;
    // split reverses compose. At 25 fps, 37272 ticks gives frames (37272 % 600) / 24 = 3, seconds
    // 62 % 60 = 2, minutes 1 and hours 0.
    fields.frames = (ticks % kTicksPerSecond) / ticksPerFrame(fps);
    fields.seconds = (ticks / kTicksPerSecond) % 60;
    fields.minutes = (ticks / kTicksPerMinute) % 60;
    fields.hours = ticks / kTicksPerHour;
    return fields;
}

Fields fromCurrentTime(int value)
{
    // The shift is done on the unsigned value, so the top byte is read without sign extension.
    const auto byte = [value](int shift) { return int((unsigned(value) >> shift) & 0xFFu); };
    return {byte(24), byte(16), byte(8), byte(0)};
}

int latestStart(int fps)
{
    // The start may go up to the last frame of its second; at 25 fps that adds 24 × 24 = 576
    // ticks.
    return kLatestStartSecond + ticksPerFrame(fps) * (fps - 1);
}

int latestEnd(int fps)
{
    // At 25 fps, the end may reach 23:41:59 plus 23 frames of 24 ticks, which is 552 ticks.
    return kLatestEndSecond + ticksPerFrame(fps) * (fps - 2);
}

Words moveStart(const Words& old, int start, bool trigger, Source source, int fps)
{
    // The offsets are taken from the time part of the old start, so the trigger bit never enters
    // them.
    const int oldStart = startOf(old);
    const int toTransit = old.transit - oldStart;
    const int toEnd = old.end - oldStart;
    // Only a typed start is kept at 0 or later.
    int s = std::min(start, latestStart(fps));
    if (source == Source::Typed) {
        s = std::max(s, 0);
    }
    if (trigger) {
        s |= kTriggerFlag;
    }
    const int masked = s & kTimeMask;
    // Transit and end keep their offsets from the masked new start. For example, an old start of
    // 600 with transit 3600 and a new start of 1200 gives transit 4200.
    return {s, std::max(0, toTransit + masked), std::max(0, toEnd + masked)};
}

int clampTransit(int transit, int fieldsStart, Source source)
{
    // The transit is bounded to within 720000 ticks of fieldsStart on either side before a typed
    // value is floored at 0.
    int t = std::max(transit, fieldsStart - kTwentyMinutes);
    t = std::min(t, fieldsStart + kTwentyMinutes);
    return source == Source::Typed ? std::max(t, 0) : t;
}

int clampEnd(int end, int fieldsStart, Source source, int fps)
{
    // The bounds apply in order: the latest end, then the start as a floor, then the longest run
    // as a ceiling. When they conflict, the later bound wins.
    int e = std::min(end, latestEnd(fps));
    e = std::max(e, fieldsStart);
    // At 25 fps the longest run is 71400 + 24 × 24 = 71976 ticks.
    e = std::min(e, fieldsStart + kLongestRunSecond + ticksPerFrame(fps) * (fps - 1));
    return source == Source::Typed ? std::max(e, 0) : e;
}

Words resetStart(const Words& old)
{
    const int oldStart = startOf(old);
    // Only the trigger bit survives in the new start. Transit and end become their old offsets
    // from the start's time part.
    return {old.start & kTriggerFlag, std::max(0, old.transit - oldStart), std::max(0, old.end - oldStart)};
}

int defaultTransit(const Words& words)
{
    return startOf(words) + kTransitDefault;
}

int defaultEnd(const Words& words)
{
    return startOf(words) + kEndDefault;
}

bool refreshAfterTransit(const Words& words)
{
    return words.end - startOf(words) < kTwoMinutes;
}

bool refreshAfterEnd(const Words& words)
{
    return words.end - startOf(words) <= kTwoMinutes;
}

} // namespace DopplerTimeCode
