// The editor's own synchronisation: the progress dialog that the bulk transfer reports to, the worker
// that runs the transfer while the dialog runs, and the "Synchronize" dialog. The transfer itself is
// a fake here (transmitToConsole / receiveFromConsole overridden), driven step by step by the test; the
// show delay runs on a fake clock.
#include "support/link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/sync/private_imp_client_progress_handler.h"
#include "link/sync/sync_ui_service.h"
#include "link/sync/synchronization.h"

#include "memory/automix/automix_library.h"
#include "platform/hresult.h"
#include "platform/thread_annotations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The code the progress dialog hands to cancelSyncrohnization when the user clicks its cancel
// button or closes it; askUser2sync raises no warning for a run that ends with it.
constexpr int kCancelled = 1223;
// A code that the bulk side passes to MPCancel or returns as its result; askUser2sync answers it
// with the cables warning.
constexpr int kTimedOut = 1460;
// A transfer result for which askUser2sync shows the Automix memory warning instead of the cables
// one.
constexpr int kNoAutomixSpace = -15;

using LinkTest::flushPostedEvents;
using LinkTest::pollUntil;
using LinkTest::waitTimerIntervals;
using LinkTest::waitUntil;

// Waits on a worker thread for a flag that the user-interface thread sets.
class Latch {
public:
    // The flag is set under the mutex before the notify, so a waiter that tests the predicate just
    // before it sleeps cannot miss the wake; notify_all releases any number of waiters.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_wake.notify_all();
    }
    // Returns true once open has run and false if the deadline passes first; because the predicate
    // is checked before sleeping, a latch opened earlier returns at once, and it never closes
    // again.
    bool wait(int timeoutMilliseconds = TestWait::kDeadlineMilliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
};

// The clock, dialog runner and warning box of the test: the clock moves only when told, the dialog
// is answered by a callback, warnings are recorded.
class FakeUi : public TSyncUiService {
public:
    // The clock is atomic because tests move it with += on the worker thread while the dialog
    // reads it on the user-interface thread.
    qint64 nowMs() const override { return now.load(); }
    // Every dialog run is counted and the answer callback decides the result; with no callback the
    // dialog counts as rejected, so a test that sets none starts no transfer.
    int execDialog(QDialog& dialog) override
    {
        ++execCount;
        return answer ? answer(dialog) : QDialog::Rejected;
    }
    // Records caption and text instead of showing a box, so tests can compare the exact message
    // and count how many were raised.
    void warning(QWidget* parent, const QString& caption, const QString& text) override
    {
        (void)parent;
        warnings.push_back({caption, text});
    }

    // Tests only ever add to this value, and the dialog judges the show delay from the difference
    // between readings, so the starting value only has to be fixed.
    std::atomic<qint64> now{100000};
    std::function<int(QDialog&)> answer;
    int execCount = 0;
    std::vector<std::pair<QString, QString>> warnings;
};

// A memory API whose bulk transfer is a callback run on the worker thread, and which records the
// cancellations it is told of.
class SyncApi : public TMemAPI {
public:
    // One record per bulk transfer call, taken on the worker thread and copied out under the
    // mutex; selection holds a copy of what was passed, because the passed object is deleted
    // during the call.
    struct Transfer {
        bool toConsole = false;
        bool all = false;
        bool hadProgress = false;
        bool onGuiThread = false;
        SyncSelection selection;
        bool hadSelection = false;
    };
    using Work = std::function<int(IMPClientProgressHandler*)>;

    // The fake clock and dialogs are installed before any test calls into the memory API, so the
    // progress dialog and askUser2sync see only them.
    SyncApi()
        : TMemAPI(nullptr)
    {
        ui = std::make_shared<FakeUi>();
        setSyncUiService(ui);
    }
    // shutDown is called here so it runs while this class's members and overrides still exist;
    // from the base destructor the overrides would no longer be reached.
    ~SyncApi() override { shutDown(); }

    // Both directions go through transfer, which records the call and runs the test's work
    // callback in place of a real bulk transfer.
    int transmitToConsole(bool all, IMPClientProgressHandler* progress, SyncSelection* selection) override
    {
        return transfer(true, all, progress, selection);
    }
    int receiveFromConsole(bool all, IMPClientProgressHandler* progress, SyncSelection* selection) override
    {
        return transfer(false, all, progress, selection);
    }
    // The code is recorded before cancelled is set, so a worker polling cancelled finds the code
    // already stored; onCancel runs outside the lock, so a callback that takes another mutex, as
    // the deadlock test's does, never holds this one while waiting.
    void cancelSyncrohnization(int code) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancels.push_back(code);
        }
        cancelled.store(true);
        if (onCancel) {
            onCancel(code);
        }
    }
    // Lets a test make askUser2sync refuse to start, as when automix is playing.
    bool checkAutomixIdle() override { return automixIdle; }

    // Returns a copy under the lock, so the test thread can read while the worker may still
    // append.
    std::vector<int> cancelCodes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cancels;
    }
    std::vector<Transfer> transferList()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return transfers;
    }

    std::shared_ptr<FakeUi> ui;
    Work work;
    std::function<void(int)> onCancel;
    std::atomic<bool> cancelled{false};
    bool automixIdle = true;

