// Records come from the console and from files: any bytes handed to a collection must be refused
// or taken without reading outside them, and a refused record must change nothing.
#include "record_container_fuzz.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/collections/collection_base.h"
#include "memory/elements/mixer_memory.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::array<int, 7> kCollectionTypes = {4, 5, 6, 7, 8, 9, 11};
constexpr uint8_t kStoreChecksum = 0x01;
constexpr uint8_t kFitToVersion = 0x02;
constexpr uint8_t kWriteIntoMemory = 0x04;
constexpr uint8_t kPattern = 0x5A;

CMixerMemory& fuzzMemory()
{
    static CMixerMemory* memory = [] {
        auto* created = new CMixerMemory;
        created->initialize();
        created->factoryReset();
        return created;
    }();
    return *memory;
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

int fuzzCollectionRecord(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 0x10000) {
        return 0;
    }
    CCollectionBase& collection = *fuzzMemory().collections()[static_cast<size_t>(kCollectionTypes[data[0] % kCollectionTypes.size()])];
    const uint8_t options = data[1];
    const int index = data[2] % (collection.recordCount() + 1); // one beyond the last, too
    std::vector<uint8_t> record(data + 3, data + size);

    int version = -1;
    if ((options & kFitToVersion) != 0 && collection.recordVersion(record, version) == kMemOk) {
        if (const LayoutVersion* layout = collection.layoutVersion(version)) {
            record.resize(collection.layoutSize(layout->layout), 0);
        }
    }
    if ((options & kStoreChecksum) != 0) {
        MemoryHelpers::storeRecordChecksum(record);
    }
    const std::vector<uint8_t> given = record;

    // Writing validates on its own: a run either validates or writes, so that no record is validated
    // and converted twice.
    if ((options & kWriteIntoMemory) != 0) {
        collection.writeRecord(index, record, MarkMasks::kAll);
        check(record == given);
        check(!fuzzMemory().isRecalling());
        return 0;
    }
    std::vector<uint8_t> out(collection.recordSize(), kPattern);
    bool converted = false;
    const int validated = collection.validateRecord(record, out, index, converted);
    check(record == given);
    if (validated != kMemOk) {
        check(!converted);
        for (const uint8_t byte : out) {
            check(byte == kPattern);
        }
    } else {
        // What validation hands out is a current record with a correct checksum.
        check(MemoryHelpers::readBE16(out.data() + 16) == collection.currentVersion());
        const uint16_t checksum = MemoryHelpers::recordChecksum(out);
        check(MemoryHelpers::bytesEqual(&checksum, out.data() + out.size() - 2, 2));
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzCollectionRecord(data, size);
}
#endif
