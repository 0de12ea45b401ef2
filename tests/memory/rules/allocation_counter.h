#pragma once

#include <cstddef>

// Counts the heap allocations of the test program between start() and stop(), so that a test can
// show that a code path allocates nothing. The program's operator new is replaced for this; outside
// a counting span it only forwards to malloc.
namespace AllocationCounter {

void start();
// The number of allocations since start().
std::size_t stop();

} // namespace AllocationCounter
