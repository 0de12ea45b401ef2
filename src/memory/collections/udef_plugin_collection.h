#pragma once

#include "memory/collections/collection_base.h"

// The user-defined plug-in controls: eight records, one per external-unit template (its title
// and its four knobs).
class CUdefPluginCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 8;
    static constexpr int kCurrentVersion = 0;
    static constexpr int kLastVersion = 1;

    explicit CUdefPluginCollection(CMixerMemory& memory);
    ~CUdefPluginCollection() override;

    void initialize() override;
    // Also reads the older console format, whose records held two knob channels: such a record
    // (version 0, 144 bytes) numbered i is merged into present record i / 2.
    int writeRecord(int index, std::span<const uint8_t> data, uint32_t marks) override;
};
