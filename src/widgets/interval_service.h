#pragma once

#include <QtGlobal>

// The fixed intervals of the controls and the clock they measure with, in milliseconds. Controls ask
// the current service instead of naming the numbers, so that tests install shorter intervals and a
// clock of their own and never wait for real time. The memory API's own intervals (the 512 ms blink,
// the 10000 ms offline time, the 8000 ms meter and time-code renewals) are set on the memory API.
// User-interface thread.
class IntervalService {
public:
    enum Interval : int {
        // How long a value label keeps showing a dragged control's value after the drag.
        kAltDisplayLinger = 0,
        // How often a time-code display renews its subscription to the console's time stream.
        kTimeStreamRenewal = 1,
    };

    IntervalService() = default;
    virtual ~IntervalService();

    IntervalService(const IntervalService&) = delete;
    IntervalService& operator=(const IntervalService&) = delete;

    // The standard length of an interval: 700 and 8000 ms.
    static int standardInterval(Interval interval);

    virtual int interval(Interval interval) const;
    // Milliseconds on a clock that never goes back.
    virtual qint64 nowMs() const;

    // The service in use: the one installed last, else the standard one.
    static IntervalService& current();
    // Installs a service (null restores the standard one) and answers the one it replaces. The
    // caller keeps ownership.
    static IntervalService* setCurrent(IntervalService* service);
};
