// Synchronisation started from inside the editor: the "Synchronize" dialog, the progress dialog and
// the worker thread that runs the bulk transfer meanwhile.

#include "link/memapi/mem_api.h"
#include "link/memapi/editor_shell.h"
#include "link/memapi/mem_api_basic.h"
#include "link/memapi/sync_selection.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/sync/private_imp_client_progress_handler.h"
#include "link/sync/simple_sync_thread.h"
#include "link/sync/sync_ui_service.h"
#include "link/sync/synchronization.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "platform/hresult.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEventLoop>
#include <QMutexLocker>

#include <memory>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// Raises a counter for the lifetime of the guard.
class CounterGuard {
public:
    explicit CounterGuard(std::atomic<int>& counter)
        : m_counter(counter)
    {
        m_counter.fetch_add(1, std::memory_order_acq_rel);
    }
    ~CounterGuard() { m_counter.fetch_sub(1, std::memory_order_acq_rel); }
    CounterGuard(const CounterGuard&) = delete;
    CounterGuard& operator=(const CounterGuard&) = delete;

private:
    std::atomic<int>& m_counter;
};

// Clears a flag when the guard goes.
class FlagGuard {
public:
    explicit FlagGuard(std::atomic<bool>& flag)
        : m_flag(flag)
    {
    }
    ~FlagGuard() { m_flag.store(false, std::memory_order_release); }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// Dialogs need a widget application, and run on its thread.
bool canRunDialogs()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && isGuiThread();
}

} // namespace

// ---- Services -------------------------------------------------------------------------------------------

void TMemAPIBasic::setSyncUiService(std::shared_ptr<TSyncUiService> service)
{
    m_syncUi = service ? std::move(service) : std::make_shared<TSyncUiService>();
}

void TMemAPIBasic::setEditorShell(IEditorShell* shell)
{
    Locker locker(&m_lock);
    m_editorShell = shell;
}

IEditorShell* TMemAPIBasic::editorShell() const
{
    Locker locker(&m_lock);
    return m_editorShell;
}

QString TMemAPIBasic::mainCaption() const
{
    Locker locker(&m_lock);
    return m_editorShell != nullptr ? m_editorShell->mainCaption() : QStringLiteral("Calvan");
}

QWidget* TMemAPIBasic::dialogParent() const
{
    Locker locker(&m_lock);
    return m_editorShell != nullptr ? m_editorShell->dialogParent() : nullptr;
}

// On the user-interface thread the guard may show a warning box, so the lock is not held while it
// runs; the controller registers and takes itself out on that thread, so it cannot go meanwhile.
// Other threads get no box and ask under the lock.
bool TMemAPIBasic::checkAutomixIdle()
{
    if (!isGuiThread()) {
        Locker locker(&m_lock);
        return m_editorShell == nullptr || m_editorShell->checkAutomixIdle();
    }
    IEditorShell* shell = editorShell();
    return shell == nullptr || shell->checkAutomixIdle();
}

void TMemAPIBasic::refreshPeakHold()
{
}

void TMemAPI::refreshPeakHold()
{
    if (TMeterObserverProxy* hub = meterHub()) {
        hub->handlePeakHoldChanged(hub->peakHoldSetting());
    }
}

// ---- Synchronisation ------------------------------------------------------------------------------------

int TMemAPIBasic::synchronize(bool toConsole, SyncSelection* selection)
{
    return synchronizeWithProgress(toConsole, true, selection);
}

int TMemAPIBasic::synchronizeLibraryEntry(bool toConsole, int library, int channelKind, int index, bool flag)
{
    auto* selection = new SyncSelection;
    const int number = currentDataEntryNumber(library, channelKind, index, flag) & 0xFFFF;
    (*selection)[libraryLetter(library)].insert(number, true);
    return synchronize(toConsole, selection);
}

