// The automix blob and store: slots, the order table, the chunked compressed form, space
// accounting, and refusal of bad blobs without any change.
#include "memory/automix/automix_blob.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/tables/element_numbers.h"
#include "support/synthetic_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// Every expanded blob starts with this many header bytes: a big-endian chunk count at 0, the tag
// from byte 4, the big-endian data size at 36 and a 16-character title from byte 40, all as
// expandedBlob lays them out.
constexpr uint32_t kHeader = CAutomixLibrary::kHeaderSize;

// ---- AutomixBlob -----------------------------------------------------------------------------------

TEST(AutomixBlobTest, ReadAndWriteResults)
{
    AutomixBlob blob;
    uint8_t out[8] = {};
    EXPECT_TRUE(blob.isEmpty());
    // Sizes are kept in units of 1024 bytes, so the 5 bytes written below report a rounded size of
    // 1024, and an emptied blob reports 0.
    EXPECT_EQ(blob.granularity(), 1024u);
    EXPECT_EQ(blob.read(out, 4), kMemErrNoData);
    EXPECT_EQ(blob.read(nullptr, 4), kMemErrRange);
    // A null buffer or a zero length is a range error even on an empty blob; only a well-formed
    // read of an empty blob gives kMemErrNoData.
    EXPECT_EQ(blob.read(out, 0), kMemErrRange);

    const uint8_t data[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(blob.write(data, 5), kMemOk);
    EXPECT_EQ(blob.size(), 5u);
    EXPECT_EQ(blob.roundedSize(), 1024u);
    // Asking for more than the 5 stored bytes is a size error, while a shorter read takes the
    // leading bytes.
    EXPECT_EQ(blob.read(out, 6), kMemErrSize);
    EXPECT_EQ(blob.read(out, 3), kMemOk);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{1, 2, 3}));

    // A refused write leaves the content.
    EXPECT_EQ(blob.write(nullptr, 3), kMemErrRange);
    EXPECT_EQ(blob.write(data, 0), kMemErrRange);
    EXPECT_EQ(blob.size(), 5u);

    // The moved-from blob must report empty afterwards, which the next checks rely on.
    AutomixBlob moved = std::move(blob);
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_TRUE(blob.isEmpty());
    moved.clear();
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(moved.roundedSize(), 0u);
}

// ---- Blobs for the store ---------------------------------------------------------------------------

// An expanded blob: the header (tag, D, title) and D data bytes.
Bytes expandedBlob(uint32_t dataSize, uint32_t seed, std::string_view title = "Take one        ", uint32_t chunks = 0)
{
    // The header and data start zeroed, so a title shorter than 16 characters leaves zero bytes
    // behind it.
    Bytes blob(kHeader + dataSize, 0);
    MemoryHelpers::writeBE32(blob.data(), chunks);
    const char tag[] = "AmxFile ";
    // Copies the eight tag characters and the terminating zero of the literal, so bytes 4 to 12
    // are written.
    std::copy(tag, tag + 9, blob.begin() + 4);
    MemoryHelpers::writeBE32(blob.data() + 36, dataSize);
    std::copy(title.begin(), title.end(), blob.begin() + 40);
    std::mt19937 random(seed);
    // With seed 2, bytes are grouped in threes and every seventh group takes random values; the
    // rest repeat i / 64, giving runs of 64 equal bytes that the compressor can shrink.
    for (uint32_t i = 0; i < dataSize; ++i) {
        // Compressible but not trivial: short runs of a few values.
        blob[kHeader + i] = static_cast<uint8_t>((i / (1 + seed % 5)) % 7 == 0 ? random() : i / 64);
    }
    return blob;
}

// An expanded blob whose data are all zero: it compresses to little more than its header.
Bytes quietBlob(uint32_t dataSize)
{
    Bytes blob = expandedBlob(dataSize, 0);
    // Overwrites the seeded data with zeros, leaving only the header fields from expandedBlob.
    std::fill(blob.begin() + kHeader, blob.end(), 0);
    return blob;
}