private:
    // The transfer takes ownership of the selection: it copies it into the record and deletes it,
    // so callers hand over a new SyncSelection and never free it; with no work callback the
    // transfer succeeds with 0.
    int transfer(bool toConsole, bool all, IMPClientProgressHandler* progress, SyncSelection* selection)
    {
        Transfer record;
        record.toConsole = toConsole;
        record.all = all;
        record.hadProgress = progress != nullptr;
        // Compared with the application's thread so tests can check that the transfer ran on the
        // worker and not where the dialog runs.
        record.onGuiThread = QThread::currentThread() == qApp->thread();
        record.hadSelection = selection != nullptr;
        if (selection != nullptr) {
            record.selection = *selection;
            delete selection;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            transfers.push_back(record);
        }
        return work ? work(progress) : 0;
    }

    std::mutex mutex;
    std::vector<int> cancels;
    std::vector<Transfer> transfers;
};

// Records every progress dialog that is shown, and runs a callback on the user-interface thread when
// one is.
class ShowWatcher : public QObject {
public:
    // The filter is installed on the application, so it sees the Show events of progress dialogs
    // created inside the memory API, which the test has no pointer to.
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees an event posted from another thread before its receiver takes
        // it over.
        acceptHandOver(event);
        // Only Show events of progress dialogs count; the last one is held in a QPointer so a test
        // can see when the dialog is deleted.
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<PrivateIMPClientProgressHandler*>(watched)) {
                ++shown;
                last = dialog;
                if (onShow) {
                    // The callback is queued with the dialog as context instead of run inside the
                    // filter, so it runs after the Show event has been handled and is dropped if
                    // the dialog is deleted first.
                    QTimer::singleShot(0, dialog, [this, dialog] { onShow(dialog); });
                }
            }
        }
        // Returning false lets every event reach its receiver unchanged; the watcher only
        // observes.
        return false;
    }

    // Atomic because work callbacks on the worker thread poll it while the user-interface thread
    // increments it.
    std::atomic<int> shown{0};
    QPointer<PrivateIMPClientProgressHandler> last;
    std::function<void(PrivateIMPClientProgressHandler*)> onShow;
};

// Counts the emissions of a signal.
struct SignalCount {
    template <class Sender, class Signal>
    SignalCount(Sender* sender, Signal signal)
    {
        // The lambda is bound to the member context object, so the connection ends with this
        // SignalCount even when the sender outlives it.
        QObject::connect(sender, signal, &context, [this] { ++count; });
    }
    QObject context;
    int count = 0;
};

// Relies on the progress dialog's cancel button being the first QPushButton child found; findChild
// returns null when there is none.
QPushButton* cancelButtonOf(QProgressDialog& dialog)
{
    return dialog.findChild<QPushButton*>();
}

// Each test gets a fresh API and a progress dialog bound to it; the dialog is declared after api,
// so it is destroyed first.
class ProgressDialogTest : public ::testing::Test {
protected:
    SyncApi api;
    PrivateIMPClientProgressHandler dialog{api, nullptr};
};

} // namespace

// ---- The dialog -----------------------------------------------------------------------------------------

