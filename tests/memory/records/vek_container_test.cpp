// The chunk container: the bytes the encoder writes, the numbering of blocks per data type, and a
// reader that hands back exactly the blocks that lie inside the container.
#include "memory/base/memory_helpers.h"
#include "memory/records/vek_data_decoder.h"
#include "memory/records/vek_data_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek_container_test {

namespace {

// One block as the encoder takes it and the reader hands it back, so a round trip can be checked
// by comparing two vectors of these.
struct Block {
    // Picks the sub-file the block lands in, and the rule by which its number is stored as a
    // 16-bit index key.
    int dataType;
    // The number as the caller gives it; the key stored for it can differ, as the cases of
    // NumbersAreStoredByTheRuleOfTheirDataType show.
    int number;
    // The payload alone: no pad byte, even when the record on disk carries one.
    std::vector<uint8_t> bytes;

    // Compares type, number and bytes, so a round trip fails on a change to any of the three.
    bool operator==(const Block&) const = default;
};

// Used by gtest to print a Block in failure messages; it prints the byte count only, and switches
// back to decimal after the hex type.
std::ostream& operator<<(std::ostream& out, const Block& block)
{
    return out << "{type 0x" << std::hex << block.dataType << std::dec << ", number " << block.number << ", "
               << block.bytes.size() << " bytes}";
}

// Builds a container whose root has the given data type, expecting every block to be accepted in
// full, so callers pass only blocks their type takes.
std::vector<uint8_t> encode(int rootType, const std::vector<Block>& blocks, uint16_t id = 0)
{
    CVekDataEncoder encoder;
    // begin must come before any addBlock; without it addBlock takes nothing.
    EXPECT_TRUE(encoder.begin(id, rootType));
    for (const Block& block : blocks) {
        // addBlock answers the count of payload bytes it took, and 0 when it refuses the block.
        EXPECT_EQ(encoder.addBlock(block.dataType, block.number, block.bytes.data(), uint32_t(block.bytes.size())),
                  block.bytes.size());
    }
    uint32_t size = 0;
    // finish fills in the size and returns a buffer held by the encoder, which is destroyed on
    // return.
    const uint8_t* data = encoder.finish(size);
    // Copied here, before the encoder goes out of scope.
    return {data, data + size};
}

// Every block the reader hands back; each must lie inside the container.
std::vector<Block> decode(const std::vector<uint8_t>& container, bool* opened = nullptr)
{
    CVekDataDecoder decoder;
    // The third argument is 0 for every container here; DamagedContainersYieldNothingOutsideThem
    // shows that 0xFFFFFFF0 makes the open fail.
    const bool open = decoder.open(container.data(), uint32_t(container.size()), 0);
    if (opened != nullptr) {
        *opened = open;
    }
    std::vector<Block> blocks;
    int dataType = 0;
    int number = 0;
    uint32_t size = 0;
    // next fills type, number and size and returns the payload; nullptr ends the walk, and it is
    // also the first answer after a failed open.
    while (const uint8_t* payload = decoder.next(dataType, number, size)) {
        // These two checks are how every test, including the truncation loop, proves that no
        // payload reaches outside the container.
        EXPECT_GE(payload, container.data());
        EXPECT_LE(payload + size, container.data() + container.size());
        // Copies the payload so the Block outlives the container.
        blocks.push_back({dataType, number, {payload, payload + size}});
    }
    return blocks;
}

// Offsets in the bytes below are counted from the start of the container. The first entry's 40 is
// 24 bytes of prologue plus two 8-byte entries. The second entry's 52 is 40 + 8 bytes of record
// header + 4 bytes of padded payload.
TEST(VekContainerTest, WorkedExampleIsWrittenByteForByteAndReadBack)
{
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, // file record header
        0x01, 0x00, 0x31, 0x00, 0x00, 0x02, 0x00, 0x00, // file header: version 0x0100, type 0x31, count 2
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, // index record header, length 16
        0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, // entry: key 5, offset 40
        0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, // entry: key 7, offset 52
        0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, // data record: oddPad 1, length 4
        0xA1, 0xA2, 0xA3, 0x00,                         // the 3 bytes and a zero pad byte
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, // data record: oddPad 0, length 4
        0xB1, 0xB2, 0xB3, 0xB4,
    };
    // Both blocks share the root's type 0x31, so the container is a single leaf with no sub-files.
    const std::vector<Block> blocks = {{0x31, 5, {0xA1, 0xA2, 0xA3}}, {0x31, 7, {0xB1, 0xB2, 0xB3, 0xB4}}};
    const std::vector<uint8_t> container = encode(0x31, blocks);
    EXPECT_EQ(container, expected);
    EXPECT_EQ(decode(expected), blocks);

