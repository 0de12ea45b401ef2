#include "midi_endpoint.h"

#include <QMetaObject>

TMidiEndpoint::TMidiEndpoint(QObject* parent)
    : QObject(parent)
{
}

TMidiEndpoint::~TMidiEndpoint() = default;

void TMidiEndpoint::send(const QByteArray& message)
{
    TMidiEndpoint* target = m_peer.data();
    if (target == nullptr) {
        return;
    }
    ++m_sent;
    // Queued with the target as context: delivered on the target's thread, never after its deletion.
    QMetaObject::invokeMethod(
        target, [target, message] { emit target->received(message); }, Qt::QueuedConnection);
}
