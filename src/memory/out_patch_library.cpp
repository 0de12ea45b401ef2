/*
 * Builds the output patch library on the shared library base: one layout, a preset record
 * assembled from an included data list, and scene linking around store and recall. The same preset
 * list is included twice with one macro emptied each time, splitting it into patch values and
 * module names. store and recall read the undo number before calling the base, then pass the
 * entry, or that undo number for entry 0, to the scene library.
 */
#include "out_patch_library.h"

#include "mixer_memory.h"

#include <string_view>

using namespace LibraryElements;

namespace {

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
#define OUT_PATCH(element, param, channel, source) OutPatchValue{element, param, channel, source},
// Emptied here so this include yields only the patch rows; the next include does the reverse.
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

constexpr int kLastVersion = 3;
constexpr int kShortNameParams = 4; // Short1-4, then Long1-16, in every module name element
constexpr int kLongNameParams = 16;

// Pads past the end of a name with spaces: short name "AB" gives 'A', 'B', ' ', ' ' for params
// 0-3.
char nameCharacter(std::string_view name, int i)
{
    return static_cast<size_t>(i) < name.size() ? name[static_cast<size_t>(i)] : ' ';
}

} // namespace

COutPatchLibrary::COutPatchLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryOutPatch, kBackupOutPatchTitle, true, 1})
{
    setVersionRange(0, kLastVersion);
    setDirectStore(true);
}

COutPatchLibrary::~COutPatchLibrary() = default;

void COutPatchLibrary::initialize()
{
    // Only version 0 has a layout; the three empty entries stand for versions 1-3 of the range.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {}, {}, {}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return;
    }
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, 0);
    for (const OutPatchValue& row : kPatch) {
        setPresetValue(m_presets, row.element, row.param, row.channel, row.source);
    }
    for (const ModuleName& row : kNames) {
        // Short name characters go to params 0-3 and long name characters to 4-19, so long
        // character 0 lands on param 4.
        for (int i = 0; i < kShortNameParams; ++i) {
            setPresetValue(m_presets, row.element, i, row.channel, nameCharacter(row.shortName, i));
        }
        for (int i = 0; i < kLongNameParams; ++i) {
            setPresetValue(m_presets, row.element, kShortNameParams + i, row.channel, nameCharacter(row.longName, i));
        }
    }
    finishPresetRecord(m_presets);
    setPresetTable(m_presets.data());
}

void COutPatchLibrary::tellScene(int entry, int undoNumber) const
{
    const std::span<CLibraryBase* const> libraries = memory().libraries();
    if (!libraries.empty() && libraries[0] != nullptr) {
        // The scene library sits at index 0; with none there, the link is not updated.
        libraries[0]->setCurrentOutPatchLink(entry == 0 ? undoNumber : entry);
    }
}

int COutPatchLibrary::store(int kind, int channel, int entry, uint32_t marks)
{
    // Read before the base call, so a change the store makes to the undo number does not reach the
    // link.
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::store(kind, channel, entry, marks);
    tellScene(entry, undoNumber);
    return result;
}

int COutPatchLibrary::recall(int kind, int channel, int entry, uint32_t marks)
{
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::recall(kind, channel, entry, marks);
    // Only a live recall updates the link.
    if (viewIsLive()) {
        tellScene(entry, undoNumber);
    }
    return result;
}

void COutPatchLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    writeAutomixLast(kAutomixOutPatchLib, 0, 0, entry);
}