    CVekDataDecoder decoder;
    ASSERT_TRUE(decoder.open(expected.data(), uint32_t(expected.size()), 0));
    EXPECT_EQ(decoder.version(), 0x0100);
    EXPECT_EQ(decoder.dataType(), 0x31);
    // 0 is the flag byte of a leaf; a root carries 0x80 at byte 11.
    EXPECT_EQ(decoder.flags(), 0);
    EXPECT_EQ(decoder.count(), 2);
}

TEST(VekContainerTest, NumbersAreStoredByTheRuleOfTheirDataType)
{
    // key is the big-endian key the encoder writes; readBack is the number the reader returns for
    // it.
    struct Case {
        int dataType;
        int number;
        bool accepted;
        uint16_t key;
        int readBack;
    };
    // Traced rules: for 0x10, 256 is stored as 0xFFFE and read back as 256, and 257 is refused;
    // 0x41 stores number + 1, so 0 becomes 1, 0xFFFE becomes 0xFFFF and 0xFFFF is refused; 0x43
    // takes any 16-bit value as is; 0x60 and 0x70 store key 0 and read back 256 whatever number
    // was given.
    const Case cases[] = {
        {0x10, 0, true, 0, 0},          {0x10, 255, true, 255, 255},    {0x10, 256, true, 0xFFFE, 256},
        {0x10, 257, false, 0, 0},       {0x10, -1, false, 0, 0},        {0x20, 256, true, 0xFFFE, 256},
        {0x37, 256, true, 0xFFFE, 256}, {0x3A, 12, true, 12, 12},       {0x31, 255, true, 255, 255},
        {0x31, 256, false, 0, 0},       {0x36, 3, true, 3, 3},          {0x41, 0, true, 1, 0},
        {0x42, 7, true, 8, 7},          {0x44, 3, true, 4, 3},          {0x41, 0xFFFE, true, 0xFFFF, 0xFFFE},
        {0x41, 0xFFFF, false, 0, 0},    {0x43, 0, true, 0, 0},          {0x43, 0xFFFF, true, 0xFFFF, 0xFFFF},
        {0x43, 0x10000, false, 0, 0},   {0x50, 256, true, 0, 256},      {0x60, 0, true, 0, 256},
        {0x70, 9, true, 0, 256},        {0xF0, 2, true, 2, 2},          {0x30, 0, false, 0, 0},
        {0x3B, 0, false, 0, 0},         {0x45, 0, false, 0, 0},         {0x00, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CVekDataEncoder encoder;
        // A root of type 0, so the one block lands in a sub-file of its own.
        ASSERT_TRUE(encoder.begin(0, 0));
        const uint8_t payload[2] = {1, 2};
        EXPECT_EQ(encoder.addBlock(c.dataType, c.number, payload, 2), c.accepted ? 2u : 0u)
            << "type 0x" << std::hex << c.dataType << std::dec << " number " << c.number;
        if (!c.accepted) {
            continue;
        }
        uint32_t size = 0;
        const uint8_t* data = encoder.finish(size);
        const std::vector<uint8_t> container(data, data + size);
        // The root's one sub-file begins after the root's prologue and one index entry; its first
        // index entry holds the key.
        ASSERT_GE(container.size(), 32u + 24u + 8u);
        // 32 is the root's 24-byte prologue plus its one 8-byte entry; the sub-file's own first
        // entry starts 24 bytes further on.
        EXPECT_EQ(MemoryHelpers::readBE16(&container[32 + 24]), c.key) << "type 0x" << std::hex << c.dataType;
        const std::vector<Block> blocks = decode(container);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].number, c.readBack) << "type 0x" << std::hex << c.dataType;
    }
}

