#pragma once

#include "platform/unknown.h"

// Creates the objects of one component class.
class IClassFactory : public IUnknown {
public:
    // Creates a new object (aggregated into `outer` when that is not null) and queries it for iid.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // TRUE holds the server loaded, FALSE gives that hold back.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
