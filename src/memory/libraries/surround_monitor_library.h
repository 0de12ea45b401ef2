#pragma once

#include "memory/libraries/library_base.h"

#include <vector>

// The surround monitor library (library type 10): the surround monitor set-up (monitor matrix, bass
// management, monitor buses and the speaker patch of each surround format) as one record, 32 user
// entries and one preset. Records of five layout versions are read; those of versions 0 and 1, which
// had one speaker patch for every format, are completed so that each format starts with that patch.
// A recall never switches the speaker oscillator on, and leaves the oscillator's rotation off.
//
// The monitor attenuation input switches (kSurrMonitorAttInput) take one byte per channel in these
// records; the layouts reserve those bytes and this library reads and writes them itself, so they
// pack, recall, convert and read like the other values.
class CSurroundMonitorLibrary : public CLibraryBase {
public:
    static constexpr int kType = 10;
    static constexpr int kEntryCount = 34;
    static constexpr int kPresetCount = 1;
    static constexpr int kCurrentVersion = 3;
    static constexpr int kLastVersion = 4;

    explicit CSurroundMonitorLibrary(CMixerMemory& memory);
    ~CSurroundMonitorLibrary() override;

    void initialize() override;
    int packRecord(int index, std::span<uint8_t> out) override;
    int unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record) override;
    int markRecord(int index, uint32_t marks) override;
    int setRecordValue(int element, int param, int channel, int value, std::span<uint8_t> record) const override;
    int recordValue(int element, int param, int channel, int& value, std::span<const uint8_t> record) const override;
    // A 126-byte record claiming version 0 is a record of version 1.
    int validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted) override;
    int convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;

private:
    void applyAttenuationInputs(std::span<const uint8_t> record, uint32_t marks);
    void completeOldPatch(std::span<const uint8_t> source, std::span<uint8_t> out) const;

    std::vector<uint8_t> m_presets;
};

// The recall filter of the library: the speaker oscillator's switch and rotation are never recalled.
bool surroundMonitorRecallFilter(ElementArray elements, int element, int param, int channel, int value,
                                 uint32_t marks);
