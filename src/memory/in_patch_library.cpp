/*
 * Holds the input patch as a single record: each input channel's source and the characters of its
 * short and long names. initialize sets up layout version 0 and builds the one preset from the
 * patch table, padding names with spaces. store and recall wrap the base operations and then pass
 * library 0 the entry, or, when the entry is 0, the undo number read before the operation; recall
 * does so only while viewIsLive() holds.
 */
#include "in_patch_library.h"

#include "mixer_memory.h"

#include <string_view>

using namespace LibraryElements;

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/in_patch_layout_v0.inc"
};
#undef RECORD_SPAN

// One preset row; only the first four short-name and sixteen long-name characters are written by
// initialize.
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

constexpr int kLastVersion = 3;
constexpr int kShortNameParams = 4; // kChannelNameShort1-4, then kChannelNameLong1-16
constexpr int kLongNameParams = 16;

// Example: for "Vox", i = 0-2 gives the letters and i = 3 onward gives spaces, so every name
// parameter is filled.
char nameCharacter(std::string_view name, int i)
{
    return static_cast<size_t>(i) < name.size() ? name[static_cast<size_t>(i)] : ' ';
}

} // namespace

CInPatchLibrary::CInPatchLibrary(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, kBackupMemoryInPatch, kBackupInPatchTitle, true, 1})
{
    setVersionRange(0, kLastVersion);
    setDirectStore(true);
}

CInPatchLibrary::~CInPatchLibrary() = default;

void CInPatchLibrary::initialize()
{
    // One slot for each version 0 to kLastVersion; only version 0 carries a layout.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {}, {}, {}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return;
    }
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, 0);
    for (const InPatchChannel& row : kPreset) {
        setPresetValue(m_presets, kChannelInput, 0, row.channel, row.source);
        for (int i = 0; i < kShortNameParams; ++i) {
            setPresetValue(m_presets, kInputChannelName, i, row.channel, nameCharacter(row.shortName, i));
        }
        for (int i = 0; i < kLongNameParams; ++i) {
            // Long-name characters follow the four short ones: character 2 of the long name is
            // parameter 6.
            setPresetValue(m_presets, kInputChannelName, kShortNameParams + i, row.channel,
                           nameCharacter(row.longName, i));
        }
    }
    finishPresetRecord(m_presets);
    setPresetTable(m_presets.data());
}

void CInPatchLibrary::tellScene(int entry, int undoNumber) const
{
    const std::span<CLibraryBase* const> libraries = memory().libraries();
    if (!libraries.empty() && libraries[0] != nullptr) {
        libraries[0]->setCurrentInPatchLink(entry == 0 ? undoNumber : entry);
    }
}

int CInPatchLibrary::store(int kind, int channel, int entry, uint32_t marks)
{
    // Read before the base store so the number passed on is the one from before it.
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::store(kind, channel, entry, marks);
    tellScene(entry, undoNumber);
    return result;
}

int CInPatchLibrary::recall(int kind, int channel, int entry, uint32_t marks)
{
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::recall(kind, channel, entry, marks);
    // Unlike store, the link is passed on only while the view is live.
    if (viewIsLive()) {
        tellScene(entry, undoNumber);
    }
    return result;
}

void CInPatchLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    // One slot for the whole library; kind and channel are ignored.
    writeAutomixLast(kAutomixInPatchLib, 0, 0, entry);
}
