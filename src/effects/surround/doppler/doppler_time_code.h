#pragma once

// The auto-doppler run's time code: the start, transit and end times in ticks of 1/600 s, composed
// from and split into hours, minutes, seconds and frames, and kept within their bounds when one of
// them is typed, captured or reset. The start word carries the trigger switch in bit 27; wherever a
// time is meant the start is masked with 0x7ffffff. Pure.
namespace DopplerTimeCode {

constexpr int kTriggerFlag = 0x8000000;
constexpr int kTimeMask = 0x7ffffff;
constexpr int kTwentyMinutes = 720000;
constexpr int kTwoMinutes = 72000;

struct Fields {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;

    friend bool operator==(const Fields&, const Fields&) = default;
};

struct Words {
    int start = 0; // with the trigger flag
    int transit = 0;
    int end = 0;

    friend bool operator==(const Words&, const Words&) = default;
};

// How a new time came in: typed into the fields (kept at 0 or later) or captured from the running time
// code.
enum class Source { Typed, Captured };

// Ticks per frame at a frame rate: 20, 24 or 25.
int ticksPerFrame(int fps);
int compose(const Fields& fields, int fps);
Fields split(int ticks, int fps);
// The console's current time: hours in bits 24-31, minutes 16-23, seconds 8-15, frames 0-7.
Fields fromCurrentTime(int value);

// 23:39:59 and the last frame.
int latestStart(int fps);
// 23:41:59 and the last frame but one: the latest start plus the longest run.
int latestEnd(int fps);

// A new start: clamped, the trigger switch applied, and the transit and end moved with it so that they
// keep their distance to the start (never below 0).
Words moveStart(const Words& old, int start, bool trigger, Source source, int fps);
// A new transit within 20 minutes of the start given by the fields.
int clampTransit(int transit, int fieldsStart, Source source);
// A new end from the start given by the fields up to one frame short of two minutes after it.
int clampEnd(int end, int fieldsStart, Source source, int fps);
// The start back to 0 (trigger kept); transit and end keep their distance to it.
Words resetStart(const Words& old);
// The defaults of transit and end: 5 and 10 seconds after the start.
int defaultTransit(const Words& words);
int defaultEnd(const Words& words);
// Whether a changed transit or end time is followed by a new trajectory: only for runs shorter than
// two minutes (the end's check lets exactly two minutes through).
bool refreshAfterTransit(const Words& words);
bool refreshAfterEnd(const Words& words);

} // namespace DopplerTimeCode
