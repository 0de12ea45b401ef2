#pragma once

#include "platform/hresult.h"
#include "platform/types.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstddef>

// A 128-bit class, interface or port identifier, laid out as the component conventions lay it
// out (16 bytes, fields in native byte order).
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (std::size_t i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i])
                return false;
        }
        return true;
    }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}

constexpr bool IsEqualIID(REFIID a, REFIID b)
{
    return a == b;
}

constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return a == b;
}

size_t qHash(const GUID& guid, size_t seed = 0) noexcept;

// The standard text form: braced, upper-case hexadecimal, 38 characters,
// "{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}".
QString guidToString(REFGUID guid);

// Parses the braced form (hexadecimal digits of either case). Anything else - missing braces,
// wrong length, misplaced hyphens, non-hexadecimal digits - answers false and leaves *out as it was.
bool guidFromString(QStringView text, GUID* out);

// The same identifier as a QUuid, whose fields are the GUID's fields, and back.
QUuid toQUuid(REFGUID guid);
GUID fromQUuid(const QUuid& uuid);

// The braced text form as a new task-memory string in *out, which the caller frees with
// CoTaskMemFree. E_INVALIDARG when out is null, E_OUTOFMEMORY (and *out null) when the allocation
// fails.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out);
HRESULT StringFromIID(REFIID iid, LPOLESTR* out);

// Writes the braced form with its terminating zero into buffer; answers the number of characters
// written including the zero (39), or 0 when buffer is null or holds fewer than 39 characters.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferLength);

// Parses the braced form. CO_E_CLASSSTRING when the text is null or not a braced identifier
// (E_INVALIDARG when out is null).
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
HRESULT IIDFromString(LPCOLESTR text, IID* out);
