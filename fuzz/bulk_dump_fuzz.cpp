// Bulk dumps come from the console block by block: any sequence of blocks must be reassembled and
// handed to the data type's accessor, or refused, without reading or writing outside the blocks.
#include "fuzz_memory_api.h"
#include "reader_fuzz.h"

#include "link/sysex/sysex_protocol.h"

#include <algorithm>
#include <memory>
#include <span>

using namespace FuzzSupport;

namespace {

constexpr size_t kHeadSize = 7;
constexpr size_t kLargestBlock = Sysex::kBulkMaxBlock;

} // namespace

int fuzzBulkDump(const uint8_t* data, size_t size)
{
    FuzzMemAPI& api = memoryApi();
    api.setOnline(true);
    const int device = api.settings().deviceNumber();
    for (size_t at = 0; size - at >= kHeadSize;) {
        const uint8_t* head = data + at;
        const int number = (head[1] & 0x7F) << 7 | (head[2] & 0x7F);
        const size_t length = std::min({size_t(head[5] << 8 | head[6]), kLargestBlock, size - at - kHeadSize});
        const std::span<const uint8_t> block(head + kHeadSize, length);
        at += kHeadSize + length;

        const Sysex::Bytes message = Sysex::bulkDump(device, head[0] & 0x7F, number, head[3] & 0x7F, head[4] & 0x7F, block);
        // An exact-size heap copy, so that a read past the message's end is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[message.size()]);
        std::copy(message.begin(), message.end(), exact.get());
        const TMemAPI::EReceiveResult result = api.receiveMessage(int(message.size()), exact.get());
        require(result >= TMemAPI::kReceiveApplied && result <= TMemAPI::kReceiveNoReceiver);
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzBulkDump(data, size);
}
#endif
