/*
 * Runs a small file system of numbered files inside one memory region, each file's data a chain of
 * equal-sized blocks. format allocates, in order, a table of entry locations, one 12-byte entry
 * per file, a table of two-byte chain values and a table of block locations, then every block, and
 * only then marks the store formatted. A chain value names the next block of the same file,
 * kEndOfChain ends a chain and kFreeBlock marks a block no file uses; every walk takes any value
 * not below the block count as the end. open sets a mode and rewinds the position, locate turns
 * the position into a block and offset by walking the chain, and read and write copy across block
 * boundaries from there, write linking new blocks through appendBlock. Every public file operation
 * first goes through checkFile, so none touches the tables before format has succeeded.
 */
#include "memory/scenes/mem_file.h"

#include "memory/base/mem_result.h"

#include <algorithm>
#include <cstring>

namespace {

// Every table and block that format allocates is taken from this memory class.
constexpr int kStoreRegion = MemoryClasses::kSceneStore;

uint32_t loadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void storeU32(uint8_t* bytes, uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

uint16_t loadU16(const uint8_t* bytes)
{
    uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void storeU16(uint8_t* bytes, uint16_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// A power of two has one bit set, and clearing its lowest set bit leaves zero: 256 & 255 is 0,
// while 384 & 383 is 256. Zero is refused on its own, since 0 & (0 - 1) is also 0.
bool isPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

CMemFile::CMemFile(CMixerMemory& memory)
    : m_memory(memory)
{
}

CMemFile::~CMemFile() = default;

// ---- Tables --------------------------------------------------------------------------------------

MemLocation CMemFile::entryLocation(int file) const
{
    // The files table holds one four-byte location per file, so file 3's entry location is read
    // from bytes 12 to 15. There is no range check: callers have checked the number or loop below
    // m_fileCount.
    return loadU32(m_memory.bytesAt(m_files) + 4 * static_cast<size_t>(file));
}

MemFileEntry CMemFile::entry(int file) const
{
    MemFileEntry value;
    // Before format or for a bad file number a default entry comes back: size and position 0, mode
    // kClosed and firstBlock 0.
    if (m_formatted && isValidFile(file)) {
        std::memcpy(&value, m_memory.bytesAt(entryLocation(file)), sizeof value);
    }
    return value;
}

void CMemFile::storeEntry(int file, const MemFileEntry& value)
{
    std::memcpy(m_memory.bytesAt(entryLocation(file)), &value, sizeof value);
}

uint16_t CMemFile::chainValue(int block) const
{
    // Out of range, including every block before format when the count is 0, the answer is
    // kFreeBlock, which every chain walk takes as an end because it is not below m_blockCount.
    if (!m_formatted || block < 0 || block >= m_blockCount) {
        return kFreeBlock;
    }
    return loadU16(m_memory.bytesAt(m_chain) + 2 * static_cast<size_t>(block));
}

void CMemFile::setChainValue(int block, uint16_t value)
{
    // Two bytes per block, so block 5's value sits at bytes 10 and 11 of the chain table; the
    // block number is not checked.
    storeU16(m_memory.bytesAt(m_chain) + 2 * static_cast<size_t>(block), value);
}

uint8_t* CMemFile::blockBytes(int block) const
{
    // Two hops: the block table gives the block's location, and bytesAt turns that location into a
    // pointer to its blockSize bytes.
    return m_memory.bytesAt(loadU32(m_memory.bytesAt(m_blocks) + 4 * static_cast<size_t>(block)));
}

// Frees block and every block after it in its chain. The walk is bounded by the block count, so
// tables that were never cleared (all zero before the first format with clear) cannot make it loop.
void CMemFile::freeChainFrom(uint16_t block)
{
    for (int steps = 0; block < m_blockCount && steps < m_blockCount; ++steps) {
        const uint16_t next = chainValue(block);
        setChainValue(block, kFreeBlock);
        block = next;
    }
}

void CMemFile::emptyAllFiles()
{
    // Every file becomes empty and closed, open ones included, with firstBlock kEndOfChain so that
    // no chain walk starts from it.
    MemFileEntry empty;
    empty.firstBlock = kEndOfChain;
    for (int file = 0; file < m_fileCount; ++file) {
        storeEntry(file, empty);
    }
    for (int block = 0; block < m_blockCount; ++block) {
        setChainValue(block, kFreeBlock);
    }
}

int CMemFile::takeFreeBlock() const
{
    // Returns the lowest-numbered free block without taking it; the caller must give it a chain
    // value at once, or the next call returns it again. -1 when none is free.
    for (int block = 0; block < m_blockCount; ++block) {
        if (chainValue(block) == kFreeBlock) {
            return block;
        }
    }
    return -1;
}

// ---- Format --------------------------------------------------------------------------------------

int CMemFile::format(uint16_t blockSize, uint16_t blockCount, uint16_t fileCount, bool clear)
{
    // A second format never allocates; with clear it empties every file and still answers
    // kMemFileErrFormatted.
    if (m_formatted) {
        if (clear) {
            emptyAllFiles();
        }
        return kMemFileErrFormatted;
    }
    // Offsets within a block are taken modulo the block size, and block numbers must stay below
    // the two chain markers; anything else is refused before the store counts as formatted.
    if (blockCount >= kEndOfChain + 1 || !isPowerOfTwo(blockSize)) {
        return kMemFileErrBadArgument;
    }
    // The files table takes fileCount double-word units, matching the four bytes per file that
    // entryLocation reads. A failure here or below returns kMemFileErrNoSpace before any member
    // changes, so the store stays unformatted.
    const MemLocation files = m_memory.allocateLocation(fileCount, kAllocDoubleWords, kStoreRegion);
    if (files == kNoLocation) {
        return kMemFileErrNoSpace;
    }
    for (int file = 0; file < fileCount; ++file) {
        // sizeof(MemFileEntry) is 12, so each entry takes three double words.
        const MemLocation entry = m_memory.allocateLocation(sizeof(MemFileEntry) / 4, kAllocDoubleWords, kStoreRegion);
        if (entry == kNoLocation) {
            return kMemFileErrNoSpace;
        }
        storeU32(m_memory.bytesAt(files) + 4 * static_cast<size_t>(file), entry);
    }
    // The chain table has one word per block, read two bytes at a time; the block table one double
    // word per block, a four-byte location.
    const MemLocation chain = m_memory.allocateLocation(blockCount, kAllocWords, kStoreRegion);
    const MemLocation blocks = m_memory.allocateLocation(blockCount, kAllocDoubleWords, kStoreRegion);
    if (chain == kNoLocation || blocks == kNoLocation) {
        return kMemFileErrNoSpace;
    }
    for (int block = 0; block < blockCount; ++block) {
        const MemLocation bytes = m_memory.allocateLocation(blockSize, kAllocBytes, kStoreRegion);
        if (bytes == kNoLocation) {
            return kMemFileErrNoSpace;
        }
        storeU32(m_memory.bytesAt(blocks) + 4 * static_cast<size_t>(block), bytes);
    }
    // Members are set only here, after every allocation succeeded, so a failed format leaves
    // fileCount, blockSize and blockCount at 0.
    m_files = files;
    m_chain = chain;
    m_blocks = blocks;
    m_fileCount = fileCount;
    m_blockSize = blockSize;
    m_blockCount = blockCount;
    m_formatted = true;
    // Without clear the entries and chain table keep whatever bytes the region held, which is why
    // chain walks are bounded by the block count.
    if (clear) {
        emptyAllFiles();
    }
    return kMemOk;
}

void CMemFile::freeStorage()
{
    if (!m_formatted) {
        return;
    }
    // Blocks are released before the block table and entries before the files table, because
    // blockBytes and entryLocation read those tables to find them.
    for (int block = 0; block < m_blockCount; ++block) {
        m_memory.release(blockBytes(block));
    }
    m_memory.release(m_memory.bytesAt(m_blocks));
    m_memory.release(m_memory.bytesAt(m_chain));
    for (int file = 0; file < m_fileCount; ++file) {
        m_memory.release(m_memory.bytesAt(entryLocation(file)));
    }
    m_memory.release(m_memory.bytesAt(m_files));
    // Back to the constructor's state, so format may run again and every file operation answers
    // kMemFileErrNotFormatted meanwhile.
    m_files = m_chain = m_blocks = kNoLocation;
    m_fileCount = m_blockSize = m_blockCount = 0;
    m_formatted = false;
}

uint32_t CMemFile::freeBytes() const
{
    if (!m_formatted) {
        return 0;
    }
    uint32_t freeBlocks = 0;
    // Only chain values of kFreeBlock count, so a block in any file's chain is excluded whether
    // that file is open or not: 10 free blocks of 256 bytes give 2560.
    for (int block = 0; block < m_blockCount; ++block) {
        if (chainValue(block) == kFreeBlock) {
            ++freeBlocks;
        }
    }
    return freeBlocks * m_blockSize;
}

// ---- Files ---------------------------------------------------------------------------------------

int CMemFile::checkFile(int file) const
{
    // An unformatted store is reported before a bad file number.
    if (!m_formatted) {
        return kMemFileErrNotFormatted;
    }
    return isValidFile(file) ? int(kMemOk) : int(kMemFileErrBadArgument);
}

int CMemFile::open(int file, int mode)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    if (mode != kRead && mode != kWrite) {
        return kMemFileErrBadArgument;
    }
    MemFileEntry value = entry(file);
    // A file opens once; it must be closed before it is opened again, in either mode.
    if (value.mode != kClosed) {
        return kMemFileErrAlreadyOpen;
    }
    // Size and chain are kept: opening for writing and writing fewer bytes than the size
    // overwrites the start and leaves the size as it was.
    value.position = 0;
    value.mode = static_cast<uint8_t>(mode);
    storeEntry(file, value);
    return kMemOk;
}

int CMemFile::close(int file)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    // There is no mode check, so closing a closed file succeeds; size and chain stay.
    MemFileEntry value = entry(file);
    value.position = 0;
    value.mode = kClosed;
    storeEntry(file, value);
    return kMemOk;
}

int CMemFile::size(int file, uint32_t& outSize, bool rounded) const
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    const uint32_t bytes = entry(file).size;
    // The sum is formed in 64 bits: 300 bytes in 256-byte blocks give (300 + 255) / 256 = 2
    // blocks, 512 bytes.
    outSize = rounded ? static_cast<uint32_t>((uint64_t(bytes) + m_blockSize - 1) / m_blockSize * m_blockSize) : bytes;
    return kMemOk;
}

int CMemFile::blockCountOf(int file, uint32_t& n) const
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    n = 0;
    // Counts at most blockCount blocks; a firstBlock of kEndOfChain gives 0.
    for (uint16_t block = entry(file).firstBlock; block < m_blockCount && n < m_blockCount; block = chainValue(block)) {
        ++n;
    }
    return kMemOk;
}

