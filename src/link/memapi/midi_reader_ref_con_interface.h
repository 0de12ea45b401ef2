#pragma once

#include "platform/types.h"

// The receiver of complete system-exclusive messages (0xF0 to 0xF7 included). The MIDI port link
// hands what arrives from the console to its reader, the memory API, through this interface; it is
// called on the host's MIDI input thread.
class TMIDIReaderRefConInterface {
public:
    // Takes one message of length bytes; answers the number of bytes taken.
    virtual int receiveMIDI(int length, const UINT8* data) = 0;

protected:
    ~TMIDIReaderRefConInterface() = default;
};