TEST_F(ProgressDialogTest, IsAModalDialogCaptionedForSynchronization)
{
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calvan - Synchronization..."));
    EXPECT_GE(dialog.minimumWidth(), 360);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST_F(ProgressDialogTest, ReportsShowTheirTextAndValue)
{
    dialog.startWork();
    // startWork comes first because the show delay is measured from it; a report sets label, value
    // and maximum directly when called on the user-interface thread.
    EXPECT_EQ(dialog.MPProgress(0, 3, 10, u"Gate Library"), S_OK);
    EXPECT_EQ(dialog.labelText(), QStringLiteral("Gate Library"));
    EXPECT_EQ(dialog.value(), 3);
    EXPECT_EQ(dialog.maximum(), 10);

    // No text keeps the label; a total below the current value leaves the progress as it was.
    dialog.MPProgress(0, 4, 10, nullptr);
    EXPECT_EQ(dialog.labelText(), QStringLiteral("Gate Library"));
    EXPECT_EQ(dialog.value(), 4);
    // Value 9 is beyond its total 5: the bar stays at 4 of 10 while the label still takes the new
    // text.
    dialog.MPProgress(0, 9, 5, u"Comp Library");
    EXPECT_EQ(dialog.labelText(), QStringLiteral("Comp Library"));
    EXPECT_EQ(dialog.value(), 4);
    EXPECT_EQ(dialog.maximum(), 10);
}

TEST_F(ProgressDialogTest, ShowsOnlyOnceTheRunHasLastedTheShowDelay)
{
    struct Case {
        const char* name;
        qint64 elapsed;
        bool endedFirst;
        bool shown;
    };
    // The delay is 666 ms on the fake clock: from a start at 100000, a check at 100665 leaves the
    // dialog hidden and one at 100666 shows it; endWork before the check keeps it hidden however
    // late that check comes.
    const Case cases[] = {
        {"at once", 0, false, false},
        {"one millisecond short", 665, false, false},
        {"at the delay", 666, false, true},
        {"long after", 5000, false, true},
        {"a run that has ended never shows", 5000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, hidden at the end, so one case's shown state never carries into
        // the next.
        PrivateIMPClientProgressHandler fresh(api, nullptr);
        fresh.startWork();
        api.ui->now += c.elapsed;
        if (c.endedFirst) {
            fresh.endWork();
        }
        fresh.checkShow();
        EXPECT_EQ(fresh.isVisible(), c.shown);
        EXPECT_EQ(fresh.wasShown(), c.shown);
        fresh.hide();
    }
}

TEST_F(ProgressDialogTest, ReportsAlsoCheckTheShowDelay)
{
    dialog.startWork();
    dialog.MPProgress(0, 1, 10, u"Scene Memory Library");
    EXPECT_FALSE(dialog.isVisible());
    // 700 ms past the start exceeds the 666 ms delay, so the second report shows the dialog where
    // the first, at 0 ms, did not.
    api.ui->now += 700;
    dialog.MPProgress(0, 2, 10, u"Scene Memory Library");
    EXPECT_TRUE(dialog.isVisible());
}

// Qt's own timer would show the dialog after its minimum duration; only the delay on our clock counts.
TEST_F(ProgressDialogTest, RealTimeAloneDoesNotShowIt)
{
    dialog.startWork();
    dialog.MPProgress(0, 1, 10, u"EQ Library");
    // Real time longer than the show delay passes: the time is what is under test.
    ASSERT_TRUE(waitTimerIntervals(700, 1));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProgressDialogTest, TheLastReportReadsDoneAndClosesTheDialog)
{
    // With autoClose and autoReset on, a report that reaches the maximum hides the dialog; here 10
    // of 10 does, after 5 of 10 had shown it.
    dialog.setAutoClose(true);
    dialog.setAutoReset(true);
    dialog.startWork();
    api.ui->now += 1000;
    dialog.MPProgress(0, 5, 10, u"Automix Data");
    ASSERT_TRUE(dialog.isVisible());
    SignalCount hidden(&dialog, &PrivateIMPClientProgressHandler::hidden);

    dialog.MPProgress(0, 10, 10, nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(hidden.count, 1);
    // The button reads "Done" and no cancellation is recorded: finishing a run does not count as
    // cancelling it.
    EXPECT_EQ(cancelButtonOf(dialog)->text(), QStringLiteral("Done"));
    EXPECT_TRUE(api.cancelCodes().empty());
}

TEST_F(ProgressDialogTest, CancellingTellsTheMemoryApiAndLaterReportsRepeatIt)
{
    dialog.startWork();
    api.ui->now += 1000;
    dialog.MPProgress(0, 1, 10, nullptr);
    ASSERT_TRUE(dialog.isVisible());

    // One click hides the dialog, marks it cancelled and passes exactly one kCancelled to the
    // memory API.
    cancelButtonOf(dialog)->click();
    EXPECT_TRUE(dialog.isCancelled());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(api.cancelCodes(), std::vector<int>{kCancelled});

    // A report that was on its way when the user cancelled passes the cancellation on again and
    // does not bring the dialog back.
    dialog.MPProgress(0, 2, 10, nullptr);
    EXPECT_EQ(api.cancelCodes(), (std::vector<int>{kCancelled, kCancelled}));
    api.ui->now += 1000;
    // Even 1000 ms more on the clock does not show a cancelled dialog again.
    dialog.checkShow();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProgressDialogTest, ClosingTheWindowCancels)
{
    dialog.startWork();
    api.ui->now += 1000;
    dialog.checkShow();
    ASSERT_TRUE(dialog.isVisible());
    // Closing the window goes the same way as the cancel button: cancelled, and one kCancelled
    // recorded.
    dialog.close();
    EXPECT_TRUE(dialog.isCancelled());
    EXPECT_EQ(api.cancelCodes(), std::vector<int>{kCancelled});
}

TEST_F(ProgressDialogTest, AnEarlyEndIsPassedToTheMemoryApi)
{
    // MPCancel from another thread forwards its code unchanged; join ensures the call has finished
    // before the check.
    std::jthread bulk([this] { dialog.MPCancel(0, kTimedOut); });
    bulk.join();
    EXPECT_EQ(api.cancelCodes(), std::vector<int>{kTimedOut});
}

// Reports from the bulk thread are carried to the user-interface thread; those that arrive before the
// replay runs show only the last.
TEST_F(ProgressDialogTest, ReportsFromAnotherThreadAreCoalesced)
{
    dialog.startWork();
    auto* bar = dialog.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    SignalCount values(bar, &QProgressBar::valueChanged);

    std::jthread bulk([this] {
        dialog.MPProgress(0, 1, 10, u"Gate Library");
        dialog.MPProgress(0, 2, 10, u"Comp Library");
        dialog.MPProgress(0, 3, 10, u"EQ Library");
    });
    bulk.join();
    // Checked right after the join, before any queued replay could run on this thread: the widget
    // still shows 0.
    EXPECT_EQ(dialog.value(), 0); // nothing touched the widget off its thread

    // Once the replay has run the bar shows 3; flushPostedEvents makes sure no further replay is
    // pending before counting, so the single valueChanged proves that the three reports collapsed
    // into one.
    ASSERT_TRUE(waitUntil([&] { return dialog.value() == 3; }));
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(values.count, 1);
    EXPECT_EQ(dialog.labelText(), QStringLiteral("EQ Library"));
}

// The bulk thread reports while it holds its own mutex, and the memory API's cancel takes that mutex:
// the dialog must never call out while it holds its own. Run under ThreadSanitizer this also checks
// the pending report for races.
TEST_F(ProgressDialogTest, CancellingWhileTheBulkThreadReportsDoesNotDeadlock)
{
    // bulkMutex stands for the transfer's own lock; because onCancel takes it, a dialog that
    // called cancel while holding its own lock, with the bulk thread holding bulkMutex and waiting
    // for that lock, would hang.
    std::mutex bulkMutex;
    api.onCancel = [&](int) { std::lock_guard<std::mutex> lock(bulkMutex); };
    dialog.startWork();
    api.ui->now += 1000;
    dialog.checkShow();

    std::atomic<int> reports{0};
    // The loop ends on a stop request or after 10 s of real time, so a failed wait cannot leave it
    // running; i % 1000 keeps every value below the total of 1000.
    std::jthread bulk([&](const std::stop_token& stop) {
        QElapsedTimer guard;
        guard.start();
        for (int i = 1; !stop.stop_requested() && guard.elapsed() < 10000; ++i) {
            {
                std::lock_guard<std::mutex> lock(bulkMutex);
                dialog.MPProgress(0, i % 1000, 1000, u"Channel Library");
            }
            ++reports;
            QThread::yieldCurrentThread();
        }
    });
    // More than 50 reports have passed before the click, so the cancel lands while reports are
    // still flowing.
    ASSERT_TRUE(waitUntil([&] { return reports.load() > 50; }));
    cancelButtonOf(dialog)->click();
    // Replays keep arriving and each passes the cancellation on, taking the bulk mutex.
    ASSERT_TRUE(waitUntil([&] { return api.cancelCodes().size() > 3; }));
    // Stop and join the bulk thread, then drain its remaining replays, before reading the final
    // state.
    bulk.request_stop();
    bulk.join();
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_TRUE(dialog.isCancelled());
}

TEST(ProgressTextTest, TextsAreCopiedUpToTheirZeroOrTheLimit)
{
    // A null pointer gives a null QString while an empty text gives an empty one; the report test
    // above shows that a null text leaves the label as it was.
    EXPECT_TRUE(TProgressParams(nullptr, 1, 2).text().isNull());
    EXPECT_EQ(TProgressParams(u"", 1, 2).text(), QString(""));
    EXPECT_EQ(TProgressParams(u"EQ Library", 1, 2).text(), QStringLiteral("EQ Library"));
    // The terminating zero lies 100 characters past the limit, so only the limit decides where the
    // copy stops.
    std::u16string endless(TProgressParams::kMaxTextLength + 100, u'x'); // zero only far behind
    EXPECT_EQ(TProgressParams(endless.c_str(), 1, 2).text().size(), TProgressParams::kMaxTextLength);
}

// ---- A synchronisation run with the dialog ---------------------------------------------------------------

class SyncRunTest : public ::testing::Test {
protected:
    // The watcher is created per test, so shown counts only this test's progress dialogs.
    SyncApi api;
    ShowWatcher watcher;
};

TEST_F(SyncRunTest, AShortRunShowsNoDialog)
{
    // Ten steps of 60 ms reach 600 ms, under the 666 ms delay, so no dialog appears even though
    // every report checks the delay.
    api.work = [this](IMPClientProgressHandler* progress) {
        for (int i = 1; i <= 10; ++i) {
            api.ui->now += 60; // 600 ms in all
            progress->MPProgress(0, i, 10, u"Setup Memory");
        }
        return 0;
    };
    // The selection is handed over to the run and deleted by the fake transfer; only the copy in
    // the record is checked afterwards.
    auto* selection = new SyncSelection;
    (*selection)['Q'].insert(41, true);

    EXPECT_EQ(api.synchronizeWithProgress(true, false, selection), 0);
    EXPECT_EQ(watcher.shown.load(), 0);
    ASSERT_EQ(api.transferList().size(), 1u);
    const SyncApi::Transfer transfer = api.transferList()[0];
    EXPECT_TRUE(transfer.toConsole);
    EXPECT_FALSE(transfer.all);
    EXPECT_TRUE(transfer.hadProgress);
    EXPECT_FALSE(transfer.onGuiThread);
    EXPECT_TRUE(transfer.selection.isSelected('Q', 41));
    EXPECT_FALSE(api.isProgressSyncRunning());
}

TEST_F(SyncRunTest, ALongRunShowsTheDialogWhichClosesItselfWhenDone)
{
    Latch shown;
    watcher.onShow = [&](PrivateIMPClientProgressHandler*) { shown.open(); };
    // The clock jumps past the delay so the first report shows the dialog; the latch holds back
    // the final report, which closes it, until the dialog has appeared, and a timeout ends the run
    // with E_FAIL.
    api.work = [&](IMPClientProgressHandler* progress) {
        api.ui->now += 700;
        progress->MPProgress(0, 1, 2, u"Scene Memory Library");
        if (!shown.wait()) {
            return E_FAIL;
        }
        progress->MPProgress(0, 2, 2, nullptr);
        return 0;
    };

    EXPECT_EQ(api.synchronizeWithProgress(false, true, nullptr), 0);
    EXPECT_EQ(watcher.shown.load(), 1);
    EXPECT_TRUE(api.cancelCodes().empty());
    // The dialog is deleted once the run has returned (from the event loop the run returns to).
    ASSERT_FALSE(watcher.last.isNull());
    // Delivering the pending DeferredDelete events deletes the dialog, which the QPointer then
    // reports as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watcher.last.isNull());
}

TEST_F(SyncRunTest, CancelEndsTheRunWithoutAnError)
{
    // Queued after the Show event, this clicks cancel on the user-interface thread as soon as the
    // dialog appears.
    watcher.onShow = [](PrivateIMPClientProgressHandler* dialog) { cancelButtonOf(*dialog)->click(); };
    api.work = [&](IMPClientProgressHandler* progress) {
        api.ui->now += 700;
        progress->MPProgress(0, 1, 100, u"Channel Library");
        // Like the bulk transfer: a cancellation ends the run and leaves the result 0.
        pollUntil([&] { return api.cancelled.load(); });
        return 0;
    };
    EXPECT_EQ(api.synchronizeWithProgress(false, true, nullptr), 0);
    EXPECT_EQ(watcher.shown.load(), 1);
    const std::vector<int> codes = api.cancelCodes();
    ASSERT_FALSE(codes.empty());
    // The click and any report after it pass the same code, so every recorded code is kCancelled.
    for (int code : codes) {
        EXPECT_EQ(code, kCancelled);
    }
}

// A failure after the dialog was shown leaves it open at its last state until the user closes it.
TEST_F(SyncRunTest, AFailedRunWaitsForTheUserToCloseTheDialog)
{
    std::atomic<bool> transferEnded{false};
    bool closedByTest = false;
    // Every 5 ms the timer closes a visible dialog once the transfer has returned; closedByTest
    // proves that the run waited for that close instead of returning by itself.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (transferEnded.load() && watcher.last && watcher.last->isVisible()) {
            // The run has not returned on its own while the dialog stays open.
            closedByTest = true;
            watcher.last->close();
        }
    });
    closer.start();
    api.work = [&](IMPClientProgressHandler* progress) {
        api.ui->now += 700;
        progress->MPProgress(0, 1, 50, u"Configuring console: Prologue");
        // Waits until the dialog has been shown, so the failure comes after it is on screen.
        pollUntil([&] { return watcher.shown != 0; });
        transferEnded = true;
        return kTimedOut;
    };
    // After the dialog is closed the failure code comes back unchanged.
    EXPECT_EQ(api.synchronizeWithProgress(false, true, nullptr), kTimedOut);
    EXPECT_TRUE(closedByTest);
}

