// Host documents and editor files come from disk: any bytes must be read whole or refused, and a
// refused document must leave the editor as it was.
#include "fuzz_memory_api.h"
#include "reader_fuzz.h"

using namespace FuzzSupport;

namespace {

constexpr int kModes[] = {TMemAPIBasic::kDocumentHost, TMemAPIBasic::kDocumentEditorFile,
                          TMemAPIBasic::kDocumentBody, TMemAPIBasic::kDocumentHost};

} // namespace

int fuzzDocument(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 22)) {
        return 0;
    }
    FuzzMemAPI& api = memoryApi();
    const int mode = kModes[data[0] & 0x03];
    const QByteArray document(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QByteArray session = sessionState(api);
    static MirrorSnapshot mirror;
    mirror.take(api);
    if (readDocument(api, document, mode) != 0) {
        require(sessionState(api) == session);
        require(mirror.unchanged(api));
        return 0;
    }
    // Reading is complete and deterministic: the same document again gives the same state.
    const QByteArray sessionRead = sessionState(api);
    mirror.take(api);
    require(readDocument(api, document, mode) == 0);
    require(sessionState(api) == sessionRead);
    require(mirror.unchanged(api));
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDocument(data, size);
}
#endif
