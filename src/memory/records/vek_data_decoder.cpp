/*
 * Walks a chunk container in place. openFile checks a file's prologue and index bounds, then
 * either readies a leaf for nextOfLeaf or, for a root, creates one nested decoder and opens its
 * first sub-file in leaf-only mode. next pulls blocks from the leaf, or from the nested decoder,
 * moving to the next sub-file when one runs dry. The state is a cursor over the index, its end,
 * and a block allowance that caps the walk.
 */
#include "memory/records/vek_data_decoder.h"

#include "memory/base/memory_helpers.h"
#include "memory/records/vek_rec_hdr.h"

using namespace VekFormat;
using MemoryHelpers::readBE16;
using MemoryHelpers::readBE32;

namespace {

// True when count bytes from offset lie inside size bytes.
bool fits(uint32_t size, uint64_t offset, uint64_t count)
{
    // Compares against the room left instead of adding, so a large offset cannot wrap. Example:
    // size 100, offset 96, count 8 fails because 8 > 4.
    return offset <= size && count <= size - offset;
}

// The smallest space one distinct block takes: its index entry and its record header.
constexpr uint32_t kMinBlockSpace = kIndexEntrySize + kHeaderSize;

} // namespace

CVekDataDecoder::CVekDataDecoder() = default;
CVekDataDecoder::~CVekDataDecoder() = default;

bool CVekDataDecoder::open(const uint8_t* data, uint32_t size, uint32_t offset)
{
    return openFile(data, size, offset, false);
}

bool CVekDataDecoder::openFile(const uint8_t* data, uint32_t size, uint32_t offset, bool leafOnly)
{
    m_open = false;
    m_data = data;
    m_size = size;
    // Every field is reset before any check, so a failed open leaves no walk: m_open false and an
    // empty index.
    m_indexEnd = m_cursor = 0;
    m_version = 0;
    m_dataType = 0;
    m_flags = 0;
    m_count = 0;
    m_id = 0;
    m_blocksLeft = 0;
    if (data == nullptr || !fits(size, offset, kFilePrologueSize)) {
        return false;
    }
    const uint8_t* at = data + offset;
    if (at[0] != kFileRecord || readBE32(at + 4) != kHeaderSize) {
        return false;
    }
    m_version = readBE16(at + 8);
    m_dataType = at[10];
    m_flags = at[11];
    m_count = readBE16(at + 12);
    m_id = readBE16(at + 14);
    // The index record must follow immediately at byte 16; its length sits at byte 20.
    if (m_version > kFileVersion || at[16] != kIndexRecord) {
        return false;
    }
    const uint32_t indexLength = readBE32(at + 20);
    const uint64_t indexStart = uint64_t(offset) + kFilePrologueSize;
    if (indexLength % kIndexEntrySize != 0 || !fits(size, indexStart, indexLength)) {
        return false;
    }
    m_cursor = static_cast<uint32_t>(indexStart);
    m_indexEnd = static_cast<uint32_t>(indexStart + indexLength);
    // The allowance is based on the whole buffer, not only the part from offset.
    m_blocksLeft = size / kMinBlockSpace;

    if (m_dataType != kRootDataType) {
        // A leaf opens only with flags 0; its walk starts at the first index entry.
        m_open = m_flags == 0;
        return m_open;
    }
    // Sub-files are opened with leafOnly, so a root whose index names a root fails here instead of
    // nesting.
    if (m_flags != kRootFlags || leafOnly) {
        return false;
    }
    // The nested decoder is created once and reopened for each sub-file.
    if (!m_nested) {
        m_nested = std::make_unique<CVekDataDecoder>();
    }
    m_open = openNextSubFile();
    return m_open;
}

// Reads the root's next index entry and opens the leaf it names; false ends the root's walk.
bool CVekDataDecoder::openNextSubFile()
{
    if (m_cursor >= m_indexEnd) {
        return false;
    }
    const uint8_t* entry = m_data + m_cursor;
    m_cursor += kIndexEntrySize;
    // A key of 0 or a sub-file that fails to open stops the root's walk for good.
    if (readBE16(entry) == 0 || !m_nested->openFile(m_data, m_size, readBE32(entry + 4), true)) {
        endWalk();
        return false;
    }
    return true;
}

const uint8_t* CVekDataDecoder::next(int& dataType, int& number, uint32_t& size)
{
    dataType = 0;
    number = 0;
    size = 0;
    if (!m_open) {
        return nullptr;
    }
    if (m_dataType != kRootDataType) {
        if (m_blocksLeft == 0) {
            return nullptr;
        }
        const uint8_t* block = nextOfLeaf(dataType, number, size);
        // Only a returned block uses up the allowance.
        m_blocksLeft -= block != nullptr ? 1 : 0;
        return block;
    }
    while (m_blocksLeft > 0) {
        // The nested decoder's own allowance still applies inside each sub-file.
        if (const uint8_t* block = m_nested->next(dataType, number, size)) {
            --m_blocksLeft;
            return block;
        }
        if (!openNextSubFile()) {
            break;
        }
    }
    // Once the allowance is spent or the sub-files run out, the root stays closed for later calls.
    m_open = false;
    return nullptr;
}

const uint8_t* CVekDataDecoder::nextOfLeaf(int& dataType, int& number, uint32_t& size)
{
    if (m_cursor >= m_indexEnd) {
        return nullptr;
    }
    const uint8_t* entry = m_data + m_cursor;
    m_cursor += kIndexEntrySize;
    const uint16_t key = readBE16(entry);
    const uint32_t offset = readBE32(entry + 4);
    // An entry pointing past the end ends the leaf's walk instead of skipping on.
    if (!fits(m_size, offset, kHeaderSize)) {
        endWalk();
        return nullptr;
    }
    const uint8_t* header = m_data + offset;
    const uint8_t oddPad = header[1];
    const uint32_t length = readBE32(header + 4);
    int blockNumber = 0;
    // A data record whose payload lies inside the container, padded by at most its one pad byte, and
    // whose key is a number of its data type.
    if (header[0] != kDataRecord || oddPad > 1 || length < oddPad
        || !fits(m_size, uint64_t(offset) + kHeaderSize, length) || !decodeNumber(m_dataType, key, blockNumber)) {
        endWalk();
        return nullptr;
    }
    dataType = m_dataType;
    number = blockNumber;
    // The pad byte is not part of the payload: length 8 with pad 1 gives size 7.
    size = length - oddPad;
    return header + kHeaderSize;
}
