/*
 * Specialises the channel copy buffer for whole scene images. The constructor binds the scene
 * library and the global-paste filter, and the selected-channel and scene-status overrides answer
 * fixed values. discardAll and clearBlock reset the held blocks, releasing any data an owned block
 * holds.
 */
#include "memory/copy/global_copy.h"

#include "memory/base/mem_result.h"
#include "memory/rules/recall_safe_filter.h"

CGlobalCopy::CGlobalCopy(CMixerMemory& memory)
    : CChCopy(memory, kSceneLibrary,
              [](ElementArray elements, int element, int param, int channel, int, uint32_t) {
                  return RecallSafe::globalPasteFilter(elements, element, param, channel);
              })
{
}

CGlobalCopy::~CGlobalCopy() = default;

int CGlobalCopy::copySelectedChannel()
{
    // An uninitialised buffer answers kMemErrNotReady before any pack is tried; kind and channel 0
    // are then passed as they stand.
    if (buffer().empty()) {
        return kMemErrNotReady;
    }
    return copyFromMemory(0, 0);
}

int CGlobalCopy::pasteToSelectedChannel()
{
    return kMemErrNotReady;
}

bool CGlobalCopy::bufferKind(int& kind) const
{
    kind = 0;
    return !hasData();
}

bool CGlobalCopy::sceneChangedSinceRecall() const
{
    return false;
}

bool CGlobalCopy::sceneChangedSinceRecall2() const
{
    return true;
}

int CGlobalCopy::discardAll()
{
    for (int index = 0; index < kHeldBlockCount; ++index) {
        const HeldBlock& held = m_blocks[static_cast<size_t>(index)];
        if (held.owned != 0 && held.data) {
            // Blocks that are not owned, or that hold no data, keep their word and owned values.
            clearBlock(index);
        }
    }
    return kMemOk;
}

void CGlobalCopy::clearBlock(int index)
{
    if (index >= 0 && index < kHeldBlockCount) {
        // Assigning a default block releases the data through its unique_ptr and zeroes word and
        // owned; an index outside 0-19 is ignored.
        m_blocks[static_cast<size_t>(index)] = HeldBlock{};
    }
}
