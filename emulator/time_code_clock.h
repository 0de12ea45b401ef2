#pragma once

#include <array>
#include <cstdint>

// The console emulator's running time code: a clock that advances only when told to, so that the
// time it reports depends on the sequence of steps and not on the machine's speed. Time is kept in
// milliseconds of a 24-hour day and shown in frames of the console's time-reference frame setting.
class TTimeCodeClock {
public:
    static constexpr int kTicksPerSecond = 600;
    static constexpr int64_t kMillisecondsPerDay = 86400000;
    static constexpr int kFrameSettingCount = 6;

    // Frames per second and ticks (1/600 s) per frame of a frame setting (kTimeRefFrames 0-5: 30, 30,
    // 30, 30, 25, 24 frames); a setting outside 0-5 counts as 0.
    static int framesPerSecond(int frameSetting);
    static int ticksPerFrame(int frameSetting);

    // Sets the clock to a time code; fields beyond their range carry over, and the day wraps.
    void set(int hours, int minutes, int seconds, int frames, int frameSetting);
    void advance(int64_t milliseconds);
    int64_t milliseconds() const { return m_milliseconds; }

    // The five time bytes of a time data message: mode 0 (time code), hours, minutes, seconds, frames.
    std::array<uint8_t, 5> timeBytes(int frameSetting) const;

private:
    int64_t m_milliseconds = 0;
};