int CMemFile::locate(int file, uint16_t& block, uint32_t& offset) const
{
    uint32_t n = 0;
    if (const int check = blockCountOf(file, n); check != kMemOk) {
        return check;
    }
    const MemFileEntry value = entry(file);
    // Without blocks the answer is block 0 at offset 0, which may belong to another file; write
    // appends a block before using it.
    if (n == 0) {
        block = 0;
        offset = 0;
        return kMemOk;
    }
    // With 256-byte blocks, position 600 and three blocks: 600 / 256 gives 2 steps from the first
    // block and 600 & 255 gives offset 88. Position 512 with two blocks takes two steps and ends
    // on kEndOfChain.
    const uint32_t steps = std::min(n, value.position / m_blockSize);
    block = value.firstBlock;
    for (uint32_t step = 0; step < steps; ++step) {
        block = chainValue(block);
    }
    // The mask gives the remainder only because format accepts power-of-two block sizes alone.
    offset = value.position & (m_blockSize - 1u);
    return kMemOk;
}

int CMemFile::appendBlock(int file)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    const int block = takeFreeBlock();
    if (block < 0) {
        return kMemFileErrNoSpace;
    }
    MemFileEntry value = entry(file);
    // The block is marked as a chain's end first, which also takes it out of the free pool before
    // any link to it exists.
    setChainValue(block, kEndOfChain);
    // Both chain markers fail the block-number test, so a file with no chain gets this block as
    // its first, the only case that rewrites the entry.
    if (value.firstBlock >= m_blockCount) {
        value.firstBlock = static_cast<uint16_t>(block);
        storeEntry(file, value);
        return kMemOk;
    }
    uint16_t last = value.firstBlock;
    // Walks to the block whose value is not a block number, at most blockCount steps, and links
    // the new block after it.
    for (int steps = 0; chainValue(last) < m_blockCount && steps < m_blockCount; ++steps) {
        last = chainValue(last);
    }
    setChainValue(last, static_cast<uint16_t>(block));
    return kMemOk;
}

