/*
 * Input patch library on the patch-library base, tied to the input scene link and the input patch
 * automix element. initialize builds its preset from the input patch table.
 */
#include "memory/libraries/in_patch_library.h"

#include "memory/elements/mixer_memory.h"

#include <string_view>

using namespace LibraryElements;

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/in_patch_layout_v0.inc"
};
#undef RECORD_SPAN

struct InPatchChannel {
    int channel;
    int source;
    std::string_view shortName;
    std::string_view longName;
};
#define IN_PATCH_CHANNEL(channel, source, shortName, longName) InPatchChannel{channel, source, shortName, longName},
constexpr InPatchChannel kPreset[] = {
#include "data/in_patch_preset.inc"
};
#undef IN_PATCH_CHANNEL

} // namespace

CInPatchLibrary::CInPatchLibrary(CMixerMemory& memory)
    : CPatchLibrary(memory, kBackupMemoryInPatch, kBackupInPatchTitle, SceneLink::Input, kAutomixInPatchLib)
{
}

CInPatchLibrary::~CInPatchLibrary() = default;

void CInPatchLibrary::initialize()
{
    // If the preset cannot be begun with this layout, nothing is written and finishPreset is not
    // called.
    if (!beginPreset(kLayoutV0)) {
        return;
    }
    for (const InPatchChannel& row : kPreset) {
        // Each row sets its channel's kChannelInput parameter 0 to the row's source and gives the
        // channel its short and long names.
        setPresetValue(kChannelInput, 0, row.channel, row.source);
        setPresetName(kInputChannelName, row.channel, row.shortName, row.longName);
    }
    finishPreset();
}
