/*
 * Describes the single setup record in layouts of versions 0 and 4 and adjusts how it is recalled.
 * A recall leaves the console's own settings, named by keepsPresentValue, at their present values.
 * A 4700-byte record that claims version 0 is relabelled as version 1 before validation. After a
 * comparing unpack, the surround bus assignments are made whole.
 */
#include "memory/collections/setup_collection.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/rules/surround_rules.h"

#include <vector>

namespace {

#define RECORD_SPAN(index, element, channels, firstParam, lastParam, flags, firstByte, lastByte) \
    LayoutEntry{channels, element, lastParam, firstParam, flags, 0},
constexpr LayoutEntry kLayoutV0[] = {
#include "data/setup_layout_v0.inc"
};
constexpr LayoutEntry kLayoutV4[] = {
#include "data/setup_layout_v4.inc"
};
#undef RECORD_SPAN

} // namespace

CSetupCollection::CSetupCollection(CMixerMemory& memory)
    : CCollectionBase(memory)
{
    setVersionRange(kCurrentVersion, kLastVersion);
    setRecordCount(kRecordCount);
}

CSetupCollection::~CSetupCollection() = default;

void CSetupCollection::initialize()
{
    // Slots 1-3 are empty, so only versions 0 and 4 have a layout.
    const LayoutVersion versions[] = {{true, kLayoutV0, {}}, {}, {}, {}, {true, kLayoutV4, {}}};
    setUpVersions(versions);
    // The filter answers false for exactly the parameters keepsPresentValue names and true for
    // every other parameter.
    setRecallFilter([](ElementArray, int element, int param, int, int, uint32_t) {
        return !keepsPresentValue(element, param);
    });
}

namespace {

constexpr int kSetupMeterSetup = 139;
constexpr int kMeterSetupLayerSwMB = 2;
constexpr int kSetupRemote = 150;
constexpr int kSetupRemoteSwLatch = 2;
constexpr int kSetupDIOParam = 162;
constexpr int kFirstConverterRate = 46; // kDIOSL1SRC12Fs
constexpr int kLastConverterRate = 69;  // kDIOSL6SRC78Fs
constexpr int kSetupSoloChOn = 173;
constexpr int kSoloChOn = 0;
constexpr int kSoloChTotalOn = 2;
constexpr int kSetupAutomixSetup = 184;
constexpr int kAutomixAmixEnable = 5;
constexpr int kBackupMonitor = 276;

// A record of this length claiming version 0 comes from console software whose setup layout this
// system does not have.
constexpr size_t kUnreadableVersion0Size = 4700;
// Version 1 has an empty slot in initialize's version list.
constexpr int kUnreadableVersion = 1;

} // namespace

bool CSetupCollection::keepsPresentValue(int element, int param)
{
    switch (element) {
    case kSetupMeterSetup: return param == kMeterSetupLayerSwMB;
    case kSetupRemote: return param == kSetupRemoteSwLatch;
    case kSetupDIOParam: return param >= kFirstConverterRate && param <= kLastConverterRate;
    case kSetupSoloChOn: return param == kSoloChOn || param == kSoloChTotalOn;
    case kSetupAutomixSetup: return param == kAutomixAmixEnable;
    case kBackupMonitor:
        // Monitor parameters 0-3, 8-13, 15-19 and 21 are kept, while 4, 14 or 20, for example, are
        // recalled.
        return (param >= 0 && param <= 3) || (param >= 8 && param <= 13) || (param >= 15 && param <= 19) || param == 21;
    default: return false;
    }
}

int CSetupCollection::validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted)
{
    int version = -1;
    // recordVersion is consulted only when the length matches, because && stops at the first false
    // test.
    if (record.size() == kUnreadableVersion0Size && recordVersion(record, version) == kMemOk && version == 0) {
        // Relabelled on a copy: the caller's bytes stay as they are.
        std::vector<uint8_t> relabelled(record.begin(), record.end());
        MemoryHelpers::writeBE16(relabelled.data() + RecordLayouts::kVersionOffset, kUnreadableVersion);
        // The version bytes changed, so the checksum is stored again over the copy.
        MemoryHelpers::storeRecordChecksum(relabelled);
        return CCollectionBase::validateRecord(relabelled, out, index, converted);
    }
    return CCollectionBase::validateRecord(record, out, index, converted);
}

int CSetupCollection::unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    const int result = CCollectionBase::unpackRecord(index, marks, compare, record);
    // The surround rule runs only after a successful unpack with compare set; a failure is
    // returned as it came.
    if (result == kMemOk && compare) {
        SurroundRules::makeBusAssignmentsWhole(elements(), marks);
    }
    return result;
}
