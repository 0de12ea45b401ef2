/*
 * Converts GUIDs to and from the 38-character braced text and to and from QUuid, and hashes them
 * for Qt containers. The OLE-style entry points wrap guidToString and guidFromString. Text output
 * goes either to a task-memory string or to a caller's buffer. OLE text input is measured with a
 * length cap before it is parsed.
 */
#include "platform/guid.h"

#include "platform/task_memory.h"

#include <QHashFunctions>

#include <cstring>

namespace {

constexpr int kGuidTextLength = 38;

// The -1 answer for a non-hexadecimal character is what makes readHex fail.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at text[pos]; false on any non-digit.
bool readHex(QStringView text, qsizetype pos, int digits, std::uint32_t* value)
{
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexValue(text[pos + i]);
        if (d < 0)
            return false;
        // Each digit shifts in four bits, most significant first: "1D5E" builds 0x1D5E, and eight
        // digits fill exactly 32 bits.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    *value = v;
    return true;
}

// Length of a zero-terminated UTF-16 text, looking no further than `limit` characters.
qsizetype boundedLength(LPCOLESTR text, qsizetype limit)
{
    // Stops at limit, so a text with no terminator within limit characters is not read further.
    qsizetype n = 0;
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

HRESULT stringFromGuid(REFGUID guid, LPOLESTR* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = toCoTaskMemString(guidToString(guid));
    // A null result from the task-memory copy is reported as E_OUTOFMEMORY, with *out left null.
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT guidFromOleString(LPCOLESTR text, GUID* out)
{
    if (!out)
        return E_INVALIDARG;
    if (!text)
        return CO_E_CLASSSTRING;
    // One character more than a braced identifier: a longer text is rejected without reading it all.
    const qsizetype length = boundedLength(text, kGuidTextLength + 1);
    // A text longer than 38 characters is measured as 39 and then fails guidFromString's length
    // check.
    return guidFromString(QStringView(text, length), out) ? S_OK : CO_E_CLASSSTRING;
}

} // namespace

size_t qHash(const GUID& guid, size_t seed) noexcept
{
    unsigned char bytes[sizeof(GUID)];
    // Copying into a byte array hashes all 16 bytes; the struct is asserted to be 16 bytes, so
    // fieldwise-equal GUIDs hash alike.
    std::memcpy(bytes, &guid, sizeof(GUID));
    return qHashBits(bytes, sizeof(bytes), seed);
}

QString guidToString(REFGUID guid)
{
    // Every field is printed at full fixed width, so the result is always exactly 38 characters.
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                             static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                             static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1],
                             guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                             guid.Data4[6], guid.Data4[7]);
}

bool guidFromString(QStringView text, GUID* out)
{
    if (!out || text.size() != kGuidTextLength)
        return false;
    // Layout: brace at 0, Data1 at 1-8, hyphens at 9, 14, 19 and 24, Data2 at 10-13, Data3 at
    // 15-18, Data4 at 20-23 and 25-36, and the closing brace at 37.
    if (text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-'
        || text[19] != u'-' || text[24] != u'-')
        return false;

    // The result is built locally and copied out only after every field parses, so a failure
    // leaves *out unchanged.
    GUID g;
    std::uint32_t v = 0;
    if (!readHex(text, 1, 8, &v))
        return false;
    g.Data1 = v;
    if (!readHex(text, 10, 4, &v))
        return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!readHex(text, 15, 4, &v))
        return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    // Data4: two bytes before the last hyphen, six after it.
    static constexpr int kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, kByteOffsets[i], 2, &v))
            return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    *out = g;
    return true;
}

QUuid toQUuid(REFGUID guid)
{
    return QUuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                 guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

GUID fromQUuid(const QUuid& uuid)
{
    GUID g;
    g.Data1 = uuid.data1;
    g.Data2 = uuid.data2;
    g.Data3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = uuid.data4[i];
    return g;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out)
{
    return stringFromGuid(clsid, out);
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* out)
{
    return stringFromGuid(iid, out);
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferLength)
{
    // 39 characters are needed: 38 of text plus the terminating zero.
    if (!buffer || bufferLength < kGuidTextLength + 1)
        return 0;
    const QString text = guidToString(guid);
    // Copies the 38 UTF-16 units of the fixed-width text; the zero is written separately.
    std::memcpy(buffer, text.utf16(), sizeof(OLECHAR) * kGuidTextLength);
    buffer[kGuidTextLength] = 0;
    return kGuidTextLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out)
{
    return guidFromOleString(text, out);
}

HRESULT IIDFromString(LPCOLESTR text, IID* out)
{
    return guidFromOleString(text, out);
}
