#pragma once

#include "memory/collections/collection_base.h"

// The MIDI program-change table: one record of the 128 program-change assignments.
class CPragramCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 1;
    static constexpr int kCurrentVersion = 0;
    static constexpr int kLastVersion = 0;

    explicit CPragramCollection(CMixerMemory& memory);
    ~CPragramCollection() override;

    void initialize() override;
};
