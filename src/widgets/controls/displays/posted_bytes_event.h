#pragma once

#include <QEvent>

#include <array>
#include <cstdint>

// A few bytes of a stream message (a meter's level and peak, the time-code bytes) carried to the
// user-interface thread inside the event itself, so that no field of the receiving control is
// written on the delivering thread and read while painting. An event without data asks for a plain
// re-evaluation. A receiver deleted meanwhile never sees the event (Qt drops the posted events of a
// deleted object). The bytes are written on the posting thread and read on the receiver's: the event
// announces its hand-over once made, and whoever reads it there takes the hand-over first, so that
// ThreadSanitizer sees the event queue's ordering (inside the Qt library).
class PostedBytesEvent : public QEvent {
public:
    static constexpr int kCapacity = 5;

    static QEvent::Type eventType();

    // data may be null; otherwise the first byteCount bytes (at most kCapacity) are copied.
    PostedBytesEvent(const uint8_t* data, int byteCount);
    ~PostedBytesEvent() override;

    bool hasData() const { return m_hasData; }
    // Null without data.
    const uint8_t* data() const { return m_hasData ? m_bytes.data() : nullptr; }

private:
    std::array<uint8_t, kCapacity> m_bytes{};
    bool m_hasData = false;
};
