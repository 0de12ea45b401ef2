// Container bytes come from files on disk: any bytes must be walked without reading outside them.
#include "record_container_fuzz.h"

#include "memory/records/vek_data_decoder.h"
#include "memory/records/vek_data_encoder.h"

#include <cstdlib>
#include <vector>

namespace {

struct Block {
    int dataType;
    int number;
    const uint8_t* bytes;
    uint32_t size;
};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

int fuzzVekContainer(const uint8_t* data, size_t size)
{
    // The decoder takes a 32-bit length, so larger inputs are skipped instead of cut short.
    if (size > 0xFFFFFFFFu) {
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(size);
    std::vector<Block> blocks;
    CVekDataDecoder decoder;
    if (decoder.open(data, length, 0)) {
        int dataType = 0;
        int number = 0;
        uint32_t blockSize = 0;
        while (const uint8_t* payload = decoder.next(dataType, number, blockSize)) {
            // The payload must lie wholly inside the input. The bound is written as an offset
            // against size - blockSize so that the check itself cannot overflow: for size 100 and
            // blockSize 40, offsets 0 to 60 pass.
            check(payload >= data && blockSize <= size && payload - data <= static_cast<ptrdiff_t>(size - blockSize));
            blocks.push_back({dataType, number, payload, blockSize});
            // At most one block per 16 input bytes, plus one, so a decoder that repeats without
            // advancing aborts instead of growing without end.
            check(blocks.size() <= size / 16 + 1);
        }
    }
    // What an encoder accepts of those blocks comes back unchanged.
    CVekDataEncoder encoder;
    check(encoder.begin(0, 0));
    std::vector<Block> accepted;
    for (const Block& block : blocks) {
        uint16_t key = 0;
        const bool acceptable = VekFormat::encodeNumber(block.dataType, block.number, key);
        // addBlock must take all of a block's bytes when its type and number encode into a key,
        // and none of them otherwise.
        check(encoder.addBlock(block.dataType, block.number, block.bytes, block.size) == (acceptable ? block.size : 0));
        if (acceptable) {
            accepted.push_back(block);
        }
    }
    uint32_t encodedSize = 0;
    const uint8_t* encoded = encoder.finish(encodedSize);
    CVekDataDecoder reader;
    const bool opened = reader.open(encoded, encodedSize, 0);
    // The encoded container opens exactly when at least one block was accepted.
    check(opened == !accepted.empty());
    size_t index = 0;
    int dataType = 0;
    int number = 0;
    uint32_t blockSize = 0;
    while (const uint8_t* payload = reader.next(dataType, number, blockSize)) {
        check(index < accepted.size());
        const Block& block = accepted[index++];
        check(dataType == block.dataType && blockSize == block.size);
        // For data types 0x50 to 0x70, the number may also come back as 256.
        check(number == block.number || (dataType >= 0x50 && dataType <= 0x70 && number == 256));
        for (uint32_t i = 0; i < blockSize; ++i) {
            check(payload[i] == block.bytes[i]);
        }
    }
    check(index == accepted.size());
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzVekContainer(data, size);
}
#endif
