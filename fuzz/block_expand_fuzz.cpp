// Compressed blocks come from files and from the console: any bytes must expand or be refused
// without reading or writing outside the buffers.
#include "block_compressor_fuzz.h"

#include "memory/base/mem_result.h"
#include "memory/compressor/block_compressor.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 32;
// Far beyond the expander's window and block buffer, so that every path of the expander is reached,
// and small enough that the many inputs declaring a huge length cost no large buffer each.
constexpr uint32_t kLargestOutput = 1u << 16;

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

int fuzzBlockExpand(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> stream(data, size);
    const uint32_t declared = BlockCompressor::declaredLength(stream);
    const uint32_t room = std::min(declared, kLargestOutput);
    std::vector<uint8_t> out(room + kGuardBytes, kGuard);
    const int64_t result = expandBlock(stream, std::span<uint8_t>(out.data(), room));
    require(std::all_of(out.begin() + room, out.end(), [](uint8_t b) { return b == kGuard; }));
    if (size < BlockCompressor::kLengthFieldSize) {
        require(result == kMemErrBadData);
        return 0;
    }
    if (declared > room) {
        require(result == kMemErrBufferSize);
        return 0;
    }
    if (result < 0) {
        require(result == kMemErrBadData);
        return 0;
    }
    require(result == declared);
    out.resize(room);
    std::vector<uint8_t> again(BlockCompressor::compressBound(out.size()));
    const int64_t written = compressBlock(out, again);
    require(written >= 0);
    again.resize(out.empty() ? 4 : static_cast<size_t>(written));
    std::vector<uint8_t> back(out.size());
    require(expandBlock(again, back) == declared);
    require(back == out);
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzBlockExpand(data, size);
}
#endif
