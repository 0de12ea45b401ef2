#pragma once

#include "memory/libraries/patch_library.h"

// The input patch library (library type 7): the whole input patch (channel sources, inserts, effect
// inputs) and the input channel names as one record. It drives the scene memory's input patch link.
class CInPatchLibrary : public CPatchLibrary {
public:
    static constexpr int kType = 7;

    explicit CInPatchLibrary(CMixerMemory& memory);
    ~CInPatchLibrary() override;

    void initialize() override;
};
