#pragma once

#include "memory/libraries/channel_section_library.h"

#include <vector>

// The compressor library (library type 3): the compressor settings of one channel of any kind, 128
// user entries and 36 presets. Every channel kind has a record of the same shape (its own compressor
// element at the same place), so one entry can be stored from, recalled into and read for any kind;
// the presets serve every kind.
class CCompLibrary : public CChannelSectionLibrary {
public:
    static constexpr int kType = 3;
    static constexpr int kEntryCount = 129;
    static constexpr int kPresetCount = 36;

    explicit CCompLibrary(CMixerMemory& memory);
    ~CCompLibrary() override;

    void initialize() override;

private:
    std::vector<uint8_t> m_presets;
};
