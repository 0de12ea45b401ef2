#include "midi_endpoint.h"

#include "platform/thread_annotations.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <thread>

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

// A sleep overshoots its deadline by the scheduler's timer slack (tens of microseconds), which a wire
// does not: the sleep ends a little early and the rest is waited out yielding, so that the message is
// handed over when its last byte is on the wire.
void sleepUntilExactly(std::chrono::steady_clock::time_point deadline)
{
    constexpr std::chrono::microseconds kSlack{300};
    std::this_thread::sleep_until(deadline - kSlack);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
}

} // namespace

TMidiEndpoint::TMidiEndpoint(QObject* parent)
    : QObject(parent)
{
}

TMidiEndpoint::~TMidiEndpoint() = default;

void TMidiEndpoint::setWireRate(int bitsPerSecond)
{
    m_wireRate.store(std::max(bitsPerSecond, 0), std::memory_order_relaxed);
}

std::chrono::nanoseconds TMidiEndpoint::wireTime(qsizetype bytes, int bitsPerSecond)
{
    if (bitsPerSecond <= 0 || bytes <= 0) {
        return std::chrono::nanoseconds(0);
    }
    const double seconds = double(bytes) * kBitTimesPerByte / bitsPerSecond;
    return std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
}

// Posted to the target: delivered on the target's thread, and dropped with the target when it is
// deleted first.
void TMidiEndpoint::send(const QByteArray& message)
{
    TMidiEndpoint* target = m_peer.data();
    if (target == nullptr) {
        return;
    }
    ++m_sent;
    const int bitsPerSecond = wireRate();
    if (bitsPerSecond > 0) {
        transmit(target, message, bitsPerSecond);
        return;
    }
    QCoreApplication::postEvent(target, new MessageEvent(message));
}

// The line is held from the start of the message to its last byte, so messages of several senders
// follow each other whole and in the order they got the line. A sender that comes late starts when
// it comes; one that finds the line busy starts when it is free. The line keeps its schedule: when a
// send returned later than its last byte was out (the sleeping thread woke late), its sender's next
// message is taken to come that much earlier, as it would have without the late wake-up, so that the
// next start is not pushed back by it.
void TMidiEndpoint::transmit(TMidiEndpoint* target, const QByteArray& message, int bitsPerSecond)
{
    using Clock = std::chrono::steady_clock;
    std::lock_guard<std::mutex> line(m_lineMutex);
    const std::thread::id sender = std::this_thread::get_id();
    const Clock::duration late = sender == m_lateSender ? m_lateReturn : Clock::duration::zero();
    const auto start = std::max(Clock::now() - late, m_lineFreeAt);
    m_lineFreeAt = start + wireTime(message.size(), bitsPerSecond);
    sleepUntilExactly(m_lineFreeAt);
    QCoreApplication::postEvent(target, new MessageEvent(message));
    m_lateSender = sender;
    m_lateReturn = std::max(Clock::duration::zero(), Clock::now() - m_lineFreeAt);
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
