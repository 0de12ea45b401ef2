#pragma once

#include "platform/guid.h"
#include "platform/types.h"

// One MIDI port as the host lists it.
struct MPPortEntry {
    std::int32_t id = 0;        // the host's port id; 0 is never a port
    GUID uuid;                  // stable identity of the port
    LPOLESTR name = nullptr;    // UTF-16, zero-terminated, task memory
};

// The ports of one direction. The host allocates the entries and the names with task memory; the
// receiver frees every name, then the entry array (CoTaskMemFree).
struct MPPortList {
    std::int32_t count = 0;
    MPPortEntry* entries = nullptr;
};

// Port directions.
inline constexpr int kMPPortInput = 0;
inline constexpr int kMPPortOutput = 1;
