/*
 * Packs element values into fixed-layout records and unpacks records back into the elements, with
 * a layout for each record version. setUpVersions walks each version's layout once into a table of
 * runs (start byte, kind, span, parameter) and span start bytes, and lookups, packing, conversion
 * and recall later use that table. Records read out are packed from present values and given a
 * checksum. Records written in are checked for size, version and checksum, converted into scratch
 * when they are older, and applied by unpackRecord while the memory's recalling flag is raised. In
 * raw-image mode bytes are copied directly, spans equal to the scene view are skipped, and link
 * and effect prerequisites are recalled first.
 */
#include "memory/collections/collection_base.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/effect_placement.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
#include <cstring>

using namespace RecordLayouts;

namespace {

// Elements and parameters the record packer and unpacker treat specially.
constexpr int kSceneVersionElement = 1;
constexpr int kInputGateElement = 29;
constexpr int kGateLink = 1;
constexpr int kInputCompElement = 30;
constexpr int kCompLink = 2;
constexpr int kInputSurroundElement = 36;
constexpr int kSurroundLink = 1;
constexpr int kBusCompElement = 44;
constexpr int kAUXCompElement = 58;
constexpr int kMatrixBalanceElement = 67;
constexpr int kStereoBalanceElement = 77;
constexpr int kAUXPairElement = 51;
constexpr int kEffectUtility = 53;
constexpr int kLastEffectUnitParam = 54;
// The scene edit flag is raised for a raw recall with the recall's marks less kinds 2, 5 and 6.
constexpr uint32_t kEditFlagMarksRemoved = 0x064;
constexpr uint8_t kBlank = 0x20;

// Bit-kind values have width 0 but still need one byte of the image to be present, so the answer
// is 1 for them.
int valueBytes(uint32_t kind)
{
    const int width = valueKindWidth(kind);
    return width == 0 ? 1 : width;
}

// Bit values are packed eight channels to an array byte: channel c is bit c % 8 of byte c / 8, so
// channel 11 is bit 3 of byte 1. In the source they sit at the given bit. Wider values are
// compared byte for byte as they lie, with no byte-order conversion.
bool storedEquals(const uint8_t* array, int channel, uint32_t kind, const uint8_t* source, uint32_t byte, int bit)
{
    const int width = valueKindWidth(kind);
    if (width == 0) {
        const int stored = (array[channel / 8] >> (channel % 8)) & 1;
        return stored == ((source[byte] >> bit) & 1);
    }
    return MemoryHelpers::bytesEqual(array + channel * width, source + byte, static_cast<size_t>(width));
}

// Stores a value as it lies in a record (or image) into an element's array.
void storeDirect(uint8_t* array, int channel, uint32_t kind, const uint8_t* source, uint32_t byte, int bit)
{
    // Uses the same placement as storedEquals. A bit value sets or clears one bit of array byte
    // channel / 8 and leaves the other seven channels in that byte alone. A wider value is copied
    // unconverted, so the array holds it in the source's byte order.
    const int width = valueKindWidth(kind);
    if (width == 0) {
        const uint8_t mask = static_cast<uint8_t>(1u << (channel % 8));
        if ((source[byte] >> bit) & 1) {
            array[channel / 8] |= mask;
        } else {
            array[channel / 8] &= static_cast<uint8_t>(~mask);
        }
        return;
    }
    MemoryHelpers::copyBytes(source + byte, array + channel * width, static_cast<size_t>(width));
}

} // namespace

// One value of a recall: which value it is and how it is written.
struct CCollectionBase::ValueApply {
    CElement* element;
    int param;
    int channel;
    uint32_t kind;
    uint32_t marks;
    // When set, the value goes through the element's setValue, which may refuse it. Otherwise its
    // bytes are stored straight into the parameter array.
    bool throughSet;
};

CCollectionBase::CCollectionBase(CMixerMemory& memory)
    : m_memory(memory)
{
    // The module counts start from CMixerMemory::kModuleCounts. A raw-image recall replaces them
    // with the counts stored in the image and puts the defaults back when it ends.
    resetModuleCounts();
}

CCollectionBase::~CCollectionBase() = default;

ElementArray CCollectionBase::elements() const
{
    return m_memory.elements();
}

void CCollectionBase::initialize() {}

void CCollectionBase::setVersionRange(int currentVersion, int lastVersion)
{
    m_currentVersion = currentVersion;
    // The last version is never below the current one, so the per-version vectors built in
    // setUpVersions always have a slot for the current version.
    m_lastVersion = std::max(lastVersion, currentVersion);
}

