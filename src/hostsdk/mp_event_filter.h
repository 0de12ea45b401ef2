#pragma once

#include "hostsdk/mp_event_reader.h"
#include "hostsdk/mp_filter_context.h"
#include "platform/unknown.h"

// Incoming MIDI: the host hands each batch of events to the plug-in's filter on its MIDI thread.
class IMPEventFilter : public IUnknown {
public:
    virtual HRESULT MPFilterEvents(IMPEventReader* reader, MPFilterContext* context) = 0;
    // Three numbers that describe the filter to the host.
    virtual HRESULT MPGetFilterInfo(int* first, int* second, int* third) = 0;
    // S_OK when the filter takes events of this kind.
    virtual HRESULT MPAcceptsEventKind(int kind) = 0;

protected:
    ~IMPEventFilter() = default;
};

inline constexpr IID IID_IMPEventFilter{0x0958ECA3, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};