TEST_F(SyncRunTest, ARequestWhileARunIsGoingIsQueuedAndRefused)
{
    std::atomic<int> secondResult{0};
    // A second synchronize from inside the running transfer is refused with E_FAIL; its selection
    // is queued rather than transferred, so only one transfer is recorded and one selection stays
    // queued.
    api.work = [&](IMPClientProgressHandler*) {
        auto* selection = new SyncSelection;
        (*selection)['G'].insert(7, true);
        secondResult = api.synchronize(false, selection);
        return 0;
    };
    EXPECT_EQ(api.synchronizeWithProgress(false, true, nullptr), 0);
    EXPECT_EQ(secondResult.load(), E_FAIL);
    EXPECT_EQ(api.transferList().size(), 1u);
    EXPECT_EQ(api.queuedSelectionCount(), 1);
}

TEST_F(SyncRunTest, OffTheUserInterfaceThreadTheTransferRunsWithoutADialog)
{
    int result = -1;
    // Off the user-interface thread the transfer runs without a progress handler, so no dialog is
    // created or shown.
    std::jthread host([&] { result = api.synchronizeWithProgress(true, true, nullptr); });
    host.join();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(api.transferList().size(), 1u);
    EXPECT_FALSE(api.transferList()[0].hadProgress);
    EXPECT_EQ(watcher.shown.load(), 0);
}

