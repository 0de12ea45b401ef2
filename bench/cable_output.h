#pragma once
// The memory API's MIDI output onto the editor's end of an in-process cable; any thread.

#include "emulator/midi_endpoint.h"
#include "link/memapi/midi_proxy_in_out.h"

#include <QByteArray>
#include <QUuid>

class BenchCableOutput : public TMIDIProxyInOut {
public:
    explicit BenchCableOutput(TMidiEndpoint* endpoint)
        : m_endpoint(endpoint)
    {
    }
    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int length, const UINT8* data) override
    {
        m_endpoint->send(QByteArray(reinterpret_cast<const char*>(data), length));
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    TMidiEndpoint* m_endpoint;
};
