#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// One MIDI event as host and plug-in exchange it. The scalar fields keep the offsets of the host's
// 32-bit record; the data pointer is native width and therefore follows at offset 48.
struct MPEvent {
    DWORD type = 0;              // kMPEventSysEx for a system-exclusive message
    DWORD reserved4 = 0;
    DWORD reserved8 = 0;
    DWORD portId = 0;            // the host's port id; 0 is no port
    DWORD reserved16 = 0;
    DWORD reserved20 = 0;
    std::uint64_t sequence = 0;  // sending order, from one process-wide counter
    DWORD marker = 0;            // 1 on every event a plug-in sends
    DWORD reserved36 = 0;
    DWORD length = 0;            // bytes at data
    BYTE* data = nullptr;        // a system-exclusive message without its leading 0xF0
};

static_assert(offsetof(MPEvent, portId) == 12);
static_assert(offsetof(MPEvent, sequence) == 24);
static_assert(offsetof(MPEvent, marker) == 32);
static_assert(offsetof(MPEvent, length) == 40);

// Event types.
inline constexpr DWORD kMPEventSysEx = 0x10000;
// When any of these type bits is set, the data block belongs to the event: whoever takes the event
// from a reader frees it with CoTaskMemFree.
inline constexpr DWORD kMPEventOwnsDataMask = 0x1F0000;
// The kinds a filter asks a reader for.
inline constexpr DWORD kMPEventReadMask = 0x3F0000;
