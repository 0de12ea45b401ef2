#pragma once

#include "platform/unknown.h"

// Port operations of IMPMIDIConnection::MPConnectPort.
inline constexpr int kMPPortRelease = 0;
inline constexpr int kMPPortAcquire = 1;
inline constexpr int kMPPortMove = 3;

// The host's grants of MIDI ports to clients.
class IMPMIDIConnection : public IUnknown {
public:
    // Releases, acquires or moves (operation) the client's hold on a port. client identifies the
    // plug-in (its class id), owner is the object that holds the port. A result that is not
    // negative grants the request. reserved1 and reserved2 are 0.
    virtual HRESULT MPConnectPort(int operation, const GUID* port, DWORD reserved1,
                                  const GUID* client, IUnknown* owner, DWORD reserved2) = 0;

protected:
    ~IMPMIDIConnection() = default;
};

inline constexpr IID IID_IMPMIDIConnection{0xD2CB5842, 0xC52D, 0x421A, {0x85, 0x47, 0xF5, 0xCB, 0x3A, 0xEB, 0x2E, 0x6C}};