void CCollectionBase::setUpVersions(std::span<const LayoutVersion> versions)
{
    // This flag is cleared first, so any early return leaves the collection uninitialised.
    // recordNumberError then answers kMemErrNotReady for every record.
    m_initialised = false;
    // There is one default-constructed entry for each version from 0 to the last. Given entries
    // that are not present stay default.
    m_versions.assign(static_cast<size_t>(m_lastVersion) + 1, LayoutVersion{});
    m_tables.assign(m_versions.size(), VersionTable{});
    const ElementArray all = elements();
    for (size_t version = 0; version < std::min(versions.size(), m_versions.size()); ++version) {
        const LayoutVersion& given = versions[version];
        if (!given.present) {
            continue;
        }
        // One invalid layout abandons the whole set-up, including versions already accepted, and
        // m_initialised stays false.
        if (given.layout.empty() || !isValidLayout(given.layout, all)) {
            return;
        }
        m_versions[version] = given;
        VersionTable& table = m_tables[version];
        table.spanStart.assign(given.layout.size(), 0);
        const LayoutEntry* previous = nullptr;
        // A parameter that has a converter in this version is walked with its old kind, so the
        // table describes the record as that version wrote it.
        auto kindOf = [&](int element, int param) {
            for (const ConverterEntry& entry : given.converters) {
                if (entry.element == element && entry.param == param && entry.converter != nullptr) {
                    return entry.oldKind;
                }
            }
            return paramKind(all, element, param);
        };
        table.size = walkWithKinds(given.layout, kindOf, [&](const ParamRun& run) {
            // The span index is recovered from where run.span lies in the layout array, so
            // run.span must refer into given.layout.
            const auto span = static_cast<uint16_t>(&run.span - given.layout.data());
            // Only the first run seen for each span records the span's start byte in spanStart.
            if (&run.span != previous) {
                table.spanStart[span] = run.byte;
                previous = &run.span;
            }
            table.runs.push_back({run.byte, run.kind, span, static_cast<uint16_t>(run.param)});
            return true;
        });
    }
    const LayoutVersion* current = layoutVersion(m_currentVersion);
    if (current == nullptr) {
        return;
    }
    // The record size is the current version's layout size, found through the table just built.
    m_recordSize = layoutSize(current->layout);
    // A current layout smaller than kMinRecordSize leaves the collection uninitialised, with no
    // buffers allocated.
    if (m_recordSize < kMinRecordSize) {
        return;
    }
    // The buffers are sized for the largest version, so an older record that is longer than the
    // current one still fits.
    m_largestRecordSize = largestLayoutSize();
    allocateBuffers();
    // The collection counts as initialised only once the record buffer has been allocated.
    m_initialised = m_recordBuffer != nullptr;
}

const LayoutVersion* CCollectionBase::layoutVersion(int version) const
{
    if (version < 0 || static_cast<size_t>(version) >= m_versions.size() || !m_versions[static_cast<size_t>(version)].present) {
        return nullptr;
    }
    return &m_versions[static_cast<size_t>(version)];
}

const CCollectionBase::VersionTable* CCollectionBase::tableOf(RecordLayout layout) const
{
    // Layouts are matched by identity: the same data pointer and the same length, not equal
    // contents. A layout from elsewhere finds no table, and the callers fall back to
    // RecordLayouts' own walk.
    for (size_t version = 0; version < m_versions.size(); ++version) {
        const LayoutVersion& entry = m_versions[version];
        if (entry.present && entry.layout.data() == layout.data() && entry.layout.size() == layout.size()) {
            return &m_tables[version];
        }
    }
    return nullptr;
}

uint32_t CCollectionBase::layoutSize(RecordLayout layout) const
{
    if (layout.empty()) {
        return 0;
    }
    if (const VersionTable* table = tableOf(layout)) {
        return table->size;
    }
    return RecordLayouts::layoutSize(layout, elements());
}

uint32_t CCollectionBase::largestLayoutSize() const
{
    // Starting from m_recordSize means the answer is never below the current record size.
    uint32_t largest = m_recordSize;
    for (const LayoutVersion& version : m_versions) {
        if (version.present) {
            largest = std::max(largest, layoutSize(version.layout));
        }
    }
    return largest;
}

void CCollectionBase::allocateBuffers()
{
    // The size is rounded up to a multiple of 4: a largest record of 1030 bytes gets 1032 bytes.
    const uint32_t bytes = (m_largestRecordSize + 3) & ~3u;
    m_recordBuffer = m_memory.allocate(bytes, kAllocBytes, MemoryClasses::bits(MemoryClasses::kRecordBuffers));
    if (m_recordBuffer != nullptr) {
        MemoryHelpers::zeroBytes(m_recordBuffer, bytes);
    }
    // This separate scratch vector is where validateRecord converts older records before copying
    // them out.
    m_scratch.assign(m_largestRecordSize, 0);
}

