/*
 * Holds what both patch libraries share: one record per memory image, 34 entries and one preset
 * built value by value into an owned buffer. A kind calls beginPreset, then setPresetValue and
 * setPresetName, then finishPreset. Store and recall wrap the base's and then report the current
 * entry to library 0.
 */
#include "memory/libraries/patch_library.h"

#include "memory/elements/mixer_memory.h"

namespace {

constexpr int kLastVersion = 3;
constexpr int kShortNameParams = 4; // Short1-4, then Long1-16, in every name element
constexpr int kLongNameParams = 16;

// A position past the end of the name gives a blank: "IN" gives 'I', 'N', ' ', ' ' for the four
// short-name characters.
char nameCharacter(std::string_view name, int i)
{
    return static_cast<size_t>(i) < name.size() ? name[static_cast<size_t>(i)] : ' ';
}

} // namespace

CPatchLibrary::CPatchLibrary(CMixerMemory& memory, int statusElement, int titleElement, SceneLink link,
                             int automixLastElement)
    : CLibraryBase(memory, {kEntryCount, kPresetCount, 0, 0, statusElement, titleElement, true, 1})
    , m_link(link)
    , m_automixLastElement(automixLastElement)
{
    setVersionRange(0, kLastVersion);
    setDirectStore(true);
}

CPatchLibrary::~CPatchLibrary() = default;

bool CPatchLibrary::beginPreset(std::span<const LayoutEntry> layout)
{
    // Only version 0 gets a layout; versions 1-3 stay empty.
    const LayoutVersion versions[] = {{true, layout, {}}, {}, {}, {}};
    setUpVersions(versions);
    if (!isInitialised()) {
        return false;
    }
    m_presets.assign(recordSize(), 0);
    beginPresetRecord(m_presets, kInitialDataTitle, 0);
    return true;
}

void CPatchLibrary::setPresetName(int element, int channel, std::string_view shortName, std::string_view longName)
{
    for (int i = 0; i < kShortNameParams; ++i) {
        setPresetValue(element, i, channel, nameCharacter(shortName, i));
    }
    for (int i = 0; i < kLongNameParams; ++i) {
        setPresetValue(element, kShortNameParams + i, channel, nameCharacter(longName, i));
    }
}

void CPatchLibrary::setPresetValue(int element, int param, int channel, int value)
{
    CLibraryBase::setPresetValue(m_presets, element, param, channel, value);
}

void CPatchLibrary::finishPreset()
{
    finishPresetRecord(m_presets);
    // The preset table points into m_presets, so the vector must not be resized while the table is
    // in use.
    setPresetTable(m_presets.data());
}

void CPatchLibrary::tellScene(int entry, int undoNumber) const
{
    const std::span<CLibraryBase* const> libraries = memory().libraries();
    if (libraries.empty() || libraries[0] == nullptr) {
        return;
    }
    // After a recall of entry 0 whose undo buffer came from entry 5, the link becomes 5.
    const int link = entry == 0 ? undoNumber : entry;
    if (m_link == SceneLink::Input) {
        libraries[0]->setCurrentInPatchLink(link);
    } else {
        libraries[0]->setCurrentOutPatchLink(link);
    }
}

int CPatchLibrary::store(int kind, int channel, int entry, uint32_t marks)
{
    // The undo number is read first because the store itself rewrites the undo status.
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::store(kind, channel, entry, marks);
    tellScene(entry, undoNumber);
    return result;
}

int CPatchLibrary::recall(int kind, int channel, int entry, uint32_t marks)
{
    const int undoNumber = statusValue(0, kStatusUndoNum);
    const int result = CLibraryBase::recall(kind, channel, entry, marks);
    if (viewIsLive()) {
        tellScene(entry, undoNumber);
    }
    return result;
}

void CPatchLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    // Whatever the kind and channel, the entry goes to parameter 0 of channel 0.
    writeAutomixLast(m_automixLastElement, 0, 0, entry);
}
