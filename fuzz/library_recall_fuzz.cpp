// Library records reach a recall from data (a file, a transfer, the clipboard): any bytes must be
// recalled or refused, and a refused record must change nothing.
#include "fuzz_mixer_memory.h"
#include "reader_fuzz.h"

#include "memory/libraries/library_base.h"
#include "memory/base/mem_result.h"

using namespace FuzzSupport;

namespace {

// Option bits taken from byte 3 of the input; each is tested on its own, so every combination of
// the three is reachable.
constexpr uint8_t kStoreChecksum = 0x01;
constexpr uint8_t kFitToVersion = 0x02;
constexpr uint8_t kWithUndo = 0x04;

// Keeps only the non-null entries of the shared memory's library list, so that byte 0 modulo the
// count picks a real library.
std::vector<CLibraryBase*> libraries()
{
    std::vector<CLibraryBase*> found;
    for (CLibraryBase* library : mixerMemory().libraries()) {
        if (library != nullptr) {
            found.push_back(library);
        }
    }
    return found;
}

// Takes the library's present state for this kind and channel by storing it into a buffer of
// recordSize bytes; when the store is refused the answer is empty, so two refused snapshots still
// compare equal.
std::vector<uint8_t> currentRecord(CLibraryBase& library, int kind, int channel)
{
    std::vector<uint8_t> record(library.recordSize());
    if (library.storeRecord(kind, channel, record, true) != kMemOk) {
        record.clear();
    }
    return record;
}

} // namespace

int fuzzLibraryRecall(const uint8_t* data, size_t size)
{
    // Bytes 0 to 3 select the library, kind, channel and options, so a shorter input has nothing
    // to recall.
    if (size < 4 || size > 0x10000) {
        return 0;
    }
    static const std::vector<CLibraryBase*> all = libraries();
    CLibraryBase& library = *all[data[0] % all.size()];
    // Only the kind is reduced (byte 0x07 gives kind 3); the channel keeps the whole 0-255 range
    // of byte 2, so channels the library lacks are tried too.
    const int kind = data[1] % 4;
    const int channel = data[2];
    const uint8_t options = data[3];
    std::vector<uint8_t> record(data + 4, data + size);
    if ((options & kFitToVersion) != 0) {
        fitToVersion(library, record);
    }
    if ((options & kStoreChecksum) != 0 && record.size() >= 4) {
        CLibraryBase::updateRecordChecksum(record);
    }
    // Copy of the final record bytes, after fitting and checksumming, to prove the recall leaves
    // the caller's buffer as it was.
    const std::vector<uint8_t> given = record;
    const std::vector<uint8_t> current = currentRecord(library, kind, channel);

    const int result = library.recallFromData(kind, channel, MarkMasks::kAll, record, (options & kWithUndo) != 0);
    check(record == given);
    // Only a refused recall is held to "nothing changed"; an accepted one may change the state
    // freely.
    if (result != kMemOk) {
        check(currentRecord(library, kind, channel) == current);
    }
    // Whatever the result, the memory must not be left in its recalling state.
    check(!mixerMemory().isRecalling());
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLibraryRecall(data, size);
}
#endif
