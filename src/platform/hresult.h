#pragma once

#include "platform/types.h"

// Result codes of the component boundary. Bit 31 set means failure; the values are the standard
// ones, so a result reads the same in a trace as in any component documentation.
using HRESULT = std::int32_t;

constexpr HRESULT makeHResult(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}

constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}

constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = makeHResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = makeHResult(0x80004002u);
inline constexpr HRESULT E_POINTER = makeHResult(0x80004003u);
inline constexpr HRESULT E_ABORT = makeHResult(0x80004004u);
inline constexpr HRESULT E_FAIL = makeHResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = makeHResult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = makeHResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = makeHResult(0x80070057u);

// A system error code as a failure HRESULT (facility 7); 0 stays S_OK and codes that already are
// HRESULTs (zero or negative) pass unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(long code)
{
    return code <= 0 ? HRESULT(code) : makeHResult((std::uint32_t(code) & 0xFFFFu) | 0x80070000u);
}

inline constexpr HRESULT CLASS_E_NOAGGREGATION = makeHResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHResult(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = makeHResult(0x80040201u);
inline constexpr HRESULT CO_E_CLASSSTRING = makeHResult(0x800401F3u);

// System error codes: the registry's statuses, and the codes with which synchronisation reports a
// cancel or a time-out (these two travel as plain positive values, not as failure HRESULTs).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_CANCELLED = 1223;
inline constexpr LONG ERROR_TIMEOUT = 1460;
