#pragma once

#include "memory/libraries/library_base.h"

#include <vector>

// The bus-to-stereo library (library type 9): the bus-to-stereo switches, levels and pans of the eight
// buses as one record, 32 user entries and one preset. A recall keeps paired buses consistent: the
// even bus of every pair that is paired now gives both buses its stored switch and level. Records of
// layout version 0 hold the levels as fader positions 0-255.
class CBusToStereoLibrary : public CLibraryBase {
public:
    static constexpr int kType = 9;
    static constexpr int kEntryCount = 34;
    static constexpr int kPresetCount = 1;
    static constexpr int kCurrentVersion = 1;

    explicit CBusToStereoLibrary(CMixerMemory& memory);
    ~CBusToStereoLibrary() override;

    void initialize() override;
    int unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;

private:
    std::vector<uint8_t> m_presets;
};
