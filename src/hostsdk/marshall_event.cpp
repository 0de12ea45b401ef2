/*
 * Builds, posts and runs callback events for the user-interface thread. post() hands an event to
 * the marshalling target, or deletes it when there is none. The target calls run(), which checks
 * the guarded objects first. The constructor announces the hand-over and the destructor accepts
 * it, whether the event ran or not.
 */
#include "hostsdk/marshall_event.h"

#include "hostsdk/app_server.h"
#include "platform/thread_annotations.h"

#include <QCoreApplication>

QEvent::Type TMarshallEvent::eventType()
{
    // Registered on the first call only; the function-local static makes that once per process.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TMarshallEvent::TMarshallEvent(QObject* object, QObject* second, Invoker invoker)
    : QEvent(eventType())
    , m_object(object)
    , m_second(second)
    , m_hasSecond(second != nullptr)
    , m_invoker(std::move(invoker))
{
    announceHandOver(this);
}

TMarshallEvent::TMarshallEvent(QObject* context, std::function<void()> work)
    : TMarshallEvent(context, nullptr, [work = std::move(work)](QObject*, QObject*) {
        // An empty std::function is skipped rather than called.
        if (work)
            work();
    })
{
}

TMarshallEvent::~TMarshallEvent()
{
    // Also deleted unrun, by the queue of the thread that received it.
    acceptHandOver(this);
}

bool TMarshallEvent::post(TMarshallEvent* event)
{
    if (!event)
        return false;
    QObject* target = CAppServer::MS();
    if (!target) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(target, event);
    return true;
}

void TMarshallEvent::run()
{
    if (m_ran)
        return;
    // Set before the object checks, so a dropped callback also counts as run and is never retried.
    m_ran = true;
    QObject* object = m_object.data();
    QObject* second = m_second.data();
    // m_hasSecond tells a second object deleted since posting apart from one that was null from
    // the start.
    if (!object || (m_hasSecond && !second))
        return;
    m_invoker(object, second);
}