int CCollectionBase::recordCount() const
{
    return m_recordCount;
}

uint32_t CCollectionBase::recordSize() const
{
    return m_recordSize;
}

int CCollectionBase::recordNumberError(int index) const
{
    if (!m_initialised) {
        return kMemErrNotReady;
    }
    return index < 0 || index >= m_recordCount ? kMemErrRange : kMemOk;
}

int CCollectionBase::locateInTable(const VersionTable& table, RecordLayout layout, int element, int param, int channel,
                                   RecordPosition& out, uint32_t& kind, size_t* hint)
{
    out = {};
    kind = kKindBit;
    const size_t count = table.runs.size();
    // The search starts at the hint and wraps around. Lookups made in layout order, as
    // convertRecord makes them, therefore find their run at once or soon after. With 10 runs and
    // hint 8, the order is 8, 9, 0, 1, and so on.
    const size_t start = hint != nullptr && *hint < count ? *hint : 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t index = start + i < count ? start + i : start + i - count;
        const PackedRun& run = table.runs[index];
        const LayoutEntry& span = layout[run.span];
        if (span.element != element || run.param != param) {
            continue;
        }
        // The hint moves to a run that matches the element and parameter even when the channel
        // then proves out of range.
        if (hint != nullptr) {
            *hint = index;
        }
        // Only the first matching run counts: a channel beyond its span is a range error, and no
        // later span is searched.
        if (channel < 0 || channel >= span.channels) {
            return kMemErrRange;
        }
        // channelPosition turns the run's start byte into this channel's byte and bit, according
        // to the kind.
        channelPosition(run.kind, run.byte, channel, out.byte, out.bit);
        out.spanChannels = span.channels;
        kind = run.kind;
        return kMemOk;
    }
    return kMemErrRange;
}

int CCollectionBase::locateValue(RecordLayout layout, int element, int param, int channel, RecordPosition& out) const
{
    const VersionTable* table = tableOf(layout);
    if (table == nullptr) {
        return RecordLayouts::locateValue(layout, elements(), element, param, channel, out);
    }
    uint32_t kind;
    return locateInTable(*table, layout, element, param, channel, out, kind);
}

// ---- Packing -----------------------------------------------------------------------------------

int CCollectionBase::packRecord(int index, std::span<uint8_t> out)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    const LayoutVersion* current = layoutVersion(m_currentVersion);
    if (current == nullptr) {
        return kMemErrRange;
    }
    if (out.size() < m_recordSize) {
        return kMemErrBufferSize;
    }
    uint8_t* record = out.data();
    // The record is zeroed first, so bytes that no run writes start out as 0.
    MemoryHelpers::zeroBytes(record, m_recordSize);
    const ElementArray all = elements();
    const VersionTable& table = m_tables[static_cast<size_t>(m_currentVersion)];
    for (const PackedRun& run : table.runs) {
        const LayoutEntry& span = current->layout[run.span];
        if (!SpanFlags::hasData(span.flags)) {
            // A collection record carries a blank title.
            if (span.element == Elements::kSceneTitle && run.kind == kKindSignedByte) {
                MemoryHelpers::fillBytes(record + run.byte, runBytes(run.kind, span.channels), kBlank);
            }
            continue;
        }
        // The version element is written with the collection's current version instead of an
        // element value, so each record names its own layout.
        if (span.element == kSceneVersionElement) {
            RecordLayouts::writeValue(record, run.byte, 0, run.kind, m_currentVersion);
            continue;
        }
        const CElement& element = *all[span.element];
        // spanFirstChannel chooses the element channels that this record index covers.
        const int first = spanFirstChannel(span, index);
        const uint8_t* array = element.paramArray(run.param);
        for (int c = 0; c < span.channels; ++c) {
            const int channel = first + c;
            uint32_t byte;
            int bit;
            channelPosition(run.kind, run.byte, c, byte, bit);
            // Channels the element does not have are written as the parameter's default in normal
            // mode and are left zero in raw-image mode.
            if (channel >= element.channelCount()) {
                if (!m_rawImage) {
                    RecordLayouts::writeValue(record, byte, bit, run.kind, element.defaultValue(run.param));
                }
            } else if (m_rawImage && run.kind != kKindBit) {
                const int width = valueKindWidth(run.kind);
                MemoryHelpers::copyBytes(array + channel * width, record + byte, static_cast<size_t>(width));
            } else {
                RecordLayouts::writeValue(record, byte, bit, run.kind, element.value(channel, run.param));
            }
        }
    }
    return kMemOk;
}

