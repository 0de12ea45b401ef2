#pragma once

#include "platform/types.h"

#include <atomic>

// Counters shared between threads (object and lock counts, reference counts). Each operation is
// one atomic step with full ordering, so the value answered is exactly the one this call produced.
// Like the atomic itself, the answers wrap around at the ends of the 32-bit range.

// Adds one; answers the new value.
inline LONG InterlockedIncrement(std::atomic<LONG>& counter)
{
    return static_cast<LONG>(static_cast<ULONG>(counter.fetch_add(1)) + 1u);
}

// Subtracts one; answers the new value.
inline LONG InterlockedDecrement(std::atomic<LONG>& counter)
{
    return static_cast<LONG>(static_cast<ULONG>(counter.fetch_sub(1)) - 1u);
}

// Adds value; answers the value before the addition.
inline LONG InterlockedExchangeAdd(std::atomic<LONG>& counter, LONG value)
{
    return counter.fetch_add(value);
}

// Stores value; answers the value before.
inline LONG InterlockedExchange(std::atomic<LONG>& counter, LONG value)
{
    return counter.exchange(value);
}
