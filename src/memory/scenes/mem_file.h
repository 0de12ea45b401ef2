#pragma once

#include "memory/elements/mixer_memory.h"

#include <cstdint>

// Result codes of the block file store, beside the memory's own (mem_result.h).
enum MemFileResult : int16_t {
    kMemFileErrAlreadyOpen = -1001,  // open of a file that is already open
    kMemFileErrNotOpen = -1002,      // read, write or truncate of a closed file
    kMemFileErrWrongMode = -1003,    // read of a file open for writing, write or truncate of one open for reading
    kMemFileErrNoSpace = -1005,      // write larger than the free space allows
    kMemFileErrBadArgument = -1006,  // file number out of range, bad mode or format argument, truncate beyond the size
    kMemFileErrFormatted = -1007,    // format of a store that is already formatted
    kMemFileErrEmpty = -1008,        // truncate of an empty file
    kMemFileErrNotFormatted = -1009, // any operation before format
};

// One file's bookkeeping, kept in the store's region.
struct MemFileEntry {
    uint32_t size = 0;       // bytes in the file
    uint32_t position = 0;   // where the next read or write starts; 0 after open and close
    uint16_t firstBlock = 0; // first block of the chain; kEndOfChain when the file has no block
    uint8_t mode = 0;        // CMemFile::Mode
    uint8_t reserved = 0;
};
static_assert(sizeof(MemFileEntry) == 12);

// A small file system in the memory's scene-store region (memory class 6): numbered files whose
// contents live in a pool of equal-sized blocks, each file a chain of blocks, so that stored scenes
// of different compressed sizes share one fixed region without fragmenting it. Files are opened,
// read or written sequentially from their position, truncated and closed within one operation of
// the owner.
//
// The tables (file entries, chain, block locations) and the blocks themselves live in the region;
// references are four-byte memory locations. No locks: the memory API's mutex guards every call.
class CMemFile {
public:
    static constexpr uint16_t kFreeBlock = 0xFFFF;
    static constexpr uint16_t kEndOfChain = 0xFFFE;

    enum Mode : uint8_t {
        kClosed = 0,
        kRead = 1,
        kWrite = 2,
    };

    explicit CMemFile(CMixerMemory& memory);
    // Does nothing itself: the owner calls freeStorage() first.
    virtual ~CMemFile();

    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;

    // The first call allocates the tables and blocks from the region; with clear every file starts
    // empty and every block free. A store that is already formatted answers kMemFileErrFormatted
    // and allocates nothing; with clear it empties every file first. blockSize must be a power of
    // two and blockCount at most 0xFFFE (block numbers must stay below the chain markers); other
    // values are refused with kMemFileErrBadArgument and leave the store unformatted.
    int format(uint16_t blockSize, uint16_t blockCount, uint16_t fileCount, bool clear);
    // Gives back every block and table through the memory's release; the store is unformatted again.
    void freeStorage();
    // Free blocks × blockSize; 0 before format.
    uint32_t freeBytes() const;

    // Every operation below answers kMemFileErrNotFormatted before format and kMemFileErrBadArgument
    // for a file number not below fileCount().
    int open(int file, int mode);
    int close(int file);
    // outSize := the file's size, or with rounded that size rounded up to whole blocks.
    int size(int file, uint32_t& outSize, bool rounded) const;
    // Copies from the position on and advances it. A request reaching past the end of the file is
    // cut there: count := the bytes copied.
    int read(int file, uint32_t& count, uint8_t* buffer);
    // Writes from the position on, appending blocks as needed, and advances it; the size grows to
    // the position. Refused with kMemFileErrNoSpace, before anything is touched, unless the count
    // rounded up to whole blocks is strictly less than freeBytes(): a write always leaves a block free.
    int write(int file, uint32_t& count, const uint8_t* data);
    // Keeps the blocks that newSize needs and frees the rest of the chain. The position is kept,
    // except that it never stays beyond the new size.
    int truncate(int file, uint32_t newSize);

    // The internal steps of read and write, open for the owner's checks.
    // n := the number of blocks in the file's chain.
    int blockCountOf(int file, uint32_t& n) const;
    // The block that holds the position and the offset in it: the walk from the first block follows
    // the chain position / blockSize times (at most the chain's length), so a position at the end of
    // the last full block ends on kEndOfChain. Block 0, offset 0 for a file without blocks.
    int locate(int file, uint16_t& block, uint32_t& offset) const;
    // Links the lowest-numbered free block at the end of the file's chain; kMemFileErrNoSpace when
    // every block is in use.
    int appendBlock(int file);

    bool isFormatted() const { return m_formatted; }
    uint16_t fileCount() const { return m_fileCount; }
    uint16_t blockSize() const { return m_blockSize; }
    uint16_t blockCount() const { return m_blockCount; }
    // A file's entry as stored (a default entry for a bad file number or before format).
    MemFileEntry entry(int file) const;
    // A block's chain value (kFreeBlock, kEndOfChain or the next block); kFreeBlock when out of range.
    uint16_t chainValue(int block) const;

private:
    bool isValidFile(int file) const { return file >= 0 && file < m_fileCount; }
    int checkFile(int file) const;
    MemLocation entryLocation(int file) const;
    void storeEntry(int file, const MemFileEntry& value);
    void setChainValue(int block, uint16_t value);
    uint8_t* blockBytes(int block) const;
    void freeChainFrom(uint16_t block);
    void emptyAllFiles();
    int takeFreeBlock() const;

    CMixerMemory& m_memory;
    uint16_t m_fileCount = 0;
    uint16_t m_blockSize = 0;
    uint16_t m_blockCount = 0;
    MemLocation m_files = kNoLocation;  // fileCount locations of MemFileEntry records
    MemLocation m_chain = kNoLocation;  // blockCount u16 chain values
    MemLocation m_blocks = kNoLocation; // blockCount locations of blocks
    bool m_formatted = false;
};
