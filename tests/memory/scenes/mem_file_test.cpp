// The block file store: its tables in the scene-store region, open modes, sequential reads and
// writes over block chains, truncation and the space rule.
#include "memory/base/mem_result.h"
#include "memory/scenes/mem_file.h"
#include "support/synthetic_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Fills a buffer with bytes that depend on the seed and the index. The (i >> 8) term keeps two
// blocks from holding the same bytes. Without it, i * 7 repeats every 256 bytes. With it, bytes 0
// and 512 differ by 2 (seed against seed + 3584 + 2, mod 256), so a block read from the wrong
// place in a chain shows up as a mismatch.
Bytes pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

class MemFileTest : public ::testing::Test {
protected:
    // The console's geometry unless a test formats its own.
    void formatStandard() { ASSERT_EQ(files.format(512, 1026, 201, true), kMemOk); }

    // Replaces a file's contents through a full open, truncate, write and close sequence, and
    // returns the first failing code. The file is closed even after a failure, so the next open of
    // it does not get kMemFileErrAlreadyOpen.
    int writeWhole(int file, const Bytes& data)
    {
        int result = files.open(file, CMemFile::kWrite);
        if (result != kMemOk) {
            return result;
        }
        uint32_t size = 0;
        // false asks for the exact byte size rather than the size rounded up to whole blocks (see
        // the rounded check in WritesAndReadsFollowTheBlockChain). The result code is ignored, so
        // a failure leaves size at 0.
        files.size(file, size, false);
        // Truncating a file that has no blocks returns kMemFileErrEmpty (see
        // TruncateKeepsTheBlocksTheNewSizeNeeds), so an empty file skips the truncate and goes
        // straight to the write.
        if (size != 0) {
            result = files.truncate(file, 0);
        }
        uint32_t count = static_cast<uint32_t>(data.size());
        if (result == kMemOk) {
            result = files.write(file, count, data.data());
        }
        files.close(file);
        return result;
    }

    // Reads the whole file in one request sized from its exact size, and checks that the count
    // returned equals that size.
    Bytes readWhole(int file)
    {
        uint32_t size = 0;
        EXPECT_EQ(files.size(file, size, false), kMemOk);
        Bytes data(size);
        EXPECT_EQ(files.open(file, CMemFile::kRead), kMemOk);
        uint32_t count = size;
        EXPECT_EQ(files.read(file, count, data.data()), kMemOk);
        EXPECT_EQ(count, size);
        files.close(file);
        return data;
    }

    uint32_t blocksOf(int file)
    {
        uint32_t n = 0;
        EXPECT_EQ(files.blockCountOf(file, n), kMemOk);
        return n;
    }

    // Declaration order matters here: tables is built before the memory that uses its tables, and
    // files keeps a reference to *memory. Destruction runs in the reverse order.
    SyntheticTables tables;
    std::unique_ptr<CMixerMemory> memory = std::make_unique<CMixerMemory>(tables.tables());
    CMemFile files{*memory};
};

// The region total works out as 201 * 4 + 201 * 12 + 1026 * 2 + 1026 * 4 + 1026 * 512 = 804 + 2412
// + 2052 + 4104 + 525312 = 534684. The heap counter stays 0 because everything comes from the
// region.
TEST_F(MemFileTest, FormatTakesItsTablesAndBlocksFromTheSceneStoreRegion)
{
    formatStandard();
    // 201 entry locations, 201 entries of 12 bytes, 1026 chain words, 1026 block locations, the blocks.
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kSceneStore)), 534684u);
    EXPECT_EQ(memory->heapCounter(MemoryClasses::kSceneStore), 0u);
    EXPECT_EQ(files.freeBytes(), 1026u * 512u);
    for (int file = 0; file < 201; ++file) {
        const MemFileEntry entry = files.entry(file);
        EXPECT_EQ(entry.size, 0u);
        EXPECT_EQ(entry.firstBlock, CMemFile::kEndOfChain);
        EXPECT_EQ(entry.mode, CMemFile::kClosed);
    }
    for (int block = 0; block < 1026; ++block) {
        EXPECT_EQ(files.chainValue(block), CMemFile::kFreeBlock);
    }
}

