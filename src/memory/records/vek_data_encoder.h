#pragma once

#include "memory/records/vek_file.h"

#include <cstdint>
#include <memory>
#include <vector>

// Builds a chunk container from blocks: begin, add the blocks, finish. A leaf container holds blocks
// of its own data type; a root container (data type 0) opens a sub-file for every run of blocks of
// one data type. The blocks' bytes are copied; the finished container stays the encoder's until the
// next begin or its destruction.
class CVekDataEncoder {
public:
    CVekDataEncoder();
    ~CVekDataEncoder();

    CVekDataEncoder(const CVekDataEncoder&) = delete;
    CVekDataEncoder& operator=(const CVekDataEncoder&) = delete;

    // Starts a new container, discarding an earlier one. False, with no container begun, for a data
    // type other than 0 and the block data types.
    bool begin(uint16_t id, int dataType);
    // Adds a block; answers the size taken, 0 when the block is refused: no container begun or
    // already finished, a data type outside the list (or, in a leaf, another data type than the
    // leaf's), a number its data type refuses, no bytes for a non-empty block, or a container that
    // would outgrow 32-bit offsets or a file's 16-bit child count. A refused block leaves the
    // container as it was.
    uint32_t addBlock(int dataType, int number, const uint8_t* data, uint32_t size);
    // The whole container (size bytes); nullptr and 0 when no container was begun. The container
    // is written once: later calls answer the same bytes.
    const uint8_t* finish(uint32_t& size);

    // The tree being built (nullptr before begin).
    const CVekFile* root() const { return m_root.get(); }

private:
    std::vector<uint8_t> m_buffer;
    bool m_finished = false;
    std::unique_ptr<CVekFile> m_root;
    uint64_t m_size = 0; // bytes the container takes so far
};
