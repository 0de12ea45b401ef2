#include "hostsdk/app_server.h"

#include "hostsdk/marshall_event.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// The object on the user-interface thread that runs the marshalling events posted to it.
class MarshallTarget : public QObject {
    Q_OBJECT

public:
    bool event(QEvent* event) override
    {
        // Posted from any thread through Qt's queue.
        acceptHandOver(event);
        if (event->type() == TMarshallEvent::eventType()) {
            static_cast<TMarshallEvent*>(event)->run();
            return true;
        }
        return QObject::event(event);
    }
};

struct ServerState {
    QMutex mutex;
    MarshallTarget* target = nullptr;  // guarded by mutex
    bool dropRoutineAdded = false;     // guarded by mutex
    std::atomic<QThread*> firstThread{nullptr};
    std::atomic<int> busyActions{0};
    bool busyCursorShown = false;      // user-interface thread only
};

ServerState& state()
{
    // Never destroyed: the server outlives every static object that might still post to it.
    static ServerState* s = new ServerState;
    return *s;
}

// Runs in the application object's destructor: the target goes with it, and pending events are
// deleted unrun.
void dropTarget()
{
    ServerState& s = state();
    MarshallTarget* target = nullptr;
    {
        QMutexLocker locker(&s.mutex);
        target = s.target;
        s.target = nullptr;
        s.dropRoutineAdded = false;
    }
    delete target;
}

} // namespace

CAppServer::CAppServer()
{
    QThread* expected = nullptr;
    state().firstThread.compare_exchange_strong(expected, QThread::currentThread());
}

CAppServer& CAppServer::server()
{
    // Never destroyed, like the state it reads.
    static CAppServer* instance = new CAppServer;
    return *instance;
}

CAppServer& CAppServer::Instance()
{
    CAppServer& s = server();
    s.m_useCount.ref();
    return s;
}

void CAppServer::release()
{
    for (int count = m_useCount.loadAcquire(); count > 0; count = m_useCount.loadAcquire()) {
        if (m_useCount.testAndSetOrdered(count, count - 1))
            return;
    }
}

int CAppServer::useCount() const
{
    return m_useCount.loadAcquire();
}

QThread* CAppServer::guiThread() const
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return app->thread();
    return state().firstThread.load();
}

QObject* CAppServer::MS()
{
    server();
    ServerState& s = state();
    QMutexLocker locker(&s.mutex);
    if (s.target)
        return s.target;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* target = new MarshallTarget;
    target->setObjectName(QStringLiteral("CAppServer marshalling target"));
    if (target->thread() != app->thread())
        target->moveToThread(app->thread());
    s.target = target;
    if (!s.dropRoutineAdded) {
        qAddPostRoutine(dropTarget);
        s.dropRoutineAdded = true;
    }
    return target;
}

void CAppServer::PrepareForBusyAction(QObject*)
{
    ServerState& s = state();
    s.busyActions.fetch_add(1);
    if (!isGuiThread() || s.busyCursorShown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QObject* target = MS();
    if (!target)
        return;
    s.busyCursorShown = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QTimer::singleShot(0, target, [] {
        state().busyCursorShown = false;
        QGuiApplication::restoreOverrideCursor();
    });
}

int CAppServer::busyActionCount()
{
    return state().busyActions.load();
}

bool isGuiThread()
{
    return QThread::currentThread() == CAppServer::server().guiThread();
}

#include "app_server.moc"