// A second format always reports kMemFileErrFormatted. With the clear flag set it still empties
// every file and frees every block, without taking any more of the region.
TEST_F(MemFileTest, SecondFormatIsRefusedAndClearsOnlyWhenAsked)
{
    formatStandard();
    ASSERT_EQ(writeWhole(3, pattern(700, 1)), kMemOk);
    const uint32_t used = memory->regionUsed(MemoryClasses::bits(MemoryClasses::kSceneStore));

    EXPECT_EQ(files.format(512, 1026, 201, false), kMemFileErrFormatted);
    EXPECT_EQ(readWhole(3), pattern(700, 1));

    EXPECT_EQ(files.format(512, 1026, 201, true), kMemFileErrFormatted);
    EXPECT_EQ(files.entry(3).size, 0u);
    EXPECT_EQ(files.freeBytes(), 1026u * 512u);
    EXPECT_EQ(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kSceneStore)), used) << "nothing allocated again";
}

TEST_F(MemFileTest, BadGeometryIsRefusedAndLeavesTheStoreUnformatted)
{
    struct Case {
        uint16_t blockSize;
        uint16_t blockCount;
    };
    // Each refused geometry must leave the store unformatted, so size reports
    // kMemFileErrNotFormatted. The final valid format shows the refusals left nothing behind that
    // blocks a later format.
    for (const Case c : {Case{512, 0xFFFF}, Case{0, 16}, Case{300, 16}}) {
        EXPECT_EQ(files.format(c.blockSize, c.blockCount, 4, true), kMemFileErrBadArgument);
        EXPECT_FALSE(files.isFormatted());
        uint32_t size = 0;
        EXPECT_EQ(files.size(0, size, false), kMemFileErrNotFormatted);
    }
    EXPECT_EQ(files.format(256, 8, 4, true), kMemOk);
}

TEST_F(MemFileTest, EveryOperationNeedsAFormattedStoreAndAValidFile)
{
    uint32_t value = 0;
    uint16_t block = 0;
    uint8_t byte = 0;
    // The operands of a braced initializer list are evaluated left to right, so every operation
    // runs once per call, in the order listed.
    const auto all = [&](int file) {
        uint32_t count = 1;
        return std::vector<int>{files.open(file, CMemFile::kRead), files.close(file), files.size(file, value, true),
                                files.read(file, count, &byte), files.write(file, count, &byte),
                                files.truncate(file, 0), files.blockCountOf(file, value),
                                files.locate(file, block, value), files.appendBlock(file)};
    };
    // On an unformatted store even file 0 is refused as not formatted, so the format check comes
    // before the file index check.
    for (const int code : all(0)) {
        EXPECT_EQ(code, kMemFileErrNotFormatted);
    }
    EXPECT_EQ(files.freeBytes(), 0u);
    formatStandard();
    // 201 is one past the last file of the standard format; -1 and 5000 cover both directions out
    // of range.
    for (const int file : {-1, 201, 5000}) {
        for (const int code : all(file)) {
            EXPECT_EQ(code, kMemFileErrBadArgument) << file;
        }
    }
}

