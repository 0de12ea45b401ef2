#pragma once

#include <cstdint>

// The room effect's trajectory times and how they are stored.
//
// The start time T counts ticks of 1/600 s (a multiple of every frame rate) and lies below 24 hours
// (51,840,000 ticks). With the trigger flag it forms one 28-bit word W = T | 0x8000000, stored as two
// 14-bit words: kEffectParam29 = W & 0x3FFF, kEffectParam28 = (W >> 14) & 0x3FFF. Key 1 and key 2 are
// frame counts from the start; the end is the frame count from the start minus 1.
//
// Times typed into digit fields or captured from the console are composed in 64 bits and clamped,
// so no field value (each -32768..32767, hours of the console's clock 0-255) can overflow or reach
// the trigger bit. Pure functions; no state.
namespace RoomErTimeCode {

constexpr int kTicksPerSecond = 600;
constexpr int kTicksPerDay = 24 * 60 * 60 * kTicksPerSecond;
constexpr int kTriggerBit = 0x8000000;
constexpr int kStartTimeMask = 0x7FFFFFF;
constexpr int kWordMask = 0x3FFF;
constexpr int kHighTriggerBit = 0x2000;

// Hours, minutes, seconds and frames of a row.
struct Fields {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;

    bool operator==(const Fields&) const = default;
};

// The two stored words of a start time.
struct StartWords {
    int high = 0; // kEffectParam28
    int low = 0;  // kEffectParam29

    bool operator==(const StartWords&) const = default;
};

// The frame rate of the console's kTimeRefFrames setting: 4 is 25, 5 is 24, anything else 30.
int frameRate(int timeRefFrames);

// Ticks of a typed start time, clamped to 0 .. the last frame before 24 hours.
int startTicks(const Fields& typed, int rate);
// Ticks of a start time clamped the same way (a capture from the console's clock).
int clampStartTicks(std::int64_t ticks, int rate);

StartWords packStart(int ticks, bool trigger);
int startTicksOf(StartWords words);
bool triggerOf(StartWords words);

// The start row: shown from the ticks directly.
Fields startFields(int ticks, int rate);
// Frames of the start time.
std::int64_t startFrames(int ticks, int rate);
// A frame count as a row (hours not wrapped) and as a distance (hours dropped).
Fields frameFields(std::int64_t frames, int rate);
Fields distanceFields(std::int64_t frames, int rate);
// Frames of a typed row, and of a typed distance (hours ignored).
std::int64_t framesOf(const Fields& typed, int rate);
std::int64_t distanceFramesOf(const Fields& typed, int rate);

// The current time the console reports: hours in the top byte (unsigned), then minutes, seconds
// and frames.
Fields currentTime(int packed);

} // namespace RoomErTimeCode