int CCollectionBase::storeRecord(int index, std::span<uint8_t> out, bool withChecksum)
{
    const int result = packRecord(index, out);
    // The checksum covers exactly m_recordSize bytes, even when out is longer.
    if (result == kMemOk && withChecksum) {
        MemoryHelpers::storeRecordChecksum(out.first(m_recordSize));
    }
    return result;
}

int CCollectionBase::packedRecord(int index, const uint8_t*& out, uint32_t& size)
{
    out = nullptr;
    size = 0;
    if (const int error = recordNumberError(index)) {
        return error;
    }
    // The record is packed into the collection's own buffer. The pointer handed out reads whatever
    // the next pack or validation into that buffer leaves there.
    const int result = storeRecord(index, recordBuffer(), true);
    if (result == kMemOk) {
        out = m_recordBuffer;
        size = m_recordSize;
    }
    return result;
}

int CCollectionBase::readRecord(int index, std::span<uint8_t> out)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    if (out.size() < m_recordSize) {
        // A short buffer answers kMemErrRange here, before packRecord's own size check is reached.
        return kMemErrRange;
    }
    return storeRecord(index, out, true);
}

int CCollectionBase::initialRecord(std::span<uint8_t> out, int index)
{
    if (!m_initialised) {
        return kMemErrNotReady;
    }
    // No checksum is written. The size must match exactly, and the result holds defaults and
    // present values for the index.
    return out.size() == m_recordSize ? packRecord(index, out) : kMemErrSize;
}

// ---- Record images -----------------------------------------------------------------------------

int CCollectionBase::recordVersion(std::span<const uint8_t> record, int& version) const
{
    version = -1;
    // The version is a big-endian word at kVersionOffset. A record too short to hold it answers
    // kMemErrSize, with version set to -1.
    if (record.size() < kVersionOffset + 2) {
        return kMemErrSize;
    }
    version = MemoryHelpers::readBE16(record.data() + kVersionOffset);
    return kMemOk;
}

// The version of a record whose layout exists and fits in the record.
int CCollectionBase::layoutOfRecord(std::span<const uint8_t> record, int& version) const
{
    if (const int error = recordVersion(record, version)) {
        return error;
    }
    if (layoutVersion(version) == nullptr) {
        return kMemErrNoLayout;
    }
    // The record must be at least as long as its version's layout; a longer record is accepted
    // here.
    return record.size() < m_tables[static_cast<size_t>(version)].size ? kMemErrSize : kMemOk;
}

int CCollectionBase::locateInRecord(std::span<const uint8_t> record, int element, int param, int channel,
                                    RecordPosition& position, uint32_t& kind) const
{
    int version;
    if (const int error = layoutOfRecord(record, version)) {
        return error;
    }
    return locateInTable(m_tables[static_cast<size_t>(version)], layoutVersion(version)->layout, element, param,
                         channel, position, kind);
}

int CCollectionBase::setRecordValue(int element, int param, int channel, int value, std::span<uint8_t> record) const
{
    RecordPosition position;
    uint32_t kind;
    if (const int error = locateInRecord(record, element, param, channel, position, kind)) {
        return error;
    }
    // Comparing the stored reading before and after the write, rather than the requested value,
    // makes a write that leaves the reading unchanged answer kMemNoChange. Writing 5 over a stored
    // 5 is one such case.
    const int before = RecordLayouts::readValue(record.data(), position.byte, position.bit, kind);
    RecordLayouts::writeValue(record.data(), position.byte, position.bit, kind, value);
    return RecordLayouts::readValue(record.data(), position.byte, position.bit, kind) == before ? kMemNoChange : kMemOk;
}

int CCollectionBase::recordValue(int element, int param, int channel, int& value, std::span<const uint8_t> record) const
{
    value = 0;
    RecordPosition position;
    uint32_t kind;
    if (const int error = locateInRecord(record, element, param, channel, position, kind)) {
        return error;
    }
    value = RecordLayouts::readValue(record.data(), position.byte, position.bit, kind);
    return kMemOk;
}

// ---- Validation and conversion -----------------------------------------------------------------

