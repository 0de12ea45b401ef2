/*
 * Fills the output patch library's one preset from generated tables: the version 0 layout, the
 * patch values and the module names. The preset record itself is built and owned by the patch
 * base.
 */
#include "memory/libraries/out_patch_library.h"

#include "memory/elements/mixer_memory.h"

#include <string_view>

using namespace LibraryElements;

namespace {

// Each layout row becomes a LayoutEntry of channels, element, last parameter, first parameter and
// flags, in that order; the index and byte positions are dropped.
#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/out_patch_layout_v0.inc"
};
#undef RECORD_SPAN

struct OutPatchValue {
    int element;
    int param;
    int channel;
    int source;
};
struct ModuleName {
    int element;
    int channel;
    std::string_view shortName;
    std::string_view longName;
};
// The preset file is included twice, and each pass expands only one of its two row macros, so
// kPatch gets the patch values and kNames the module names.
#define OUT_PATCH(element, param, channel, source) OutPatchValue{element, param, channel, source},
#define MODULE_NAME(element, channel, shortName, longName)
constexpr OutPatchValue kPatch[] = {
#include "data/out_patch_preset.inc"
};
#undef OUT_PATCH
#undef MODULE_NAME
#define OUT_PATCH(element, param, channel, source)
#define MODULE_NAME(element, channel, shortName, longName) ModuleName{element, channel, shortName, longName},
constexpr ModuleName kNames[] = {
#include "data/out_patch_preset.inc"
};
#undef OUT_PATCH
#undef MODULE_NAME

} // namespace

COutPatchLibrary::COutPatchLibrary(CMixerMemory& memory)
    : CPatchLibrary(memory, kBackupMemoryOutPatch, kBackupOutPatchTitle, SceneLink::Output, kAutomixOutPatchLib)
{
}

COutPatchLibrary::~COutPatchLibrary() = default;

void COutPatchLibrary::initialize()
{
    if (!beginPreset(kLayoutV0)) {
        return;
    }
    for (const OutPatchValue& row : kPatch) {
        setPresetValue(row.element, row.param, row.channel, row.source);
    }
    for (const ModuleName& row : kNames) {
        setPresetName(row.element, row.channel, row.shortName, row.longName);
    }
    // The preset table is set only here, after every value and name has been written.
    finishPreset();
}
