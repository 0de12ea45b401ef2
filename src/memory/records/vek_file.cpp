/*
 * Represents one file of a container: a header record whose children, data records and sub-files,
 * hang in a singly linked sibling chain. appendChild keeps the chain's tail, so adding needs no
 * walk, and counts children for the index. ownSize and serializeOwn lay the file out as prologue,
 * index, then children, handing each child the position of the index where its entry goes.
 */
#include "memory/records/vek_file.h"

#include "memory/base/memory_helpers.h"
#include "memory/records/vek_mem_rec.h"

CVekFile::CVekFile(uint16_t id, int dataType)
    : CVekRecHdr(VekFormat::kFileRecord, static_cast<uint16_t>(dataType), VekFormat::kHeaderSize)
    , m_dataType(dataType)
    , m_flags(dataType == VekFormat::kRootDataType ? VekFormat::kRootFlags : 0)
    , m_id(id)
{
}

CVekFile::~CVekFile() = default;

void CVekFile::appendChild(std::unique_ptr<CVekRecHdr> child)
{
    CVekRecHdr* added = child.get();
    // The first child is owned here and each later one by its predecessor; m_lastChild only points
    // at the tail.
    if (m_lastChild == nullptr) {
        m_firstChild = std::move(child);
    } else {
        m_lastChild->appendSibling(std::move(child));
    }
    m_lastChild = added;
    ++m_count;
}

void CVekFile::addRecord(uint16_t key, const uint8_t* data, uint32_t size)
{
    appendChild(std::make_unique<CVekMemRec>(key, data, size));
}

void CVekFile::addSubFile(std::unique_ptr<CVekFile> file)
{
    CVekFile* added = file.get();
    appendChild(std::move(file));
    // Tracked separately so the encoder can find the last sub-file without walking the chain.
    m_lastSubFile = added;
}

uint64_t CVekFile::ownSize() const
{
    uint64_t size = VekFormat::kFilePrologueSize + uint64_t(VekFormat::kIndexEntrySize) * m_count;
    if (m_firstChild) {
        size += m_firstChild->serializedSize();
    }
    return size;
}

uint32_t CVekFile::serializeOwn(uint8_t* buffer, uint32_t end, uint32_t indexPos)
{
    setOffset(end);
    // indexPos 0 means no parent index: the top file is written at 0 and has none.
    if (indexPos != 0) {
        writeIndexEntry(buffer + indexPos, static_cast<uint16_t>(m_dataType));
    }
    uint8_t* at = buffer + end;
    writeHeader(at);
    MemoryHelpers::writeBE16(at + 8, m_version);
    at[10] = static_cast<uint8_t>(m_dataType);
    at[11] = m_flags;
    MemoryHelpers::writeBE16(at + 12, m_count);
    MemoryHelpers::writeBE16(at + 14, m_id);
    at[16] = VekFormat::kIndexRecord;
    at[17] = 0;
    at[18] = 0;
    at[19] = 0;
    // The index holds one entry per child, so its length is the child count times the entry size.
    MemoryHelpers::writeBE32(at + 20, uint32_t(VekFormat::kIndexEntrySize) * m_count);
    const uint32_t indexStart = end + VekFormat::kFilePrologueSize;
    const uint32_t childrenStart = indexStart + uint32_t(VekFormat::kIndexEntrySize) * m_count;
    // Children start right after the index and are told where the index starts; with no child, the
    // file ends at its index.
    return m_firstChild ? m_firstChild->serialize(buffer, childrenStart, indexStart) : childrenStart;
}
