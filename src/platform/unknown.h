#pragma once

#include "platform/guid.h"
#include "platform/hresult.h"
#include "platform/types.h"

// The base of every reference-counted component interface. Objects are reached only through their
// interfaces and free themselves when their last reference is released, so no interface can be
// deleted directly: the destructors are protected and not virtual.
class IUnknown {
public:
    // Answers S_OK with *object set (and one reference added) when the object offers the interface;
    // otherwise E_NOINTERFACE with *object null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    // Both answer the new reference count (informative only).
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
