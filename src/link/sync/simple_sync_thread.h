#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <thread>

class IMPClientProgressHandler;
class PrivateIMPClientProgressHandler;
class SyncSelection;
class TMemAPIBasic;

// The worker of a synchronisation run with the editor's progress dialog: runs the bulk transfer
// (transmitToConsole when sending to the console, else receiveFromConsole) while the user-interface
// thread runs the dialog, and keeps the transfer's result.
//
// The dialog must outlive the run; the thread reports to it through its progress interface, taken
// when the thread is made, on the user-interface thread.
//
// The worker is a std::thread: joining it orders everything the worker did before everything the
// joiner does after, also for ThreadSanitizer (a QThread's wait() synchronises inside Qt, where the
// sanitizer cannot see it).
class TSimpleSyncThread : public QObject {
    Q_OBJECT

public:
    // The thread owns the selection (may be null: everything) until the transfer takes it.
    TSimpleSyncThread(TMemAPIBasic& api, PrivateIMPClientProgressHandler* dialog, SyncSelection* selection,
                      bool toConsole, bool all);
    ~TSimpleSyncThread() override;

    // Starts the worker once.
    void start();
    // Waits for the worker to end.
    void wait();
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    // The transfer's result; 0 until it ended.
    int result() const { return m_result.load(std::memory_order_acquire); }

Q_SIGNALS:
    // The transfer has ended; emitted on the worker thread as its last step.
    void finished();

private:
    void run();

    std::atomic<int> m_result{0};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
    TMemAPIBasic& m_api;
    QPointer<PrivateIMPClientProgressHandler> m_dialog;
    IMPClientProgressHandler* m_progress = nullptr;
    std::unique_ptr<SyncSelection> m_selection;
    bool m_toConsole;
    bool m_all;
};
