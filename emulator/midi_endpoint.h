#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// One end of an in-process MIDI connection. What one end sends arrives at the other end as received(),
// later and in the order sent, through the event loop of the thread the receiving end lives on — as a
// MIDI port delivers complete system-exclusive messages on its own schedule. Messages are passed as
// they are given, damaged ones included. Ends are connected in pairs by TMidiPortPair.
//
// By default a message is on its way at once. In wire-rate mode each end's output is a serial line
// of the given bit rate carrying ten bit times per byte (start bit, eight data bits, stop bit): a
// send holds the line until the message's last byte is out, which is when the other end receives
// it, and returns only then; a send while the line is busy waits its turn. So a sender is blocked for
// as long as a real port's transmission takes, and its pauses come on top. The line keeps its own
// schedule: a send that returns late (the sleeping thread woke late) does not push back the next
// message's start.
class TMidiEndpoint : public QObject {
    Q_OBJECT
public:
    static constexpr int kMidiBitsPerSecond = 31250;
    static constexpr int kBitTimesPerByte = 10;

    explicit TMidiEndpoint(QObject* parent = nullptr);
    ~TMidiEndpoint() override;

    // Bits per second of this end's output line; 0 (the default) passes messages on at once.
    // Negative rates count as 0.
    void setWireRate(int bitsPerSecond);
    int wireRate() const { return m_wireRate.load(std::memory_order_relaxed); }
    // How long a message of the given length occupies a line of the given rate.
    static std::chrono::nanoseconds wireTime(qsizetype bytes, int bitsPerSecond);

    // The other end; null when none is connected or it was deleted.
    TMidiEndpoint* peer() const { return m_peer.data(); }
    // Messages sent from this end so far.
    qint64 sentCount() const { return m_sent.load(); }

public slots:
    // Sends one message to the other end; dropped without one. A message still on its way when the
    // other end is deleted is dropped too. May be called from any thread while both ends live.
    void send(const QByteArray& message);

signals:
    void received(const QByteArray& message);

protected:
    bool event(QEvent* event) override;

private:
    friend class TMidiPortPair;
    void setPeer(TMidiEndpoint* peer) { m_peer = peer; }

    void transmit(TMidiEndpoint* target, const QByteArray& message, int bitsPerSecond);

    QPointer<TMidiEndpoint> m_peer;
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_wireRate{0};
    std::mutex m_lineMutex; // held by the send that occupies the output line
    std::chrono::steady_clock::time_point m_lineFreeAt; // guarded by m_lineMutex
    // How much later than the line's schedule the last send returned, and its sender; guarded by
    // m_lineMutex.
    std::chrono::steady_clock::duration m_lateReturn{};
    std::thread::id m_lateSender;
};
