/*
 * Implements interface lookup, reads and writes over the in-memory byte array, with reads and
 * writes sharing one position.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>

HRESULT TMemoryStream::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TMemoryStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (!buffer && size > 0)
        return E_POINTER;
    const qsizetype available = m_data.size() - m_position;
    // A short read, for example 10 bytes asked with 4 left, copies 4, reports 4, moves the
    // position to the end and answers S_FALSE.
    const qsizetype count = std::min<qsizetype>(available, qsizetype(size));
    if (count > 0)
        std::memcpy(buffer, m_data.constData() + m_position, std::size_t(count));
    m_position += count;
    if (read)
        *read = ULONG(count);
    return count == qsizetype(size) ? S_OK : S_FALSE;
}

HRESULT TMemoryStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (!buffer && size > 0)
        return E_POINTER;
    const qsizetype end = m_position + qsizetype(size);
    // Writing past the end grows the array to the write's end; writing inside it overwrites bytes
    // in place and never shortens the array.
    if (end > m_data.size())
        m_data.resize(end);
    if (size > 0)
        std::memcpy(m_data.data() + m_position, buffer, size);
    m_position = end;
    if (written)
        *written = size;
    return S_OK;
}