int CCollectionBase::validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted)
{
    converted = false;
    if (!m_initialised) {
        return kMemErrNotReady;
    }
    // Shorter than the frame, or odd: there is no version word or no last word to check.
    if (record.size() < kMinRecordSize || record.size() % 2 != 0) {
        return kMemErrSize;
    }
    int version;
    // Its result can be ignored because the size check above already guarantees the version word
    // is present.
    recordVersion(record, version);
    const LayoutVersion* layout = layoutVersion(version);
    if (layout == nullptr) {
        return kMemErrNoLayout;
    }
    // recordChecksum answers in storage order, so it is compared byte for byte with the record's
    // last two bytes instead of as a number.
    const uint16_t checksum = MemoryHelpers::recordChecksum(record);
    if (!MemoryHelpers::bytesEqual(&checksum, record.data() + record.size() - 2, 2)) {
        return kMemErrBadData;
    }
    if (out.size() < m_recordSize) {
        return kMemErrBufferSize;
    }
    if (version == m_currentVersion) {
        // A current-version record must be exactly m_recordSize long and is copied as it is, with
        // no conversion.
        if (record.size() != m_recordSize) {
            return kMemErrSize;
        }
        MemoryHelpers::copyBytes(record.data(), out.data(), m_recordSize);
        return kMemOk;
    }
    // An older record needs at least its own layout's size. It is converted into m_scratch, so out
    // is written only after the conversion succeeds.
    if (record.size() < layoutSize(layout->layout)) {
        return kMemErrSize;
    }
    const std::span<uint8_t> scratch(m_scratch.data(), m_recordSize);
    if (const int error = convertRecord(record, scratch, index)) {
        return error;
    }
    MemoryHelpers::copyBytes(scratch.data(), out.data(), m_recordSize);
    converted = true;
    return kMemOk;
}

int CCollectionBase::findConverter(int element, int param, int version, uint32_t& kind, ValueConverter& converter) const
{
    const LayoutVersion* layout = layoutVersion(version);
    if (layout == nullptr) {
        return kMemErrNoLayout;
    }
    for (const ConverterEntry& entry : layout->converters) {
        if (entry.element == element && entry.param == param && entry.converter != nullptr) {
            kind = entry.oldKind;
            converter = entry.converter;
            return kMemOk;
        }
    }
    // The absence of a converter answers kMemErrNotReady, which convertRecord takes to mean that
    // the bytes are copied instead.
    return kMemErrNotReady;
}

int CCollectionBase::convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    int version;
    if (const int error = layoutOfRecord(record, version)) {
        return error;
    }
    if (out.size() < m_recordSize) {
        return kMemErrBufferSize;
    }
    const std::span<uint8_t> target = out.first(m_recordSize);
    // The target starts as a packed record of present values, so parameters the old version lacks
    // keep their present values.
    if (const int error = initialRecord(target, index)) {
        return error;
    }
    // The old record is walked by its own version's table, in which converted parameters have
    // their old kinds.
    const RecordLayout oldLayout = layoutVersion(version)->layout;
    const RecordLayout currentLayout = layoutVersion(m_currentVersion)->layout;
    const VersionTable& currentTable = m_tables[static_cast<size_t>(m_currentVersion)];
    const ElementArray all = elements();
    // One hint is shared by all the lookups, so each parameter is searched for starting where the
    // previous one was found.
    size_t hint = 0;
    for (const PackedRun& run : m_tables[static_cast<size_t>(version)].runs) {
        const LayoutEntry& span = oldLayout[run.span];
        const uint32_t oldRun = runBytes(run.kind, span.channels);
        RecordPosition present;
        uint32_t currentKind;
        // Parameters the current layout does not have, and old runs that would overrun the record,
        // are skipped.
        if (locateInTable(currentTable, currentLayout, span.element, run.param, 0, present, currentKind, &hint) != kMemOk
            || run.byte + oldRun > record.size()) {
            continue;
        }
        const uint32_t presentKind = paramKind(all, span.element, run.param);
        uint32_t oldKind = run.kind;
        ValueConverter converter = nullptr;
        if (findConverter(span.element, run.param, version, oldKind, converter) == kMemOk) {
            // Only channels that both versions' spans have are converted.
            const int channels = std::min<int>(span.channels, present.spanChannels);
            for (int c = 0; c < channels; ++c) {
                uint32_t oldByte, newByte;
                int oldBit, newBit;
                channelPosition(run.kind, run.byte, c, oldByte, oldBit);
                channelPosition(presentKind, present.byte, c, newByte, newBit);
                int converted = 0;
                // A value the converter refuses keeps its present value.
                if (converter(RecordLayouts::readValue(record.data(), oldByte, oldBit, run.kind), converted) == kMemOk) {
                    RecordLayouts::writeValue(target.data(), newByte, newBit, presentKind, converted);
                }
            }
        } else {
            // Without a converter, the old bytes are copied to the current position, cut to the
            // shorter run. An old run of 8 bytes copied into a current run of 16 fills the first
            // 8, and the other 8 keep their initialRecord values.
            const uint32_t newRun = runBytes(presentKind, static_cast<uint32_t>(present.spanChannels));
            MemoryHelpers::copyBytes(record.data() + run.byte, target.data() + present.byte, std::min(oldRun, newRun));
        }
    }
    // The version word and checksum are written last, because copied spans may have brought in the
    // old version's bytes.
    MemoryHelpers::writeBE16(target.data() + kVersionOffset, static_cast<uint16_t>(m_currentVersion));
    MemoryHelpers::storeRecordChecksum(target);
    return kMemOk;
}

