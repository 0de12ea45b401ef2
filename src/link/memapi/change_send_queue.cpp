#include "link/memapi/change_send_queue.h"

#include <utility>

uint64_t TChangeSendQueue::keyOf(int element, int parameter, int channel)
{
    return (uint64_t(uint32_t(element)) << 40) | (uint64_t(uint32_t(parameter) & 0xFFFFFu) << 20)
           | uint64_t(uint32_t(channel) & 0xFFFFFu);
}

void TChangeSendQueue::push(uint64_t key, Message message)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    const auto found = m_byKey.find(key);
    if (found != m_byKey.end()) {
        m_entries.erase(found->second);
        m_byKey.erase(found);
    }
    m_entries.push_back(Entry{key, std::move(message)});
    m_byKey.emplace(key, std::prev(m_entries.end()));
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
            if (m_entries.empty()) {
                return;
            }
            m_byKey.erase(m_entries.front().key);
            message = std::move(m_entries.front().message);
            m_entries.pop_front();
        }
        send(message);
    }
}

void TChangeSendQueue::clear()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_entries.clear();
    m_byKey.clear();
}

bool TChangeSendQueue::isEmpty() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_entries.empty();
}
