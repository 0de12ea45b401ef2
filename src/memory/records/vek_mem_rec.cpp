/*
 * Data records each hold one block copied into a zero-filled payload of even length. serializeOwn
 * writes the record's index entry, then its header and payload, at the current end and returns the
 * new end.
 */
#include "memory/records/vek_mem_rec.h"

#include "memory/base/memory_helpers.h"

CVekMemRec::CVekMemRec(uint16_t key, const uint8_t* data, uint32_t size)
    : CVekRecHdr(VekFormat::kDataRecord, key, static_cast<uint32_t>(paddedSize(size)))
    , m_payload(static_cast<size_t>(paddedSize(size)), 0)
{
    if (size != 0 && data != nullptr) {
        MemoryHelpers::copyBytes(data, m_payload.data(), size);
    }
    // A 3-byte block gets a 4-byte payload and oddPad 1; a 4-byte block keeps oddPad 0.
    setOddPad(size % 2 != 0 ? 1 : 0);
}

CVekMemRec::~CVekMemRec() = default;

void CVekMemRec::addRecord(uint16_t key, const uint8_t* data, uint32_t size)
{
    appendSibling(std::make_unique<CVekMemRec>(key, data, size));
}

uint64_t CVekMemRec::ownSize() const
{
    return VekFormat::kHeaderSize + m_payload.size();
}

uint32_t CVekMemRec::serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos)
{
    // This must come before writeIndexEntry, which writes the stored offset.
    setOffset(end);
    if (indexPos != 0) {
        writeIndexEntry(buffer + indexPos, key());
    }
    writeHeader(buffer + end);
    MemoryHelpers::copyBytes(m_payload.data(), buffer + end + VekFormat::kHeaderSize, m_payload.size());
    return end + VekFormat::kHeaderSize + static_cast<uint32_t>(m_payload.size());
}
