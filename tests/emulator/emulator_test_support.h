#pragma once

#include "emulator/console_emulator.h"
#include "support/event_wait.h"

#include <QByteArray>

#include <vector>

namespace EmulatorTest {

using Bytes = std::vector<uint8_t>;

Bytes toBytes(const QByteArray& message);
QByteArray toQByteArray(const Bytes& message);

using TestWait::flushPostedEvents;
using TestWait::waitTimerIntervals;
using TestWait::waitUntil;

// An emulator with no heartbeat timer running (not started) and every message it sends recorded.
struct Console {
    Console();

    // Hands a message to the emulator as the port would and answers what became of it.
    TConsoleEmulator::EReceiveResult receive(const Bytes& message);
    // The messages sent since the last call, and forgets them.
    std::vector<Bytes> take();

    TConsoleEmulator emulator;
    std::vector<Bytes> sent;
};

} // namespace EmulatorTest
