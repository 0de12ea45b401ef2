#pragma once

#include "memory/collections/collection_base.h"

// The user-defined remote layers: four records, one per remote bank (its latch switch, title,
// strip names and MIDI message formats of 24 strips).
class CUdefLayerCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 4;
    static constexpr int kCurrentVersion = 0;
    static constexpr int kLastVersion = 1;

    explicit CUdefLayerCollection(CMixerMemory& memory);
    ~CUdefLayerCollection() override;

    void initialize() override;
};