Bytes compressed(const CAutomixLibrary& library, const Bytes& expanded)
{
    // compressedBound sizes the buffer for the worst case; the result is then cut to the length
    // compress reports.
    Bytes out(static_cast<size_t>(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t length = 0;
    EXPECT_EQ(library.compress(expanded.data(), static_cast<uint32_t>(expanded.size()), out.data(),
                               static_cast<uint32_t>(out.size()), length),
              kMemOk);
    out.resize(length);
    return out;
}

// A compressed blob of exactly size bytes: trailing bytes after the chunks are not read.
Bytes padded(Bytes blob, size_t size)
{
    EXPECT_LE(blob.size(), size);
    // The filler bytes 0xEE land after the last chunk, so the store's size and rounding change
    // while the blob still decodes the same.
    blob.resize(size, 0xEE);
    return blob;
}

Bytes currentOf(const CAutomixLibrary& library)
{
    Bytes out(library.currentBlobSize());
    // readCurrent is skipped for an empty current automix, since a zero length would be refused as
    // a range error.
    if (!out.empty()) {
        EXPECT_EQ(library.readCurrent(out.data(), static_cast<uint32_t>(out.size())), kMemOk);
    }
    return out;
}

Bytes slotOf(const CAutomixLibrary& library, int slot)
{
    const AutomixBlob& blob = library.slotBlob(slot);
    // An empty slot maps to an empty vector, so empty slots compare equal between snapshots.
    return blob.isEmpty() ? Bytes{} : Bytes(blob.data(), blob.data() + blob.size());
}

// Everything a refusal must leave as it was.
struct Snapshot {
    std::vector<Bytes> slots;
    Bytes current;
    Bytes order;
    // usedBytes is recorded too, so a refusal that changed the space accounting would show up even
    // with equal bytes.
    uint64_t used;

    explicit Snapshot(const CAutomixLibrary& library)
        : current(currentOf(library))
        , order(CAutomixLibrary::kOrderSize)
        , used(library.usedBytes())
    {
        for (int slot = 0; slot < CAutomixLibrary::kSlotCount; ++slot) {
            slots.push_back(slotOf(library, slot));
        }
        library.readOrder(order.data());
    }

    // Defaulted member-wise comparison: slots, current automix, order table and used bytes must
    // all match.
    bool operator==(const Snapshot&) const = default;
};

class AutomixLibraryTest : public ::testing::Test {
protected:
    AutomixLibraryTest()
    {
        // Gives the info element four signed double-word parameters ranging up to 7251968, which
        // is the free space a new store reports below.
        tables.element(Elements::kAutomixInfo).params.assign(4, {tables.addType(kKindSignedDoubleWord, 0, 7251968, 0), 0});
        memory = std::make_unique<CMixerMemory>(tables.tables());
        memory->initialize();
        // The library reads its capacity and the console figures through these elements; without
        // attach, resetOrder reports no slots, as NewStoreIsEmpty shows.
        library.attach(memory->elements());
    }

    void setConsoleFigures(int current, int freeSize, int total)
    {
        CElement* info = memory->element(Elements::kAutomixInfo);
        info->setValue(0, CAutomixLibrary::kAutomixCurrentSize, current, 0);
        info->setValue(0, CAutomixLibrary::kAutomixFreeSize, freeSize, 0);
        info->setValue(0, CAutomixLibrary::kAutomixTotalSize, total, 0);
        // The assertion confirms the library sees the console's free size through the attached
        // element, not a stale copy.
        ASSERT_EQ(library.consoleFreeSize(), static_cast<uint32_t>(freeSize));
    }

    int write(int slot, const Bytes& blob, bool useConsole = false, bool force = false)
    {
        return library.writeSlot(slot, blob.data(), static_cast<uint32_t>(blob.size()), useConsole, force);
    }

    // The order table is kOrderSize bytes of big-endian 16-bit entries, one per slot; position i
    // holds the blob index that slot i shows.
    std::vector<int> order() const
    {
        Bytes raw(CAutomixLibrary::kOrderSize);
        library.readOrder(raw.data());
        std::vector<int> entries;
        for (size_t i = 0; i < raw.size(); i += 2) {
            entries.push_back(MemoryHelpers::readBE16(raw.data() + i));
        }
        return entries;
    }

    SyntheticTables tables;
    std::unique_ptr<CMixerMemory> memory;
    CAutomixLibrary library;
};

TEST_F(AutomixLibraryTest, NewStoreIsEmpty)
{
    CAutomixLibrary unattached;
    // resetOrder returns the number of slots it filled, 0 without an attached element set and 17
    // with one.
    EXPECT_EQ(unattached.resetOrder(), 0);

    EXPECT_EQ(library.slotCount(), 17);
    EXPECT_EQ(library.resetOrder(), 17);
    // 17 slots times two bytes per entry gives 34.
    EXPECT_EQ(library.orderSize(), 34u);
    EXPECT_EQ(library.usedBytes(), 0u);
    EXPECT_EQ(library.freeBytes(), 7251968u);
    EXPECT_EQ(library.currentBlobSize(), 0u);
    EXPECT_EQ(order(), [] {
        std::vector<int> identity(17);
        std::iota(identity.begin(), identity.end(), 0);
        return identity;
    }());
    for (int slot = 0; slot < 17; ++slot) {
        EXPECT_FALSE(library.hasData(slot));
        CAutomixLibrary::Title title{};
        EXPECT_EQ(library.title(slot, title), kMemErrNoData);
        // An empty slot still fills the caller's title with the placeholder text, and so does an
        // out-of-range slot.
        EXPECT_STREQ(title.data(), "[   No Data!   ]");
    }
    CAutomixLibrary::Title title{};
    EXPECT_EQ(library.title(17, title), kMemErrRange);
    EXPECT_STREQ(title.data(), "[   No Data!   ]");
}

TEST_F(AutomixLibraryTest, SlotZeroIsTheConsolesAndReadOnly)
{
    const Bytes blob = compressed(library, expandedBlob(3000, 1));
    uint8_t out[16];
    // Slot 0 is held by the console: reading or writing it is not ready, storing or moving onto it
    // is read-only, and recall finds nothing there.
    EXPECT_EQ(library.readSlot(0, out, sizeof out), kMemErrNotReady);
    EXPECT_EQ(write(0, blob), kMemErrNotReady);
    EXPECT_EQ(library.store(0, blob.data(), static_cast<uint32_t>(blob.size())), kMemErrReadOnly);
    EXPECT_EQ(library.recall(0), kMemErrNoData);
    EXPECT_EQ(library.moveSlots(0, 3, 1), kMemErrReadOnly);
    EXPECT_EQ(library.swapSlots(1, 0, 1), kMemErrReadOnly);
}

TEST_F(AutomixLibraryTest, CompressedFormCutsTheDataIntoChunksOf2048)
{
    // 5000 data bytes split as 2048 + 2048 + 904, matching the chunk count 3 written into the
    // header.
    const Bytes expanded = expandedBlob(5000, 2, "Chunks          ", 3);
    const Bytes blob = compressed(library, expanded);
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 4), (Bytes{0, 0, 0, 3}));
    // Apart from the chunk count, the header goes through compression byte for byte.
    EXPECT_EQ(Bytes(blob.begin() + 4, blob.begin() + kHeader), Bytes(expanded.begin() + 4, expanded.begin() + kHeader));
    // Each chunk is its length, then exactly what the block compressor makes of its piece.
    size_t at = kHeader;
    size_t done = 0;
    for (const size_t piece : {2048u, 2048u, 904u}) {
        const uint32_t length = MemoryHelpers::readBE32(blob.data() + at);
        Bytes stream(BlockCompressor::compressBound(piece));
        const int64_t expected =
            compressBlock(std::span<const uint8_t>(expanded.data() + kHeader + done, piece), stream);
        ASSERT_EQ(length, expected);
        stream.resize(length);
        EXPECT_EQ(Bytes(blob.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                        blob.begin() + static_cast<std::ptrdiff_t>(at + 4 + length)),
                  stream);
        at += 4 + length;
        done += piece;
    }
    // The chunks end exactly at the end of the compressed blob, with no trailing bytes.
    EXPECT_EQ(at, blob.size());

    Bytes back(expanded.size());
    EXPECT_EQ(library.expand(blob.data(), static_cast<uint32_t>(blob.size()), back.data(), static_cast<uint32_t>(back.size())), kMemOk);
    EXPECT_EQ(back, expanded);
    // A buffer of 6023 bytes, which is not the expanded size, is refused with kMemErrBufferSize.
    EXPECT_EQ(library.expand(blob.data(), static_cast<uint32_t>(blob.size()), back.data(), 6023), kMemErrBufferSize);
}

