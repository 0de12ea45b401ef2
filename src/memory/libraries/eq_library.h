#pragma once

#include "memory/libraries/channel_section_library.h"

#include <vector>

// The EQ library (library type 4): the EQ settings of one channel of any kind, 200
// user entries and 40 presets. Every channel kind has a record of the same shape (its own EQ
// element at the same place), so one entry can be stored from, recalled into and read for any kind;
// the presets serve every kind.
class CEQLibrary : public CChannelSectionLibrary {
public:
    static constexpr int kType = 4;
    static constexpr int kEntryCount = 201;
    static constexpr int kPresetCount = 40;

    explicit CEQLibrary(CMixerMemory& memory);
    ~CEQLibrary() override;

    void initialize() override;

private:
    std::vector<uint8_t> m_presets;
};
