#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CMixerMemory;
class TConsoleEmulator;

// The values a whole-mix recall at the console changes, for the recall benchmarks: every parameter of
// the 96 inputs' channel on, pan, fader, attenuator, gate, compressor, EQ, delay, AUX sends, AUX pans
// and surround pan. Mix 0 and mix 1 differ in every one of these values, and within a mix the faders of
// any two channels differ, so that a window shows which channels and which mix it holds.
namespace WholeMix {

struct Address {
    int element;
    int param;
};

// The mixed elements, by number.
std::span<const int> elements();
// Every (element, parameter) of the mix whose range holds more than one value.
std::vector<Address> addresses(const CMixerMemory& memory);
// The value of an address of a mix (0 or 1).
int value(const CMixerMemory& memory, const Address& address, int channel, int mix);
// Writes a mix into a memory without change rules' follow-ups (as the console's own memory takes a
// recall) and answers how many values changed.
int store(CMixerMemory& memory, int mix);
// The console's side of a recall: the mix stored in the emulator's memory and reported, one channel
// run of all 96 inputs per parameter. Call on the emulator's thread.
void recallAtConsole(TConsoleEmulator& console, int mix);

} // namespace WholeMix
