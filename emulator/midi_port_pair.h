#pragma once

#include "midi_endpoint.h"

#include <QObject>

class TConsoleEmulator;

// An in-process MIDI port pair: the editor's end and the console's end of one cable. The editor's
// MIDI link sends on editorSide() and listens to its received(); a console emulator attached with
// attachConsole() answers on consoleSide(). Both ends are children of the pair.
class TMidiPortPair : public QObject {
    Q_OBJECT
public:
    explicit TMidiPortPair(QObject* parent = nullptr);
    ~TMidiPortPair() override;

    TMidiEndpoint* editorSide() const { return m_editorSide; }
    TMidiEndpoint* consoleSide() const { return m_consoleSide; }

    // Connects the emulator to the console's end: what arrives there goes to receiveMessage(), and
    // every message the emulator sends leaves from there. The emulator is not owned; detaching
    // happens when either object is deleted, or with detachConsole().
    void attachConsole(TConsoleEmulator* emulator);
    void detachConsole(TConsoleEmulator* emulator);

    // Both directions at the given bit rate (TMidiEndpoint::setWireRate); 0 passes messages at once.
    // TMidiEndpoint::kMidiBitsPerSecond is the rate of a MIDI cable.
    void setWireRate(int bitsPerSecond);

private:
    TMidiEndpoint* m_editorSide;
    TMidiEndpoint* m_consoleSide;
};
