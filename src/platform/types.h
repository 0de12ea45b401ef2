#pragma once

#include <QtGlobal>

#include <cstdint>

// The fixed-width scalar types of the in-process server conventions. Sizes are those of the
// original conventions (LONG and DWORD stay 32 bits on a 64-bit build); handles and pointers are
// native width.

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using UINT8 = std::uint8_t;
using BOOL = std::int32_t;

// Some C headers define these as macros with the same values; then theirs stand.
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// Text handed across the component boundary: UTF-16, zero-terminated.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// A native window handle; the same value as Qt's WId, so QWidget::find() resolves it.
using HWND = quintptr;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct ULARGE_INTEGER {
    std::uint64_t QuadPart = 0;
};

// A window-system message. Nothing here reads one; it only appears in interface signatures.
struct MSG;
