#pragma once

#include "memory/libraries/library_base.h"

#include <vector>

// The graphic EQ library (library type 5): the band gains and notch filter of one graphic equaliser,
// 128 user entries and one preset. Shown numbers start at 0.
class CGEQLibrary : public CLibraryBase {
public:
    static constexpr int kType = 5;
    static constexpr int kEntryCount = 130;
    static constexpr int kPresetCount = 1;

    explicit CGEQLibrary(CMixerMemory& memory);
    ~CGEQLibrary() override;

    void initialize() override;
    // Parameter 0 of kAutomixGEQLib, the channel being the equaliser.
    void noteAutomixRecall(int kind, int channel, int entry) override;

private:
    std::vector<uint8_t> m_presets;
};
