#pragma once

#include "memory/copy/ch_copy.h"

#include <array>
#include <cstdint>
#include <memory>

// The global paste buffer: a channel copy buffer whose record is a whole scene image (the scene
// library's record), pasted through the global-paste filter. It keeps 20 held blocks that no operation
// of this system fills; the scene memory empties them (discardAll) whenever the stored scenes change.
class CGlobalCopy : public CChCopy {
public:
    static constexpr int kHeldBlockCount = 20;

    struct HeldBlock {
        uint32_t word = 0;                 // only ever cleared
        std::unique_ptr<uint8_t[]> data;   // freed by discardAll when owned
        uint32_t owned = 0;
    };

    explicit CGlobalCopy(CMixerMemory& memory);
    ~CGlobalCopy() override;

    // Packs the whole current scene image.
    int copySelectedChannel() override;
    // A global paste has no selected channel: always kMemErrNotReady.
    int pasteToSelectedChannel() override;
    // kind := 0; true when the buffer holds no data.
    bool bufferKind(int& kind) const override;
    bool sceneChangedSinceRecall() const override;
    bool sceneChangedSinceRecall2() const override;

    // Frees the data of every owned block and zeroes those blocks; answers kMemOk.
    int discardAll();
    void clearBlock(int index);
    HeldBlock& block(int index) { return m_blocks[static_cast<size_t>(index)]; }

private:
    std::array<HeldBlock, kHeldBlockCount> m_blocks;
};