// Both lists go through one encoder: a failed begin leaves no container begun, even after earlier
// calls to begin succeeded.
TEST(VekContainerTest, BeginAcceptsTheRootAndTheBlockDataTypesOnly)
{
    CVekDataEncoder encoder;
    for (const int type : {0x00, 0x10, 0x20, 0x31, 0x3A, 0x41, 0x44, 0x50, 0x60, 0x70, 0xF0}) {
        EXPECT_TRUE(encoder.begin(0, type)) << type;
    }
    for (const int type : {0x01, 0x30, 0x3B, 0x40, 0x45, 0x80, 0xFF, -1, 0x110}) {
        EXPECT_FALSE(encoder.begin(0, type)) << type;
        // Set to 7 to show that finish writes 0 into it when there is nothing to finish.
        uint32_t size = 7;
        EXPECT_EQ(encoder.finish(size), nullptr) << "no container begun";
        EXPECT_EQ(size, 0u);
        const uint8_t byte = 0;
        // A block of a type that a begun leaf would take is still refused.
        EXPECT_EQ(encoder.addBlock(0x31, 0, &byte, 1), 0u);
    }
}

TEST(VekContainerTest, RootOpensOneSubFilePerRunOfADataType)
{
    // 0x31 appears in two separate runs, so it gets two sub-files. The empty block {0x31, 9} is
    // kept as a block.
    const std::vector<Block> blocks = {
        {0x31, 1, {1}}, {0x31, 2, {2, 2}}, {0x32, 1, {3, 3, 3}}, {0x31, 9, {}}, {0x50, 256, {5, 5, 5, 5, 5}},
    };
    const std::vector<uint8_t> container = encode(0, blocks, 0x1234);
    EXPECT_EQ(decode(container), blocks);
    // Root: record header, file header (type 0, flags 0x80, four sub-files, the id), index of four.
    EXPECT_EQ(container[10], 0x00);
    EXPECT_EQ(container[11], 0x80);
    EXPECT_EQ(MemoryHelpers::readBE16(&container[12]), 4);
    EXPECT_EQ(MemoryHelpers::readBE16(&container[14]), 0x1234);
    const uint16_t keys[] = {0x31, 0x32, 0x31, 0x50};
    const uint16_t counts[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Root entry i sits at 24 + 8i: the key first, then the big-endian offset at +4.
        EXPECT_EQ(MemoryHelpers::readBE16(&container[24 + 8 * i]), keys[i]);
        const uint32_t offset = MemoryHelpers::readBE32(&container[24 + 8 * i + 4]);
        // Offsets are counted from the container start, so each sub-file's file header is read at
        // offset + 10.
        EXPECT_EQ(container[offset + 10], keys[i]) << "sub-file " << i;
        EXPECT_EQ(container[offset + 11], 0x00);
        EXPECT_EQ(MemoryHelpers::readBE16(&container[offset + 12]), counts[i]);
        EXPECT_EQ(MemoryHelpers::readBE16(&container[offset + 14]), 0x1234) << "sub-files repeat the root's id";
    }
    // 24 + 4 * 8 = 56: the 24-byte prologue followed by four index entries.
    EXPECT_EQ(MemoryHelpers::readBE32(&container[24 + 4]), 24u + 4 * 8) << "the first sub-file follows the root's index";
}

