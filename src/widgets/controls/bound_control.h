#pragma once

#include "link/observers/mem_proxy_basic.h"
#include "link/observers/observer_proxy.h"

class TMemProxy;

// What every bound control does on its side of the binding, so that each control class only adds
// how it shows and edits its value:
//
// - attach registers the control's observer for its address;
// - process first carries a call that arrives off the user-interface thread there as one refresh
//   (coalesced per control by its pending-refresh counter; a control deleted meanwhile is never
//   reached), then takes the value the operation asks for: the memory's for a refresh and a store,
//   the default, the nominal value (classes that offer it) or a matching stored record;
// - the edit path writes a changed value (all marks, sent) unless the control is loading a value
//   (re-entrancy counter above zero), so that a refresh never goes back to the memory.
class BoundControl {
public:
    enum ENominal : bool { kWithoutNominal = false, kWithNominal = true };

    BoundControl() = delete;

    // Registers proxy (a QObject with a process slot) for its bound address with the re-entrancy
    // counter raised; nothing without a memory API or a valid address.
    static void registerObserver(TMemProxy& proxy, TObserverProxy::EDelivery delivery);
    // The same for another parameter of the bound element and channel.
    static void registerObserver(TMemProxy& proxy, int parameter, TObserverProxy::EDelivery delivery);

    // True when the caller is off the user-interface thread: a refresh of proxy has then been posted
    // (or one is pending already) and the caller must return.
    static bool repostedOffThread(TMemProxy& proxy);

    // The value an operation asks for (see TProcessOperation); data is the stream of procRestore and
    // procStore and may be null. procSetNominal answers the nominal value when the class offers one
    // and the parameter has one, else the default; without nominal it keeps the memory's value.
    // Requires a memory API and a valid address.
    static int operationValue(TMemProxy& proxy, const UINT8* data, int operation, ENominal nominal);
    // The same for another parameter of the bound element and channel.
    static int operationValue(TMemProxy& proxy, int parameter, const UINT8* data, int operation, ENominal nominal);

    // The bound parameter's limits; 0 and 0 when the control is not active.
    static void limits(const TMemProxy& proxy, int* minimum, int* maximum);

    // The edit path: writes value to the bound address when there is a memory API, the address is
    // valid and the control is not loading a value. True when it was handed to the memory API.
    static bool writeEdit(const TMemProxy& proxy, int value);
    // The same for another parameter of the bound element and channel.
    static bool writeEdit(const TMemProxy& proxy, int parameter, int value);

    // Whether the control can read and write its address.
    static bool isBound(const TMemProxy& proxy);
};
