#pragma once

#include "platform/types.h"

#include <cstddef>

// What the host passes with each batch of incoming events to a plug-in's event filter. Only the
// flag word is read; it keeps its offset of 24.
struct MPFilterContext {
    DWORD reserved[6] = {};
    DWORD flags = 0;
};

static_assert(offsetof(MPFilterContext, flags) == 24);

// Set in MPFilterContext::flags (and in the connect flags) while the host wants the plug-in to
// read and filter its events.
inline constexpr DWORD kMPFlagFilterEvents = 0x40;