// The memory API's lock is held only while the running check is made and the worker started: the
// bulk thread takes it inside the accessors, so the dialog runs without it.
int TMemAPIBasic::synchronizeWithProgress(bool toConsole, bool all, SyncSelection* selection)
{
    // A caller that holds the lock would keep the bulk thread waiting for it for ever.
    if (m_lock.isHeldByCurrentThread()) {
        delete selection;
        return E_FAIL;
    }
    Locker locker(&m_lock);
    if (isSynchronizing() || m_progressSyncRunning.exchange(true, std::memory_order_acq_rel)) {
        queueSelection(selection);
        return E_FAIL;
    }
    FlagGuard running(m_progressSyncRunning);

    if (!canRunDialogs()) {
        locker.unlock();
        return toConsole ? transmitToConsole(all, nullptr, selection) : receiveFromConsole(all, nullptr, selection);
    }

    auto* dialog = new PrivateIMPClientProgressHandler(*this, dialogParent());
    dialog->setAutoClose(true);
    dialog->setAutoReset(true);
    dialog->setShowDelay(PrivateIMPClientProgressHandler::kShowDelay);
    auto thread = std::make_unique<TSimpleSyncThread>(*this, dialog, selection, toConsole, all);

    // The run ends when the worker has finished and the dialog is closed: at once when it was never
    // shown or closed itself on the finished progress; after a failure shown in the dialog, when the
    // user closes it.
    QEventLoop loop;
    bool finished = false;
    auto endIfDone = [&] {
        if (finished && !dialog->isVisible()) {
            loop.quit();
        }
    };
    QObject::connect(thread.get(), &TSimpleSyncThread::finished, &loop, [&] {
        finished = true;
        dialog->endWork();
        endIfDone();
    });
    QObject::connect(dialog, &PrivateIMPClientProgressHandler::hidden, &loop, endIfDone);

    dialog->startWork();
    thread->start();
    locker.unlock();

    loop.exec();

    thread->wait();
    if (dialog->isCancelled()) {
        cancelSyncrohnization(kSyncCancelled);
    }
    const int result = thread->result();
    thread.reset();
    // Replays still on their way reach the dialog before it goes.
    if (QObject* target = CAppServer::MS()) {
        QCoreApplication::sendPostedEvents(target, TMarshallEvent::eventType());
    }
    dialog->hide();
    dialog->deleteLater();
    return result;
}

// ---- The "Synchronize" dialog ---------------------------------------------------------------------------

void TMemAPIBasic::postedAskUser2sync(TMemAPIBasic* api)
{
    api->askUser2sync();
}

void TMemAPIBasic::askUser2sync()
{
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &TMemAPIBasic::postedAskUser2sync);
        return;
    }
    if (isClosing() || !checkAutomixIdle()) {
        return;
    }
    if (syncDialogCount() > 0) {
        return;
    }
    CounterGuard running(m_syncDialogCount);
    const std::shared_ptr<TSyncUiService> ui = syncUiService();

    synchronization dialog(dialogParent(), nullptr, true,
                           Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    const QString caption = mainCaption() + tr(" - Synchronization");
    dialog.setWindowTitle(caption);
    if (ui->execDialog(dialog) != QDialog::Accepted
        || dialog.direction_buttons->checkedButton() == nullptr) {
        return;
    }
    const bool all = dialog.allLibs_item->isChecked();
    const bool toConsole = dialog.direction_buttons->checkedId() == synchronization::kPcToConsole;

    const int result = synchronizeWithProgress(toConsole, all, nullptr);
    if (result == kSyncNoAutomixSpace) {
        ui->warning(
            dialogParent(), caption,
            tr("Synchronization failed.\n\nNot enough Automix memory is available on the console.\nPlease clear "
               "some Automix data in the Library window and try again."));
    } else if (result != 0 && result != kSyncCancelled) {
        ui->warning(
            dialogParent(), caption, tr("Synchronization failed.\n\nPlease ensure that your cables are connected."));
    }
    refreshPeakHold();
}
