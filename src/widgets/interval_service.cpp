/*
 * Holds a process-wide pointer that can be replaced by an IntervalService subclass. current()
 * returns the installed one, or else a built-in default that uses the standard lengths and
 * steady_clock. Subclasses change behaviour by overriding interval() and nowMs().
 */
#include "widgets/interval_service.h"

#include <chrono>

namespace {

// A function-local static is zero-initialised before any use, whatever the order in which other
// statics initialise.
IntervalService*& installed()
{
    static IntervalService* service = nullptr;
    return service;
}

} // namespace

IntervalService::~IntervalService() = default;

int IntervalService::standardInterval(Interval interval)
{
    switch (interval) {
    case kAltDisplayLinger:
        return 700;
    case kTimeStreamRenewal:
        return 8000;
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return 0;
}

int IntervalService::interval(Interval interval) const
{
    return standardInterval(interval);
}

qint64 IntervalService::nowMs() const
{
    using namespace std::chrono;
    // steady_clock's epoch is unspecified, so only differences between readings are meaningful.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IntervalService& IntervalService::current()
{
    static IntervalService standard;
    IntervalService* service = installed();
    return service != nullptr ? *service : standard;
}

IntervalService* IntervalService::setCurrent(IntervalService* service)
{
    IntervalService* previous = installed();
    installed() = service;
    return previous;
}
