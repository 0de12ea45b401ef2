#pragma once

#include "memory/elements/element.h"
#include "memory/elements/record_layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CMixerMemory;

// The base of every collection and library: owns the layout versions of its records, packs the
// memory into records (store), unpacks records into the memory (recall) with change rules, a filter
// and marks, converts records of older layout versions to the current one, and guards every record
// with the 16-bit record checksum.
//
// Records that come from outside are validated (and converted) into scratch before anything is
// written: a refused record leaves the caller's bytes, the collection's buffers and the memory as
// they were. Operations on a collection that was not initialised answer kMemErrNotReady; record
// numbers not below recordCount() answer kMemErrRange.
class CCollectionBase {
public:
    // Asked for every value a recall would change, with the value in host order; false keeps the
    // present value.
    using RecallFilter
        = std::function<bool(ElementArray elements, int element, int param, int channel, int value, uint32_t marks)>;

    static constexpr int kModuleCountParams = 10;

    explicit CCollectionBase(CMixerMemory& memory);
    // The record buffer is region memory and goes with the memory.
    virtual ~CCollectionBase();

    CCollectionBase(const CCollectionBase&) = delete;
    CCollectionBase& operator=(const CCollectionBase&) = delete;

    // Nothing in the base: a collection without layouts stays uninitialised.
    virtual void initialize();
    virtual uint32_t layoutSize(RecordLayout layout) const;
    // The largest of recordSize() and the packed sizes of every other version's layout.
    virtual uint32_t largestLayoutSize() const;
    virtual void allocateBuffers();
    virtual int recordCount() const;
    virtual uint32_t recordSize() const;
    // Packs record index with its checksum into the collection's buffer and hands it out; the bytes
    // stay valid until the next operation on the collection.
    virtual int packedRecord(int index, const uint8_t*& out, uint32_t& size);
    // The same into the caller's buffer; kMemErrRange also when it is smaller than recordSize().
    virtual int readRecord(int index, std::span<uint8_t> out);
    // Validates (and converts) the record, then recalls it as record index with the marks.
    virtual int writeRecord(int index, std::span<const uint8_t> data, uint32_t marks);
    // One value of a record image at its place in the layout of the record's own version; the channel
    // counts from the first channel of the span. kMemNoChange when equal, kMemErrNoLayout without a
    // layout, kMemErrRange when the layout does not hold the value.
    virtual int setRecordValue(int element, int param, int channel, int value, std::span<uint8_t> record) const;
    virtual int recordValue(int element, int param, int channel, int& value, std::span<const uint8_t> record) const;
    virtual void setRecallFilter(RecallFilter filter);
    virtual void setSwapPairOnRecall(bool on);
    // One parameter of a raw scene image: each channel that differs from the memory's image passes
    // the filter and is written.
    virtual void recallParamFromImage(int element, int param, uint32_t marks, std::span<const uint8_t> image);
    // packRecord, then the checksum into the last word when asked.
    virtual int storeRecord(int index, std::span<uint8_t> out, bool withChecksum);
    // Packs record index of the current layout from the memory (without checksum).
    virtual int packRecord(int index, std::span<uint8_t> out);
    // Unpacks a record (already validated) into the memory with the memory's recalling flag set.
    // A raw image may be adjusted in place by the recall's prerequisites.
    virtual int recallRecord(int index, uint32_t marks, std::span<uint8_t> record);
    virtual int unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record);
    // The first steps of a raw scene recall: the links first, and the effect types of the image
    // checked against the units.
    virtual void recallPrerequisites(uint32_t marks, bool on, std::span<uint8_t> image);
    // Sets the marks on every value of every recalled span of record index.
    virtual int markRecord(int index, uint32_t marks);
    virtual void resetModuleCounts();
    // The version word of a record; kMemErrSize for a record too short to hold one.
    virtual int recordVersion(std::span<const uint8_t> record, int& version) const;
    // Checks a record and writes its current-version form into out (only when the answer is kMemOk).
    virtual int validateRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index, bool& converted);
    // Builds a current-version record from an older one; values the older layout lacks keep their
    // present values.
    virtual int convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index);
    virtual int findConverter(int element, int param, int version, uint32_t& kind, ValueConverter& converter) const;
    // packRecord when out is exactly recordSize() bytes, else kMemErrSize.
    virtual int initialRecord(std::span<uint8_t> out, int index);
    virtual int locateValue(RecordLayout layout, int element, int param, int channel, RecordPosition& out) const;
    virtual void setRecalling(bool on);
    virtual void setConvertedRecall(bool on);

    int currentVersion() const { return m_currentVersion; }
    int lastVersion() const { return m_lastVersion; }
    bool isInitialised() const { return m_initialised; }
    bool isConvertedRecall() const { return m_convertedRecall; }
    bool storesDirectly() const { return m_directStore; }
    bool isRawImage() const { return m_rawImage; }
    // The layout version, or nullptr when it is beyond lastVersion or has no layout.
    const LayoutVersion* layoutVersion(int version) const;
    const std::array<int, kModuleCountParams>& moduleCounts() const { return m_moduleCounts; }
    CMixerMemory& memory() const { return m_memory; }
    ElementArray elements() const;

