/*
 * Pins the platform's result codes, interlocked helpers and trace call to what callers depend on.
 * Each HRESULT constant has its standard 32-bit pattern, SUCCEEDED and FAILED go by the sign bit,
 * and HRESULT_FROM_WIN32 turns positive system codes into failures of facility 7. The interlocked
 * functions answer the value their own operation produced and wrap at the ends of LONG. A threaded
 * test checks that concurrent increments neither lose nor repeat a count.
 */
#include "platform/debug_trace.h"
#include "platform/hresult.h"
#include "platform/interlocked.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The codes travel across the component boundary and into traces: they must be the standard
// 32-bit patterns.
TEST(ResultCodes, HaveTheStandardBitPatterns)
{
    struct Case {
        HRESULT code;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {S_OK, 0x00000000u},
        {S_FALSE, 0x00000001u},
        {E_NOTIMPL, 0x80004001u},
        {E_NOINTERFACE, 0x80004002u},
        {E_ABORT, 0x80004004u},
        {E_FAIL, 0x80004005u},
        {E_UNEXPECTED, 0x8000FFFFu},
        {E_OUTOFMEMORY, 0x8007000Eu},
        {E_INVALIDARG, 0x80070057u},
        {CLASS_E_CLASSNOTAVAILABLE, 0x80040111u},
        {SELFREG_E_CLASS, 0x80040201u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.bits) << std::hex << c.bits;
    // The ERROR_ constants are plain system codes, not HRESULTs, so they are compared as numbers.
    EXPECT_EQ(ERROR_CANCELLED, 1223);
    EXPECT_EQ(ERROR_TIMEOUT, 1460);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, 259);
}

TEST(ResultCodes, SuccessIsTheSignBit)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(SUCCEEDED(ERROR_CANCELLED)); // a positive system code is not a failure HRESULT
    EXPECT_FALSE(FAILED(S_FALSE));
    for (HRESULT failure : {E_FAIL, E_ABORT, E_UNEXPECTED, E_INVALIDARG, SELFREG_E_CLASS}) {
        EXPECT_TRUE(FAILED(failure));
        EXPECT_FALSE(SUCCEEDED(failure));
    }
}

// System codes become failures of facility 7; what already is an HRESULT passes unchanged.
TEST(ResultCodes, SystemCodesBecomeFailures)
{
    struct Case {
        long code;
        std::uint32_t bits;
    };
    // 1223 is 0x4C7, giving 0x80070000 | 0x4C7 = 0x800704C7; 1460 is 0x5B4, giving 0x800705B4.
    // Zero stays zero (success), and -15 and E_FAIL are not positive, so their bits pass through.
    const Case cases[] = {
        {0, 0x00000000u},
        {1223, 0x800704C7u},
        {1460, 0x800705B4u},
        {-15, 0xFFFFFFF1u},
        {long(std::int32_t(0x80004005u)), 0x80004005u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::uint32_t(HRESULT_FROM_WIN32(c.code)), c.bits) << c.code;
    }
    EXPECT_TRUE(FAILED(HRESULT_FROM_WIN32(1460)));
    EXPECT_FALSE(FAILED(HRESULT_FROM_WIN32(0)));
}

TEST(Interlocked, AnswersTheValueEachCallProduced)
{
    std::atomic<LONG> counter{0};
    EXPECT_EQ(InterlockedIncrement(counter), 1);
    EXPECT_EQ(InterlockedIncrement(counter), 2);
    EXPECT_EQ(InterlockedDecrement(counter), 1);
    // ExchangeAdd answers the value before the addition (1), while Increment and Decrement answer
    // the value after it.
    EXPECT_EQ(InterlockedExchangeAdd(counter, 10), 1);
    EXPECT_EQ(counter.load(), 11);
    // Exchange answers the old value, 11; the counter then holds -3, so the next decrement gives
    // -4.
    EXPECT_EQ(InterlockedExchange(counter, -3), 11);
    EXPECT_EQ(InterlockedDecrement(counter), -4);

    std::atomic<LONG> top{std::numeric_limits<LONG>::max()};
    // Incrementing the largest LONG wraps to the smallest instead of stopping.
    EXPECT_EQ(InterlockedIncrement(top), std::numeric_limits<LONG>::min());
}

// Every thread sees distinct results: no two increments answer the same count.
TEST(Interlocked, IncrementsFromManyThreadsAreNeverLostOrShared)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    std::atomic<LONG> counter{0};
    // One slot per possible count; the first increment answers 1, so slot 0 stays unused and the
    // vector has one extra element.
    std::vector<std::atomic<int>> seen(kThreads * kPerThread + 1);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i)
                seen[static_cast<std::size_t>(InterlockedIncrement(counter))].fetch_add(1);
        });
    }
    // Joined explicitly so that all increments are done before the counter and slots are read.
    for (std::jthread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.load(), kThreads * kPerThread);
    // A lost update would leave a slot at 0, and two threads given the same count would leave a
    // slot at 2.
    for (std::size_t i = 1; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 1) << "count " << i;
}

TEST(DebugTrace, AcceptsFormatsAndArgumentsAndDoesNothing)
{
    // Takes printf-style formats and arguments; the test passes as long as the calls compile and
    // return.
    debugTrace("CompIMPEventFilter:: AddRef() yields:%d", 2);
    debugTrace("%s : Constructing Class Factory", "CompIMPInitialiseFactory");
    debugTrace("Unloading Component DLL\n");
    SUCCEED();
}

} // namespace
