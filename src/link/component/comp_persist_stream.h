#pragma once

#include "link/component/comp_aggregate.h"
#include "platform/persist_stream.h"

#include <QByteArray>


// The editor's state inside the host document: a 4-byte big-endian length, then that many bytes of
// the editor document the memory API writes for the host (mode -1).
class CompIPersistStream : public CompAggregate<IPersistStream, IID_IPersistStream> {
public:
    // The most the host reserves for the editor's state; a longer blob is refused when loading.
    static constexpr quint64 kSizeMax = 0x1000000;

    explicit CompIPersistStream(CompIMPInitialise* outer);

    // The editor's class id.
    HRESULT GetClassID(CLSID* clsid) override;
    // S_OK while the document has unsaved changes, else E_FAIL (also without a memory API).
    HRESULT IsDirty() override;
    // The first result that was not S_OK (length read, data read, document load), else S_OK. A short
    // read answers S_FALSE, a length above kSizeMax E_FAIL; nothing is loaded then. The offline
    // sampling rate is brought up to date in every case.
    HRESULT Load(IStream* stream) override;
    // E_FAIL without a stream or memory API, or when the document cannot be written.
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
};
