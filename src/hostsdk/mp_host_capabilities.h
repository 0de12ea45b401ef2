#pragma once

#include "platform/unknown.h"

// The host's capabilities, asked once per connect.
class IMPHostCapabilities : public IUnknown {
public:
    virtual HRESULT MPGetFlags(DWORD* flags) = 0;

protected:
    ~IMPHostCapabilities() = default;
};

inline constexpr IID IID_IMPHostCapabilities{0xED160025, 0xEE78, 0x4BA1, {0xAD, 0xDF, 0x85, 0x4E, 0x88, 0x3C, 0xBE, 0x39}};
