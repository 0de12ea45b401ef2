#pragma once

#include "platform/unknown.h"

// A counted array of identifiers; the array is task memory that the receiver frees.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

// An object that names the property pages that edit it.
class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

inline constexpr IID IID_ISpecifyPropertyPages{0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
