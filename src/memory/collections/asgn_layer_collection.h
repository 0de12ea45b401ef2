#pragma once

#include "memory/collections/collection_base.h"

// The user-assignable layers: four records, one per layer bank.
class CAsgnLayerCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 4;
    static constexpr int kCurrentVersion = 1;
    static constexpr int kLastVersion = 1;

    explicit CAsgnLayerCollection(CMixerMemory& memory);
    ~CAsgnLayerCollection() override;

    void initialize() override;
};
