#include "midi_endpoint.h"

#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kMessageEvent = QEvent::Type(QEvent::registerEventType());

// One message on its way to the other end. It is complete before it is posted, and the receiving
// thread reads it only in event(): the hand-over marks make the queue's synchronisation (inside the Qt
// library) visible to ThreadSanitizer.
class MessageEvent : public QEvent {
public:
    explicit MessageEvent(const QByteArray& bytes)
        : QEvent(kMessageEvent)
        , message(bytes)
    {
        announceHandOver(this);
    }
    // Also deleted undelivered, by the queue of the receiving thread.
    ~MessageEvent() override { acceptHandOver(this); }

    const QByteArray message;
};

} // namespace

TMidiEndpoint::TMidiEndpoint(QObject* parent)
    : QObject(parent)
{
}

TMidiEndpoint::~TMidiEndpoint() = default;

// Posted to the target: delivered on the target's thread, and dropped with the target when it is
// deleted first.
void TMidiEndpoint::send(const QByteArray& message)
{
    TMidiEndpoint* target = m_peer.data();
    if (target == nullptr) {
        return;
    }
    ++m_sent;
    QCoreApplication::postEvent(target, new MessageEvent(message));
}

// The mark comes before the event's type is read: the type is part of what was handed over.
bool TMidiEndpoint::event(QEvent* event)
{
    acceptHandOver(event);
    if (event->type() == kMessageEvent) {
        emit received(static_cast<const MessageEvent*>(event)->message);
        return true;
    }
    return QObject::event(event);
}
