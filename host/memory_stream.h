#pragma once

#include "platform/stream.h"

#include <QByteArray>

#include <atomic>

// A stream over a byte array, as the host hands one to a plug-in to save or load its part of the host
// document. Reads and writes move one position; a read past the end delivers what is left (S_FALSE).
class TMemoryStream final : public IStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray data)
        : m_data(std::move(data))
    {
    }

    const QByteArray& data() const { return m_data; }
    qsizetype position() const { return m_position; }
    void rewind() { m_position = 0; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Lives as long as its owner; the count is informational.
    ULONG AddRef() override { return ULONG(++m_refCount); }
    ULONG Release() override { return ULONG(--m_refCount); }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;

private:
    QByteArray m_data;
    qsizetype m_position = 0;
    std::atomic<LONG> m_refCount{1};
};
