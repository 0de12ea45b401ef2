#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

// The parameter changes the transmit scans took, as finished messages in the order they were taken,
// until they are sent. A scan on the user-interface thread only queues its messages, so that a port
// whose send blocks until the bytes are on the cable never holds the window; the transmit thread sends
// them, and so does any other thread before it sends a message of its own, so that the wire carries
// everything in the order it was taken and written.
//
// A change of a value that is still queued replaces the older one: the older is dropped and the newer
// joins the end, so a value goes out once, with its newest state, and what goes out keeps the order of
// writing. A drag faster than the cable thus sends the latest position instead of a growing backlog of
// stale ones. A message a sender has taken is no longer queued: a newer value follows it.
//
// Two mutexes: a short one around the queue, which a scan takes to add its messages, and the sender's,
// held across each send so that one sender at a time takes the oldest message and sends it. A thread
// that must not wait for the port (the user-interface thread) only ever takes the first.
class TChangeSendQueue {
public:
    using Message = std::vector<uint8_t>;

    // What a message changes (element, parameter and channel); a newer message with the same key
    // replaces a queued one.
    static uint64_t keyOf(int element, int parameter, int channel);

    // Adds a message behind the others, dropping a queued one with the same key. Any thread.
    void push(uint64_t key, Message message);
    // Sends the queued messages through send, oldest first, until none is left (messages queued
    // meanwhile included); waits while another thread sends. Not on a thread that must not wait.
    void sendAll(const std::function<void(const Message&)>& send);
    // Drops the messages not yet taken by a sender.
    void clear();
    bool isEmpty() const;

private:
    struct Entry {
        uint64_t key;
        Message message;
    };

    std::mutex m_sending; // held across a send: messages leave in queue order
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // guarded by m_mutex
    std::unordered_map<uint64_t, std::list<Entry>::iterator> m_byKey; // guarded by m_mutex
};