TEST_F(MemFileTest, OpenModesGuardReadWriteAndTruncate)
{
    formatStandard();
    ASSERT_EQ(writeWhole(1, pattern(10, 0)), kMemOk);
    uint8_t buffer[16] = {};
    uint32_t count = 4;

    // An operation on a file that is not open is refused, while closing it succeeds.
    EXPECT_EQ(files.read(1, count, buffer), kMemFileErrNotOpen);
    EXPECT_EQ(files.write(1, count, buffer), kMemFileErrNotOpen);
    EXPECT_EQ(files.truncate(1, 0), kMemFileErrNotOpen);
    EXPECT_EQ(files.close(1), kMemOk) << "closing a closed file is harmless";

    // Modes 0 and 3 are refused, so only the named modes are accepted.
    EXPECT_EQ(files.open(1, 0), kMemFileErrBadArgument);
    EXPECT_EQ(files.open(1, 3), kMemFileErrBadArgument);

    ASSERT_EQ(files.open(1, CMemFile::kWrite), kMemOk);
    EXPECT_EQ(files.open(1, CMemFile::kWrite), kMemFileErrAlreadyOpen);
    EXPECT_EQ(files.open(1, CMemFile::kRead), kMemFileErrAlreadyOpen);
    EXPECT_EQ(files.read(1, count, buffer), kMemFileErrWrongMode);
    files.close(1);

    ASSERT_EQ(files.open(1, CMemFile::kRead), kMemOk);
    EXPECT_EQ(files.write(1, count, buffer), kMemFileErrWrongMode);
    EXPECT_EQ(files.truncate(1, 0), kMemFileErrWrongMode);
    files.close(1);
    // None of the refused operations changed the file's 10-byte size.
    EXPECT_EQ(files.entry(1).size, 10u);
}

TEST_F(MemFileTest, WritesAndReadsFollowTheBlockChain)
{
    formatStandard();
    const Bytes data = pattern(1300, 9);
    ASSERT_EQ(writeWhole(0, data), kMemOk);
    EXPECT_EQ(files.entry(0).size, 1300u);
    // 1300 bytes need ceil(1300 / 512) = 3 blocks, so the rounded size is 3 * 512 = 1536.
    EXPECT_EQ(blocksOf(0), 3u);
    uint32_t rounded = 0;
    EXPECT_EQ(files.size(0, rounded, true), kMemOk);
    EXPECT_EQ(rounded, 1536u);
    EXPECT_EQ(files.freeBytes(), (1026u - 3) * 512u);

    // Sequential reads continue where the last one stopped, across block boundaries; a request
    // beyond the end is cut there.
    ASSERT_EQ(files.open(0, CMemFile::kRead), kMemOk);
    Bytes back;
    // The pieces ask for 1400 bytes in total. After 800 bytes only 500 remain, so the last read
    // returns count 500 instead of 600.
    for (const uint32_t piece : {100u, 700u, 600u}) {
        Bytes part(piece);
        uint32_t count = piece;
        ASSERT_EQ(files.read(0, count, part.data()), kMemOk);
        // Only the bytes actually read are kept, so back ends up exactly 1300 bytes long.
        part.resize(count);
        back.insert(back.end(), part.begin(), part.end());
    }
    files.close(0);
    EXPECT_EQ(back, data);
}

TEST_F(MemFileTest, WritesContinueAtThePositionWithinOneOpen)
{
    formatStandard();
    ASSERT_EQ(files.open(5, CMemFile::kWrite), kMemOk);
    const Bytes first = pattern(512, 1);
    const Bytes second = pattern(300, 2);
    uint32_t count = 512;
    ASSERT_EQ(files.write(5, count, first.data()), kMemOk);
    // The 512 bytes exactly fill block 0. The second block is added only by the 300-byte write,
    // which brings the file to 812 bytes and 2 blocks.
    EXPECT_EQ(blocksOf(5), 1u) << "a write that ends on a block boundary appends nothing more";
    count = 300;
    ASSERT_EQ(files.write(5, count, second.data()), kMemOk);
    files.close(5);
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(readWhole(5), expected);
    EXPECT_EQ(blocksOf(5), 2u);
}