// ---- Recall ------------------------------------------------------------------------------------

int CCollectionBase::writeRecord(int index, std::span<const uint8_t> data, uint32_t marks)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    bool converted = false;
    // Validation, and any conversion, lands in the record buffer, which recallRecord then reads.
    if (const int error = validateRecord(data, recordBuffer(), index, converted)) {
        return error;
    }
    // The converted flag holds only for this recall and is then restored. While it is set, every
    // value is applied through setValue.
    const bool previous = m_convertedRecall;
    setConvertedRecall(converted);
    const int result = recallRecord(index, marks, recordBuffer());
    setConvertedRecall(previous);
    return result;
}

int CCollectionBase::recallRecord(int index, uint32_t marks, std::span<uint8_t> record)
{
    if (!m_initialised) {
        return kMemErrNotReady;
    }
    // The memory's recalling flag is raised around the whole unpack and lowered afterwards,
    // whatever the result.
    setRecalling(true);
    const int result = unpackRecord(index, marks, true, record);
    setRecalling(false);
    return result;
}

bool CCollectionBase::spanEqualsImage(uint32_t from, uint32_t to, std::span<const uint8_t> record) const
{
    // Bytes can be compared only within the scene region in use. A span past that region, or past
    // the record, counts as different and is applied.
    const uint32_t imageSize = m_memory.regionUsed(MemoryClasses::bits(MemoryClasses::kScene));
    if (from > to || to > record.size() || to > imageSize) {
        return false;
    }
    return MemoryHelpers::bytesEqual(record.data() + from, m_memory.viewBase() + from, to - from);
}

void CCollectionBase::applyValue(const ValueApply& apply, const uint8_t* source, uint32_t byte, int bit,
                                 bool& directChanged)
{
    CElement& element = *apply.element;
    uint8_t* array = element.paramArray(apply.param);
    // Parameters without an array are skipped, and so are values equal to what is already stored.
    if (array == nullptr || storedEquals(array, apply.channel, apply.kind, source, byte, bit)) {
        return;
    }
    const int value = RecordLayouts::readValue(source, byte, bit, apply.kind);
    // A filter that rejects the value leaves it unchanged and unmarked.
    if (m_recallFilter
        && !m_recallFilter(elements(), element.elementNumber(), apply.param, apply.channel, value, apply.marks)) {
        return;
    }
    if (apply.throughSet) {
        // setValue may refuse the value; marks are set only for a value it accepts.
        if (element.setValue(apply.channel, apply.param, value, apply.marks) == kMemOk) {
            element.markValue(apply.channel, apply.param, apply.marks);
        }
        return;
    }
    // A direct store bypasses setValue, so the change is noted in directChanged for the edit flag
    // set at the end of unpackRecord.
    storeDirect(array, apply.channel, apply.kind, source, byte, bit);
    element.setMarks(apply.channel, apply.param, apply.marks);
    directChanged = true;
}

