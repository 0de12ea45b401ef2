/*
 * Routes refresh deliveries to the control's take function. On the user-interface thread it calls
 * the function directly; elsewhere it posts an event, which the control's event handler hands back
 * through take().
 */
#include "widgets/controls/displays/posted_bytes_inbox.h"

#include "hostsdk/app_server.h"
#include "link/observers/mem_proxy_basic.h"
#include "platform/thread_annotations.h"
#include "widgets/controls/displays/posted_bytes_event.h"

#include <QCoreApplication>

#include <utility>

PostedBytesInbox::PostedBytesInbox(QObject* receiver, int byteCount, TakeBytes take)
    : m_receiver(receiver)
    , m_byteCount(byteCount)
    , m_take(std::move(take))
{
}

void PostedBytesInbox::deliverRefresh(const uint8_t* data, int operation) const
{
    // Only a refresh carries bytes for the control.
    if (operation != procRefresh) {
        return;
    }
    if (!isGuiThread()) {
        post(data);
        return;
    }
    m_take(data);
}

void PostedBytesInbox::post(const uint8_t* data) const
{
    QCoreApplication::postEvent(m_receiver, new PostedBytesEvent(data, m_byteCount));
}

bool PostedBytesInbox::take(QEvent* event) const
{
    // The hand-over is taken before the event's type and bytes are read.
    acceptHandOver(event);
    if (event->type() != PostedBytesEvent::eventType()) {
        return false;
    }
    m_take(static_cast<PostedBytesEvent*>(event)->data());
    return true;
}
