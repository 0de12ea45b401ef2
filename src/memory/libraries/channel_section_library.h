#pragma once

#include "memory/libraries/library_base.h"

#include <array>
#include <span>
#include <vector>

// What a channel-section library stores: one processing section (compressor, EQ) that every channel
// kind has in the same shape, its element per kind (input first), and the automix parameter that
// records the entry last recalled into a channel.
struct ChannelSection {
    std::array<int, LibraryElements::kChannelKinds> elements;
    int automixLastParam;
};

// The base of the libraries that store one processing section of a channel of any kind: one entry
// can be stored from, recalled into and read for any kind, through the input layout with the kind's
// section element in place of the input one.
class CChannelSectionLibrary : public CLibraryBase {
public:
    ~CChannelSectionLibrary() override;

    // The section element of any kind reads as the input one.
    int entryValue(int entry, int element, int param, int channel, int& value) override;
    int entryValueCh0(int entry, int element, int param, int& value) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;
    // Kinds 0-4 switch to that kind's layout; another kind answers kMemErrRange and changes nothing.
    int selectLayoutFor(int kind) override;

    int selectedKind() const { return m_selectedKind; }

protected:
    CChannelSectionLibrary(CMixerMemory& memory, const LibraryConstants& constants,
                           std::span<const LayoutEntry> inputLayout, const ChannelSection& section);

    int targetError(int kind, int channel) const override;

    // Makes the layouts usable (a library has none before it is initialised) and selects the input
    // kind's; kMemOk or the selection's error.
    int prepareLayouts();

private:
    int inputElementOf(int element) const;

    ChannelSection m_section;
    std::array<std::vector<LayoutEntry>, LibraryElements::kChannelKinds> m_kindLayouts;
    int m_selectedKind = -1;
    bool m_layoutsReady = false;
};
