#pragma once

#include "hostsdk/mp_event_sink.h"
#include "platform/unknown.h"

// The plug-in's main interface: the host connects it to its services and disconnects it again.
class IMPInitialise : public IUnknown {
public:
    // host: the host object, queried for the host's services and connection point; sink: where
    // the plug-in sends its events (may be null); reserved1 and reserved2 are not used; flags: the
    // host's flag word, which the plug-in may adjust.
    virtual HRESULT MPConnect(IUnknown* host, IMPEventSink* sink, void* reserved1, DWORD reserved2,
                              DWORD* flags) = 0;
    virtual HRESULT MPDisconnect() = 0;

protected:
    ~IMPInitialise() = default;
};

inline constexpr IID IID_IMPInitialise{0x0958ECA1, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};
