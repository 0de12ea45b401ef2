/*
 * Stores and restores the editor's document inside the host's document stream through the memory
 * API. Load reads the length prefix, bounds it by kSizeMax, reads the body and hands it to the
 * memory API under the event filter's lock. Save writes the document into a memory buffer first,
 * so its length is known before anything reaches the stream. Both use the Qt 3.3 data-stream
 * format, and the two helpers turn partial transfers into S_FALSE or E_FAIL.
 */
#include "link/component/comp_persist_stream.h"

#include "link/component/comp_aggregate_impl.h"
#include "link/component/comp_event_filter.h"
#include "link/component/comp_ids.h"
#include "link/memapi/mem_api.h"

#include <QBuffer>
#include <QDataStream>
#include <QMutexLocker>
#include <QtEndian>

template class CompAggregate<IPersistStream, IID_IPersistStream>;

namespace {

// The mode passed to readDocument and writeDocument for the document that the host keeps.
constexpr int kHostDocumentMode = -1;

// Reads exactly size bytes: S_OK, S_FALSE when the stream ended first, or the stream's failure.
HRESULT readExactly(IStream* stream, void* buffer, ULONG size)
{
    ULONG read = 0;
    const HRESULT result = stream->Read(buffer, size, &read);
    if (FAILED(result))
        return result;
    return read == size ? S_OK : S_FALSE;
}

HRESULT writeExactly(IStream* stream, const void* buffer, ULONG size)
{
    ULONG written = 0;
    const HRESULT result = stream->Write(buffer, size, &written);
    if (FAILED(result))
        return result;
    return written == size ? result : E_FAIL;
}

} // namespace

CompIPersistStream::CompIPersistStream(CompIMPInitialise* outer)
    : CompAggregate(outer, "CompIPersistStream")
{
}

HRESULT CompIPersistStream::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_FAIL;
    *clsid = CLSID_CompIMPInitialise;
    return S_OK;
}

HRESULT CompIPersistStream::IsDirty()
{
    const TMemAPI* api = editor()->memAPI();
    return api && api->isDocumentModified() ? S_OK : E_FAIL;
}

HRESULT CompIPersistStream::Load(IStream* stream)
{
    TMemAPI* api = editor()->memAPI();
    if (!api || !stream)
        return E_FAIL;

    HRESULT result = S_OK;
    uchar lengthBytes[4] = {};
    result = readExactly(stream, lengthBytes, sizeof lengthBytes);
    if (result == S_OK) {
        // The prefix is big-endian: the bytes 00 00 01 00 give a length of 256.
        const quint32 length = qFromBigEndian<quint32>(lengthBytes);
        if (length > kSizeMax) {
            result = E_FAIL;
        } else {
            QByteArray data(qsizetype(length), Qt::Uninitialized);
            // An empty body needs no read, but it still goes to readDocument.
            result = length > 0 ? readExactly(stream, data.data(), length) : S_OK;
            if (result == S_OK) {
                QDataStream in(data);
                in.setVersion(QDataStream::Qt_3_3);
                // The host document brings back its MIDI ports: the event filter, which reads the
                // input port's id on the host's MIDI thread, waits meanwhile.
                QMutexLocker<TRecursiveLock> filterLocker(&editor()->eventFilter()->mutex());
                const int loaded = api->readDocument(in, kHostDocumentMode);
                // A nonzero code from the memory API is passed on as the HRESULT itself.
                result = loaded == 0 ? S_OK : HRESULT(loaded);
            }
        }
    }
    // This runs after failed reads too, so the sampling rate follows whatever document state
    // results.
    api->updateOfflineSamplingRate();
    return result;
}

HRESULT CompIPersistStream::Save(IStream* stream, BOOL clearDirty)
{
    TMemAPI* api = editor()->memAPI();
    if (!api || !stream)
        return E_FAIL;
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_3_3);
        if (api->writeDocument(out, kHostDocumentMode) != 0)
            return E_FAIL;
    }
    if (quint64(data.size()) > kSizeMax)
        return E_FAIL;
    uchar lengthBytes[4];
    // A 300-byte document is prefixed with 00 00 01 2C.
    qToBigEndian<quint32>(quint32(data.size()), lengthBytes);
    const HRESULT lengthResult = writeExactly(stream, lengthBytes, sizeof lengthBytes);
    if (FAILED(lengthResult))
        return lengthResult;
    // A failed body write leaves the length already written in the stream.
    const HRESULT result = writeExactly(stream, data.constData(), ULONG(data.size()));
    // Only a document that reached the stream counts as saved.
    if (SUCCEEDED(result) && clearDirty)
        api->clearDocumentModified();
    return result;
}

HRESULT CompIPersistStream::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_FAIL;
    size->QuadPart = kSizeMax;
    return S_OK;
}
