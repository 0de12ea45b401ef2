#pragma once

#include "link/bulk/bulk_types.h"
#include "link/memapi/recursive_lock.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IMPClientProgressHandler;
class SyncSelection;
class TMemAPI;

// Sends one message to the console and waits for its answer, which the memory API's reader reports
// (answerReceived). The memory API keeps the handler that waits as its current one, shared, so that
// the reader and a cancel can still release it while the waiter lets go of it.
//
// Kinds and what answers them: kParameterAnswer, a parameter message for (element, parameter byte,
// channel byte); kBulkDump, the last block of the dump of (letter, console number as received);
// kLibraryBlock, the library block (19, table code).
class TParamChangeResponeHandler : public std::enable_shared_from_this<TParamChangeResponeHandler> {
public:
    enum EKind : int {
        kParameterAnswer = 0,
        kBulkDump = 1,
        kLibraryBlock = 2,
    };
    static constexpr int kTimedOut = 1460;

    // stopRequested, when given, is asked before and while waiting: true ends the wait at once
    // (answered 0; the caller's own flags tell why).
    TParamChangeResponeHandler(TMemAPI& api, int element, int parameter, int channel, int kind,
                               std::function<bool()> stopRequested = {});

    // Becomes the memory API's current handler, sends the message and waits for the answer at most
    // timeout milliseconds: 0 when answered (or released), 1460 when the time ran out or the message
    // could not be sent. Then it stops being the current handler. Create it with make_shared.
    int sendAndWait(const uint8_t* message, int length, int timeoutMilliseconds);
    // Releases the waiter; the code is not passed on.
    void respond(int code);

    bool matches(int kind, int first, int second, int third) const;
    int kind() const { return m_kind; }

private:
    TMemAPI& m_api;
    const int m_element;
    const int m_parameter;
    const int m_channel;
    const int m_kind;
    std::function<bool()> m_stopRequested;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_released = false; // guarded by m_mutex
};

// One synchronisation between editor and console on its own thread: the prologue (the console's
// configuration), pass 1 (the undo entries, when everything moves), pass 2 (every selected block),
// the epilogue. The caller (runBulkTask) waits for it.
//
// Flags are atomics so that a cancel from any thread is seen at once; the counts and the status text
// are guarded by the thread's own mutex, which is never held while the progress handler is called.
class TBulkTaskThread : public QThread {
    Q_OBJECT
public:
    enum EFlags : int {
        kReceiving = 1,
        kAll = 2,
        kDone = 4,
        kCancelled = 8,
    };
    static constexpr int kCancelCode = 1223;
    static constexpr int kStatusTextLimit = 511;

    // selection: null for everything; not owned and must outlive the thread.
    TBulkTaskThread(TMemAPI& api, BulkItems& items, IMPClientProgressHandler* progress, int flags,
                    const SyncSelection* selection);
    ~TBulkTaskThread() override;

    // current += n, then the progress is reported.
    void advance(int n);
    // total += n.
    void addTotal(int n);
    // Reports current of total with the status text, unless done or cancelled.
    void reportProgress();
    // 1223 sets the cancelled flag; any other non-zero code becomes the result (the first one
    // stays). Then the done flag is set.
    void finish(int code);

    int flags() const { return m_flags.load(std::memory_order_acquire); }
    bool isReceiving() const { return (flags() & kReceiving) != 0; }
    bool isAll() const { return (flags() & kAll) != 0; }
    bool isDone() const { return (flags() & kDone) != 0; }
    bool isCancelled() const { return (flags() & kCancelled) != 0; }
    int result() const { return m_result.load(std::memory_order_acquire); }
    // Done, cancelled or failed: nothing more is sent.
    bool shouldStop() const { return isDone() || isCancelled() || result() != 0; }
    int currentStep() const;
    int totalSteps() const;
    QString statusText() const;

protected:
    void run() override;

private:
    void setStatusText(const QString& text);
    void setResult(int code);
    void setFlag(int flag);
    void clearFlag(int flag);
    int countSteps(const std::vector<BulkItem*>& order) const;
    void runPass(int pass, const std::vector<BulkItem*>& order, std::vector<uint8_t>& buffer);
    // One number k of a row; false ends the passes.
    bool transferNumber(int pass, BulkItem& item, const BulkRange& row, int rowIndex, int k,
                        std::vector<uint8_t>& buffer);
    bool sendBlocks(BulkItem& item, int consoleNumber, std::span<const uint8_t> data);
    int waitForAnswer(const std::vector<uint8_t>& message, int element, int parameter, int kind, int timeout,
                      bool reportCancel);
    void pause(int milliseconds);

    TMemAPI& m_api;
    BulkItems& m_items;
    IMPClientProgressHandler* m_progress;
    const SyncSelection* m_selection;
    std::atomic<int> m_flags;
    std::atomic<int> m_result{0};
    mutable TRecursiveLock m_mutex;
    int m_current = 0;  // guarded by m_mutex
    int m_total = 0;    // guarded by m_mutex
    QString m_status;   // guarded by m_mutex
    // Wakes a pause early when the run is cancelled.
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};
