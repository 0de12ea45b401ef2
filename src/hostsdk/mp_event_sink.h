#pragma once

#include "hostsdk/mp_event.h"
#include "platform/unknown.h"

// The host's receiver of the events a plug-in sends.
class IMPEventSink : public IUnknown {
public:
    // Sends count events. The events and their data stay the caller's; the host uses them during
    // the call only. S_OK when the host took them all.
    virtual HRESULT MPSendEvents(MPEvent* events, int count) = 0;

protected:
    ~IMPEventSink() = default;
};
