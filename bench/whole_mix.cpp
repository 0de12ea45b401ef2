/*
 * Builds the whole-mix values for the recall benchmarks and writes them. addresses() lists each
 * (element, parameter) of the 96-channel input elements whose range holds more than one value.
 * value() derives a channel's value for a mix, and store() writes the values that differ, with
 * local marks. recallAtConsole() stores a mix into the emulator's memory, then reports one channel
 * run per address.
 */
#include "whole_mix.h"

#include "emulator/console_emulator.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <array>

namespace WholeMix {

namespace {

constexpr int kInputs = 96;

// kInputChannelOn, kInputChannelPan, kInputFader, kInputAttenuator, kInputGate, kInputComp, kInputEQ,
// kInputDelay, kInputAUX, kInputAUXPan, kInputSurround.
constexpr std::array<int, 11> kElements = {25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36};

} // namespace

std::span<const int> elements()
{
    return kElements;
}

std::vector<Address> addresses(const CMixerMemory& memory)
{
    std::vector<Address> all;
    for (const int number : kElements) {
        const CElement* element = memory.element(number);
        // Elements absent from the memory, or without exactly 96 channels, are skipped, so store()
        // never walks channels an element lacks.
        if (element == nullptr || element->channelCount() != kInputs) {
            continue;
        }
        for (int param = 0; param < element->paramCount(); ++param) {
            // The range is checked on channel 0 only; a single-valued parameter cannot differ
            // between mixes and is left out.
            if (element->maxValue(param, 0) > element->minValue(param, 0)) {
                all.push_back({number, param});
            }
        }
    }
    return all;
}

// Consecutive channels step by 7 through the range, so that no two of 96 faders (1,024 positions)
// share a value; the mixes differ by one step.
int value(const CMixerMemory& memory, const Address& address, int channel, int mix)
{
    const CElement* element = memory.element(address.element);
    const int low = element->minValue(address.param, channel);
    const int high = element->maxValue(address.param, channel);
    // Long long keeps a full-int range from overflowing. Example: low 0, high 1023 gives span
    // 1024; channel 3, param 0, mix 1 gives step 22, value 22.
    const long long span = static_cast<long long>(high) - low + 1;
    const long long step = (channel * 7LL + address.param * 3LL + mix) % span;
    return static_cast<int>(low + step);
}

int store(CMixerMemory& memory, int mix)
{
    int changed = 0;
    for (const Address& address : addresses(memory)) {
        CElement* element = memory.element(address.element);
        for (int channel = 0; channel < kInputs; ++channel) {
            const int wanted = value(memory, address, channel, mix);
            // Only values that differ and are written with kMemOk are counted, so storing the same
            // mix twice answers 0 the second time.
            if (element->value(channel, address.param) != wanted
                && element->setValue(channel, address.param, wanted, MarkMasks::kLocal) == kMemOk) {
                ++changed;
            }
        }
    }
    return changed;
}

void recallAtConsole(TConsoleEmulator& console, int mix)
{
    store(console.memory(), mix);
    for (const Address& address : addresses(console.memory())) {
        console.reportChannelRun(address.element, address.param);
    }
}

} // namespace WholeMix
