#pragma once

#include "memory/libraries/library_base.h"

#include <vector>

// The gate library (library type 2): the gate settings of one input channel, 128 user entries and
// four presets. Gates exist only on inputs, so every record has the input layout.
class CGateLibrary : public CLibraryBase {
public:
    static constexpr int kType = 2;
    static constexpr int kEntryCount = 129;
    static constexpr int kPresetCount = 4;

    explicit CGateLibrary(CMixerMemory& memory);
    ~CGateLibrary() override;

    void initialize() override;
    // kAutomixGtLibLast of the kind's automix library element.
    void noteAutomixRecall(int kind, int channel, int entry) override;

private:
    std::vector<uint8_t> m_presets;
};
