/*
 * Gives the compressor and EQ style libraries one stored shape for every channel kind. The
 * constructor builds one layout per kind from the input layout, and selectLayoutFor installs the
 * chosen kind's layout as the library's only version. Reads always go through the input kind's
 * layout, with any kind's section element folded to the input one. prepareLayouts must run first;
 * until then every selection answers kMemErrNotReady.
 */
#include "memory/libraries/channel_section_library.h"

#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"

#include <algorithm>

using namespace LibraryElements;

CChannelSectionLibrary::CChannelSectionLibrary(CMixerMemory& memory, const LibraryConstants& constants,
                                               std::span<const LayoutEntry> inputLayout,
                                               const ChannelSection& section)
    : CLibraryBase(memory, constants)
    , m_section(section)
{
    // Kind k's layout is the input layout with each entry naming section.elements[0] renamed to
    // section.elements[k]; kind 0 keeps it unchanged, and entries of other elements are the same
    // for all kinds.
    for (size_t kind = 0; kind < m_kindLayouts.size(); ++kind) {
        std::vector<LayoutEntry>& layout = m_kindLayouts[kind];
        layout.assign(inputLayout.begin(), inputLayout.end());
        for (LayoutEntry& entry : layout) {
            if (entry.element == section.elements[0]) {
                entry.element = static_cast<uint16_t>(section.elements[kind]);
            }
        }
    }
    setVersionRange(0, 0);
}

CChannelSectionLibrary::~CChannelSectionLibrary() = default;

int CChannelSectionLibrary::prepareLayouts()
{
    // Forgetting the selection forces selectLayoutFor(0) to rebuild the versions even if kind 0
    // was selected before.
    m_selectedKind = -1;
    m_layoutsReady = true;
    return selectLayoutFor(0);
}

int CChannelSectionLibrary::selectLayoutFor(int kind)
{
    // The range is checked before readiness, so a bad kind answers kMemErrRange even before
    // prepareLayouts.
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    if (!m_layoutsReady) {
        return kMemErrNotReady;
    }
    // The versions are rebuilt on a kind change or while the library is not initialised; if
    // setUpVersions fails the selection goes back to -1, so the next call tries again.
    if (kind != m_selectedKind || !isInitialised()) {
        const LayoutVersion versions[] = {{true, m_kindLayouts[static_cast<size_t>(kind)], {}}};
        setUpVersions(versions);
        m_selectedKind = isInitialised() ? kind : -1;
    }
    return isInitialised() ? kMemOk : kMemErrNotReady;
}

int CChannelSectionLibrary::targetError(int kind, int channel) const
{
    if (kind < 0 || kind >= kChannelKinds) {
        return kMemErrRange;
    }
    const CElement* section = memory().element(m_section.elements[static_cast<size_t>(kind)]);
    return section == nullptr || channel < 0 || channel >= section->channelCount() ? kMemErrRange : kMemOk;
}

int CChannelSectionLibrary::inputElementOf(int element) const
{
    const auto& elements = m_section.elements;
    // Any kind's section element answers as elements[0]; any other element passes through
    // unchanged.
    return std::find(elements.begin(), elements.end(), element) != elements.end() ? elements[0] : element;
}

int CChannelSectionLibrary::entryValue(int entry, int element, int param, int channel, int& value)
{
    value = 0;
    // Reading switches the library to the input layout as a side effect, and value stays 0 on any
    // error.
    if (const int error = selectLayoutFor(0)) {
        return error;
    }
    return CLibraryBase::entryValue(entry, inputElementOf(element), param, channel, value);
}

int CChannelSectionLibrary::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

void CChannelSectionLibrary::noteAutomixRecall(int kind, int channel, int entry)
{
    if (kind >= 0 && kind < kChannelKinds) {
        // The kind's own automix library element is kAutomixInputLib plus the kind, written at the
        // section's automix parameter; kinds outside 0-4 write nothing.
        writeAutomixLast(kAutomixInputLib + kind, m_section.automixLastParam, channel, entry);
    }
}
