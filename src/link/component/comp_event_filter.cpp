/*
 * Delivers the host's incoming system-exclusive events to the MIDI port link under the filter's
 * mutex, and instantiates CompAggregate here to give the filter its interface lookup and reference
 * counting.
 */
#include "link/component/comp_event_filter.h"

#include "link/component/comp_aggregate_impl.h"
#include "link/port/input_output.h"
#include "platform/task_memory.h"

#include <QMutexLocker>

#include <vector>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

constexpr DWORD kFilterFlag = 0x40;

} // namespace

template class CompAggregate<IMPEventFilter, IID_IMPEventFilter>;

CompIMPEventFilter::CompIMPEventFilter(CompIMPInitialise* outer)
    : CompAggregate(outer, "CompIMPEventFilter")
{
}

void CompIMPEventFilter::setLink(TInputOutput* link)
{
    Locker locker(&m_mutex);
    m_link = link;
}

TInputOutput* CompIMPEventFilter::link()
{
    Locker locker(&m_mutex);
    return m_link;
}

HRESULT CompIMPEventFilter::MPFilterEvents(IMPEventReader* reader, MPFilterContext* context)
{
    Locker locker(&m_mutex);
    // Fetched from the editor on first use and then kept.
    if (!m_memAPI)
        m_memAPI = editor()->memAPI();
    if (!m_memAPI)
        return E_FAIL;
    if (!reader || !m_link || !context || (context->flags & kFilterFlag) == 0)
        return S_OK;

    // The selected input port; with id 0 no event is delivered, though each one is still read and
    // freed.
    const std::int32_t inputPort = m_link->selection(false).id;
    MPPosition position = nullptr;
    MPEvent event;
    DWORD more = 0;
    HRESULT result = reader->MPFirstEvent(&position, &event, &more, kMPEventReadMask);
    std::vector<UINT8> message;
    while (result == S_OK && position) {
        if (inputPort != 0 && event.portId == static_cast<DWORD>(inputPort) && event.type == kMPEventSysEx
            && (event.data || event.length == 0)) {
            // The host delivers the message without its leading F0; the link takes it whole.
            message.resize(std::size_t{event.length} + 1);
            message[0] = 0xF0;
            if (event.length > 0)
                std::copy(event.data, event.data + event.length, message.begin() + 1);
            m_link->receiveMIDI(static_cast<int>(message.size()), message.data());
        }
        // Freeing here is possible because receiveMIDI was handed a copy in message, not the
        // host's block.
        if ((event.type & kMPEventOwnsDataMask) != 0 && event.data) {
            CoTaskMemFree(event.data);
            event.data = nullptr;
        }
        if (more == 0)
            break;
        // Cleared so that a data pointer from the previous event cannot be freed again if the next
        // read leaves it untouched.
        event = MPEvent{};
        result = reader->MPNextEvent(&position, &event, &more, kMPEventReadMask);
    }
    return S_OK;
}

HRESULT CompIMPEventFilter::MPGetFilterInfo(int* first, int* second, int* third)
{
    if (first)
        *first = 2;
    if (second)
        *second = 2;
    if (third)
        *third = 7;
    return S_OK;
}

HRESULT CompIMPEventFilter::MPAcceptsEventKind(int kind)
{
    // For example kind 8 gives E_FAIL and kind 9 gives S_OK.
    return (kind & 7) != 0 ? S_OK : E_FAIL;
}
