#pragma once

#include "memory/libraries/patch_library.h"

// The output patch library (library type 8): the whole output patch (slot, omni and 2-track outputs,
// insert inputs, direct outputs, graphic EQ insertion) and the output module names as one record. It
// drives the scene memory's output patch link.
class COutPatchLibrary : public CPatchLibrary {
public:
    static constexpr int kType = 8;

    explicit COutPatchLibrary(CMixerMemory& memory);
    ~COutPatchLibrary() override;

    void initialize() override;
};