TEST_F(SyncRunTest, ACallerHoldingTheLockIsRefused)
{
    // With the API lock held on the calling thread, the run is refused with E_FAIL before any
    // transfer is made.
    api.lock();
    EXPECT_EQ(api.synchronizeWithProgress(false, true, new SyncSelection), E_FAIL);
    api.unlock();
    EXPECT_TRUE(api.transferList().empty());
    EXPECT_EQ(watcher.shown.load(), 0);
}

TEST_F(SyncRunTest, SynchronizeMovesEverything)
{
    // With no selection the whole data goes in the given direction: all is set and toConsole
    // follows the first argument.
    EXPECT_EQ(api.synchronize(true, nullptr), 0);
    ASSERT_EQ(api.transferList().size(), 1u);
    EXPECT_TRUE(api.transferList()[0].all);
    EXPECT_TRUE(api.transferList()[0].toConsole);
}

// ---- The "Synchronize" dialog ----------------------------------------------------------------------------

TEST(SynchronizationDialogTest, OpensWithAllLibsFromTheConsole)
{
    // Opens with All Libs checked and Console -> PC selected, which has id 0 in the button group;
    // PC -> Console has id 1.
    synchronization dialog(nullptr, nullptr, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Synchronize"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.allLibs_item->isChecked());
    EXPECT_EQ(dialog.allLibs_item->text(), QStringLiteral("All Libs"));
    EXPECT_EQ(dialog.direction_buttons->checkedId(), 0);
    EXPECT_EQ(dialog.direction_buttons->id(dialog.console2pc_item), 0);
    EXPECT_EQ(dialog.direction_buttons->id(dialog.pc2console_item), 1);
    EXPECT_EQ(dialog.console2pc_item->text(), QStringLiteral("Console -> PC"));
    EXPECT_EQ(dialog.pc2console_item->text(), QStringLiteral("PC -> Console"));

    SignalCount accepted(&dialog, &QDialog::accepted);
    // A click on OK emits accepted exactly once and leaves the result Accepted.
    dialog.ok_item->click();
    EXPECT_EQ(accepted.count, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Where a control of the dialog lies, in the dialog's coordinates.
QRect placeOf(const QWidget& dialog, const QWidget* control)
{
    // Maps the control's origin into the dialog, so controls nested in the frame and the group box
    // can be compared on one footing.
    return QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size());
}

TEST(SynchronizationDialogTest, TheFormSetsBothChoicesSideBySideAboveOkAndCancelAtAFixedSize)
{
    synchronization dialog(nullptr, nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("synchronization"));
    ASSERT_NE(dialog.layout(), nullptr);
    EXPECT_EQ(dialog.layout()->objectName(), QStringLiteral("synchronizationLayout"));
    struct Control {
        const char* name;
        const char* className;
        QWidget* member;
    };
    // Each control must be found by its object name, be the very object behind the public member
    // and inherit the listed class.
    const Control controls[] = {
        {"frame4", "QFrame", dialog.frame4},
        {"allLibs_item", "QCheckBox", dialog.allLibs_item},
        {"direction_item", "QGroupBox", dialog.direction_item},
        {"console2pc_item", "QRadioButton", dialog.console2pc_item},
        {"pc2console_item", "QRadioButton", dialog.pc2console_item},
        {"ok_item", "QPushButton", dialog.ok_item},
        {"cancel_item", "QPushButton", dialog.cancel_item},
    };
    for (const Control& control : controls) {
        QWidget* found = dialog.findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(found, nullptr) << control.name;
        EXPECT_EQ(found, control.member) << control.name;
        EXPECT_TRUE(found->inherits(control.className)) << control.name;
    }
    EXPECT_EQ(dialog.direction_item->title(), QStringLiteral("Direction"));
    EXPECT_TRUE(dialog.frame4->isAncestorOf(dialog.allLibs_item));
    EXPECT_TRUE(dialog.frame4->isAncestorOf(dialog.direction_item));
    EXPECT_EQ(dialog.frame4->frameShadow(), QFrame::Raised);
    EXPECT_EQ(dialog.frame4->frameShape(), QFrame::NoFrame);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect libs = placeOf(dialog, dialog.allLibs_item);
    const QRect direction = placeOf(dialog, dialog.direction_item);
    const QRect fromConsole = placeOf(dialog, dialog.console2pc_item);
    const QRect toConsole = placeOf(dialog, dialog.pc2console_item);
    const QRect ok = placeOf(dialog, dialog.ok_item);
    const QRect cancel = placeOf(dialog, dialog.cancel_item);
    // All Libs ends left of the Direction group and their vertical extents overlap, so the two
    // stand side by side.
    EXPECT_LT(libs.right(), direction.left()) << "All Libs left of the Direction group";
    EXPECT_TRUE(libs.top() < direction.bottom() && direction.top() < libs.bottom());
    EXPECT_EQ(fromConsole.top(), toConsole.top()) << "the directions in one row";
    EXPECT_LT(fromConsole.right(), toConsole.left());
    EXPECT_GT(ok.top(), direction.bottom()) << "OK and Cancel below";
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_LT(ok.right(), cancel.left());
    for (const QRect& place : {libs, direction, ok, cancel}) {
        EXPECT_TRUE(dialog.rect().contains(place));
    }

    // Minimum and maximum both equal the current size, which is at least the designed size, so the
    // dialog cannot be resized.
    EXPECT_GE(dialog.width(), synchronization::kDesignedWidth);
    EXPECT_GE(dialog.height(), synchronization::kDesignedHeight);
    EXPECT_EQ(dialog.minimumSize(), dialog.size()) << "fixed size";
    EXPECT_EQ(dialog.maximumSize(), dialog.size());
}

TEST(SynchronizationDialogTest, TabVisitsAllLibsTheDirectionCancelAndOkInTurn)
{
    synchronization dialog(nullptr, nullptr, true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Focus starts on All Libs; four Tab presses visit the checked direction button, Cancel, OK
    // and then All Libs again, so the direction group gives a single stop and the chain closes.
    dialog.allLibs_item->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return dialog.allLibs_item->hasFocus(); }));
    QList<QWidget*> visited;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (QList<QWidget*>{dialog.console2pc_item, dialog.cancel_item, dialog.ok_item,
                                         dialog.allLibs_item}));
}