int CMemFile::read(int file, uint32_t& count, uint8_t* buffer)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    MemFileEntry value = entry(file);
    // Closed is reported before wrong mode, so a read of a file open for writing answers
    // kMemFileErrWrongMode.
    if (value.mode == kClosed) {
        return kMemFileErrNotOpen;
    }
    if (value.mode != kRead) {
        return kMemFileErrWrongMode;
    }
    if (buffer == nullptr && count != 0) {
        return kMemFileErrBadArgument;
    }
    // Only what lies between position and size is copied: size 1000, position 900 and count 500
    // give 100; a position at or past the size gives 0.
    const uint32_t wanted = value.position < value.size ? std::min(count, value.size - value.position) : 0;
    uint32_t copied = 0;
    if (wanted > 0) {
        uint16_t block = 0;
        uint32_t offset = 0;
        locate(file, block, offset);
        // A chain shorter than the size stops the copy early, and count then reports fewer bytes.
        while (copied < wanted && block < m_blockCount) {
            const uint32_t piece = std::min<uint32_t>(wanted - copied, m_blockSize - offset);
            std::memcpy(buffer + copied, blockBytes(block) + offset, piece);
            copied += piece;
            offset += piece;
            if (offset == m_blockSize) {
                block = chainValue(block);
                offset = 0;
            }
        }
    }
    // The position advances by what was copied, even by 0, and the entry is written back.
    value.position += copied;
    storeEntry(file, value);
    count = copied;
    return kMemOk;
}

