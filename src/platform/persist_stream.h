#pragma once

#include "platform/stream.h"
#include "platform/unknown.h"

// An object that names its class so that its saved state can be matched to it.
class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

// An object that saves its state into, and restores it from, a stream of the host's document.
class IPersistStream : public IPersist {
public:
    // S_OK when there are unsaved changes, otherwise a code other than S_OK.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    // clearDirty non-zero: the state counts as saved afterwards.
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    // The most bytes Save may write.
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

inline constexpr IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStream{0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
