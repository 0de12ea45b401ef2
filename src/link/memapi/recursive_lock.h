#pragma once

#include <QRecursiveMutex>
#include <QThread>
#include <QtCore/qtsan_impl.h>

#include <atomic>
#include <chrono>

// A QRecursiveMutex that ThreadSanitizer sees. Qt's recursive mutex locks and unlocks inside the Qt
// library, which is not built with the sanitizer, so without these marks every access it guards
// reads as a data race in a sanitizer build. Outside such a build the marks compile to nothing.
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
        QtTsan::mutexPreLock(this, QtTsan::MutexWriteReentrant);
        acquire();
        QtTsan::mutexPostLock(this, QtTsan::MutexWriteReentrant, 0);
        if (m_depth++ == 0) {
            m_owner.store(QThread::currentThreadId(), std::memory_order_relaxed);
        }
    }

    void unlock()
    {
        if (--m_depth == 0) {
            m_owner.store(nullptr, std::memory_order_relaxed);
        }
        QtTsan::mutexPreUnlock(this, 0);
        m_mutex.unlock();
        QtTsan::mutexPostUnlock(this, 0);
    }

    // Only the owner stores its own id, and clears it before it lets go, so the answer is exact for
    // the calling thread.
    bool isHeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == QThread::currentThreadId();
    }

private:
    // How long a waiter watches the lock before it sleeps on it.
    static constexpr std::chrono::microseconds kSpinTime{50};
    static constexpr int kReadsPerClockRead = 64;

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // Takes the mutex. A waiter watches it for the spin time and tries it each time it sees it free:
    // a holder that lets go and takes it again at once (the reader between two runs) would otherwise
    // win every time the waiter was about to, and send it to sleep, so that each later release costs
    // a wake-up.
    void acquire()
    {
        if (m_mutex.tryLock()) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
        while (waitBrieflyWhileHeldElsewhere(deadline)) {
            if (m_mutex.tryLock()) {
                return;
            }
        }
        m_mutex.lock();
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

    QRecursiveMutex m_mutex;
    int m_depth = 0; // guarded by m_mutex
    std::atomic<Qt::HANDLE> m_owner{nullptr};
};
