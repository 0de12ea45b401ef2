#pragma once

// What the console emulator received of a unit's effect parameters, byte for byte.
#include "link_thread_fixture.h"

#include "link/sysex/sysex_protocol.h"

#include <algorithm>

namespace SurroundTest {

// Waits until the console has received, among its messages from index `from` on, the parameter
// change of kEffectParam`number` of the unit to `value` (console device 0).
inline bool consoleReceivesChange(const LinkTest::ConsoleCable& cable, size_t from, int number, int value, int unit)
{
    constexpr int kEffectElement = 87;
    const LinkTest::Bytes expected = Sysex::parameterChange(0, 1, kEffectElement, 15 + number, unit, value);
    return LinkTest::waitUntil([&] {
        const auto begin = cable.atConsole.begin() + std::ptrdiff_t(std::min(from, cable.atConsole.size()));
        return std::find(begin, cable.atConsole.end(), expected) != cable.atConsole.end();
    });
}

} // namespace SurroundTest