TEST(VekContainerTest, LeafTakesOnlyItsOwnDataTypeAndKeepsEmptyAndOddBlocks)
{
    CVekDataEncoder encoder;
    ASSERT_TRUE(encoder.begin(0, 0x31));
    const uint8_t bytes[5] = {9, 8, 7, 6, 5};
    // The empty block still gets an entry and a record of length 0, and decode returns it, so a
    // return of 0 does not alone mean refused.
    EXPECT_EQ(encoder.addBlock(0x31, 0, bytes, 0), 0u) << "an empty block takes 0 bytes";
    EXPECT_EQ(encoder.addBlock(0x32, 1, bytes, 5), 0u) << "another data type is ignored";
    EXPECT_EQ(encoder.addBlock(0x31, 2, bytes, 5), 5u);
    // A null payload with a non-zero length is refused and leaves no entry behind.
    EXPECT_EQ(encoder.addBlock(0x31, 3, nullptr, 4), 0u) << "no bytes for a non-empty block";
    uint32_t size = 0;
    const uint8_t* data = encoder.finish(size);
    const std::vector<uint8_t> container(data, data + size);
    // 62 bytes: 24-byte prologue, two entries, an 8-byte empty record, then 8 + 6 bytes for the
    // 5-byte block.
    ASSERT_EQ(container.size(), 24u + 2 * 8 + 8 + 8 + 6);
    EXPECT_EQ(container[40], 0x03);
    // The empty record's header is at 40 and its length field at 44.
    EXPECT_EQ(MemoryHelpers::readBE32(&container[44]), 0u) << "a data record of length 0";
    EXPECT_EQ(container[49], 0x01) << "oddPad of the 5-byte block";
    // The stored length 6 counts the pad byte; oddPad at 49 tells the reader to drop it and hand
    // back 5 bytes.
    EXPECT_EQ(MemoryHelpers::readBE32(&container[52]), 6u);
    // The pad byte is at 48 + 8 + 5 = 61.
    EXPECT_EQ(container[61], 0x00) << "the pad byte";
    EXPECT_EQ(decode(container), (std::vector<Block>{{0x31, 0, {}}, {0x31, 2, {9, 8, 7, 6, 5}}}));

    uint32_t again = 0;
    // finish a second time returns the same buffer and size.
    EXPECT_EQ(encoder.finish(again), data) << "finish answers the same container";
    EXPECT_EQ(again, size);
    EXPECT_EQ(encoder.addBlock(0x31, 4, bytes, 1), 0u) << "a finished container takes no more blocks";
}

TEST(VekContainerTest, ManyBlocksRoundTrip)
{
    std::vector<Block> blocks;
    for (int i = 0; i < 20000; ++i) {
        // Every third block is 0x43, so the types alternate in runs, giving about 6,667 sub-files
        // of each type; all numbers are below 20000, and both types store such values as given.
        blocks.push_back({i % 3 == 0 ? 0x43 : 0xF0, i, {uint8_t(i), uint8_t(i >> 8), uint8_t(i % 7)}});
    }
    EXPECT_EQ(decode(encode(0, blocks)), blocks);
}

TEST(VekContainerTest, FileVersionsUpTo0x0100Open)
{
    const std::vector<uint8_t> container = encode(0x31, {{0x31, 5, {1, 2}}});
    for (const uint16_t version : {0x0000, 0x00FF, 0x0100, 0x0101, 0x0200}) {
        std::vector<uint8_t> copy = container;
        // Bytes 8 and 9 hold the file version.
        MemoryHelpers::writeBE16(&copy[8], version);
        bool opened = false;
        const std::vector<Block> blocks = decode(copy, &opened);
        EXPECT_EQ(opened, version <= 0x0100) << version;
        EXPECT_EQ(blocks.size(), version <= 0x0100 ? 1u : 0u) << version;
    }
}

