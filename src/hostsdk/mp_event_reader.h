#pragma once

#include "hostsdk/mp_event.h"
#include "platform/unknown.h"

// A position inside a host's batch of events; null when there is no event.
using MPPosition = void*;

// The host's batch of incoming events, handed to a plug-in's event filter for the duration of one
// call. Each successful read copies one event into *event; its data block belongs to the caller
// when the event's type says so (kMPEventOwnsDataMask).
class IMPEventReader : public IUnknown {
public:
    // The first event of the kinds in mask. S_OK with a non-null *position delivers one event;
    // *more is non-zero when another event follows.
    virtual HRESULT MPFirstEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) = 0;
    // The event after *position, with the same contract.
    virtual HRESULT MPNextEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) = 0;

protected:
    ~IMPEventReader() = default;
};
