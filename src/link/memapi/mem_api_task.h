#pragma once

#include "link/observers/mem_proxy_basic.h"

#include <QObject>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TMemAPIBasic;

// The transmit thread of one memory API. Writers leave marks on the values they change and wake
// it; it scans every element twice per wake-up: each value that carries the transmit mark is sent
// to the console as a parameter change (with the value stored when its marks were taken, so many
// writes between two scans cost one message), and the observer of each value that carries the
// transmit or the notify mark is told. Writers also scan the element they wrote on their own
// thread (scanElement), so that a control's change is taken and its observers told at once. The
// messages go through the memory API's queue of changes: a scan on the user-interface thread leaves
// them to this thread, which sends the queue before each pass, so that the window never waits for a
// port whose send blocks; a scan on any other thread sends them itself.
//
// Each mark is consumed by exactly one scanner: a scan takes the memory API lock once per element,
// looks at the element's per-kind summary (an element without marks costs that one look), and when
// marks are present walks the two bitmaps, reads the marked values and clears the marks before it
// lets go. It notifies and sends after releasing the lock, in parameter-then-channel order.
//
// One thread at a time takes and hands on an element's marks, so that the values of one parameter
// reach the console in the order they were written: a scanner that finds the element claimed leaves
// its marks to the next scan and has the claiming scanner wake the thread when it lets go.
//
// A wake-up is never lost: the wake flag is set under the sleep mutex and the thread sleeps only
// while it is clear. A wake-up during a scan makes the thread run two more passes. The stop flag
// is tested before each element and each value handled, so requestStop() ends the thread after at
// most one value's handling; the values of that element still to be handled are dropped.
//
// The thread is a std::thread: joining it is a plain join, which also orders everything the thread
// did before everything its joiner does after (a QThread's wait() does not tell that to
// ThreadSanitizer).
class MemAPITask : public QObject, public TMemProxyBasic {
    Q_OBJECT

public:
    explicit MemAPITask(TMemAPIBasic* api);
    // Stops and joins the thread when it runs.
    ~MemAPITask() override;

    // Starts the thread; once only.
    void start();
    // Waits until the thread has ended (after requestStop). Never called on the thread itself.
    void wait();

    // Binds no address: only the memory API pointer is kept (the base's behaviour).
    void process(const UINT8* data, int operation, UInt32 extra) override;

    // Notifies the marked values of one element and queues their messages, on the calling thread;
    // sends the queue unless called on the user-interface thread. Takes the memory API lock once.
    void scanElement(int element);
    // The observer hub of the address is told unless notifications are held; true when a hub exists.
    bool notifyObservers(int element, int parameter, int channel);

    // Sets the wake flag and wakes the thread.
    void wake();
    // Sets the stop flag and wakes the thread; the thread then ends.
    void requestStop();
    bool isStopRequested() const { return m_stop.load(std::memory_order_acquire); }

    // Completed pairs of passes over all elements, for tests and diagnostics.
    int completedRounds() const { return m_rounds.load(std::memory_order_acquire); }
    // Whether the thread sleeps with no wake-up pending (or is stopping), for tests and diagnostics.
    bool isIdle();

private:
    void run();
    // Scans a claimed element; true when it queued a message.
    bool scanClaimedElement(int element);
    // Sends the memory API's queue of changes.
    void sendQueuedChanges();

    // Claims of the elements being scanned; elements beyond the table share claims, which at most
    // delays one of them to the next round.
    static constexpr size_t kScanClaims = 1024;
    static constexpr uint8_t kClaimed = 1;
    static constexpr uint8_t kPassedBy = 2;
    std::array<std::atomic<uint8_t>, kScanClaims> m_scanClaims{};

    // Sleeps until a wake-up or the stop request; clears the wake flag.
    void sleepUntilWoken();

    std::mutex m_sleepMutex;
    std::condition_variable m_wakeCondition;
    bool m_wake = false; // guarded by m_sleepMutex
    bool m_asleep = false; // guarded by m_sleepMutex
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    std::mutex m_joinMutex;
    std::thread m_thread; // guarded by m_joinMutex
};
