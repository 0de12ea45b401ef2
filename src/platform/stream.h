#pragma once

#include "platform/unknown.h"

// A byte stream, read and written at its current position.
class ISequentialStream : public IUnknown {
public:
    // Reads up to `size` bytes; *read (when not null) receives the count. S_OK when all `size`
    // bytes were read, S_FALSE when the stream ended first, a failure code on error.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Writes `size` bytes; *written (when not null) receives the count. S_OK when all were written.
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

// The stream a host hands to a component to load or save its state inside the host's document.
// Only sequential reading and writing is used.
class IStream : public ISequentialStream {
protected:
    ~IStream() = default;
};

inline constexpr IID IID_ISequentialStream{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
