/*
 * Joins two endpoints into one cable by making each the other's peer, so a send on either end
 * arrives as received() on the other. A console emulator is hooked to the console end in both
 * directions, and the same emulator can be unhooked again. The wire rate is set on both ends
 * together, so both directions run at the same speed.
 */
#include "midi_port_pair.h"

#include "console_emulator.h"

TMidiPortPair::TMidiPortPair(QObject* parent)
    : QObject(parent)
    , m_editorSide(new TMidiEndpoint(this))
    , m_consoleSide(new TMidiEndpoint(this))
{
    m_editorSide->setObjectName(QStringLiteral("editorSide"));
    m_consoleSide->setObjectName(QStringLiteral("consoleSide"));
    // Peers are set both ways, and the QPointer peer turns null when the other end is deleted,
    // which makes later sends drop.
    m_editorSide->setPeer(m_consoleSide);
    m_consoleSide->setPeer(m_editorSide);
}

TMidiPortPair::~TMidiPortPair() = default;

void TMidiPortPair::attachConsole(TConsoleEmulator* emulator)
{
    if (emulator == nullptr) {
        return;
    }
    // Qt::UniqueConnection makes a repeated attach of the same emulator a no-op, so no message is
    // delivered or sent twice.
    connect(m_consoleSide, &TMidiEndpoint::received, emulator, &TConsoleEmulator::receiveMessage,
            Qt::UniqueConnection);
    connect(emulator, &TConsoleEmulator::messageSent, m_consoleSide, &TMidiEndpoint::send, Qt::UniqueConnection);
}

void TMidiPortPair::detachConsole(TConsoleEmulator* emulator)
{
    if (emulator == nullptr) {
        return;
    }
    disconnect(m_consoleSide, &TMidiEndpoint::received, emulator, &TConsoleEmulator::receiveMessage);
    disconnect(emulator, &TConsoleEmulator::messageSent, m_consoleSide, &TMidiEndpoint::send);
}

void TMidiPortPair::setWireRate(int bitsPerSecond)
{
    m_editorSide->setWireRate(bitsPerSecond);
    m_consoleSide->setWireRate(bitsPerSecond);
}
