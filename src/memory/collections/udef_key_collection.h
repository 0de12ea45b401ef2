#pragma once

#include "memory/collections/collection_base.h"

// The user-defined keys: eight records, one per key bank.
class CUdefKeyCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 8;
    static constexpr int kCurrentVersion = 3;
    static constexpr int kLastVersion = 3;

    explicit CUdefKeyCollection(CMixerMemory& memory);
    ~CUdefKeyCollection() override;

    void initialize() override;
};
