#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The parameter changes the transmit scans took, as finished messages in the order they were taken,
// until they are sent. A scan on the user-interface thread only queues its messages, so that a port
// whose send blocks until the bytes are on the cable never holds the window; the transmit thread sends
// them, and so does any other thread before it sends a message of its own, so that the wire carries
// everything in the order it was taken and written.
//
// Two mutexes: a short one around the queue, which a scan takes to add its messages, and the sender's,
// held across each send so that one sender at a time takes the oldest message and sends it. A thread
// that must not wait for the port (the user-interface thread) only ever takes the first.
class TChangeSendQueue {
public:
    using Message = std::vector<uint8_t>;

    // Adds a message behind the others. Any thread.
    void push(Message message);
    // Sends the queued messages through send, oldest first, until none is left (messages queued
    // meanwhile included); waits while another thread sends. Not on a thread that must not wait.
    void sendAll(const std::function<void(const Message&)>& send);
    // Drops the messages not yet taken by a sender.
    void clear();
    bool isEmpty() const;

private:
    std::mutex m_sending; // held across a send: messages leave in queue order
    mutable std::mutex m_mutex;
    std::deque<Message> m_messages; // guarded by m_mutex
};
