#pragma once

#include <QRecursiveMutex>
#include <QtCore/qtsan_impl.h>

// A QRecursiveMutex that ThreadSanitizer sees. Qt's recursive mutex locks and unlocks inside the Qt
// library, which is not built with the sanitizer, so without these marks every access it guards
// reads as a data race in a sanitizer build. Outside such a build the marks compile to nothing.
//
// Lock it with QMutexLocker<TRecursiveLock> or through lock()/unlock(); the same thread may lock it
// again while it holds it.
class TRecursiveLock {
public:
    TRecursiveLock() = default;
    TRecursiveLock(const TRecursiveLock&) = delete;
    TRecursiveLock& operator=(const TRecursiveLock&) = delete;

    void lock()
    {
        QtTsan::mutexPreLock(this, QtTsan::MutexWriteReentrant);
        m_mutex.lock();
        QtTsan::mutexPostLock(this, QtTsan::MutexWriteReentrant, 0);
    }

    void unlock()
    {
        QtTsan::mutexPreUnlock(this, 0);
        m_mutex.unlock();
        QtTsan::mutexPostUnlock(this, 0);
    }

private:
    QRecursiveMutex m_mutex;
};
