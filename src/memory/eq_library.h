#pragma once

#include "library_base.h"

#include <vector>

// The EQ library (library type 4): the EQ settings of one channel of any kind, 200
// user entries and 40 presets. Every channel kind has a record of the same shape (its own EQ
// element at the same place), so one entry can be stored from, recalled into and read for any kind;
// the presets serve every kind.
class CEQLibrary : public CLibraryBase {
public:
    static constexpr int kType = 4;
    static constexpr int kEntryCount = 201;
    static constexpr int kPresetCount = 40;

    explicit CEQLibrary(CMixerMemory& memory);
    ~CEQLibrary() override;

    void initialize() override;
    // The EQ element of any kind reads as the input one.
    int entryValue(int entry, int element, int param, int channel, int& value) override;
    int entryValueCh0(int entry, int element, int param, int& value) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;
    // Kinds 0-4 switch to that kind's layout; another kind answers kMemErrRange and changes nothing.
    int selectLayoutFor(int kind) override;

    int selectedKind() const { return m_selectedKind; }

protected:
    int targetError(int kind, int channel) const override;

private:
    std::vector<uint8_t> m_presets;
    int m_selectedKind = -1;
    bool m_layoutsReady = false; // set by initialize(): before it the library has no layouts
};
