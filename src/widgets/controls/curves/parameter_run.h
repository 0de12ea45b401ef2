#pragma once

#include "link/observers/mem_proxy_basic.h"

#include <span>

class TMemProxy;

// The side of the binding of controls that show a run of parameters of their bound element and
// channel (the EQ and graphic-EQ curves) rather than their one bound parameter. Every call needs
// BoundControl::isBound(proxy); parameters are numbers of the bound element, in the order given.
class ParameterRun {
public:
    ParameterRun() = delete;

    // Registers (deferred delivery) and unregisters proxy with the observers of the parameters; the
    // registration runs with the re-entrancy counter raised.
    static void registerObservers(TMemProxy& proxy, std::span<const int> parameters);
    static void unregisterObservers(TMemProxy& proxy, std::span<const int> parameters);

    // Writes each parameter's default (all marks, sent).
    static void setDefaults(TMemProxy& proxy, std::span<const int> parameters);
    // Reads one record per parameter from the stream (a QDataStream, or null: nothing) and writes
    // the value of each that matches the bound element and that parameter (all marks, sent). Reading
    // stops at the end of the stream.
    static void restore(TMemProxy& proxy, const UINT8* data, std::span<const int> parameters);
    // Writes a record of each parameter's value to the stream (a QDataStream, or null: nothing).
    static void store(TMemProxy& proxy, const UINT8* data, std::span<const int> parameters);
};
