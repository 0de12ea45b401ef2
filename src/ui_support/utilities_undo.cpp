/*
 * Builds undo buffers owned by the caller: for one control through the link layer, or for several
 * controls by streaming their stored values in order into one buffer.
 */
#include "ui_support/utilities_undo.h"

#include "link/memapi/editor_event_filter.h"
#include "link/notifiers/mem_proxy.h"

#include <QBuffer>
#include <QDataStream>

namespace NS_Utilities {

QBuffer* makeUndoSnapshot(TMemProxy* proxy, UInt32 argument)
{
    return ::makeUndoSnapshot(proxy, argument);
}

QBuffer* makeGroupUndoSnapshot(TMemProxy* const* proxies, int count, UInt32 argument)
{
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    if (proxies != nullptr) {
        QDataStream stream(buffer);
        // The Qt 3.3 format pins the encoding of the written records.
        stream.setVersion(QDataStream::Qt_3_3);
        for (int i = 0; i < count && proxies[i] != nullptr; ++i)
            proxies[i]->storeValue(&stream, argument);
    }
    return buffer;
}

} // namespace NS_Utilities
