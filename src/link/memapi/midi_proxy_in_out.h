#pragma once

#include "link/memapi/midi_reader_ref_con_interface.h"

#include <QUuid>

// The MIDI port link as the memory API sees it: the way out to the console's input port, and the
// selection of the ports. The memory API owns the object it is given as its MIDI output and
// destroys it through the virtual destructor, which takes the whole link down.
class TMIDIProxyInOut : public TMIDIReaderRefConInterface {
public:
    virtual ~TMIDIProxyInOut() = default;

    // Sends one complete message; false when it could not be sent (no port, editor offline).
    // Callable from any thread.
    virtual bool sendMIDI(int length, const UINT8* data) = 0;
    // The selected port of a direction (0 input, 1 output); the null id when none is selected.
    virtual void selectedPort(QUuid* out, int direction) = 0;
    // Selects the ports of both directions by id; answers 0.
    virtual int selectPorts(const QUuid& input, const QUuid& output) = 0;
};
