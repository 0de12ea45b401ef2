/*
 * Shows the bulk transfer's progress in a modal dialog on the user-interface thread. A report from
 * another thread is copied into a TProgressParams and replayed through a posted call, while a
 * report on the user-interface thread is shown at once. showProgress updates the label and bar and
 * passes a user cancellation on to the memory API. startWork and endWork bracket a run, and
 * checkShow, driven by a single-shot timer and measured on the injectable clock, shows the dialog
 * once the delay has passed.
 */
#include "link/sync/private_imp_client_progress_handler.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "link/sync/sync_ui_service.h"

#include <QHideEvent>
#include <QTimer>

#include <algorithm>
#include <climits>

// ---- TProgressParams ------------------------------------------------------------------------------------

TProgressParams::TProgressParams(LPCOLESTR text, int current, int total)
    : m_current(current)
    , m_total(total)
{
    // A null text leaves m_text null, which showProgress reads as "no new label"; a 2000-character
    // text keeps only its first 1024.
    if (text != nullptr) {
        qsizetype length = 0;
        while (length < kMaxTextLength && text[length] != 0) {
            ++length;
        }
        m_text = QString::fromUtf16(text, length);
    }
}

// ---- PrivateIMPClientProgressHandler --------------------------------------------------------------------

PrivateIMPClientProgressHandler::PrivateIMPClientProgressHandler(TMemAPIBasic& api, QWidget* parent)
    : QProgressDialog(parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_api(api)
    , m_clock(api.syncUiService())
{
    setModal(true);
    // The show delay is ours (on the injectable clock); the base class must never show by itself.
    setMinimumDuration(INT_MAX);
    connect(this, &QProgressDialog::canceled, this, &PrivateIMPClientProgressHandler::onCanceled);
    setWindowTitle(m_api.mainCaption() + tr(" - Synchronization..."));
    setMinimumWidth(360);
    setMinimumHeight(height());

    // Parented to the dialog, so the timer is deleted with it.
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &PrivateIMPClientProgressHandler::checkShow);
}

PrivateIMPClientProgressHandler::~PrivateIMPClientProgressHandler() = default;

void PrivateIMPClientProgressHandler::setShowDelay(int milliseconds)
{
    // A negative delay becomes 0, so the first checkShow shows the dialog at once.
    m_showDelay = std::max(0, milliseconds);
}

void PrivateIMPClientProgressHandler::startWork()
{
    m_working = true;
    m_shown = false;
    // Taken from the same clock that checkShow reads, so elapsed time follows that clock and not
    // the QTimer.
    m_startMs = m_clock->nowMs();
    // Starting at the minimum also restarts the base class's own show timer, with the delay above.
    setValue(0);
    m_showTimer->start(m_showDelay);
}

void PrivateIMPClientProgressHandler::endWork()
{
    m_working = false;
    m_showTimer->stop();
}

void PrivateIMPClientProgressHandler::checkShow()
{
    // A cancelled dialog is never shown again, and a run that has ended shows nothing.
    if (!m_working || isVisible() || isCancelled()) {
        return;
    }
    const qint64 elapsed = m_clock->nowMs() - m_startMs;
    if (elapsed >= m_showDelay) {
        m_shown = true;
        show();
        return;
    }
    // The timer can fire before the clock has moved on, so it is re-armed for the rest: with a
    // delay of 666 and 200 elapsed it waits 466; if the clock went back by 50, the wait is capped
    // at 666.
    m_showTimer->start(static_cast<int>(std::min<qint64>(m_showDelay - elapsed, m_showDelay)));
}

void PrivateIMPClientProgressHandler::stillProcessing()
{
}

HRESULT PrivateIMPClientProgressHandler::MPProgress(int reserved, int current, int total, LPCOLESTR text)
{
    (void)reserved;
    if (!isGuiThread()) {
        auto report = std::make_unique<TProgressParams>(text, current, total);
        bool post = false;
        {
            std::lock_guard<std::mutex> locker(m_mutex);
            // Replaces any older pending report: reports 3, 4 and 5 before the replay runs show
            // only 5.
            m_pending = std::move(report);
            // std::exchange returns the old flag, so only the first report since the last replay
            // posts one.
            post = !std::exchange(m_replayPosted, true);
        }
        // The dialog lives until the run that reports to it has ended, so it is alive here.
        if (post) {
            TMarshallEvent::post(this, &PrivateIMPClientProgressHandler::replay);
        }
        return S_OK;
    }
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // A report shown directly clears the flag, so the next report from another thread posts
        // its own replay.
        m_replayPosted = false;
    }
    showProgress(TProgressParams(text, current, total));
    return S_OK;
}

HRESULT PrivateIMPClientProgressHandler::MPCancel(int reserved, int code)
{
    (void)reserved;
    m_api.cancelSyncrohnization(code);
    return S_OK;
}

void PrivateIMPClientProgressHandler::replay(PrivateIMPClientProgressHandler* dialog)
{
    dialog->doMPProgress();
}

void PrivateIMPClientProgressHandler::doMPProgress()
{
    std::unique_ptr<TProgressParams> report;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // The report is taken and the flag cleared under the lock, but it is shown after the lock
        // is released; a replay that finds nothing pending does nothing.
        report = std::move(m_pending);
        m_replayPosted = false;
    }
    if (report) {
        showProgress(*report);
    }
}

// User-interface thread, without the mutex: setValue may run the event loop while the dialog is shown.
void PrivateIMPClientProgressHandler::showProgress(const TProgressParams& report)
{
    if (!report.text().isNull() && report.text() != m_label) {
        m_label = report.text();
        setLabelText(m_label);
    }
    const int current = report.current();
    const int total = report.total();
    // A report such as 5 of 3 is ignored, and so is one that repeats the last value even with a
    // new total.
    if (total >= current && current != m_lastValue) {
        m_lastValue = current;
        m_lastTotal = total;
        setMaximum(total);
        setValue(current);
    }
    // After a user cancel, every later report passes the cancellation on and never reaches the
    // finishing or showing steps.
    if (isCancelled()) {
        m_api.cancelSyncrohnization(TMemAPIBasic::kSyncCancelled);
        return;
    }
    // A finished run skips checkShow, so one that ends within the delay is never shown.
    if (current == total) {
        setCancelButtonText(tr("Done"));
        return;
    }
    checkShow();
}

void PrivateIMPClientProgressHandler::onCanceled()
{
    // Set before the cancel is passed on, so that any thread checking isCancelled already sees it;
    // the timer stops so the dialog cannot pop up afterwards.
    m_cancelled.store(true, std::memory_order_release);
    m_showTimer->stop();
    m_api.cancelSyncrohnization(TMemAPIBasic::kSyncCancelled);
}

void PrivateIMPClientProgressHandler::hideEvent(QHideEvent* event)
{
    QProgressDialog::hideEvent(event);
    // Only hides that the application caused emit hidden; hides from the window system do not.
    if (!event->spontaneous()) {
        emit hidden();
    }
}
