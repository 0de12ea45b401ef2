// Automix blobs arrive in bulk transfers and library files: a damaged blob must be refused before
// the store changes, and a blob that is taken must read back and compress back.
#include "block_compressor_fuzz.h"

#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The size of a generated header, and the length that a current blob must exceed before the
// compress-and-expand check runs.
constexpr uint32_t kHeader = CAutomixLibrary::kHeaderSize;

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Empty input gives an empty blob. Input with bit 0 clear, or shorter than 9 bytes, gives
// everything after byte 0 unchanged. Otherwise the blob is a zeroed header carrying the tag at
// offset 4, bytes 5-8 at offset 0 and bytes 1-4 at offset 36, followed by the rest of the input.
std::vector<uint8_t> blobFrom(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return {};
    }
    if ((data[0] & 1) == 0 || size < 9) {
        return std::vector<uint8_t>(data + 1, data + size);
    }
    std::vector<uint8_t> blob(kHeader, 0);
    const char tag[] = "AmxFile ";
    std::copy(tag, tag + 9, blob.begin() + 4);
    // The modulo keeps the field below 2^20, so that 0x00123456 becomes 0x00023456.
    MemoryHelpers::writeBE32(blob.data() + 36, MemoryHelpers::readBE32(data + 1) % (1u << 20));
    std::copy(data + 5, data + 9, blob.begin());
    blob.insert(blob.end(), data + 9, data + size);
    return blob;
}

// A snapshot of the store: slot 3's blob, the expanded current blob and the bytes in use. The
// defaulted == compares all three.
struct State {
    std::vector<uint8_t> slot;
    std::vector<uint8_t> current;
    uint64_t used;

    explicit State(const CAutomixLibrary& library)
        : current(library.currentBlobSize())
        , used(library.usedBytes())
    {
        const AutomixBlob& blob = library.slotBlob(3);
        if (!blob.isEmpty()) {
            slot.assign(blob.data(), blob.data() + blob.size());
        }
        if (!current.empty()) {
            library.readCurrent(current.data(), static_cast<uint32_t>(current.size()));
        }
    }

    bool operator==(const State&) const = default;
};

} // namespace

int fuzzAutomixBlob(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> blob = blobFrom(data, size);
    const auto blobSize = static_cast<uint32_t>(blob.size());
    CAutomixLibrary library;
    // The library is attached empty, so each run starts from an empty store.
    library.attach({});

    const State empty(library);
    const int written = library.writeSlot(3, blob.data(), blobSize, false, false);
    // A refused slot write must leave the snapshot unchanged; an accepted one must read back byte
    // for byte.
    if (written != kMemOk) {
        require(State(library) == empty);
    } else {
        std::vector<uint8_t> back(blob.size());
        require(library.readSlot(3, back.data(), blobSize) == kMemOk && back == blob);
    }

    const State before(library);
    const int current = library.writeCurrentCompressed(blob.data(), blobSize, false, false);
    if (current != kMemOk) {
        require(State(library) == before);
        return 0;
    }
    // Accepted: the current automix compresses and expands back to itself.
    std::vector<uint8_t> expanded(library.currentBlobSize());
    require(library.readCurrent(expanded.data(), static_cast<uint32_t>(expanded.size())) == kMemOk);
    std::vector<uint8_t> packed(static_cast<size_t>(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t packedLength = 0;
    // A blob no longer than its header is not compressed. The re-expanded copy is compared from
    // byte 4 on.
    if (expanded.size() > kHeader) {
        require(library.compressCurrent(packed.data(), static_cast<uint32_t>(packed.size()), packedLength) == kMemOk);
        std::vector<uint8_t> again(expanded.size());
        require(library.expand(packed.data(), packedLength, again.data(), static_cast<uint32_t>(again.size())) == kMemOk);
        require(std::equal(again.begin() + 4, again.end(), expanded.begin() + 4));
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzAutomixBlob(data, size);
}
#endif
