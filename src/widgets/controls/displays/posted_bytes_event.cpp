/*
 * Builds the events that carry a few stream bytes to the receiver's thread, and marks their
 * hand-over for ThreadSanitizer.
 */
#include "widgets/controls/displays/posted_bytes_event.h"

#include "platform/thread_annotations.h"

#include <algorithm>

QEvent::Type PostedBytesEvent::eventType()
{
    // Registered once, on first use; every event of this kind shares the type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

PostedBytesEvent::PostedBytesEvent(const uint8_t* data, int byteCount)
    : QEvent(eventType())
{
    if (data != nullptr) {
        // The clamp turns a negative count into zero bytes and keeps a large one within the array.
        std::copy_n(data, std::clamp(byteCount, 0, kCapacity), m_bytes.begin());
        m_hasData = true;
    }
    announceHandOver(this);
}

// Qt deletes a delivered or dropped event on the receiver's thread.
PostedBytesEvent::~PostedBytesEvent()
{
    acceptHandOver(this);
}
