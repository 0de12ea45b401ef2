#pragma once

#include "platform/debug_trace.h"
#include "platform/interlocked.h"
#include "platform/unknown.h"

#include <atomic>

class CompIMPInitialise;

// The reference counting and interface lookup every object aggregated into the editor object
// shares. Its reference count, identity and interface requests are the editor object's while that
// object lives (its reference count is above zero): AddRef, Release and QueryInterface are
// forwarded to it. Only while the editor object is being destroyed does the aggregated object count
// on its own; the editor object's final Release of it then deletes it.
//
// lookup() is the object's own interface lookup, which the editor object's QueryInterface offers
// the requests it does not answer itself: IUnknown and the object's interface answer the object
// (with a reference added, which goes to the editor object).
template <class Interface, const IID& kInterfaceId>
class CompAggregate : public Interface {
public:
    CompAggregate(CompIMPInitialise* outer, const char* name);
    virtual ~CompAggregate() = default;

    CompAggregate(const CompAggregate&) = delete;
    CompAggregate& operator=(const CompAggregate&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT lookup(REFIID iid, void** object);

    // The editor object (never null).
    CompIMPInitialise* editor() const { return m_outer; }

private:
    std::atomic<LONG> m_refCount{1};
    CompIMPInitialise* const m_outer;
    const char* const m_name;
};