TEST_F(AutomixLibraryTest, CompressRefusesHeaderOnlyBlobsAndSmallBuffers)
{
    const Bytes expanded = expandedBlob(3000, 3);
    Bytes out(100000);
    uint32_t length = 77;
    // A header with no data behind it is a range error, and the output length is reset from 77 to
    // 0 on refusal.
    EXPECT_EQ(library.compress(expanded.data(), kHeader, out.data(), 100000, length), kMemErrRange);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(library.compress(nullptr, 3000, out.data(), 100000, length), kMemErrRange);
    // 1500 bytes cannot hold the compressed form of this 3000-byte blob, so it is refused and the
    // length is again 0.
    EXPECT_EQ(library.compress(expanded.data(), static_cast<uint32_t>(expanded.size()), out.data(), 1500, length),
              kMemErrBufferSize);
    EXPECT_EQ(length, 0u);
    // With no current automix there is nothing to compress.
    EXPECT_EQ(library.compressCurrent(out.data(), 100000, length), kMemErrNoData);
}

TEST_F(AutomixLibraryTest, StoreKeepsTheBlobAndMakesItCurrent)
{
    const Bytes expanded = expandedBlob(7000, 4, "Song two        ", 4);
    const Bytes blob = compressed(library, expanded);
    ASSERT_EQ(library.store(5, blob.data(), static_cast<uint32_t>(blob.size())), kMemOk);
    // store keeps the compressed bytes as given in the slot and also expands them into the current
    // automix.
    EXPECT_EQ(slotOf(library, 5), blob);
    EXPECT_EQ(library.blobSize(5), blob.size());
    EXPECT_EQ(library.expandedSize(5), expanded.size());
    EXPECT_EQ(currentOf(library), expanded);
    EXPECT_EQ(library.currentDataSize(), 7000u);
    CAutomixLibrary::Title title{};
    EXPECT_EQ(library.title(5, title), kMemOk);
    EXPECT_STREQ(title.data(), "Song two        ");

    // The current automix compresses back to the stored blob.
    Bytes out(static_cast<size_t>(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t length = 0;
    // Compressing the current automix must reproduce the stored blob exactly, including its chunk
    // count of 4.
    ASSERT_EQ(library.compressCurrent(out.data(), static_cast<uint32_t>(out.size()), length), kMemOk);
    out.resize(length);
    EXPECT_EQ(out, blob);

    // Recall of another slot replaces the current automix; clearCurrent empties it.
    const Bytes other = expandedBlob(2500, 5, "Other           ", 2);
    ASSERT_EQ(write(9, compressed(library, other)), kMemOk);
    ASSERT_EQ(library.recall(9), kMemOk);
    EXPECT_EQ(currentOf(library), other);
    EXPECT_EQ(library.clearCurrent(), kMemOk);
    EXPECT_EQ(library.currentBlobSize(), 0u);
    // Clearing an already empty current automix reports no data.
    EXPECT_EQ(library.clearCurrent(), kMemErrNoData);
    Bytes header(kHeader, 1);
    library.getCurrentHeader(std::span<uint8_t, kHeader>(header.data(), kHeader));
    // The header of an empty current automix reads as all zeros, overwriting the ones the buffer
    // was filled with.
    EXPECT_EQ(header, Bytes(kHeader, 0));
}

TEST_F(AutomixLibraryTest, RoundedSizesMakeTheUsedSpace)
{
    const Bytes blob = compressed(library, quietBlob(2000));
    // The quiet blob must fit under 1100 bytes for the padding below to set its exact size.
    ASSERT_LE(blob.size(), 1100u);
    ASSERT_EQ(write(1, padded(blob, 1100)), kMemOk);
    // 1100 bytes round up to 2048; the 2049 bytes next round up to 3072, giving 5120 in all.
    EXPECT_EQ(library.usedBytes(), 2048u);
    ASSERT_EQ(write(2, padded(blob, 2049)), kMemOk);
    EXPECT_EQ(library.usedBytes(), 2048u + 3072u);

    const Bytes current = expandedBlob(1025, 7);
    ASSERT_EQ(library.writeCurrent(current.data(), static_cast<uint32_t>(current.size()), false, false), kMemOk);
    // The current automix is rounded the same way, 2048 here, and adds to the used space: 5120 +
    // 2048 = 7168.
    EXPECT_EQ(library.currentRoundedSize(), 2048u);
    EXPECT_EQ(library.usedBytes(), 7168u);
    EXPECT_EQ(library.freeBytes(), 7251968u - 7168u);
    // Excluding the current automix's 2048 leaves 5120 used.
    EXPECT_EQ(library.freeForCurrent(false), 7251968u - 5120u) << "the current automix's own data count as free";
    // Excluding slot 2's 3072 leaves 7168 − 3072 = 4096 used.
    EXPECT_EQ(library.freeSpaceFor(2, false), 7251968u - 4096u) << "the slot's own blob counts as free";
}

TEST_F(AutomixLibraryTest, WriteCurrentNeedsDataBehindTheHeader)
{
    const Bytes headerOnly = expandedBlob(0, 8);
    // A header alone is a size error here, while a zero length is a range error.
    EXPECT_EQ(library.writeCurrent(headerOnly.data(), kHeader, false, false), kMemErrSize);
    EXPECT_EQ(library.writeCurrent(headerOnly.data(), 0, false, false), kMemErrRange);
    Bytes untagged = expandedBlob(10, 8);
    // Changes the last tag character, so the blob is refused as bad data and the current automix
    // stays empty.
    untagged[11] = '_';
    EXPECT_EQ(library.writeCurrent(untagged.data(), static_cast<uint32_t>(untagged.size()), false, false), kMemErrBadData);
    EXPECT_EQ(library.currentBlobSize(), 0u);
}

TEST_F(AutomixLibraryTest, ConsoleFreeSpaceLimitsSlotWritesWhileOnline)
{
    const Bytes blob = compressed(library, quietBlob(2000));
    // 2000 bytes round to 2048, which counts as free when slot 3 is later rewritten.
    ASSERT_EQ(write(3, padded(blob, 2000)), kMemOk); // rounded 2048
    setConsoleFigures(0, 4096, 7251968);

    // Offline (useConsoleSize off) the store's own space counts.
    EXPECT_EQ(write(4, padded(blob, 9000), true), kMemOk);
    library.setUseConsoleSize(true);
    // The limit is the console's 4096 free plus the 2048 already in slot 3: 6145 bytes round to
    // 7168 and are refused, while 6144 fits exactly.
    EXPECT_EQ(write(3, padded(blob, 4096 + 2048 + 1), true), kMemErrNoSpace);
    EXPECT_EQ(write(3, padded(blob, 4096 + 2048), true), kMemOk);
    EXPECT_EQ(write(3, padded(blob, 20000), false), kMemOk) << "the caller may ask for the store's own space";
    // With the current automix empty, its free space is the console's 4096.
    EXPECT_EQ(library.freeForCurrent(true), 4096u);

    setConsoleFigures(0, 4096, 8192);
    // A console total of 8192 does not match the store's 7251968, so the capacity check fails
    // until the total matches again.
    EXPECT_EQ(library.checkCapacity(), kMemErrNoSpace);
    setConsoleFigures(0, 4096, 7251968);
    EXPECT_EQ(library.checkCapacity(), kMemOk);
}

TEST_F(AutomixLibraryTest, MovesAndSwapsRearrangeTheOrderOnly)
{
    const Bytes blob = compressed(library, expandedBlob(1500, 10));
    ASSERT_EQ(write(2, blob), kMemOk);
    struct Case {
        const char* name;
        bool swap;
        int a;
        int b;
        int count;
        int result;
        // Only the head of the order is compared; the cases are built so the later entries keep
        // their identity values.
        std::vector<int> head; // the first entries of the order afterwards
    };
    const Case cases[] = {
        {"move one up", false, 2, 5, 1, kMemOk, {0, 1, 3, 4, 2, 5, 6}},
        {"move one down", false, 5, 2, 1, kMemOk, {0, 1, 5, 2, 3, 4, 6}},
        {"move a block to the end", false, 14, 17, 2, kMemOk, {0, 1, 2, 3, 4, 5, 6}},
        {"move a block down", false, 4, 1, 3, kMemOk, {0, 4, 5, 6, 1, 2, 3, 7}},
        {"move onto itself", false, 1, 1, 1, kMemErrRange, {0, 1, 2}},
        {"swap two slots", true, 2, 6, 1, kMemOk, {0, 1, 6, 3, 4, 5, 2, 7}},
        {"swap blocks of two", true, 1, 3, 2, kMemOk, {0, 3, 4, 1, 2, 5}},
        {"overlapping swap", true, 2, 3, 2, kMemErrRange, {0, 1, 2, 3}},
        {"overlapping swap downwards", true, 5, 4, 3, kMemErrRange, {0, 1, 2, 3}},
        {"swap past the last slot", true, 10, 15, 3, kMemErrRange, {0, 1, 2}},
        {"move into its own block", false, 3, 5, 3, kMemErrRange, {0, 1, 2}},
        {"move beyond the end", false, 3, 18, 1, kMemErrRange, {0, 1, 2}},
        {"block past the last slot", false, 16, 3, 2, kMemErrRange, {0, 1, 2}},
        {"nothing to move", false, 3, 5, 0, kMemErrRange, {0, 1, 2}},
        {"read-only target", false, 3, 0, 1, kMemErrReadOnly, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the identity order, so refused cases must leave entries 0, 1, 2...
        // unchanged.
        library.resetOrder();
        EXPECT_EQ(c.swap ? library.swapSlots(c.a, c.b, c.count) : library.moveSlots(c.a, c.b, c.count), c.result);
        const std::vector<int> now = order();
        EXPECT_EQ(std::vector<int>(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(c.head.size())), c.head);
        if (c.name == std::string("move a block to the end")) {
            // Moving the block 14, 15 before position 17, the end, puts 16 ahead of it: the tail
            // reads 13, 16, 14, 15.
            EXPECT_EQ(std::vector<int>(now.begin() + 13, now.end()), (std::vector<int>{13, 16, 14, 15}));
        }
    }
    // The blob stays where it is; the slot that shows it moves with the order.
    library.resetOrder();
    // The moved block lands just before the target: position 2's entry goes ahead of 5, giving 0,
    // 1, 3, 4, 2.
    ASSERT_EQ(library.moveSlots(2, 5, 1), kMemOk);
    EXPECT_FALSE(library.hasData(2));
    EXPECT_TRUE(library.hasData(4));
    // Slots are positions in the order, so after the move blob 2 is seen at slot 4 and slot 2
    // shows an empty blob.
    EXPECT_EQ(slotOf(library, 4), blob);
}

TEST_F(AutomixLibraryTest, OrderTableMustBeAPermutation)
{
    Bytes table(34);
    for (int i = 0; i < 17; ++i) {
        // Writes the reversed permutation 16, 15, ..., 0, which is valid and must read back byte
        // for byte.
        MemoryHelpers::writeBE16(table.data() + 2 * i, static_cast<uint16_t>(16 - i));
    }
    EXPECT_EQ(library.writeOrder(table.data()), kMemOk);
    EXPECT_EQ(order()[0], 16);
    Bytes read(34);
    library.readOrder(read.data());
    EXPECT_EQ(read, table);

    Bytes duplicate = table;
    // Entry 1 becomes 16, repeating entry 0; entry 3 below becomes 17, one past the last slot.
    MemoryHelpers::writeBE16(duplicate.data() + 2, 16);
    Bytes outOfRange = table;
    MemoryHelpers::writeBE16(outOfRange.data() + 6, 17);
    for (const Bytes& bad : {duplicate, outOfRange}) {
        EXPECT_EQ(library.writeOrder(bad.data()), kMemErrBadData);
        library.readOrder(read.data());
        // A refused table leaves the reversed order in place.
        EXPECT_EQ(read, table);
    }
}

TEST_F(AutomixLibraryTest, ProtectionAndTitles)
{
    const Bytes blob = compressed(library, expandedBlob(1500, 11));
    ASSERT_EQ(write(7, blob), kMemOk);
    EXPECT_FALSE(library.isProtected(7));
    // A slot number past the last reports as protected.
    EXPECT_TRUE(library.isProtected(17));

    ASSERT_EQ(library.setTitle(7, "Verse"), kMemOk);
    CAutomixLibrary::Title title{};
    library.title(7, title);
    // Titles are padded with spaces to 16 characters.
    EXPECT_STREQ(title.data(), "Verse           ");
    // The title field ends before byte 56, which stays zero after a shorter title is written.
    EXPECT_EQ(library.slotBlob(7).data()[56], 0);

    ASSERT_EQ(library.setProtected(7, true), kMemOk);
    EXPECT_TRUE(library.isProtected(7));
    EXPECT_EQ(library.setTitle(7, "Chorus"), kMemErrProtected);
    EXPECT_EQ(library.clear(7), kMemErrProtected);
    EXPECT_EQ(write(7, blob), kMemErrProtected);
    EXPECT_EQ(library.store(7, blob.data(), static_cast<uint32_t>(blob.size())), kMemErrProtected);
    // force lets the write through protection, and the slot then carries the protection flag of
    // the blob just written, which is off.
    EXPECT_EQ(write(7, blob, false, true), kMemOk) << "forced";
    EXPECT_FALSE(library.isProtected(7)) << "the written blob's own flag";

    EXPECT_EQ(library.clear(7), kMemOk);
    EXPECT_EQ(library.clear(7), kMemErrNoData);
    EXPECT_EQ(library.setTitle(7, "x"), kMemErrNoData);
    EXPECT_EQ(library.setProtected(7, true), kMemErrNoData);
    // An out-of-range slot is a range error rather than a no-data error.
    EXPECT_EQ(library.setProtected(17, true), kMemErrRange);

    // The header helpers work on any blob image, and refuse one too short to hold the field.
    Bytes image = expandedBlob(10, 12);
    EXPECT_EQ(library.putHeaderTitle(image, "Bridge"), kMemOk);
    EXPECT_EQ(library.headerTitle(image, title), kMemOk);
    EXPECT_STREQ(title.data(), "Bridge          ");
    EXPECT_EQ(library.putHeaderProtected(image, true), kMemOk);
    EXPECT_TRUE(library.headerProtected(image));
    Bytes shortImage(50);
    // A 50-byte image is too short to hold the protection field, so writes are refused and the
    // flag reads as off.
    EXPECT_EQ(library.putHeaderProtected(shortImage, true), kMemErrNotReady);
    EXPECT_EQ(library.putHeaderTitle(shortImage, "x"), kMemErrNotReady);
    EXPECT_FALSE(library.headerProtected(shortImage));
    EXPECT_EQ(library.headerExpandedSize(Bytes(20)), 0u);
    // The header's size field holds the data bytes; the helper adds the header, giving kHeader +
    // 10, and an image too short for the field gives 0.
    EXPECT_EQ(library.headerExpandedSize(image), kHeader + 10);
}

TEST_F(AutomixLibraryTest, ReadsCheckTheCallersBuffer)
{
    const Bytes blob = compressed(library, expandedBlob(1500, 13));
    ASSERT_EQ(library.store(3, blob.data(), static_cast<uint32_t>(blob.size())), kMemOk);
    Bytes out(blob.size() - 1);
    EXPECT_EQ(library.readSlot(3, out.data(), static_cast<uint32_t>(out.size())), kMemErrBufferSize);
    EXPECT_EQ(library.readSlot(3, nullptr, 5000), kMemErrRange);
    EXPECT_EQ(library.readSlot(4, out.data(), static_cast<uint32_t>(out.size())), kMemErrNoData);
    EXPECT_EQ(library.readSlot(17, out.data(), static_cast<uint32_t>(out.size())), kMemErrRange);
    // The buffer is one byte short of the current automix that store created.
    Bytes current(library.currentBlobSize() - 1);
    EXPECT_EQ(library.readCurrent(current.data(), static_cast<uint32_t>(current.size())), kMemErrBufferSize);
    EXPECT_EQ(library.readCurrent(nullptr, 100), kMemErrRange);

    library.clearAll();
    EXPECT_FALSE(library.hasData(3));
    EXPECT_EQ(library.currentBlobSize(), 0u);
    // clearAll empties slots and current automix alike and returns all space.
    EXPECT_EQ(library.usedBytes(), 0u);
}

// Bad blobs, given to every operation that takes one, are refused before anything changes.
TEST_F(AutomixLibraryTest, BadBlobsChangeNothing)
{
    ASSERT_EQ(library.store(6, compressed(library, expandedBlob(3000, 14)).data(),
                            static_cast<uint32_t>(compressed(library, expandedBlob(3000, 14)).size())),
              kMemOk);
    ASSERT_EQ(write(8, compressed(library, expandedBlob(2000, 15))), kMemOk);

    const Bytes good = compressed(library, expandedBlob(5000, 16, "Good            ", 3));
    auto withWord = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        MemoryHelpers::writeBE32(bytes.data() + at, value);
        return bytes;
    };
    // The first chunk's length word follows the header, which the "chunk cut short" case uses to
    // cut the blob 3 bytes before that chunk ends.
    const uint32_t firstChunk = MemoryHelpers::readBE32(good.data() + kHeader);
    Bytes untagged = good;
    untagged[4] = 'a';
    Bytes damaged = good;
    // Flips a byte inside the first chunk's compressed stream, past its 4-byte length word.
    damaged[kHeader + 4 + 12] ^= 0x5A;
    struct Case {
        const char* name;
        Bytes blob;
        int result;
    };
    const Case cases[] = {
        {"short", Bytes(good.begin(), good.begin() + 10), kMemErrBadData},
        {"no tag", untagged, kMemErrBadData},
        {"header only", Bytes(good.begin(), good.begin() + kHeader), kMemErrRange},
        {"huge size field", withWord(36, 0xFFFFFFF0u), kMemErrNoSpace},
        {"chunk overrun", withWord(kHeader, 100000), kMemErrSize},
        {"chunk count beyond the chunks", withWord(0, 4), kMemErrSize},
        {"huge chunk count", withWord(0, 0xFFFFFFFFu), kMemErrSize},
        {"chunks short of the size field", withWord(36, 5001), kMemErrSize},
        {"chunks beyond the size field", withWord(36, 4999), kMemErrSize},
        {"chunk stream damaged", damaged, kMemErrBadData},
        {"chunk cut short", Bytes(good.begin(), good.begin() + kHeader + 4 + firstChunk - 3), kMemErrSize},
    };
    const Snapshot before(library);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = static_cast<uint32_t>(c.blob.size());
        // Each bad blob goes through every entry point that takes a compressed blob, and each must
        // give the same result.
        EXPECT_EQ(library.writeSlot(6, c.blob.data(), size, false, false), c.result);
        EXPECT_EQ(library.store(6, c.blob.data(), size), c.result);
        EXPECT_EQ(library.writeCurrentCompressed(c.blob.data(), size, false, false), c.result);
        Bytes out(8000);
        // For the oversized size field only the store operations are compared; expand is not
        // checked against kMemErrNoSpace.
        if (c.result != kMemErrNoSpace) {
            EXPECT_EQ(library.expand(c.blob.data(), size, out.data(), static_cast<uint32_t>(out.size())), c.result);
        }
        // After every case the slots, current automix, order and used space must equal the
        // snapshot taken before.
        EXPECT_TRUE(Snapshot(library) == before);
    }
    EXPECT_EQ(library.writeSlot(6, nullptr, 100, false, false), kMemErrRange);
    EXPECT_EQ(library.writeCurrentCompressed(nullptr, 100, false, false), kMemErrRange);
    EXPECT_TRUE(Snapshot(library) == before);
}

// When the current automix cannot take a stored blob's data, store leaves the slot as it was.
TEST_F(AutomixLibraryTest, StoreThatCannotBecomeCurrentKeepsTheSlot)
{
    // Two big incompressible slots leave about 130 KB free.
    Bytes big = expandedBlob(3'400'000, 17);
    std::mt19937 random(3);
    // Random bytes do not compress, so two copies of this blob take most of the 7251968-byte
    // store.
    for (size_t i = kHeader; i < big.size(); ++i) {
        big[i] = static_cast<uint8_t>(random());
    }
    const Bytes bigBlob = compressed(library, big);
    ASSERT_EQ(write(1, bigBlob), kMemOk);
    ASSERT_EQ(write(2, bigBlob), kMemOk);
    ASSERT_LT(library.freeBytes(), 200'000u);

    const Bytes quiet = compressed(library, quietBlob(300'000));
    // The quiet blob's compressed form fits in the free space, but its 300000 expanded bytes do
    // not.
    ASSERT_LT(quiet.size(), library.freeBytes());
    const Snapshot before(library);
    // store also has to expand the blob into the current automix; that needs more room than is
    // free, so the whole store is refused and slot 4 stays empty.
    EXPECT_EQ(library.store(4, quiet.data(), static_cast<uint32_t>(quiet.size())), kMemErrNoSpace);
    EXPECT_TRUE(Snapshot(library) == before);
    EXPECT_EQ(write(4, quiet), kMemOk) << "the slot alone has room";
    // Recalling the slot runs into the same limit, since it too expands the blob into the current
    // automix.
    EXPECT_EQ(library.recall(4), kMemErrNoSpace);
}

} // namespace
