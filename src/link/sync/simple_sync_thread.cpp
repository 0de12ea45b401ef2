/*
 * Runs one transmit or receive on a std::thread and keeps its result and finished flag for the
 * user-interface thread.
 */
#include "link/sync/simple_sync_thread.h"

#include "link/memapi/mem_api_basic.h"
#include "link/memapi/sync_selection.h"
#include "link/sync/private_imp_client_progress_handler.h"

TSimpleSyncThread::TSimpleSyncThread(TMemAPIBasic& api, PrivateIMPClientProgressHandler* dialog,
                                     SyncSelection* selection, bool toConsole, bool all)
    : m_api(api)
    , m_dialog(dialog)
    , m_progress(dialog)
    , m_selection(selection)
    , m_toConsole(toConsole)
    , m_all(all)
{
    setObjectName(QStringLiteral("TSimpleSyncThread"));
}

TSimpleSyncThread::~TSimpleSyncThread()
{
    // Joins so that the worker never outlives the object it runs on.
    wait();
}

void TSimpleSyncThread::start()
{
    // A second call does nothing, because the thread is either still joinable or already finished.
    if (!m_thread.joinable() && !isFinished()) {
        m_thread = std::thread([this] { run(); });
    }
}

void TSimpleSyncThread::wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TSimpleSyncThread::run()
{
    // Ownership of the selection passes to the transfer before the call.
    const int result = m_toConsole ? m_api.transmitToConsole(m_all, m_progress, m_selection.release())
                                   : m_api.receiveFromConsole(m_all, m_progress, m_selection.release());
    // The result is stored before the finished flag, so a reader that sees isFinished also sees
    // the result.
    m_result.store(result, std::memory_order_release);
    m_finished.store(true, std::memory_order_release);
    emit finished();
}
