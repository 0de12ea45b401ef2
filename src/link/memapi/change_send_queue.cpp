#include "link/memapi/change_send_queue.h"

#include <utility>

void TChangeSendQueue::push(Message message)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_messages.push_back(std::move(message));
}

// A message is taken out of the queue under the sender's mutex, so that no later message overtakes it
// on the wire: the next sender takes the next message only after this one is sent.
void TChangeSendQueue::sendAll(const std::function<void(const Message&)>& send)
{
    std::lock_guard<std::mutex> sending(m_sending);
    for (;;) {
        Message message;
        {
            std::lock_guard<std::mutex> locker(m_mutex);
            if (m_messages.empty()) {
                return;
            }
            message = std::move(m_messages.front());
            m_messages.pop_front();
        }
        send(message);
    }
}

void TChangeSendQueue::clear()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_messages.clear();
}

bool TChangeSendQueue::isEmpty() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_messages.empty();
}
