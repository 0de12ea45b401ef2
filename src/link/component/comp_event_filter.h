#pragma once

#include "hostsdk/mp_event_filter.h"
#include "link/component/comp_aggregate.h"
#include "link/memapi/recursive_lock.h"

class TInputOutput;
class TMemAPI;

// The editor's intake of MIDI: the host hands each batch of incoming events to it on the host's MIDI
// thread. Complete system-exclusive messages of the selected input port go to the MIDI port link,
// which passes them to the memory API.
//
// The filter's mutex is held for a whole batch and for every change of the link, so a link is never
// taken away (and deleted) while a batch is delivered to it.
class CompIMPEventFilter : public CompAggregate<IMPEventFilter, IID_IMPEventFilter> {
public:
    explicit CompIMPEventFilter(CompIMPInitialise* outer);

    // S_OK once the memory API exists (E_FAIL before, nothing read). Without a reader or a link, or
    // when the context's flag 0x40 is clear, S_OK without reading. Every event read is taken over:
    // its data block is freed whether delivered or not.
    HRESULT MPFilterEvents(IMPEventReader* reader, MPFilterContext* context) override;
    // 2, 2 and 7.
    HRESULT MPGetFilterInfo(int* first, int* second, int* third) override;
    // S_OK for the kinds whose low three bits are not all clear.
    HRESULT MPAcceptsEventKind(int kind) override;

    // The link the events go to (not referenced); null while disconnected.
    void setLink(TInputOutput* link);
    TInputOutput* link();

    // The filter's mutex; whoever changes the link's input selection holds it meanwhile.
    TRecursiveLock& mutex() { return m_mutex; }

private:
    TInputOutput* m_link = nullptr; // guarded by m_mutex
    TMemAPI* m_memAPI = nullptr;    // guarded by m_mutex
    TRecursiveLock m_mutex;
};
