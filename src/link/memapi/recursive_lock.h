#pragma once

#include <QRecursiveMutex>
#include <QThread>
#include <QtCore/qtsan_impl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// A QRecursiveMutex that ThreadSanitizer sees. Qt's recursive mutex locks and unlocks inside the Qt
// library, which is not built with the sanitizer, so without these marks every access it guards
// reads as a data race in a sanitizer build. Outside such a build the marks compile to nothing. The
// holder's nested holds are counted here; the Qt mutex is taken once.
//
// Lock it with QMutexLocker<TRecursiveLock> or through lock()/unlock(); the same thread may lock it
// again while it holds it. isHeldByCurrentThread() lets a thread that is about to wait for another
// thread find out whether it would wait while holding this lock.
class TRecursiveLock {
public:
    TRecursiveLock() = default;
    TRecursiveLock(const TRecursiveLock&) = delete;
    TRecursiveLock& operator=(const TRecursiveLock&) = delete;

    void lock()
    {
        const bool nested = isHeldByCurrentThread();
        QtTsan::mutexPreLock(this, QtTsan::MutexWriteReentrant);
        if (!nested) {
            acquire();
        }
        QtTsan::mutexPostLock(this, QtTsan::MutexWriteReentrant, 0);
        if (m_depth++ == 0) {
            m_owner.store(QThread::currentThreadId(), std::memory_order_relaxed);
        }
    }

    void unlock()
    {
        const bool last = --m_depth == 0;
        if (last) {
            m_owner.store(nullptr, std::memory_order_relaxed);
        }
        QtTsan::mutexPreUnlock(this, 0);
        if (last) {
            m_mutex.unlock();
        }
        QtTsan::mutexPostUnlock(this, 0);
    }

    // Only the owner stores its own id, and clears it before it lets go, so the answer is exact for
    // the calling thread.
    bool isHeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == QThread::currentThreadId();
    }

private:
    // How long a waiter watches the lock before it sleeps, and how long it sleeps: the first sleep,
    // each next one twice as long, up to the longest.
    static constexpr std::chrono::microseconds kSpinTime{50};
    static constexpr std::chrono::microseconds kFirstSleep{50};
    static constexpr std::chrono::microseconds kLongestSleep{1000};
    static constexpr int kReadsPerClockRead = 64;

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // Takes the mutex. A waiter watches it and tries it each time it sees it free; when it stays held
    // for the whole watch, the waiter sleeps a while and watches again. It never sleeps inside the
    // mutex: a holder that lets go and takes it again at once (the reader between two runs) would
    // win nearly every time the sleeper woke, so that the sleeper stayed asleep run after run and
    // each release paid a wake-up.
    void acquire()
    {
        if (m_mutex.tryLock()) {
            return;
        }
        std::chrono::microseconds sleep = kFirstSleep;
        for (;;) {
            const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
            while (waitBrieflyWhileHeldElsewhere(deadline)) {
                if (m_mutex.tryLock()) {
                    return;
                }
            }
            std::this_thread::sleep_for(sleep);
            sleep = std::min(2 * sleep, kLongestSleep);
        }
    }

    // True once the lock looks free; false once the deadline has passed with it held elsewhere.
    bool waitBrieflyWhileHeldElsewhere(std::chrono::steady_clock::time_point deadline) const
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        const auto heldElsewhere = [this, self] {
            const Qt::HANDLE owner = m_owner.load(std::memory_order_relaxed);
            return owner != nullptr && owner != self;
        };
        for (;;) {
            for (int read = 0; read < kReadsPerClockRead; ++read) {
                if (!heldElsewhere()) {
                    return true;
                }
                pause();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
        }
    }

    // Taken once by the holder. A recursive mutex, whose operations live in the Qt library: QMutex's
    // inline ones would mark this same address for ThreadSanitizer a second time.
    QRecursiveMutex m_mutex;
    std::atomic<Qt::HANDLE> m_owner{nullptr};
    // Guarded by m_mutex. On a cache line of its own: the holder counts its nested holds (the reader
    // holds once for a run and again for each of its values) without touching the line that waiters
    // watch, which would otherwise move between the cores at each count.
    alignas(64) int m_depth = 0;
};
