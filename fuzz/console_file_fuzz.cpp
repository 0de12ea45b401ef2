// Console files come from disk: any bytes must be loaded as a whole container or refused, and a
// refused file must leave the mirror as it was, and one that is taken must be taken whole.
#include "fuzz_memory_api.h"
#include "reader_fuzz.h"

using namespace FuzzSupport;

int fuzzConsoleFile(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) {
        return 0;
    }
    FuzzMemAPI& api = memoryApi();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));

    static MirrorSnapshot mirror;
    mirror.take(api);
    if (readDocument(api, file, TMemAPIBasic::kDocumentConsoleFile) != 0) {
        require(mirror.unchanged(api));
        return 0;
    }
    // Loading is complete and deterministic: the same file again gives the same mirror.
    mirror.take(api);
    require(readDocument(api, file, TMemAPIBasic::kDocumentConsoleFile) == 0);
    require(mirror.unchanged(api));
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzConsoleFile(data, size);
}
#endif