int CCollectionBase::unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    // Without compare the record's bytes are not read; the current layout's recalled parameters
    // are only marked.
    if (!compare) {
        return markRecord(index, marks);
    }
    int version;
    if (const int error = layoutOfRecord(record, version)) {
        return error;
    }
    const RecordLayout layout = layoutVersion(version)->layout;
    const VersionTable& table = m_tables[static_cast<size_t>(version)];
    const ElementArray all = elements();
    // A converted record is always applied through setValue, even when direct store is on.
    const bool allThroughSet = !m_directStore || m_convertedRecall;
    const bool swapPairs = m_memory.swapPairOnRecall();
    bool prerequisitesDone = false;
    bool directChanged = false;

    size_t runIndex = 0;
    for (size_t spanIndex = 0; spanIndex < layout.size(); ++spanIndex) {
        const LayoutEntry& span = layout[spanIndex];
        // Each span's runs are taken as the next lastParam - firstParam + 1 table entries, so
        // runIndex advances before any span is skipped.
        const size_t spanRuns = static_cast<size_t>(span.lastParam - span.firstParam + 1);
        const size_t firstRun = runIndex;
        runIndex += spanRuns;
        if (m_rawImage) {
            // The prerequisites are recalled once, just before the first span of this element, so
            // they come ahead of that span's own values.
            if (span.element == kAUXPairElement && !prerequisitesDone) {
                recallPrerequisites(marks, true, record);
                prerequisitesDone = true;
            }
            // A span's bytes run from its start to the next span's start, or to the table size for
            // the last span. A span identical to the scene view is skipped whole.
            const uint32_t end = spanIndex + 1 < layout.size() ? table.spanStart[spanIndex + 1] : table.size;
            if (spanEqualsImage(table.spanStart[spanIndex], end, record)) {
                continue;
            }
        }
        CElement* element = all[span.element];
        if (m_rawImage && span.element == Elements::kNumModules && (span.flags & SpanFlags::kStored) != 0) {
            // The module counts a raw image was stored with, for the rest of its recall.
            for (size_t r = firstRun; r < runIndex; ++r) {
                const PackedRun& run = table.runs[r];
                // Only 2-byte values of parameters below kModuleCountParams are taken as module
                // counts.
                if (run.param < kModuleCountParams && valueKindWidth(run.kind) == 2) {
                    m_moduleCounts[run.param] = RecordLayouts::readValue(record.data(), run.byte, 0, run.kind);
                }
            }
            continue;
        }
        // Spans not flagged for recall, and elements that block writes, are left as they are.
        if ((span.flags & SpanFlags::kRecalled) == 0 || element->isWriteBlocked()) {
            continue;
        }
        const bool throughSet = allThroughSet || (span.flags & SpanFlags::kRecallThroughSet) != 0;
        // The balances of paired outputs: each value goes to the pair partner.
        const bool swap = swapPairs && (span.element == kMatrixBalanceElement || span.element == kStereoBalanceElement);
        const int first = spanFirstChannel(span, index);
        for (size_t r = firstRun; r < runIndex; ++r) {
            const PackedRun& run = table.runs[r];
            for (int c = 0; c < span.channels; ++c) {
                // XOR with 1 sends each channel to its pair partner: 4 and 5 swap, as do 6 and 7.
                const int channel = swap ? (first + c) ^ 1 : first + c;
                // Channels beyond the element's count are ignored, which matches the channels
                // packRecord filled with defaults.
                if (channel >= element->channelCount()) {
                    continue;
                }
                uint32_t byte;
                int bit;
                channelPosition(run.kind, run.byte, c, byte, bit);
                applyValue({element, run.param, channel, run.kind, marks, throughSet}, record.data(), byte, bit,
                           directChanged);
            }
        }
    }
    if (m_rawImage) {
        // The module counts return to their defaults once the raw image has been applied.
        resetModuleCounts();
    }
    // Only a raw-image recall that stored values directly raises the scene edit flag.
    if (m_rawImage && directChanged) {
        if (CElement* status = m_memory.element(Elements::kBackupMemoryScene)) {
            if (status->writeValue(0, Elements::kMemSceneEditFlag, 1, true) == kMemOk) {
                status->setMarks(0, Elements::kMemSceneEditFlag, marks & ~kEditFlagMarksRemoved);
            }
        }
    }
    return kMemOk;
}

void CCollectionBase::recallParamFromImage(int element, int param, uint32_t marks, std::span<const uint8_t> image)
{
    CElement* owner = m_memory.element(element);
    // Elements that are missing or not scene elements, and out-of-range parameter numbers, are
    // ignored.
    if (owner == nullptr || !owner->isSceneElement() || param < 0 || param >= owner->paramCount()) {
        return;
    }
    uint8_t* array = owner->paramArray(param);
    const uint32_t kind = owner->valueKind(param);
    const bool throughSet = !m_directStore || m_convertedRecall;
    for (int channel = 0; channel < owner->channelCount(); ++channel) {
        ValueOffset offset;
        // Each channel's position comes from the element's own value offsets into the image, not
        // from a record layout. A channel with no offset, one that lies past the image, or one
        // whose value is already equal is skipped.
        if (owner->valueOffset(channel, param, offset) != kMemOk
            || offset.offset + static_cast<uint32_t>(valueBytes(kind)) > image.size()
            || storedEquals(array, channel, kind, image.data(), offset.offset, offset.bit)) {
            continue;
        }
        const int value = RecordLayouts::readValue(image.data(), offset.offset, offset.bit, kind);
        if (m_recallFilter && !m_recallFilter(elements(), element, param, channel, value, marks)) {
            continue;
        }
        if (throughSet) {
            // Here setValue is given all marks, and the recall's marks are set afterwards for
            // every value that was stored, whether through setValue or directly.
            if (owner->setValue(channel, param, value, MarkMasks::kAll) != kMemOk) {
                continue;
            }
        } else {
            storeDirect(array, channel, kind, image.data(), offset.offset, offset.bit);
        }
        owner->setMarks(channel, param, marks);
    }
}