namespace {

// Answers the "Synchronize" dialog with OK after choosing the direction and the "All Libs" state.
std::function<int(QDialog&)> choose(bool toConsole, bool all)
{
    // Sets the controls directly, without showing the dialog, and returns Accepted as if OK had
    // been pressed; toConsole picks PC -> Console.
    return [toConsole, all](QDialog& dialog) {
        // The reference cast throws if askUser2sync runs some other dialog, which fails the test.
        auto& form = dynamic_cast<synchronization&>(dialog);
        (toConsole ? form.pc2console_item : form.console2pc_item)->setChecked(true);
        form.allLibs_item->setChecked(all);
        return int(QDialog::Accepted);
    };
}

} // namespace

class AskUserTest : public ::testing::Test {
protected:
    SyncApi api;
};

TEST_F(AskUserTest, TheChoiceDecidesDirectionAndScope)
{
    struct Case {
        bool toConsole;
        bool all;
    };
    // A fresh API per case keeps transfers from earlier cases out of the count; askUser2sync never
    // passes a selection.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "toConsole " << c.toConsole << " all " << c.all);
        SyncApi fresh;
        fresh.ui->answer = choose(c.toConsole, c.all);
        fresh.askUser2sync();
        ASSERT_EQ(fresh.transferList().size(), 1u);
        EXPECT_EQ(fresh.transferList()[0].toConsole, c.toConsole);
        EXPECT_EQ(fresh.transferList()[0].all, c.all);
        EXPECT_FALSE(fresh.transferList()[0].hadSelection);
    }
}

