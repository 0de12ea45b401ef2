#include "emulator_ports.h"

#include "emulator/console_emulator.h"
#include "emulator/midi_port_pair.h"

#include "platform/thread_annotations.h"

const QUuid TEmulatorPorts::kInputPortUuid{0x7c1a3e10, 0x5b2d, 0x4f6e, 0x9a, 0x01, 0x43, 0x61, 0x6c, 0x76, 0x61, 0x6e};
const QUuid TEmulatorPorts::kOutputPortUuid{0x7c1a3e11, 0x5b2d, 0x4f6e, 0x9a, 0x01, 0x43, 0x61, 0x6c, 0x76, 0x61, 0x6e};

TEmulatorPorts::TEmulatorPorts(THostObject& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_console(std::make_unique<TConsoleEmulator>())
{
    m_midiThread.setObjectName(QStringLiteral("Host MIDI thread"));
    m_pair = new TMidiPortPair;
    m_pair->attachConsole(m_console.get());
    m_pair->moveToThread(&m_midiThread);
    // What the console sends arrives at the editor's end on the MIDI thread and goes to the plug-ins.
    THostObject* hostObject = &m_host;
    connect(m_pair->editorSide(), &TMidiEndpoint::received, m_pair->editorSide(),
            [hostObject](const QByteArray& message) { hostObject->deliver(kInputPortId, message); },
            Qt::DirectConnection);
    // The pair goes with the MIDI thread, on it, as the thread's last act. Qt hands the thread's end
    // over inside the library, unseen by ThreadSanitizer: the thread takes over what this thread
    // touched before it asked the thread to quit, and hands everything back to the one that waits.
    TMidiPortPair* pair = m_pair;
    connect(&m_midiThread, &QThread::finished, &m_midiThread, [this, pair] {
        acceptHandOver(this);
        delete pair;
        announceHandOver(this);
    }, Qt::DirectConnection);
    m_midiThread.start();

    TMidiEndpoint* editorSide = m_pair->editorSide();
    m_host.addPort({kInputPortId, kInputPortUuid, QStringLiteral("Calvan emulator"), false});
    m_host.addPort({kOutputPortId, kOutputPortUuid, QStringLiteral("Calvan emulator"), true},
                   [editorSide](const QByteArray& message) { editorSide->send(message); });
    m_console->start();
}

TEmulatorPorts::~TEmulatorPorts()
{
    m_console->stop();
    m_host.removePort(kOutputPortId);
    m_host.removePort(kInputPortId);
    announceHandOver(this);
    m_midiThread.quit();
    m_midiThread.wait();
    acceptHandOver(this);
    m_pair = nullptr;
}

void TEmulatorPorts::setWireRate(int bitsPerSecond)
{
    m_pair->setWireRate(bitsPerSecond);
}

qint64 TEmulatorPorts::messagesToConsole() const
{
    return m_pair->editorSide()->sentCount();
}

qint64 TEmulatorPorts::messagesFromConsole() const
{
    return m_pair->consoleSide()->sentCount();
}
