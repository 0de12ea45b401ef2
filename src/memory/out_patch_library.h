#pragma once

#include "library_base.h"

#include <vector>

// The output patch library (library type 8): the whole output patch (slot, omni and 2-track outputs,
// insert inputs, direct outputs, graphic EQ insertion) and the output module names as one record, 32
// user entries and one preset. Records of layout versions 1-3 come from console software whose layouts
// this system does not have and are refused (kMemErrNoLayout).
//
// After every store and recall, whatever its result, the scene memory (library type 0) learns the
// current output patch entry: the entry, or for entry 0 (the undo buffer) the entry the undo buffer
// belonged to. A recall into a record image does not change the link.
class COutPatchLibrary : public CLibraryBase {
public:
    static constexpr int kType = 8;
    static constexpr int kEntryCount = 34;
    static constexpr int kPresetCount = 1;

    explicit COutPatchLibrary(CMixerMemory& memory);
    ~COutPatchLibrary() override;

    void initialize() override;
    int store(int kind, int channel, int entry, uint32_t marks) override;
    int recall(int kind, int channel, int entry, uint32_t marks) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;

private:
    void tellScene(int entry, int undoNumber) const;

    std::vector<uint8_t> m_presets;
};