TEST_F(MemFileTest, WriteNeedsMoreThanItsRoundedSizeFree)
{
    // Four blocks and three files. The 1536-byte file takes 3 blocks and leaves one block of 512
    // bytes free.
    ASSERT_EQ(files.format(512, 4, 3, true), kMemOk);
    ASSERT_EQ(writeWhole(0, pattern(1536, 0)), kMemOk);
    ASSERT_EQ(files.freeBytes(), 512u);

    // With exactly one free block, 512 bytes (and 1 byte, rounded to 512) are refused untouched.
    for (const uint32_t size : {512u, 1u}) {
        ASSERT_EQ(files.open(1, CMemFile::kWrite), kMemOk);
        const Bytes data = pattern(size, 3);
        uint32_t count = size;
        EXPECT_EQ(files.write(1, count, data.data()), kMemFileErrNoSpace);
        files.close(1);
        // A refused write leaves the file with no chain and takes no block, so the free space is
        // still 512.
        EXPECT_EQ(files.entry(1).firstBlock, CMemFile::kEndOfChain);
        EXPECT_EQ(files.entry(1).size, 0u);
        EXPECT_EQ(files.freeBytes(), 512u);
    }
    // The space test comes before the mode test.
    uint32_t count = 600;
    uint8_t byte = 0;
    EXPECT_EQ(files.write(2, count, &byte), kMemFileErrNoSpace);

    // Writing nothing into an empty file still takes a block, and leaves the size 0.
    ASSERT_EQ(files.open(1, CMemFile::kWrite), kMemOk);
    count = 0;
    // A zero-byte write passes the space test here because 0 rounds to 0, which is less than 512.
    // It then takes the last free block, so the free space drops to 0.
    EXPECT_EQ(files.write(1, count, &byte), kMemOk);
    files.close(1);
    EXPECT_EQ(blocksOf(1), 1u);
    EXPECT_EQ(files.entry(1).size, 0u);
    EXPECT_EQ(files.freeBytes(), 0u);
}

TEST_F(MemFileTest, TruncateKeepsTheBlocksTheNewSizeNeeds)
{
    formatStandard();
    ASSERT_EQ(files.open(2, CMemFile::kWrite), kMemOk);
    // Even while open for writing, a file with no blocks refuses truncate.
    EXPECT_EQ(files.truncate(2, 0), kMemFileErrEmpty);
    const Bytes data = pattern(2000, 4);
    uint32_t count = 2000;
    ASSERT_EQ(files.write(2, count, data.data()), kMemOk);
    const uint32_t freeBefore = files.freeBytes();
    // Truncation cannot grow a file: 2001 is past the 2000-byte size and is refused.
    EXPECT_EQ(files.truncate(2, 2001), kMemFileErrBadArgument);

    EXPECT_EQ(files.truncate(2, 2000), kMemOk);
    EXPECT_EQ(blocksOf(2), 4u);
    // 1025 bytes need ceil(1025 / 512) = 3 of the 4 blocks, so exactly one 512-byte block returns
    // to the free space.
    EXPECT_EQ(files.truncate(2, 1025), kMemOk);
    EXPECT_EQ(blocksOf(2), 3u);
    EXPECT_EQ(files.freeBytes(), freeBefore + 512);
    EXPECT_EQ(files.truncate(2, 0), kMemOk);
    EXPECT_EQ(files.entry(2).firstBlock, CMemFile::kEndOfChain);
    EXPECT_EQ(files.freeBytes(), freeBefore + 4 * 512);
    files.close(2);
}

// Truncating below the position brings the position back to the end, so the next write lands
// inside the file's chain instead of beyond it.
TEST_F(MemFileTest, WriteAfterTruncatingBelowThePositionAppendsAtTheEnd)
{
    formatStandard();
    ASSERT_EQ(files.open(4, CMemFile::kWrite), kMemOk);
    const Bytes data = pattern(1024, 5);
    uint32_t count = 1024;
    ASSERT_EQ(files.write(4, count, data.data()), kMemOk);
    ASSERT_EQ(files.truncate(4, 0), kMemOk);
    count = 100;
    // If the position had stayed at 1024, this write would land past the file's now empty chain.
    // Instead it starts a new chain of a single block.
    ASSERT_EQ(files.write(4, count, data.data()), kMemOk);
    files.close(4);
    EXPECT_EQ(readWhole(4), Bytes(data.begin(), data.begin() + 100));
    EXPECT_EQ(blocksOf(4), 1u);
}