TEST_F(AskUserTest, ClicksOnTheDialogChooseTheDirectionAndScope)
{
    // Real clicks on the shown dialog: PC -> Console is chosen and All Libs, which opens checked,
    // is unchecked before OK, so only the current data goes to the console.
    api.ui->answer = [](QDialog& dialog) {
        auto& form = dynamic_cast<synchronization&>(dialog);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(form.pc2console_item, Qt::LeftButton);
        QTest::mouseClick(form.allLibs_item, Qt::LeftButton);
        QTest::mouseClick(form.ok_item, Qt::LeftButton);
        return dialog.result();
    };
    api.askUser2sync();
    ASSERT_EQ(api.transferList().size(), 1u);
    EXPECT_TRUE(api.transferList()[0].toConsole);
    EXPECT_FALSE(api.transferList()[0].all);

    SyncApi fresh;
    bool closed = false;
    // Clicking Cancel hides the dialog and rejects it, and no transfer follows.
    fresh.ui->answer = [&closed](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dynamic_cast<synchronization&>(dialog).cancel_item, Qt::LeftButton);
        closed = !dialog.isVisible();
        return dialog.result();
    };
    fresh.askUser2sync();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(fresh.transferList().empty());
}

TEST_F(AskUserTest, CancelledDialogStartsNothing)
{
    api.ui->answer = [](QDialog& dialog) {
        dialog.setWindowTitle(dialog.windowTitle()); // untouched
        return int(QDialog::Rejected);
    };
    api.askUser2sync();
    EXPECT_EQ(api.ui->execCount, 1);
    EXPECT_TRUE(api.transferList().empty());
}

TEST_F(AskUserTest, TheDialogIsCaptionedAfterTheEditor)
{
    QString caption;
    // Records the caption and checks modality while the dialog is being run.
    api.ui->answer = [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        EXPECT_TRUE(dialog.isModal());
        return int(QDialog::Rejected);
    };
    api.askUser2sync();
    EXPECT_EQ(caption, QStringLiteral("Calvan - Synchronization"));
}

TEST_F(AskUserTest, FailuresAreReportedCancellationIsNot)
{
    const QString cables = QStringLiteral("Synchronization failed.\n\nPlease ensure that your cables are connected.");
    const QString automix = QStringLiteral(
        "Synchronization failed.\n\nNot enough Automix memory is available on the console.\nPlease clear some "
        "Automix data in the Library window and try again.");
    struct Case {
        int result;
        QString warning; // empty: none
    };
    // Results 0 and kCancelled raise no warning, kNoAutomixSpace raises the Automix text, and each
    // other failure listed raises the cables text.
    const Case cases[] = {
        {0, {}},
        {kCancelled, {}},
        {kNoAutomixSpace, automix},
        {kTimedOut, cables},
        {E_FAIL, cables},
        {static_cast<int>(E_UNEXPECTED), cables},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SyncApi fresh;
        fresh.ui->answer = choose(true, true);
        // Capturing c by reference holds because askUser2sync runs the transfer before the
        // iteration ends.
        fresh.work = [&c](IMPClientProgressHandler*) { return c.result; };
        fresh.askUser2sync();
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(fresh.ui->warnings.empty());
        } else {
            ASSERT_EQ(fresh.ui->warnings.size(), 1u);
            EXPECT_EQ(fresh.ui->warnings[0].first, QStringLiteral("Calvan - Synchronization"));
            EXPECT_EQ(fresh.ui->warnings[0].second, c.warning);
        }
    }
}

TEST_F(AskUserTest, TheMeterHubPassesPeakHoldOnAfterwards)
{
    // A rejected dialog emits no peakHoldChanged; a completed run emits exactly one.
    SignalCount peakHold(api.meterHub(), &TMeterObserverProxy::peakHoldChanged);
    api.ui->answer = [](QDialog&) { return int(QDialog::Rejected); };
    api.askUser2sync();
    EXPECT_EQ(peakHold.count, 0);

    api.ui->answer = choose(false, true);
    api.askUser2sync();
    EXPECT_EQ(peakHold.count, 1);
}

