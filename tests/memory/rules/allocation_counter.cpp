/*
 * Replaces the program's global operator new and delete in every form so each heap allocation goes
 * through allocate. allocate adds one to an atomic counter while counting is on, then takes the
 * block from malloc. Every delete form returns the block with free. start zeroes the counter
 * before switching counting on, and stop switches it off before reading, so the count covers only
 * the span between the two calls.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};

void* allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // A zero-byte request asks malloc for one byte, so new of size zero still gets a distinct
    // non-null block.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

} // namespace

namespace AllocationCounter {

void start()
{
    g_allocations.store(0);
    g_counting.store(true);
}

std::size_t stop()
{
    g_counting.store(false);
    return g_allocations.load();
}

} // namespace AllocationCounter

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

// The non-throwing forms must come from the same allocator as the others, or a block allocated by
// one and freed by the other mismatches.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
