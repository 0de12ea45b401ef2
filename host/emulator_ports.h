#pragma once

#include "host_object.h"

#include <QObject>
#include <QThread>
#include <QUuid>

#include <memory>

class TConsoleEmulator;
class TMidiPortPair;

// The built-in console: the console emulator on the far end of an in-process port pair, offered to
// plug-ins as the host's default MIDI port pair (input port 1, output port 2, listed first).
//
// The editor's end of the cable lives on the host's MIDI thread, like a MIDI driver's callbacks: what
// the console sends arrives there and goes to the plug-ins' event filters. The emulator lives on the
// thread that made this object (the user-interface thread); tests and the host call it there.
class TEmulatorPorts : public QObject {
    Q_OBJECT

public:
    static constexpr int kInputPortId = 1;
    static constexpr int kOutputPortId = 2;
    static const QUuid kInputPortUuid;
    static const QUuid kOutputPortUuid;

    // Adds the two ports to the host object and starts the emulator's heartbeat.
    explicit TEmulatorPorts(THostObject& host, QObject* parent = nullptr);
    ~TEmulatorPorts() override;

    TConsoleEmulator& console() { return *m_console; }
    // Both directions of the cable at the given bit rate (TMidiEndpoint::setWireRate): a send then
    // holds its caller until the message's last byte is on the wire, as a MIDI port whose send blocks
    // does. 0, the default, passes messages on at once. Any thread.
    void setWireRate(int bitsPerSecond);
    // Messages sent towards the console's end so far, and those the console sent towards the
    // plug-ins' filters (THostObject::deliveredCount() counts their arrival).
    qint64 messagesToConsole() const;
    qint64 messagesFromConsole() const;

private:
    THostObject& m_host;
    QThread m_midiThread;
    TMidiPortPair* m_pair = nullptr; // lives on m_midiThread
    std::unique_ptr<TConsoleEmulator> m_console;
};
