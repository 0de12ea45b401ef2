/*
 * Implements the Console test harness: it records each message the emulator's messageSent signal
 * carries as a byte vector, hands received messages straight to handleMessage, and lets tests take
 * and clear the record.
 */
#include "emulator_test_support.h"

namespace EmulatorTest {

Bytes toBytes(const QByteArray& message)
{
    return Bytes(message.begin(), message.end());
}

QByteArray toQByteArray(const Bytes& message)
{
    return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
}

Console::Console()
{
    QObject::connect(&emulator, &TConsoleEmulator::messageSent,
                     [this](const QByteArray& message) { sent.push_back(toBytes(message)); });
}

TConsoleEmulator::EReceiveResult Console::receive(const Bytes& message)
{
    return emulator.handleMessage(message);
}

std::vector<Bytes> Console::take()
{
    std::vector<Bytes> result;
    // The swap leaves sent empty for the next messages.
    result.swap(sent);
    return result;
}

} // namespace EmulatorTest