// Damaged containers: each opens or not as stated and yields only the blocks that are intact.
TEST(VekContainerTest, DamagedContainersYieldNothingOutsideThem)
{
    const std::vector<uint8_t> leaf = encode(0x31, {{0x31, 5, {0xA1, 0xA2, 0xA3}}, {0x31, 7, {0xB1, 0xB2, 0xB3, 0xB4}}});
    const std::vector<uint8_t> root = encode(0, {{0x31, 1, {1}}, {0x32, 2, {2}}});
    // The root's entries sit at 24 and 32; each entry's offset field is 4 bytes further on.
    const uint32_t firstSub = MemoryHelpers::readBE32(&root[24 + 4]);
    const uint32_t secondSub = MemoryHelpers::readBE32(&root[32 + 4]);
    const std::vector<Block> leafBlocks = decode(leaf);
    const std::vector<Block> firstOnly = {leafBlocks[0]};
    using Edit = void (*)(std::vector<uint8_t>&, uint32_t, uint32_t);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* base;
        Edit edit;
        bool opens;
        size_t blocks;
    };
    // Leaf offsets: the entries start at 24 and 32, the records at 40 and 52, and the container is
    // 64 bytes. So an offset of 60, or a length of 5 at 52, runs past the end.
    const Case cases[] = {
        {"intact leaf", &leaf, [](std::vector<uint8_t>&, uint32_t, uint32_t) {}, true, 2},
        {"first record is not a file record", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[0] = 2; },
         false, 0},
        {"file record of length 9", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[7] = 9; }, false, 0},
        {"second record is not an index", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[16] = 3; },
         false, 0},
        {"index length not a multiple of 8", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[23] = 15; },
         false, 0},
        {"index past the end", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[20], 0x100); }, false, 0},
        {"index length that wraps", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[20], 0xFFFFFFF0); }, false, 0},
        {"leaf with root flags", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[11] = 0x80; }, false, 0},
        {"second entry's offset past the end", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[36], 60); }, true, 1},
        {"second entry's offset that wraps", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[36], 0xFFFFFFFC); }, true, 1},
        {"second record's length past the end", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[59] = 5; },
         true, 1},
        {"second record's length that wraps", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[56], 0xFFFFFFF8); }, true, 1},
        {"odd pad of 2", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[53] = 2; }, true, 1},
        {"odd pad of 1 on an empty payload", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) {
             c[53] = 1;
             MemoryHelpers::writeBE32(&c[56], 0);
         },
         true, 1},
        {"second child is a file record", &leaf, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[52] = 1; }, true,
         1},
        {"first child is not a data record: ends the file", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[40] = 2; }, true, 0},
        {"key 0 of a type stored as number + 1", &leaf,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) {
             c[10] = 0x41;
             MemoryHelpers::writeBE16(&c[32], 0);
         },
         true, 1},
        {"intact root", &root, [](std::vector<uint8_t>&, uint32_t, uint32_t) {}, true, 2},
        {"root without root flags", &root, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[11] = 0; }, false, 0},
        {"root's first entry of key 0", &root, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[25] = 0; }, false,
         0},
        {"root that refers to itself", &root,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[28], 0); }, false, 0},
        {"root whose second sub-file refers to the root", &root,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) { MemoryHelpers::writeBE32(&c[36], 0); }, true, 1},
        {"root whose sub-file is another root", &root,
         [](std::vector<uint8_t>& c, uint32_t first, uint32_t) {
             // Turns the first sub-file's header into a root's: type 0 with flags 0x80.
             c[first + 10] = 0;
             c[first + 11] = 0x80;
         },
         false, 0},
        {"root whose second sub-file does not open", &root,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t second) { c[second] = 3; }, true, 1},
        {"root's second entry of key 0", &root, [](std::vector<uint8_t>& c, uint32_t, uint32_t) { c[33] = 0; }, true, 1},
        {"root with every entry naming the first sub-file", &root,
         [](std::vector<uint8_t>& c, uint32_t first, uint32_t) { MemoryHelpers::writeBE32(&c[36], first); }, true, 2},
        {"root with no block", &root,
         [](std::vector<uint8_t>& c, uint32_t, uint32_t) {
             // Keeps only the 24-byte prologue, with a count of 0 and an index of length 0; the
             // expectation is that it does not open.
             c.resize(24);
             MemoryHelpers::writeBE16(&c[12], 0);
             MemoryHelpers::writeBE32(&c[20], 0);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> container = *c.base;
        c.edit(container, firstSub, secondSub);
        bool opened = false;
        const std::vector<Block> blocks = decode(container, &opened);
        EXPECT_EQ(opened, c.opens) << c.what;
        EXPECT_EQ(blocks.size(), c.blocks) << c.what;
        // When a single leaf block survives, it must be the first, untouched one.
        if (c.base == &leaf && blocks.size() == 1) {
            EXPECT_EQ(blocks[0].bytes, firstOnly[0].bytes) << c.what;
        }
    }

    // Every truncation of a valid container opens or not, and yields only whole blocks inside it.
    for (const std::vector<uint8_t>* whole : {&leaf, &root}) {
        // No counts are expected here; the checks inside decode are the test, for every length
        // from 0 up to one short of whole.
        for (size_t length = 0; length < whole->size(); ++length) {
            const std::vector<uint8_t> truncated(whole->begin(), whole->begin() + static_cast<long>(length));
            decode(truncated);
        }
    }
    CVekDataDecoder decoder;
    // Null data with a non-zero size must not open.
    EXPECT_FALSE(decoder.open(nullptr, 64, 0));
    EXPECT_FALSE(decoder.open(leaf.data(), uint32_t(leaf.size()), 0xFFFFFFF0));
    int type = 0, number = 0;
    uint32_t size = 0;
    EXPECT_EQ(decoder.next(type, number, size), nullptr) << "nothing after a failed open";
}

