#pragma once

#include "hostsdk/mp_client_progress_handler.h"

#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QHideEvent;
class QTimer;
class TMemAPIBasic;
class TSyncUiService;

// One progress report kept for the user-interface thread: a private copy of its text (null when the
// report had none), the current value and the total.
class TProgressParams {
public:
    // Longer texts are cut; the reader stops there even when the text has no terminating zero.
    static constexpr int kMaxTextLength = 1024;

    TProgressParams(LPCOLESTR text, int current, int total);

    const QString& text() const { return m_text; }
    int current() const { return m_current; }
    int total() const { return m_total; }

private:
    QString m_text;
    int m_current;
    int m_total;
};

// The editor's own progress dialog for a synchronisation it runs (TMemAPIBasic::synchronizeWithProgress),
// and the progress handler that the bulk transfer reports to.
//
// Threads. Reports arrive on the bulk thread; everything that touches the dialog runs on the
// user-interface thread. A report from another thread replaces the pending report and, unless a replay
// is already on its way, posts one; several reports before the replay runs thus show only the last. The
// mutex guards only the pending report and the replay flag, and nothing is called while it is held: the
// bulk thread reports while it holds its own mutex, so the dialog never calls out (into the bulk
// transfer's cancel, or into the widget, which may run the event loop) while holding its own.
//
// Showing. The dialog shows itself only once the run has lasted the show delay (666 ms) and is not
// finished; a run that ends sooner shows nothing. The delay is measured on the memory API's
// synchronisation clock (TSyncUiService), so it can be tested without waiting; QProgressDialog's own
// minimum-duration timer is switched off for the same reason.
class PrivateIMPClientProgressHandler : public QProgressDialog, public IMPClientProgressHandler {
    Q_OBJECT

public:
    static constexpr int kShowDelay = 666;

    // A modal dialog with title bar, system menu and border, the caption mainCaption() + " -
    // Synchronization...", at least 360 pixels wide. User-interface thread only.
    PrivateIMPClientProgressHandler(TMemAPIBasic& api, QWidget* parent);
    ~PrivateIMPClientProgressHandler() override;

    // ---- IMPClientProgressHandler (any thread) ----------------------------------------------------

    // Shows the text (when given and new) and current of total (when total >= current and current is
    // new). A report with current == total finishes the run: the cancel button reads "Done" and, with
    // automatic reset and close, the dialog closes. Once the user has cancelled, a report passes the
    // cancellation (1223) on to the memory API instead.
    HRESULT MPProgress(int reserved, int current, int total, LPCOLESTR text) override;
    // The transfer ended early with code: the memory API's cancelSyncrohnization(code).
    HRESULT MPCancel(int reserved, int code) override;

    // ---- The run (user-interface thread) ---------------------------------------------------------

    // Starts a run: progress 0, the show delay counted from now.
    void startWork();
    // The run has ended: the dialog no longer shows itself.
    void endWork();
    bool isWorking() const { return m_working; }
    // Whether the user cancelled (cancel button, Escape or closing the window). Stays set when the
    // dialog resets afterwards, unlike wasCanceled(). Any thread.
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // Whether the dialog has been shown during this run.
    bool wasShown() const { return m_shown; }

    int showDelay() const { return m_showDelay; }
    void setShowDelay(int milliseconds);

public Q_SLOTS:
    // Nothing: kept for the host's progress protocol.
    void stillProcessing();
    // Shows the pending report, if any.
    void doMPProgress();
    // Shows the dialog when the run goes on and has lasted the show delay; otherwise, while the run
    // goes on, checks again when the rest of the delay has passed.
    void checkShow();

Q_SIGNALS:
    // The dialog was hidden: closed by the user, cancelled, or closed by the finished progress.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    static void replay(PrivateIMPClientProgressHandler* dialog);
    void showProgress(const TProgressParams& report);
    void onCanceled();

    TMemAPIBasic& m_api;
    std::shared_ptr<TSyncUiService> m_clock;

    std::mutex m_mutex;
    std::unique_ptr<TProgressParams> m_pending; // guarded by m_mutex
    bool m_replayPosted = false;                // guarded by m_mutex

    // User-interface thread only.
    QString m_label;
    int m_lastValue = static_cast<int>(0xDEADBEEFu); // so that the first report always shows
    int m_lastTotal = 0;
    QTimer* m_showTimer = nullptr;
    qint64 m_startMs = 0;
    int m_showDelay = kShowDelay;
    bool m_working = false;
    bool m_shown = false;

    std::atomic<bool> m_cancelled{false};
};
