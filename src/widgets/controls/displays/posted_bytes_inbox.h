#pragma once

#include <cstdint>
#include <functional>

class QEvent;
class QObject;

// Where a control takes the bytes of its stream deliveries (meter levels, time code): on the user-
// interface thread at once; from another thread inside a PostedBytesEvent posted to the control,
// so that no field of the control is written on the delivering thread and read while painting. The
// control passes its events to take().
class PostedBytesInbox {
public:
    // How the control takes the bytes (null: re-evaluate what it holds).
    using TakeBytes = std::function<void(const uint8_t* data)>;

    // byteCount bytes of a delivery travel (at most PostedBytesEvent::kCapacity).
    PostedBytesInbox(QObject* receiver, int byteCount, TakeBytes take);

    // A refresh's bytes reach the control on the user-interface thread; other operations are
    // ignored.
    void deliverRefresh(const uint8_t* data, int operation) const;
    // Posts the bytes to the control (data may be null).
    void post(const uint8_t* data) const;
    // Takes the bytes of a posted event and answers true; false for any other event.
    bool take(QEvent* event) const;

private:
    QObject* m_receiver;
    int m_byteCount;
    TakeBytes m_take;
};
