#pragma once

#include "library_base.h"

#include <vector>

// The compressor library (library type 3): the compressor settings of one channel of any kind, 128
// user entries and 36 presets. Every channel kind has a record of the same shape (its own compressor
// element at the same place), so one entry can be stored from, recalled into and read for any kind;
// the presets serve every kind.
class CCompLibrary : public CLibraryBase {
public:
    static constexpr int kType = 3;
    static constexpr int kEntryCount = 129;
    static constexpr int kPresetCount = 36;

    explicit CCompLibrary(CMixerMemory& memory);
    ~CCompLibrary() override;

    void initialize() override;
    // The compressor element of any kind reads as the input one.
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
