#pragma once

#include <array>
#include <cstdint>

// The console's effect event triggers (freeze play and record, auto-pan trigger and reset): one
// 12-byte system-exclusive message each, sent straight to the console and never stored in the
// parameter memory.
namespace EffectEventTrigger {

constexpr int kMessageLength = 12;
using Message = std::array<uint8_t, kMessageLength>;

enum EEvent : uint8_t {
    kFreezePlay = 0,
    kFreezeRecord = 1,
    kAutoPanTrigger = 2,
    kAutoPanReset = 3,
};

// F0 43 (10 | device) 3E 7F 12 event 00 state 00 unit F7. The device number keeps its low four
// bits, the event, state and unit their low seven, so every byte between F0 and F7 is a data byte.
Message message(int device, EEvent event, int state, int unit);

} // namespace EffectEventTrigger
