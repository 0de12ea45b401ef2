#include "memory/collections/udef_plugin_collection.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"

#include <vector>

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/udef_plugin_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV1[] = {
#include "data/udef_plugin_layout_v1.inc"
};
#undef RECORD_SPAN

} // namespace

CUdefPluginCollection::CUdefPluginCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CUdefPluginCollection::~CUdefPluginCollection() = default;

void CUdefPluginCollection::initialize()
{
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {true, kLayoutV1, {}}};
    setUpVersions(versions);
}

namespace {

constexpr int kSetupPluginUDFKnob = 149;
constexpr int kKnobParams = 35;
// The older format: two knob channels per record, read with the layout of version 1.
constexpr size_t kOlderRecordSize = 144;
constexpr int kOlderVersion = 1;
constexpr int kOlderKnobChannels = 2;

} // namespace

int CUdefPluginCollection::writeRecord(int index, std::span<const uint8_t> data, uint32_t marks)
{
    int version = -1;
    const bool older = data.size() == kOlderRecordSize && recordVersion(data, version) == kMemOk && version == 0
        && currentVersion() == 0 && recordSize() != kOlderRecordSize;
    if (!older) {
        return CCollectionBase::writeRecord(index, data, marks);
    }
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (index < 0 || index >= recordCount()) {
        return kMemErrRange;
    }
    // The record was summed as it came; a damaged one is refused before anything is merged.
    const uint16_t checksum = MemoryHelpers::recordChecksum(data);
    if (!MemoryHelpers::bytesEqual(&checksum, data.data() + data.size() - 2, 2)) {
        return kMemErrBadData;
    }
    const LayoutVersion* olderLayout = layoutVersion(kOlderVersion);
    if (olderLayout == nullptr) {
        return kMemErrNoLayout;
    }
    // Relabelled on a copy, so that its own layout reads it; the caller's bytes stay as they are.
    std::vector<uint8_t> olderRecord(data.begin(), data.end());
    MemoryHelpers::writeBE16(olderRecord.data() + RecordLayouts::kVersionOffset, kOlderVersion);

    // Built in a buffer of its own and recalled only once complete.
    const int target = index / 2;
    std::vector<uint8_t> merged(recordSize());
    if (const int error = initialRecord(merged, target)) {
        return error;
    }
    for (int param = 0; param < kKnobParams; ++param) {
        for (int channel = 0; channel < kOlderKnobChannels; ++channel) {
            int value = 0;
            if (const int error = recordValue(kSetupPluginUDFKnob, param, channel, value, olderRecord)) {
                return error;
            }
            const int result = setRecordValue(kSetupPluginUDFKnob, param, kOlderKnobChannels * (index % 2) + channel,
                                              value, merged);
            if (result != kMemOk && result != kMemNoChange) {
                return result;
            }
        }
    }
    // The frame and the plug-in title of the older record become those of the merged record.
    RecordPosition firstKnob;
    if (const int error = locateValue(olderLayout->layout, kSetupPluginUDFKnob, 0, 0, firstKnob)) {
        return error;
    }
    MemoryHelpers::copyBytes(olderRecord.data(), merged.data(), firstKnob.byte);
    MemoryHelpers::writeBE16(merged.data() + RecordLayouts::kVersionOffset, static_cast<uint16_t>(currentVersion()));
    MemoryHelpers::storeRecordChecksum(merged);

    const std::span<uint8_t> buffer = recordBuffer();
    MemoryHelpers::copyBytes(merged.data(), buffer.data(), merged.size());
    const bool previous = isConvertedRecall();
    setConvertedRecall(true);
    const int result = recallRecord(target, marks, buffer);
    setConvertedRecall(previous);
    return result;
}
