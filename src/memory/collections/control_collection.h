#pragma once

#include "memory/collections/collection_base.h"

// The MIDI control-change table: one record of the 114 control-change assignments.
class CControlCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 1;
    static constexpr int kCurrentVersion = 3;
    static constexpr int kLastVersion = 4;

    explicit CControlCollection(CMixerMemory& memory);
    ~CControlCollection() override;

    void initialize() override;
    // After the base conversion, a record of version 0 has its assignments renumbered from the older
    // encoding, channel by channel.
    int convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index) override;
};
