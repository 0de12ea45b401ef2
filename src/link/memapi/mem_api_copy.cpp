// Channel copy and paste of the memory API: the parameter memory's channel copy buffer, used from
// the channel context menu.
#include "link/memapi/mem_api.h"

#include "memory/base/mem_result.h"
#include "memory/copy/ch_copy.h"
#include "memory/elements/mixer_memory.h"
#include "platform/hresult.h"

#include <QMutexLocker>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

constexpr int kChannelLibrary = 1;

} // namespace

bool TMemAPI::canPasteChannel()
{
    Locker locker(&mutex());
    const CChCopy* buffer = m_memory ? m_memory->channelCopy() : nullptr;
    return buffer != nullptr && buffer->hasData();
}

int TMemAPI::copyChannel(int channel)
{
    Locker locker(&mutex());
    CChCopy* buffer = m_memory ? m_memory->channelCopy() : nullptr;
    if (buffer == nullptr) {
        return E_FAIL;
    }
    return buffer->copy(channel, false);
}

// The paste changes the mirror only; the changed values go out as one channel-library transfer of the
// channel's current data, not value by value. The transfer runs without the lock: it may show the
// synchronisation progress.
int TMemAPI::pasteChannel(int channel)
{
    int result = kMemOk;
    {
        Locker locker(&mutex());
        CChCopy* buffer = m_memory ? m_memory->channelCopy() : nullptr;
        if (buffer == nullptr || !buffer->hasData()) {
            return E_FAIL;
        }
        result = buffer->paste(channel, false, localMarks());
        wakeExistingMemAPITask();
    }
    if (result == kMemOk && isConsoleOnline()) {
        short kind = 0;
        short index = 0;
        splitMixChannel(channel, &kind, &index);
        synchronizeLibraryEntry(true, kChannelLibrary, kind, index, false);
    }
    return result;
}