TEST_F(AskUserTest, ReachedAgainWhileRunningItStartsNothing)
{
    int countInside = 0;
    // The answer re-enters askUser2sync while the first dialog runs: the count is 1 inside, the
    // inner call runs no second dialog, and the count is 0 again afterwards.
    api.ui->answer = [&](QDialog&) {
        countInside = api.syncDialogCount();
        api.askUser2sync(); // e.g. the menu entry chosen from a nested event loop
        return int(QDialog::Rejected);
    };
    api.askUser2sync();
    EXPECT_EQ(api.ui->execCount, 1);
    EXPECT_EQ(countInside, 1);
    EXPECT_EQ(api.syncDialogCount(), 0);
}

TEST_F(AskUserTest, RefusedWhileAutomixPlays)
{
    // While automix is not idle no dialog is run at all.
    api.automixIdle = false;
    api.askUser2sync();
    EXPECT_EQ(api.ui->execCount, 0);
}

TEST_F(AskUserTest, FromAnotherThreadItRunsOnTheUserInterfaceThread)
{
    bool onGuiThread = false;
    api.ui->answer = [&](QDialog&) {
        onGuiThread = QThread::currentThread() == qApp->thread();
        return int(QDialog::Rejected);
    };
    // Called from another thread, askUser2sync returns without running the dialog; the dialog runs
    // later on the user-interface thread, once the wait lets its events through.
    std::jthread host([this] { api.askUser2sync(); });
    host.join();
    EXPECT_EQ(api.ui->execCount, 0);
    ASSERT_TRUE(waitUntil([&] { return api.ui->execCount == 1; }));
    EXPECT_TRUE(onGuiThread);
}

// ---- With the console emulator -------------------------------------------------------------------------

namespace {

// The memory API with an automix store of its own and the test's clock and dialogs, talking to the
// console emulator through an in-process cable.
class EmulatedApi : public TMemAPI {
public:
    // The automix store is attached to the mixer memory's elements under the API lock; zero sysex
    // interval and operation spacing with a 3000 ms answer timeout keep a real transfer short.
    EmulatedApi()
        : TMemAPI(nullptr)
    {
        lock();
        automix.attach(mixerMemory()->elements());
        unlock();
        ui = std::make_shared<FakeUi>();
        setSyncUiService(ui);
        setSysexInterval(0);
        setOperationSpacing(0);
        setAnswerTimeoutOverride(3000);
    }
    ~EmulatedApi() override { shutDown(); }
    // The memory API reaches the automix store through this override, so it uses the one attached
    // in the constructor.
    CAutomixLibrary* automixLibrary() override { return &automix; }

    CAutomixLibrary automix;
    std::shared_ptr<FakeUi> ui;
};

class EmulatedSyncTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed: the task is stopped and the output detached while the
    // cable still exists, and api, declared after cable, is destroyed before it.
    ~EmulatedSyncTest() override
    {
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<EmulatedApi> api = std::make_unique<EmulatedApi>();
};

} // namespace

// The user's synchronisation runs the real transfer on its worker while the dialog's event loop
// delivers the console's answers.
TEST_F(EmulatedSyncTest, TheUsersSynchronizationMovesTheCurrentData)
{
    // Connects the API to the console emulator, so the real transfer runs over the in-process
    // cable.
    cable.connect(*api);
    api->ui->answer = choose(false, false);
    api->askUser2sync();
    EXPECT_TRUE(api->ui->warnings.empty());
    // At least one message the console received begins with the given bytes, and the run has
    // finished by the time askUser2sync returns.
    EXPECT_FALSE(cable.receivedStartingWith({0xF0, 0x43, 0x20, 0x7E}).empty()) << "bulk requests reached the console";
    EXPECT_FALSE(api->isSynchronizing());
}

TEST_F(EmulatedSyncTest, WithoutAnAnswerTheCablesWarningFollows)
{
    struct Case {
        const char* name;
        bool connected;
    };
    // Neither setup gets an answer: one has no MIDI output at all, the other sends into a port
    // pair that nothing answers.
    for (const Case c : {Case{"no MIDI output", false}, Case{"no console on the cable", true}}) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<EmulatedApi>();
        // A 50 ms answer timeout lets the missing answers end the run quickly.
        fresh->setAnswerTimeoutOverride(50);
        std::unique_ptr<TMidiPortPair> silent;
        if (c.connected) {
            silent = std::make_unique<TMidiPortPair>();
            fresh->setMidiOutput(new LinkTest::CableOutput(silent->editorSide()));
        }
        fresh->ui->answer = choose(false, true);
        fresh->askUser2sync();
        ASSERT_EQ(fresh->ui->warnings.size(), 1u);
        EXPECT_EQ(fresh->ui->warnings[0].second,
                  QStringLiteral("Synchronization failed.\n\nPlease ensure that your cables are connected."));
        // The output is detached here because silent, declared after fresh, is destroyed first at
        // the end of the iteration.
        fresh->setMidiOutput(nullptr);
    }
}
