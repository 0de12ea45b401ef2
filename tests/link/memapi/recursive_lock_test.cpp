// The memory API's recursive lock under contention: waiters watch the lock for a short while before
// they sleep, and either way only one thread holds it at a time.
#include "link/memapi/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Threads take the lock (twice, as a nested caller does) many times over. Most holds are short, so
// that waiters get it while they watch it; every few hundredth hold lasts longer than a waiter
// watches, so that waiters also sleep and watch again. No two threads are ever inside.
TEST(RecursiveLockTest, ContendedHoldsShortAndLongAreExclusive)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 4000;
    constexpr int kLongHoldEvery = 300;
    TRecursiveLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> notHeld{0};
    long long counter = 0; // guarded by lock
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                lock.lock();
                lock.lock();
                if (inside.fetch_add(1) != 0) {
                    ++overlaps;
                }
                if (!lock.isHeldByCurrentThread()) {
                    ++notHeld;
                }
                ++counter;
                if ((round + t) % kLongHoldEvery == 0) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
                    while (std::chrono::steady_clock::now() < until) {
                        ++counter;
                        --counter;
                    }
                }
                inside.fetch_sub(1);
                lock.unlock();
                if (!lock.isHeldByCurrentThread()) {
                    ++notHeld; // still held once: the outer hold
                }
                lock.unlock();
            }
        });
    }
    for (std::jthread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(notHeld.load(), 0);
    EXPECT_EQ(counter, static_cast<long long>(kThreads) * kRounds);
    EXPECT_FALSE(lock.isHeldByCurrentThread());
}

// A holder takes the lock again while another thread waits for it; the waiter gets it only after the
// holder's last unlock.
TEST(RecursiveLockTest, WaiterGetsItOnlyAfterTheHoldersLastUnlock)
{
    TRecursiveLock lock;
    lock.lock();
    std::atomic<bool> taken{false};
    std::jthread waiter([&] {
        lock.lock();
        taken = true;
        lock.unlock();
    });
    for (int depth = 0; depth < 1000; ++depth) {
        lock.lock();
    }
    for (int depth = 0; depth < 1000; ++depth) {
        lock.unlock();
    }
    EXPECT_TRUE(lock.isHeldByCurrentThread());
    EXPECT_FALSE(taken.load());
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(taken.load());
}

} // namespace