TEST_F(MemFileTest, FreedBlocksAreReusedLowestFirst)
{
    formatStandard();
    ASSERT_EQ(writeWhole(0, pattern(600, 1)), kMemOk); // blocks 0, 1
    ASSERT_EQ(writeWhole(1, pattern(600, 2)), kMemOk); // blocks 2, 3
    // writeWhole first truncates file 0 to nothing, which frees blocks 0 and 1. The 1100 bytes
    // need 3 blocks: 0 and 1 are taken again, and block 4 follows because file 1 holds 2 and 3.
    ASSERT_EQ(writeWhole(0, pattern(1100, 3)), kMemOk); // truncated to 0, then 0, 1, 4
    EXPECT_EQ(files.entry(0).firstBlock, 0);
    EXPECT_EQ(files.chainValue(0), 1);
    EXPECT_EQ(files.chainValue(1), 4);
    EXPECT_EQ(files.chainValue(4), CMemFile::kEndOfChain);
    EXPECT_EQ(readWhole(0), pattern(1100, 3));
    EXPECT_EQ(readWhole(1), pattern(600, 2));
}

// Many rewrites of files of random sizes, as the scene library does them: contents stay intact,
// every block is free or in exactly one chain, and each file holds ceil(size / 512) blocks.
TEST_F(MemFileTest, RewritesKeepContentsAndTheBlockInvariant)
{
    formatStandard();
    // The fixed seed makes the sequence of rounds the same on every run. Sizes of 1 to 9000 bytes
    // need up to 18 blocks each, so a full store and refused writes are expected.
    std::mt19937 random(17);
    std::map<int, Bytes> model;
    for (int round = 0; round < 1500; ++round) {
        const int file = static_cast<int>(random() % 201);
        const Bytes data = pattern(1 + random() % 9000, static_cast<uint8_t>(round));
        const int result = writeWhole(file, data);
        if (result == kMemOk) {
            model[file] = data;
        } else {
            ASSERT_EQ(result, kMemFileErrNoSpace);
            // writeWhole truncated the file before its write was refused, so the model must record
            // it as empty rather than keep the old contents.
            model[file].clear(); // the file was truncated before the refused write
        }
    }
    std::set<int> seen;
    for (int file = 0; file < 201; ++file) {
        const MemFileEntry entry = files.entry(file);
        const auto it = model.find(file);
        const Bytes expected = it == model.end() ? Bytes{} : it->second;
        ASSERT_EQ(entry.size, expected.size()) << file;
        if (!expected.empty()) {
            EXPECT_EQ(readWhole(file), expected) << file;
            EXPECT_EQ(blocksOf(file), (expected.size() + 511) / 512) << file;
        }
        // The walk ends at the first value outside 0 to 1025. An empty file starts at kEndOfChain,
        // so this loop expects that marker to be at least 1026.
        for (uint16_t block = entry.firstBlock; block < 1026; block = files.chainValue(block)) {
            EXPECT_TRUE(seen.insert(block).second) << "block " << block << " in two chains";
        }
    }
    // Every block is either in one of the walked chains or counted as free, so no block is lost
    // between the two.
    EXPECT_EQ(files.freeBytes(), (1026u - seen.size()) * 512u);
}

TEST_F(MemFileTest, FreeStorageLeavesAnUnformattedStore)
{
    formatStandard();
    // After freeStorage, freeBytes falls back to 0 and operations fail as not formatted, the same
    // as before any format.
    files.freeStorage();
    EXPECT_FALSE(files.isFormatted());
    EXPECT_EQ(files.freeBytes(), 0u);
    EXPECT_EQ(files.open(0, CMemFile::kRead), kMemFileErrNotFormatted);
}

} // namespace
