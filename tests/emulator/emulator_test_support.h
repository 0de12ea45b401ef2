#pragma once

#include "emulator/console_emulator.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace EmulatorTest {

using Bytes = std::vector<uint8_t>;

Bytes toBytes(const QByteArray& message);
QByteArray toQByteArray(const Bytes& message);

// Runs the event loop until the condition holds or the time is up; answers the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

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