int CMemFile::write(int file, uint32_t& count, const uint8_t* data)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    // Whole blocks are counted even where the bytes land in a block the file already holds: count
    // 300 in 256-byte blocks needs 512, so with 512 bytes free the write is refused, and a write
    // of 0 is refused when no block is free. This test comes before the mode tests, so a full
    // store answers kMemFileErrNoSpace even for a closed file.
    const uint64_t needed = (uint64_t(count) + m_blockSize - 1) / m_blockSize * m_blockSize;
    if (needed >= freeBytes()) {
        return kMemFileErrNoSpace;
    }
    if (entry(file).mode == kClosed) {
        return kMemFileErrNotOpen;
    }
    if (entry(file).mode != kWrite) {
        return kMemFileErrWrongMode;
    }
    if (data == nullptr && count != 0) {
        return kMemFileErrBadArgument;
    }
    uint16_t block = 0;
    uint32_t offset = 0;
    locate(file, block, offset);
    uint32_t blocksInChain = 0;
    blockCountOf(file, blocksInChain);
    // No chain yet, or a position at the end of the last full block (locate ended on kEndOfChain):
    // one block is appended, and locate then lands on it at offset 0.
    if (blocksInChain == 0 || block >= m_blockCount) {
        if (appendBlock(file) != kMemOk) {
            return kMemFileErrNoSpace;
        }
        locate(file, block, offset);
    }
    // Read only now, because appendBlock may have set firstBlock in the stored entry.
    MemFileEntry value = entry(file);
    uint32_t written = 0;
    for (;;) {
        // With count 0 the first piece is 0 and the loop ends at once, leaving the size unchanged.
        const uint32_t piece = std::min<uint32_t>(count - written, m_blockSize - offset);
        std::memcpy(blockBytes(block) + offset, data + written, piece);
        written += piece;
        offset += piece;
        value.position += piece;
        if (written == count) {
            break;
        }
        // The block is full: go on in the next block of the chain, appending one at its end.
        uint16_t next = chainValue(block);
        // The entry is stored before appendBlock, which reads and may rewrite it, and reloaded
        // afterwards, so neither the position nor a new firstBlock is lost.
        if (next >= m_blockCount) {
            storeEntry(file, value);
            if (appendBlock(file) != kMemOk) {
                // A failed append keeps what was written: the size grows to the position reached
                // and count reports the bytes written.
                value.size = std::max(value.size, value.position);
                storeEntry(file, value);
                count = written;
                return kMemFileErrNoSpace;
            }
            value = entry(file);
            next = chainValue(block);
        }
        block = next;
        offset = 0;
    }
    // The size grows only when the position passed it; overwriting inside the file leaves it.
    value.size = std::max(value.size, value.position);
    storeEntry(file, value);
    return kMemOk;
}

int CMemFile::truncate(int file, uint32_t newSize)
{
    if (const int check = checkFile(file); check != kMemOk) {
        return check;
    }
    MemFileEntry value = entry(file);
    if (value.mode == kClosed) {
        return kMemFileErrNotOpen;
    }
    if (value.mode != kWrite) {
        return kMemFileErrWrongMode;
    }
    // An empty file cannot be truncated, even to 0, and a larger size is refused below.
    if (value.size == 0) {
        return kMemFileErrEmpty;
    }
    if (newSize > value.size) {
        return kMemFileErrBadArgument;
    }
    // Blocks still needed, rounded up: newSize 300 in 256-byte blocks keeps 2, newSize 0 keeps
    // none.
    const uint32_t keep = static_cast<uint32_t>((uint64_t(newSize) + m_blockSize - 1) / m_blockSize);
    if (keep == 0) {
        if (value.firstBlock < m_blockCount) {
            freeChainFrom(value.firstBlock);
        }
        value.firstBlock = kEndOfChain;
    } else {
        uint16_t last = value.firstBlock;
        // Walks to the keep-th block, stopping early if the chain is shorter.
        for (uint32_t step = 1; step < keep && chainValue(last) < m_blockCount; ++step) {
            last = chainValue(last);
        }
        // What followed the kept blocks is read before the cut, then freed unless it is a marker.
        const uint16_t rest = chainValue(last);
        setChainValue(last, kEndOfChain);
        if (rest < m_blockCount) {
            freeChainFrom(rest);
        }
    }
    value.size = newSize;
    // A position left beyond the end would make the next write locate past the chain.
    value.position = std::min(value.position, newSize);
    storeEntry(file, value);
    return kMemOk;
}