// An index that names the same sub-file or record over and over would repeat its blocks many times
// over; a walk hands out no more blocks than a container of its size can hold.
TEST(VekContainerTest, RepeatedSubFilesCannotMakeTheWalkRunAway)
{
    // Two types give two sub-files; the root's first entry has its offset at byte 28.
    std::vector<uint8_t> container = encode(0, {{0x31, 1, {1, 2}}, {0x32, 2, {3}}});
    const uint32_t first = MemoryHelpers::readBE32(&container[28]);
    // Rebuild with a root index of 1000 entries, all naming the first sub-file.
    const std::vector<uint8_t> sub(container.begin() + first, container.begin() + first + 24 + 8 + 8 + 2);
    std::vector<uint8_t> repeated(24 + 8 * 1000, 0);
    std::copy(container.begin(), container.begin() + 24, repeated.begin());
    MemoryHelpers::writeBE16(&repeated[12], 1000);
    // The index length is 8000 bytes, so the sub-file copy starts at 24 + 8000 = 8024.
    MemoryHelpers::writeBE32(&repeated[20], 8 * 1000);
    const uint32_t subOffset = uint32_t(repeated.size());
    repeated.insert(repeated.end(), sub.begin(), sub.end());
    // Offsets are counted from the container start, so the moved sub-file's entry must now point
    // 32 bytes past its new start.
    MemoryHelpers::writeBE32(&repeated[subOffset + 24 + 4], subOffset + 32); // its one data record
    for (int i = 0; i < 1000; ++i) {
        MemoryHelpers::writeBE16(&repeated[24 + 8 * i], 0x31);
        MemoryHelpers::writeBE32(&repeated[24 + 8 * i + 4], subOffset);
    }
    const std::vector<Block> blocks = decode(repeated);
    EXPECT_GE(blocks.size(), 1u);
    // Each block needs at least an 8-byte entry and an 8-byte record header. 8066 / 16 gives a
    // bound of 504, well below the 1000 entries.
    EXPECT_LE(blocks.size(), repeated.size() / 16);

    // The same for a leaf whose index names one data record 1000 times.
    std::vector<uint8_t> leaf(24 + 8 * 1000, 0);
    // The prologue is written by hand: a file record of length 8, version 0x0100, type 0x31 with
    // leaf flags, a count of 1000 and an index record of 8000 bytes.
    leaf[0] = 1;
    leaf[7] = 8;
    MemoryHelpers::writeBE16(&leaf[8], 0x0100);
    leaf[10] = 0x31;
    MemoryHelpers::writeBE16(&leaf[12], 1000);
    leaf[16] = 2;
    MemoryHelpers::writeBE32(&leaf[20], 8 * 1000);
    const uint32_t record = uint32_t(leaf.size());
    for (int i = 0; i < 1000; ++i) {
        // The keys differ but every offset names the one record at 8024.
        MemoryHelpers::writeBE16(&leaf[24 + 8 * i], uint16_t(i));
        MemoryHelpers::writeBE32(&leaf[24 + 8 * i + 4], record);
    }
    // A data record with oddPad 0 and length 2.
    leaf.insert(leaf.end(), {3, 0, 0, 0, 0, 0, 0, 2, 0xAB, 0xCD});
    const std::vector<Block> repeats = decode(leaf);
    EXPECT_GE(repeats.size(), 1u);
    // 8034 / 16 gives a bound of 502, so the reader cannot hand out one block per entry.
    EXPECT_LE(repeats.size(), leaf.size() / 16);
}

} // namespace

} // namespace vek_container_test
