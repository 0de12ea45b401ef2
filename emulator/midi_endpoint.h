#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>

// One end of an in-process MIDI connection. What one end sends arrives at the other end as received(),
// later and in the order sent, through the event loop of the thread the receiving end lives on — as a
// MIDI port delivers complete system-exclusive messages on its own schedule. Messages are passed as
// they are given, damaged ones included. Ends are connected in pairs by TMidiPortPair.
class TMidiEndpoint : public QObject {
    Q_OBJECT
public:
    explicit TMidiEndpoint(QObject* parent = nullptr);
    ~TMidiEndpoint() override;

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

    QPointer<TMidiEndpoint> m_peer;
    std::atomic<qint64> m_sent{0};
};
