#pragma once

#include "memory/libraries/library_base.h"

#include <array>
#include <vector>

// The channel library (library type 1): the complete settings of one channel of any kind (input,
// bus, AUX, matrix, stereo), 128 user entries and two presets per kind. Every entry is 200 bytes;
// its layout is the one of the kind it was stored from, and bytes 19-21 remember that kind, the
// channel and the AUX pair bits. Shown numbers start at 0.
//
// A stored entry (and entry 0) is recalled only into a channel of its own kind (kMemErrKind
// otherwise, before anything is written); the presets are those of the kind last selected, so they
// recall into every kind. A record crossing the sides of a matrix or stereo pair (odd to even or
// back) writes its balance to the target's partner; after a recall the channel's fader group takes
// the recalled levels as its group levels. A recall keeps the target's gate key and link settings,
// its compressor link and the AUX pans of pan-linked AUX pairs.
class CChLibrary : public CLibraryBase {
public:
    static constexpr int kType = 1;
    static constexpr int kEntryCount = 130;
    static constexpr int kPresetCount = 2;
    static constexpr int kCurrentVersion = 2;
    static constexpr int kKindOffset = 19;
    static constexpr int kChannelOffset = 20;
    static constexpr int kAuxPairOffset = 21;

    explicit CChLibrary(CMixerMemory& memory);
    ~CChLibrary() override;

    void initialize() override;
    using CLibraryBase::recallRecord;
    using CLibraryBase::storeRecord;
    // The packing with the kind's layout, then bytes 19-21, then (with checksum) the checksum.
    int storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum) override;
    // kMemErrKind for a record of another kind; otherwise the pair swap decision, the unpack and the
    // group snapshot.
    int recallRecord(int kind, int channel, uint32_t marks, std::span<uint8_t> record) override;
    // Validates with the layouts of the kind that byte 19 names (kMemErrRange above 4).
    int validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted) override;
    // Reads with the layout of the kind the entry was stored from.
    int entryValue(int entry, int element, int param, int channel, int& value) override;
    int entryValueCh0(int entry, int element, int param, int& value) override;
    int recall(int kind, int channel, int entry, uint32_t marks) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;
    int recallEntry(int kind, int channel, int entry, uint32_t marks) override;
    int initEntry(int entry) override;
    // Kinds 0-4 switch the layouts and the presets; another kind answers kMemErrRange.
    int selectLayoutFor(int kind) override;
    int prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks) override;

    // The layout versions of a kind without switching; kMemErrRange (and none) for another kind.
    int layoutListForKind(int kind, std::span<const LayoutVersion>& out) const;
    static uint8_t recordKind(std::span<const uint8_t> record);
    static uint8_t recordChannel(std::span<const uint8_t> record);
    // 0xFF for an entry that cannot be read.
    uint8_t entryKind(int entry);
    uint8_t entryChannel(int entry);
    uint8_t entryAuxPairBits(int entry);
    static void putRecordKind(int kind, std::span<uint8_t> record);
    static void putRecordChannel(int channel, std::span<uint8_t> record);
    // Byte 21 := the AUX pair bits of the memory: bit 7 for the pair AUX 1-2 down to bit 2 for 11-12.
    void putAuxPairBits(std::span<uint8_t> record) const;
    int beforeRecallEntry(int kind, int channel, int entry);
    int beforeRecallRecord(int kind, int channel, std::span<const uint8_t> record);
    int afterRecall(int kind, int channel, uint32_t marks);

    int selectedKind() const { return m_selectedKind; }

protected:
    int targetError(int kind, int channel) const override;

private:
    std::array<std::vector<uint8_t>, LibraryElements::kChannelKinds> m_presets;
    int m_selectedKind = -1;
    bool m_layoutsReady = false; // set by initialize(): before it the library has no layouts
};

// The recall filter of every channel-library recall (and of the channel copy buffer): false keeps the
// target's gate link and key settings, its compressor link, and the AUX pans of AUX pairs whose pan
// link is on.
bool channelLibraryRecallFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks);