void CCollectionBase::recallPrerequisites(uint32_t marks, bool on, std::span<uint8_t> image)
{
    if (!m_rawImage || !on) {
        return;
    }
    // The five link parameters are applied straight from the image, ahead of the span-by-span
    // recall.
    recallParamFromImage(kInputGateElement, kGateLink, marks, image);
    recallParamFromImage(kInputCompElement, kCompLink, marks, image);
    recallParamFromImage(kInputSurroundElement, kSurroundLink, marks, image);
    recallParamFromImage(kBusCompElement, kCompLink, marks, image);
    recallParamFromImage(kAUXCompElement, kCompLink, marks, image);

    // Each unit's effect type is read from the image; a unit whose type cannot be read counts as
    // type 0.
    std::array<int, EffectPlacement::kUnitCount> types{};
    for (int unit = 0; unit < EffectPlacement::kUnitCount; ++unit) {
        if (recordValue(Elements::kEffect, Elements::kEffectType, unit, types[static_cast<size_t>(unit)], image) != kMemOk) {
            types[static_cast<size_t>(unit)] = 0;
        }
    }
    const CElement* effect = m_memory.element(Elements::kEffect);
    if (effect == nullptr) {
        return;
    }
    const int lastParam = std::min(kLastEffectUnitParam, effect->paramCount() - 1);
    for (int unit = 0; unit < EffectPlacement::kUnitCount; ++unit) {
        // imageEffectPlacement judges each unit's placement from the types of all units in the
        // image.
        const int placement = imageEffectPlacement(unit, types, elements());
        if (placement == kMemErrEffectPlacement) {
            // The unit keeps its present effect.
            for (int param = 0; param <= lastParam; ++param) {
                // Writing the present values into the image makes the later comparison find
                // nothing to change for these parameters.
                setRecordValue(Elements::kEffect, param, unit, effect->value(unit, param), image);
            }
        } else {
            // Otherwise the utility parameter in the image records availability: 0 when the effect
            // is unavailable in the unit, 1 otherwise.
            setRecordValue(Elements::kEffect, kEffectUtility, unit, placement == kMemErrEffectUnavailable ? 0 : 1, image);
        }
    }
}

int CCollectionBase::markRecord(int index, uint32_t marks)
{
    if (const int error = recordNumberError(index)) {
        return error;
    }
    // A marks value of 0 marks nothing, so the walk is skipped.
    if (marks == 0) {
        return kMemOk;
    }
    const LayoutVersion* current = layoutVersion(m_currentVersion);
    if (current == nullptr) {
        return kMemErrRange;
    }
    const ElementArray all = elements();
    for (const LayoutEntry& span : current->layout) {
        if ((span.flags & SpanFlags::kRecalled) == 0) {
            continue;
        }
        CElement& element = *all[span.element];
        const int first = spanFirstChannel(span, index);
        for (int param = span.firstParam; param <= span.lastParam; ++param) {
            for (int c = 0; c < span.channels; ++c) {
                // Only channels the element has are marked.
                if (first + c < element.channelCount()) {
                    element.setMarks(first + c, param, marks);
                }
            }
        }
    }
    return kMemOk;
}

// ---- Flags -------------------------------------------------------------------------------------

void CCollectionBase::setRecallFilter(RecallFilter filter)
{
    // An empty filter lets every value through, because the recall paths test the filter before
    // calling it.
    m_recallFilter = std::move(filter);
}

void CCollectionBase::setSwapPairOnRecall(bool on)
{
    // The flag is kept by the memory, not by the collection, and unpackRecord reads it back from
    // there.
    m_memory.setSwapPairOnRecall(on);
}

void CCollectionBase::resetModuleCounts()
{
    // The defaults are copied element by element into this collection's own module counts.
    std::copy(CMixerMemory::kModuleCounts.begin(), CMixerMemory::kModuleCounts.end(), m_moduleCounts.begin());
}

void CCollectionBase::setRecalling(bool on)
{
    m_memory.setRecalling(on);
}

void CCollectionBase::setConvertedRecall(bool on)
{
    m_convertedRecall = on;
}
