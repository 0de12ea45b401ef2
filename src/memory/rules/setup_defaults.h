#pragma once

#include "memory/elements/element.h"

#include <array>
#include <optional>

// The values the console ships with that no parameter type's default can express (port names,
// preferences, remote and external-unit templates, key banks, MIDI tables, library titles), and the
// live state cleared whenever the memory is initialised. Both write with the change rules off, so
// every value is stored exactly as listed; writes use the element's set operation with every mark
// unless said otherwise. Elements the array does not hold are skipped.
namespace SetupDefaults {

// What the factory state takes from the installation rather than from the program.
struct FactorySettings {
    // The operation-lock password, four digit characters. It is a setting and never built in:
    // without one (or with anything but four digits) the password keeps its type default.
    std::optional<std::array<char, 4>> operationLockPassword;
};

// The factory setup values; runs inside a factory reset, after every value is at its default.
void applySetupDefaults(ElementArray elements, const FactorySettings& settings = {});
// The live state that must not survive earlier use (solos, oscillator, transient elements of
// memory class 10); runs once at initialisation, before the rules are switched on.
void applyInitialSetupValues(ElementArray elements);
// Every channel of every parameter of the element := the parameter type's default.
void resetElementToDefaults(ElementArray elements, int element);
void resetElementToDefaults(CElement& element);

// A password setting in the form FactorySettings takes: exactly four decimal digits, else none.
std::optional<std::array<char, 4>> parsePassword(const char* text);

// ---- The generated tables, exposed for their tests ----------------------------------------------

// One entry of the control-change table: the three bytes of entry (0-113) of group (0-15).
std::array<int, 3> controlChangeEntry(int group, int entry);
// The program-change table: entry (0-127) → program.
int programChangeEntry(int entry);

} // namespace SetupDefaults
