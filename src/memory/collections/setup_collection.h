#pragma once

#include "memory/collections/collection_base.h"

// The whole console setup: one record.
class CSetupCollection : public CCollectionBase {
public:
    static constexpr int kRecordCount = 1;
    static constexpr int kCurrentVersion = 4;
    static constexpr int kLastVersion = 7;

    explicit CSetupCollection(CMixerMemory& memory);
    ~CSetupCollection() override;

    void initialize() override;
    // A record that claims version 0 and is 4700 bytes long is of a layout this system cannot read:
    // it is treated as version 1, which has no layout.
    int validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted) override;

    // The recall filter: keeps the present values of the settings that belong to this console rather
    // than to the setup (meter layer switch, remote switch latch, converter rates, solo state, automix
    // enable, monitor panel state).
    static bool keepsPresentValue(int element, int param);

    // After the values, each surround format's bus assignment is made whole: the assignment's rule
    // stores a recall's roles as they come, and a record may hold an assignment that is no
    // permutation.
    int unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record) override;
};
