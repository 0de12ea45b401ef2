#pragma once

#include "hostsdk/mp_port_list.h"
#include "platform/unknown.h"

// The host's MIDI ports.
class IMPMIDIPortList : public IUnknown {
public:
    // Fills *list with the ports of a direction (kMPPortInput, kMPPortOutput); the receiver frees
    // the list's memory (see MPPortList).
    virtual HRESULT MPGetPorts(int direction, MPPortList* list) = 0;

protected:
    ~IMPMIDIPortList() = default;
};

inline constexpr IID IID_IMPMIDIPortList{0x0958ECA9, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};