protected:
    // For a subclass constructor.
    void setVersionRange(int currentVersion, int lastVersion);
    void setRecordCount(int count) { m_recordCount = count; }
    void setRawImage(bool on) { m_rawImage = on; }
    void setDirectStore(bool on) { m_directStore = on; }
    // For a subclass's initialize: the versions (indexed by version number, at most lastVersion + 1),
    // the sizes, the buffers. The collection stays uninitialised when the current version has no
    // layout or a layout names a value the memory does not have.
    void setUpVersions(std::span<const LayoutVersion> versions);
    std::span<uint8_t> recordBuffer() const { return {m_recordBuffer, m_recordSize}; }
    const RecallFilter& recallFilter() const { return m_recallFilter; }

private:
    // Where every parameter run of a version's layout lies, computed once from the layout. A
    // parameter with a converter packs with the converter's old kind in its version.
    struct PackedRun {
        uint32_t byte;
        uint32_t kind;
        uint16_t span;
        uint16_t param;
    };
    struct VersionTable {
        std::vector<PackedRun> runs;
        std::vector<uint32_t> spanStart; // byte of each span's first value
        uint32_t size = 0;
    };
    struct ValueApply;

    int recordNumberError(int index) const;
    const VersionTable* tableOf(RecordLayout layout) const;
    // The search starts at run hint (and wraps around), so that a walk over a similar layout finds
    // each parameter near the last; hint is left on the run found.
    static int locateInTable(const VersionTable& table, RecordLayout layout, int element, int param, int channel,
                             RecordPosition& out, uint32_t& kind, size_t* hint = nullptr);
    int layoutOfRecord(std::span<const uint8_t> record, int& version) const;
    int locateInRecord(std::span<const uint8_t> record, int element, int param, int channel, RecordPosition& position,
                       uint32_t& kind) const;
    void applyValue(const ValueApply& apply, const uint8_t* source, uint32_t byte, int bit, bool& directChanged);
    bool spanEqualsImage(uint32_t from, uint32_t to, std::span<const uint8_t> record) const;

    CMixerMemory& m_memory;
    int m_currentVersion = 0;
    int m_lastVersion = 0;
    std::vector<LayoutVersion> m_versions;
    std::vector<VersionTable> m_tables;
    uint8_t* m_recordBuffer = nullptr;
    uint32_t m_recordSize = 0;
    uint32_t m_largestRecordSize = 0;
    int m_recordCount = 0;
    std::array<int, kModuleCountParams> m_moduleCounts{};
    bool m_rawImage = false;
    bool m_convertedRecall = false;
    bool m_directStore = false;
    bool m_initialised = false;
    RecallFilter m_recallFilter;
    // Conversion happens here, so that a failed conversion leaves the record buffer as it was.
    std::vector<uint8_t> m_scratch;
};
