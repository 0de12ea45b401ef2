#pragma once

#include "memory/libraries/library_base.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The effect library (library type 6): the effect of one effect unit (the "channel" of every
// operation is the unit 0-7), 61 user entries and 67 presets, one per effect type (type 61 has none).
//
// An effect is only stored from and recalled into a unit that may hold its type (the effect-unit
// placement rule): otherwise kMemErrEffectPlacement and nothing changes. A type that the unit can hold
// only in another configuration of units 1 and 2 is recalled with the unit marked as not working
// (kEffectUtility 0). The stored title is always the unit's effect title, and a recall makes the
// entry's title the unit's effect title. The status element has one channel per unit.
class CEffectLibrary : public CLibraryBase {
public:
    static constexpr int kType = 6;
    static constexpr int kEntryCount = 129;
    static constexpr int kPresetCount = 67;
    static constexpr int kExtraSlots = 6;

    explicit CEffectLibrary(CMixerMemory& memory);
    ~CEffectLibrary() override;

    void initialize() override;
    // The packing, then the unit's effect title into bytes 0-15.
    int packRecord(int unit, std::span<uint8_t> out) override;
    // The record's type put to the placement rule (while the view is live), its title into the unit's
    // effect title, then the unpacking.
    int unpackRecord(int unit, uint32_t marks, bool compare, std::span<uint8_t> record) override;
    int store(int kind, int unit, int entry, uint32_t marks) override;
    int recall(int kind, int unit, int entry, uint32_t marks) override;
    // Also renames the current title of every unit whose last entry is the entry.
    int setTitle(int entry, std::string_view title, uint32_t marks) override;
    int channelTitle(int kind, int unit, Title& out) override;
    int setCurrentTitle(int kind, int unit, std::string_view title, uint32_t marks) override;
    void noteAutomixRecall(int kind, int unit, int entry) override;
    int prepareRecallFromData(int kind, int unit, std::span<const uint8_t> record, uint32_t marks) override;

    // The preset entry of an effect type; -1 for type 61 and types beyond 67.
    static int presetEntryForType(int type);

    // One factory preset as the table holds it (data/effect_presets.inc): the library builds its preset
    // records from these, and the effect parameter model takes its parameter defaults from them.
    struct FactoryPreset {
        int entry; // 1-67
        const char* title;
        int type;  // kEffectType
        int mix;   // kEffectMix
        std::array<uint16_t, 32> words; // kEffectParam1-32, by storage slot
    };
    // The presets in entry order.
    static std::span<const FactoryPreset> factoryPresets();

private:
    int placementOfRecord(int unit, std::span<const uint8_t> record) const;

    std::vector<uint8_t> m_presets;
};
