// The block compressor: the format pinned by the golden streams, the encoder checked against a
// brute-force reference encoder, and the decoder against damaged streams.
#include "memory/base/mem_result.h"
#include "memory/compressor/block_compressor.h"
#include "memory/compressor/block_huffman.h"
#include "memory/elements/mixer_memory.h"
#include "reference_block_encoder.h"
#include "sweep_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace block_compressor_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

Bytes compress(const Bytes& input)
{
    Bytes out(BlockCompressor::compressBound(input.size()));
    const int64_t written = compressBlock(input, out);
    EXPECT_GE(written, 0);
    out.resize(input.empty() ? 4 : static_cast<size_t>(std::max<int64_t>(written, 0)));
    return out;
}

struct Expanded {
    int64_t result = 0;
    Bytes bytes;
    bool guardIntact = true;
};

// Expands into exactly the declared length (at most limit), with guard bytes behind it that must
// stay untouched.
Expanded expand(const Bytes& stream, size_t limit = size_t(1) << 22)
{
    const size_t declared = BlockCompressor::declaredLength(stream);
    const size_t room = std::min(declared, limit);
    Bytes out(room + kGuardBytes, kGuard);
    Expanded e;
    e.result = expandBlock(stream, std::span<uint8_t>(out.data(), room));
    e.guardIntact = std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                                [](uint8_t b) { return b == kGuard; });
    out.resize(room);
    e.bytes = std::move(out);
    return e;
}

Bytes randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

Bytes repeated(std::string_view pattern, size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(pattern[i % pattern.size()]);
    }
    return bytes;
}

// Text-like data: words from a small vocabulary, so matches of many lengths and distances occur.
Bytes words(size_t size, uint32_t seed)
{
    static const char* const vocabulary[] = {"fader ", "channel ", "AUX ", "send ", "pan ", "EQ ", "gate ",
                                             "comp ", "bus ", "stereo ", "matrix ", "scene ", "recall ", "\n"};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const char* word = vocabulary[random() % std::size(vocabulary)];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    bytes.resize(size);
    return bytes;
}

// Like a scene record: mostly zero, with sparse values and repeated channel strips.
Bytes sceneLike(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size, 0);
    Bytes strip(48);
    for (uint8_t& b : strip) {
        b = random() % 4 == 0 ? static_cast<uint8_t>(random()) : 0;
    }
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = strip[i % strip.size()];
        if (random() % 97 == 0) {
            bytes[i] = static_cast<uint8_t>(random());
        }
    }
    return bytes;
}

// LZ-shaped data: random literals mixed with copies of earlier bytes at random distances and lengths
// (some longer than the longest match, some from the far end of the window).
Bytes copies(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        if (bytes.size() < 8 || random() % 3 == 0) {
            bytes.push_back(static_cast<uint8_t>(random() % 16));
            continue;
        }
        const size_t distance = 1 + random() % std::min<size_t>(bytes.size(), 1100);
        const size_t length = 2 + random() % (random() % 8 == 0 ? 600 : 20);
        for (size_t k = 0; k < length; ++k) {
            bytes.push_back(bytes[bytes.size() - distance]);
        }
    }
    bytes.resize(size);
    return bytes;
}

// Runs of equal bytes of many lengths, separated by short markers: they build the deepest tries.
Bytes runs(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const size_t run = 1 + random() % (random() % 4 == 0 ? 400 : 40);
        bytes.insert(bytes.end(), run, random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0);
        bytes.push_back(static_cast<uint8_t>(1 + random() % 3));
    }
    bytes.resize(size);
    return bytes;
}

// Short runs of a few byte values, each followed by one of a few bytes: many runs of each length
// with and without the same continuation, and runs cut by the window.
Bytes shortRuns(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        bytes.insert(bytes.end(), 2 + random() % 7, static_cast<uint8_t>(random() % 2));
        bytes.push_back(static_cast<uint8_t>(random() % 3));
    }
    bytes.resize(size);
    return bytes;
}

// The compressed part of a scene record at factory defaults: bytes 20 on of the scene image.
Bytes defaultScene()
{
    CMixerMemory memory(MemoryTables::builtIn());
    memory.initialize();
    memory.factoryReset();
    const uint8_t* image = memory.sceneRegionStart();
    return Bytes(image + 20, image + 20 + 14186);
}

// A file of the saved inputs and streams; empty when it cannot be read.
Bytes readDataFile(const std::string& name)
{
    std::ifstream file(std::string(CALVAN_COMPRESSOR_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// ---- The format's golden streams ---------------------------------------------------------------

TEST(BlockCompressorFormatTest, GoldenStreams)
{
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    const Case cases[] = {
        {"three literals in one block", {'a', 'b', 'c'},
         {0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x28, 0x08, 0x44, 0xC9, 0x13, 0x58, 0x02, 0x60, 0x00}},
        {"three literals, then a match of 6 at distance 3", {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'},
         {0x00, 0x00, 0x00, 0x09, 0x00, 0x04, 0x28, 0x05, 0x30, 0x41, 0x37, 0x91, 0x70, 0x21, 0xB0, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(64, kGuard);
        EXPECT_EQ(compressBlock(c.input, out), static_cast<int64_t>(c.stream.size()));
        out.resize(c.stream.size());
        EXPECT_EQ(out, c.stream);
        const Expanded back = expand(c.stream);
        EXPECT_EQ(back.result, static_cast<int64_t>(c.input.size()));
        EXPECT_EQ(back.bytes, c.input);
    }
}

// Scene-sized inputs (a factory-default scene, the same scene edited as a mix would, channel strips
// of 48 bytes with scattered changes, random bytes) and the streams the encoder wrote for them when
// they were saved: any change of the encoder's choices shows as a difference here.
TEST(BlockCompressorFormatTest, SceneSizedGoldenStreams)
{
    for (const char* name : {"default_scene", "edited_scene", "strip_scene", "random_scene"}) {
        SCOPED_TRACE(name);
        const Bytes input = readDataFile(std::string(name) + ".input");
        const Bytes golden = readDataFile(std::string(name) + ".stream");
        ASSERT_EQ(input.size(), 14186u);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(compress(input), golden);
        const Expanded back = expand(golden);
        EXPECT_EQ(back.result, static_cast<int64_t>(input.size()));
        EXPECT_EQ(back.bytes, input);
    }
}

TEST(BlockCompressorFormatTest, AllZeroSceneCompressesTo23Bytes)
{
    const Bytes zeros(14186, 0);
    Bytes out(BlockCompressor::compressBound(zeros.size()));
    ASSERT_EQ(compressBlock(zeros, out), 23);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x00, 0x00, 0x37, 0x6A}));
    out.resize(23);
    const Expanded back = expand(out);
    EXPECT_EQ(back.result, 14186);
    EXPECT_EQ(back.bytes, zeros);
}

TEST(BlockCompressorFormatTest, EmptyInputIsOnlyTheLengthField)
{
    Bytes out(8, kGuard);
    EXPECT_EQ(compressBlock({}, out), 0);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0, kGuard, kGuard, kGuard, kGuard}));
    Bytes nothing;
    EXPECT_EQ(expandBlock(Bytes{0, 0, 0, 0}, nothing), 0);
}

TEST(BlockCompressorFormatTest, IncompressibleInputGrowsWithinTheBound)
{
    for (const size_t size : {size_t(2048), size_t(14186), size_t(40000)}) {
        const Bytes input = randomBytes(size, static_cast<uint32_t>(size));
        const Bytes stream = compress(input);
        EXPECT_GT(stream.size(), size);
        EXPECT_LE(stream.size(), BlockCompressor::compressBound(size));
        EXPECT_EQ(expand(stream).bytes, input);
    }
}

// Literals only: each group of eight takes nine buffer bytes, so the first block is coded when the
// 226th group would start at byte 2025: 225 groups, 1800 symbols.
TEST(BlockCompressorFormatTest, BlockIsCodedBeforeAGroupStartsAtTheLimit)
{
    Bytes input(5000);
    for (size_t i = 0; i < input.size(); ++i) {
        // No three-byte sequence repeats within the window, so every symbol is a literal.
        input[i] = static_cast<uint8_t>(i % 2 == 0 ? (i / 2) & 0xFF : 0x80 | ((i / 2) >> 8));
    }
    const Bytes stream = compress(input);
    EXPECT_EQ((stream[4] << 8) | stream[5], 1800);
    EXPECT_EQ(expand(stream).bytes, input);
}

TEST(BlockCompressorFormatTest, OutputIsBoundedByTheCallersBuffer)
{
    const Bytes input = randomBytes(3000, 7);
    const size_t needed = compress(input).size();
    for (const size_t room : {size_t(0), size_t(3), size_t(4), size_t(100), needed - 5, needed - 4, needed - 3, needed - 2, needed - 1}) {
        SCOPED_TRACE(room);
        Bytes out(room + kGuardBytes, kGuard);
        EXPECT_EQ(compressBlock(input, std::span<uint8_t>(out.data(), room)), kMemErrBufferSize);
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                                [](uint8_t b) { return b == kGuard; }));
    }
    Bytes exact(needed);
    EXPECT_EQ(compressBlock(input, exact), static_cast<int64_t>(needed));
}

// ---- Agreement with the reference encoder --------------------------------------------------------

struct NamedInput {
    std::string name;
    Bytes bytes;
};

std::vector<NamedInput> referenceInputs()
{
    std::vector<NamedInput> inputs;
    for (const size_t size : {1, 2, 3, 4, 5, 17, 255, 256, 1000, 1023, 1024, 1025, 1279, 1280, 2047, 2048, 2049, 5000}) {
        inputs.push_back({"random " + std::to_string(size), randomBytes(size, static_cast<uint32_t>(size) * 31)});
    }
    for (const size_t size : {1, 2, 3, 4, 254, 255, 256, 257, 769, 770, 1024, 1279, 2303, 5000, 14186}) {
        inputs.push_back({"zeros " + std::to_string(size), Bytes(size, 0)});
    }
    inputs.push_back({"blanks 3000", Bytes(3000, 0x20)});
    for (const std::string_view pattern : {"ab", "abc", "abcdefg", "aaaaaaaaab"}) {
        inputs.push_back({"pattern " + std::string(pattern), repeated(pattern, 4000)});
    }
    // Runs just below, at and above the longest match, each followed by the same byte.
    for (const size_t run : {253, 254, 255, 256}) {
        const std::string pattern = std::string(run, 'a') + "b";
        inputs.push_back({"run pattern " + std::to_string(run), repeated(pattern, 3000)});
    }
    for (const size_t period : {100, 254, 255, 256, 1000, 1023, 1024, 1025}) {
        Bytes bytes = randomBytes(period, static_cast<uint32_t>(period));
        bytes = repeated(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 4 * period + 37);
        inputs.push_back({"random period " + std::to_string(period), bytes});
    }
    inputs.push_back({"words 9000", words(9000, 1)});
    inputs.push_back({"scene-like 14186", sceneLike(14186, 2)});
    inputs.push_back({"factory-default scene", defaultScene()});
    Bytes edited = defaultScene();
    std::mt19937 random(10);
    for (size_t i = 0; i + 1 < edited.size(); i += 2) {
        if (random() % 10 == 0) {
            edited[i] = static_cast<uint8_t>(random() % 4);
            edited[i + 1] = static_cast<uint8_t>(random());
        }
    }
    inputs.push_back({"edited scene", edited});
    for (uint32_t seed = 0; seed < 4; ++seed) {
        inputs.push_back({"short runs seed " + std::to_string(seed), shortRuns(3000 + seed * 2000, seed)});
    }
    for (uint32_t seed = 0; seed < 6; ++seed) {
        inputs.push_back({"runs seed " + std::to_string(seed), runs(2000 + seed * 1500, seed)});
    }
    for (uint32_t seed = 0; seed < 40; ++seed) {
        inputs.push_back({"copies seed " + std::to_string(seed), copies(300 + seed * 173, seed)});
    }
    // A repeat of earlier bytes right at the end, so that matches are cut to what remains and
    // compared against the bytes behind the input.
    Bytes tail = randomBytes(1500, 11);
    tail.insert(tail.end(), tail.begin() + 200, tail.begin() + 210);
    inputs.push_back({"repeat at the end", tail});
    Bytes blankTail = randomBytes(700, 12);
    blankTail.insert(blankTail.end(), 300, 0x20);
    inputs.push_back({"blanks at the end", blankTail});
    return inputs;
}

TEST(BlockCompressorReferenceTest, AgreesWithTheBruteForceEncoder)
{
    for (const NamedInput& input : referenceInputs()) {
        SCOPED_TRACE(input.name);
        const Bytes stream = compress(input.bytes);
        ASSERT_EQ(stream, referenceCompressBlock(input.bytes));
        const Expanded back = expand(stream);
        EXPECT_EQ(back.result, static_cast<int64_t>(input.bytes.size()));
        EXPECT_EQ(back.bytes, input.bytes);
    }
}

// Inputs of every shape at sizes around the window, the block and the long-input table, with the
// length and fingerprint of the stream the encoder wrote for each when they were saved: a change of
// any choice of the encoder, or of the bits it writes, shows here.
TEST(BlockCompressorReferenceTest, SweepMatchesSavedFingerprints)
{
    using SweepInputs::Kind;
    struct Case {
        Kind kind;
        size_t size;
        uint32_t seed;
        int64_t length;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {Kind::Random, 1, 7, 12, 0xbcbbded0d887eb07ull},
        {Kind::Random, 250, 1750, 301, 0xf9c1e34c42551adfull},
        {Kind::Random, 1024, 7168, 1078, 0xd2fc97edb62520cfull},
        {Kind::Random, 1025, 7175, 1082, 0x62871ea87b36075dull},
        {Kind::Random, 2049, 14343, 2146, 0xcc0cf6690e4386bdull},
        {Kind::Random, 4095, 28665, 4234, 0x1af8cc920e8bf16bull},
        {Kind::Random, 4096, 28672, 4242, 0x7b0856e2d09bfb93ull},
        {Kind::Random, 8192, 57344, 8410, 0x400cfdde90bb4671ull},
        {Kind::Random, 14186, 99302, 14527, 0x40c8386be3888871ull},
        {Kind::Random, 33000, 231000, 33812, 0x8af89234d8fc549cull},
        {Kind::Sparse, 1, 8, 12, 0x864fd706da49415dull},
        {Kind::Sparse, 250, 1751, 62, 0x58210bb7b668f215ull},
        {Kind::Sparse, 1024, 7169, 164, 0x3af588b2ccd7ab12ull},
        {Kind::Sparse, 1025, 7176, 148, 0x7f6f33eaa6536480ull},
        {Kind::Sparse, 2049, 14344, 273, 0x7042cc80b4439ea2ull},
        {Kind::Sparse, 4095, 28666, 559, 0x964286c26f7a209full},
        {Kind::Sparse, 4096, 28673, 584, 0xd63a5eba51d822a5ull},
        {Kind::Sparse, 8192, 57345, 970, 0x88d34b25ac59fb9eull},
        {Kind::Sparse, 14186, 99303, 1744, 0x8e5fa4b9c8981d1dull},
        {Kind::Sparse, 33000, 231001, 3904, 0x9d663488a88717aaull},
        {Kind::Periodic, 1, 9, 12, 0x3c0bbadbf13ce7c8ull},
        {Kind::Periodic, 250, 1752, 95, 0xc9b1342015bd0c86ull},
        {Kind::Periodic, 1024, 7170, 146, 0x2ccc7061bc19e2bfull},
        {Kind::Periodic, 1025, 7177, 189, 0xa1ab38f5119b2897ull},
        {Kind::Periodic, 2049, 14345, 288, 0x6f98a10311212356ull},
        {Kind::Periodic, 4095, 28667, 482, 0x83ae0b568f99383full},
        {Kind::Periodic, 4096, 28674, 537, 0xbfdf5f15d6dfbf4full},
        {Kind::Periodic, 8192, 57346, 876, 0xe7fdbed19c5f2433ull},
        {Kind::Periodic, 14186, 99304, 1326, 0x6d68007a1879d5b0ull},
        {Kind::Periodic, 33000, 231002, 2755, 0x7e80e60efe55c837ull},
        {Kind::Copies, 1, 10, 12, 0x5075a708ffc8ac2dull},
        {Kind::Copies, 250, 1753, 36, 0x90587b94a4641419ull},
        {Kind::Copies, 1024, 7171, 66, 0x3a980635be2fb68eull},
        {Kind::Copies, 1025, 7178, 81, 0x03dc2cd46d86fb24ull},
        {Kind::Copies, 2049, 14346, 168, 0x95f20e57866d6c08ull},
        {Kind::Copies, 4095, 28668, 333, 0xfa58dd8e027bc7bfull},
        {Kind::Copies, 4096, 28675, 401, 0xc95d3e72f728b76cull},
        {Kind::Copies, 8192, 57347, 579, 0x41e423093b53b149ull},
        {Kind::Copies, 14186, 99305, 1010, 0xd9d3654d418c353bull},
        {Kind::Copies, 33000, 231003, 2262, 0x476a3f6bccb40134ull},
        {Kind::Text, 1, 11, 12, 0x312b1ef590ddf2dbull},
        {Kind::Text, 250, 1754, 113, 0xb6002793f2fa79c0ull},
        {Kind::Text, 1024, 7172, 412, 0x1564ace96ddf7dc9ull},
        {Kind::Text, 1025, 7179, 404, 0xa99b393016122718ull},
        {Kind::Text, 2049, 14347, 776, 0x262f88ec2eb4c7c6ull},
        {Kind::Text, 4095, 28669, 1516, 0x8f94d9e10d7ed1b6ull},
        {Kind::Text, 4096, 28676, 1512, 0x0d0f9c704412e6d1ull},
        {Kind::Text, 8192, 57348, 2949, 0x04571e31d5bc9515ull},
        {Kind::Text, 14186, 99306, 5065, 0x12ae8de124653cbdull},
        {Kind::Text, 33000, 231004, 11728, 0x5d9cc58c859e1161ull},
        {Kind::Mixed, 1, 12, 12, 0xfae9b6e8e0f164a9ull},
        {Kind::Mixed, 250, 1755, 178, 0x5293a9a70adfbc1bull},
        {Kind::Mixed, 1024, 7173, 623, 0x221732c138038edfull},
        {Kind::Mixed, 1025, 7180, 616, 0x4a66e4086fb9f8afull},
        {Kind::Mixed, 2049, 14348, 1147, 0xd612287e07de4e38ull},
        {Kind::Mixed, 4095, 28670, 2297, 0xfe2f2b6448aa399cull},
        {Kind::Mixed, 4096, 28677, 2357, 0xbc5c7659c3ddb617ull},
        {Kind::Mixed, 8192, 57349, 4450, 0x93c9ae9c2cf71ae3ull},
        {Kind::Mixed, 14186, 99307, 7609, 0xc8ccba86bfd94cddull},
        {Kind::Mixed, 33000, 231005, 17834, 0xcf85ec9be22a3148ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", size " << c.size);
        const Bytes input = SweepInputs::make(c.kind, c.size, c.seed);
        const Bytes stream = compress(input);
        EXPECT_EQ(static_cast<int64_t>(stream.size()), c.length);
        EXPECT_EQ(SweepInputs::fingerprint(stream), c.fingerprint);
        EXPECT_EQ(expand(stream).bytes, input);
    }
}

// Many seeds of every shape, each at a random size, against the brute-force encoder.
TEST(BlockCompressorReferenceTest, RandomizedSweepAgreesWithTheBruteForceEncoder)
{
    std::mt19937 random(2024);
    for (uint32_t seed = 0; seed < 6; ++seed) {
        for (const SweepInputs::Kind kind : SweepInputs::kKinds) {
            const size_t size = 1 + random() % (random() % 3 == 0 ? 16000 : 5000);
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", size " << size << ", seed " << seed);
            const Bytes input = SweepInputs::make(kind, size, seed);
            ASSERT_EQ(compress(input), referenceCompressBlock(input));
        }
    }
}

TEST(BlockCompressorReferenceTest, LargeInputsRoundTrip)
{
    for (uint32_t seed = 0; seed < 4; ++seed) {
        const Bytes input = copies(60000 + seed * 7919, 100 + seed);
        const Bytes stream = compress(input);
        const Expanded back = expand(stream);
        EXPECT_EQ(back.result, static_cast<int64_t>(input.size()));
        EXPECT_EQ(back.bytes, input);
    }
}

// ---- Code construction ---------------------------------------------------------------------------

// The code construction alone against the reference's plain heap, for frequency tables a block can
// hold: with few distinct counts most entries tie and the heap's order alone decides the code, so a
// slip in how ties are broken shows at once. The working store is reused from table to table, as the
// encoder reuses it from block to block.
TEST(BlockCompressorCodeTest, CodeConstructionAgreesWithThePlainHeap)
{
    using namespace BlockCompressor;
    struct Shape {
        const char* name;
        unsigned used;      // symbols drawn (some may coincide)
        unsigned highest;   // counts from 1 to this
    };
    const Shape shapes[] = {
        {"one or two symbols", 2, 3},       {"few symbols, equal counts", 8, 1},
        {"many symbols, few counts", 400, 3}, {"literals of random data", 256, 14},
        {"skewed counts", 60, 300},         {"every symbol, wide counts", 509, 6},
    };
    std::mt19937 random(74);
    auto work = std::make_unique<Huffman::TreeWork>();
    for (const Shape& shape : shapes) {
        for (const int n : {kPositionClassCount, kCodeLengthCount, kLiteralLengthCount}) {
            for (int round = 0; round < 60; ++round) {
                std::vector<unsigned> counts(static_cast<size_t>(n), 0);
                for (unsigned k = 0; k < shape.used; ++k) {
                    counts[random() % counts.size()] = 1 + random() % shape.highest;
                }
                SCOPED_TRACE(testing::Message() << shape.name << ", alphabet " << n << ", round " << round);
                std::vector<uint16_t> freq(2 * counts.size() - 1, 0);
                std::copy(counts.begin(), counts.end(), freq.begin());
                std::vector<uint8_t> lengths(counts.size(), 0xEE);
                std::vector<uint16_t> codes(counts.size(), 0);
                const int root = Huffman::makeTree(n, freq.data(), lengths.data(), codes.data(), *work);
                const ReferenceCode reference = referenceCode(counts);
                const auto inUse = static_cast<size_t>(std::count_if(counts.begin(), counts.end(), [](unsigned c) { return c != 0; }));
                if (inUse >= 2) {
                    ASSERT_GE(root, n);
                    EXPECT_EQ(freq[static_cast<size_t>(root)], std::accumulate(counts.begin(), counts.end(), 0u));
                }
                for (size_t symbol = 0; symbol < counts.size(); ++symbol) {
                    ASSERT_EQ(lengths[symbol], reference.length[symbol]) << "symbol " << symbol;
                    if (lengths[symbol] != 0) {
                        ASSERT_EQ(codes[symbol], reference.code[symbol]) << "symbol " << symbol;
                    }
                }
            }
        }
    }
}

// Counts that double along the alphabet build the deepest code a block can need: every length from 1
// to 15 once, and the two least frequent symbols at 15.
TEST(BlockCompressorCodeTest, DeepestCodeAgreesWithThePlainHeap)
{
    using namespace BlockCompressor;
    std::vector<unsigned> counts(kCodeLengthCount, 0);
    unsigned a = 1;
    unsigned b = 1;
    for (size_t symbol = 0; symbol < 16; ++symbol) {
        counts[symbol] = a;
        b = std::exchange(a, a + b);
    }
    std::vector<uint16_t> freq(2 * counts.size() - 1, 0);
    std::copy(counts.begin(), counts.end(), freq.begin());
    std::vector<uint8_t> lengths(counts.size(), 0xEE);
    std::vector<uint16_t> codes(counts.size(), 0);
    auto work = std::make_unique<Huffman::TreeWork>();
    Huffman::makeTree(kCodeLengthCount, freq.data(), lengths.data(), codes.data(), *work);
    const ReferenceCode reference = referenceCode(counts);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 15);
    for (size_t symbol = 0; symbol < counts.size(); ++symbol) {
        EXPECT_EQ(lengths[symbol], reference.length[symbol]) << "symbol " << symbol;
        if (lengths[symbol] != 0) {
            EXPECT_EQ(codes[symbol], reference.code[symbol]) << "symbol " << symbol;
        }
    }
}

// ---- Damaged streams ---------------------------------------------------------------------------

// Builds streams field by field, most significant bit first; finish() ends them as the writer does.
class StreamBuilder {
public:
    explicit StreamBuilder(uint32_t length)
    {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bits(8, (length >> shift) & 0xFF);
        }
    }

    StreamBuilder& bits(int n, uint32_t value)
    {
        for (int i = n - 1; i >= 0; --i) {
            m_bits.push_back(((value >> i) & 1) != 0);
        }
        return *this;
    }

    // A length of the code-length or position code: 3 bits, or k - 4 one bits and a zero.
    StreamBuilder& smallLength(int k)
    {
        if (k <= 6) {
            return bits(3, static_cast<uint32_t>(k));
        }
        for (int i = 0; i < k - 4; ++i) {
            bits(1, 1);
        }
        return bits(1, 0);
    }

    // The literal/length code as one symbol (code-length code given as the one symbol 0).
    StreamBuilder& singleLiteral(uint32_t symbol) { return bits(5, 0).bits(5, 0).bits(9, 0).bits(9, symbol); }
    StreamBuilder& singlePosition(uint32_t cls) { return bits(4, 0).bits(4, cls); }

    Bytes finish()
    {
        bits(16, 0);
        Bytes out(m_bits.size() / 8);
        for (size_t i = 0; i < out.size() * 8; ++i) {
            if (m_bits[i]) {
                out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
            }
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

// A block of two symbols, 'a' and a match of 5 bytes at distance 1 (one-bit codes 0 and 1): the
// code-length code gives symbols 2 and 3 one bit each; the literal/length lengths are a run of 97
// zeros, length 1 ('a'), a run of 160 zeros, length 1 (symbol 258).
StreamBuilder aThenRunOfFive(uint32_t length)
{
    StreamBuilder b(length);
    b.bits(16, 2);
    b.bits(5, 4).smallLength(0).smallLength(0).smallLength(1).bits(2, 0).smallLength(1);
    b.bits(9, 259).bits(1, 0).bits(9, 97 - 20).bits(1, 1).bits(1, 0).bits(9, 160 - 20).bits(1, 1);
    b.singlePosition(0);
    b.bits(1, 0).bits(1, 1);
    return b;
}

TEST(BlockCompressorDamageTest, HandBuiltStreamDecodes)
{
    const Expanded e = expand(aThenRunOfFive(6).finish());
    EXPECT_EQ(e.result, 6);
    EXPECT_EQ(e.bytes, Bytes(6, 'a'));
}

TEST(BlockCompressorDamageTest, MalformedStreamsAreRefused)
{
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"shorter than the length field", {0x00, 0x00, 0x01}},
        {"no block after the length", {0x00, 0x00, 0x00, 0x05}},
        {"block of zero symbols", StreamBuilder(1).bits(16, 0).singleLiteral('a').singlePosition(0).finish()},
        {"code-length code length 17",
         StreamBuilder(1).bits(16, 1).bits(5, 2).smallLength(17).smallLength(1).finish()},
        {"position code length 17",
         StreamBuilder(1).bits(16, 1).singleLiteral('a').bits(4, 2).smallLength(17).smallLength(1).finish()},
        {"over-full code-length code",
         StreamBuilder(1).bits(16, 1).bits(5, 3).smallLength(1).smallLength(1).smallLength(1).bits(2, 0).finish()},
        {"under-full code-length code",
         StreamBuilder(1).bits(16, 1).bits(5, 2).smallLength(1).smallLength(2).finish()},
        {"under-full literal code",
         StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 3).bits(9, 1).singlePosition(0).finish()},
        {"over-full literal code",
         StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 3).bits(9, 3).singlePosition(0).finish()},
        {"all-zero literal lengths",
         StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 0).bits(9, 5).singlePosition(0).finish()},
        {"over-full position code",
         StreamBuilder(1).bits(16, 1).singleLiteral('a').bits(4, 3).smallLength(1).smallLength(1).smallLength(1).finish()},
        {"zero run past the alphabet",
         StreamBuilder(1).bits(16, 1).bits(5, 4).smallLength(0).smallLength(0).smallLength(1).bits(2, 0)
             .smallLength(1).bits(9, 509).bits(1, 0).bits(9, 511).finish()},
        {"code-length count past the alphabet", StreamBuilder(1).bits(16, 1).bits(5, 20).finish()},
        {"literal count past the alphabet", StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 3).bits(9, 510).finish()},
        {"position count past the alphabet", StreamBuilder(1).bits(16, 1).singleLiteral('a').bits(4, 12).finish()},
        {"single code-length symbol 19", StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 19).finish()},
        {"single code-length symbol 31", StreamBuilder(1).bits(16, 1).bits(5, 0).bits(5, 31).finish()},
        {"single literal 509", StreamBuilder(1).bits(16, 1).singleLiteral(509).singlePosition(0).finish()},
        {"single literal 511", StreamBuilder(1).bits(16, 1).singleLiteral(511).singlePosition(0).finish()},
        {"single position class 11", StreamBuilder(3).bits(16, 1).singleLiteral(256).singlePosition(11).finish()},
        {"single position class 15", StreamBuilder(3).bits(16, 1).singleLiteral(256).singlePosition(15).finish()},
        {"match before the first byte", StreamBuilder(3).bits(16, 1).singleLiteral(256).singlePosition(0).finish()},
        {"match reaching back too far",
         StreamBuilder(10).bits(16, 2).bits(5, 4).smallLength(0).smallLength(0).smallLength(1).bits(2, 0)
             .smallLength(1).bits(9, 259).bits(1, 0).bits(9, 77).bits(1, 1).bits(1, 0).bits(9, 140).bits(1, 1)
             .singlePosition(2).bits(1, 0).bits(1, 1).bits(1, 1).finish()},
        {"match past the declared length", aThenRunOfFive(4).finish()},
        {"symbols missing at the end", aThenRunOfFive(9).finish()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expanded e = expand(c.stream);
        EXPECT_EQ(e.result, kMemErrBadData);
        EXPECT_TRUE(e.guardIntact);
    }
}

TEST(BlockCompressorDamageTest, DeclaredLengthBeyondTheBufferWritesNothing)
{
    Bytes stream = compress(Bytes(100, 'x'));
    stream[0] = 0xFF;
    Bytes out(4096, kGuard);
    EXPECT_EQ(expandBlock(stream, out), kMemErrBufferSize);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == kGuard; }));
    const Bytes short100 = compress(Bytes(100, 'x'));
    Bytes out99(99);
    EXPECT_EQ(expandBlock(short100, out99), kMemErrBufferSize);
}

// Every cut of a stream either decodes to the original (only the end padding was lost) or is
// refused; every flipped bit gives the declared length or a refusal, and writing stays in bounds.
TEST(BlockCompressorDamageTest, TruncatedAndBitFlippedStreamsStayInBounds)
{
    const Bytes inputs[] = {words(3000, 5), copies(2500, 6), randomBytes(600, 7), Bytes(3000, 0)};
    for (const Bytes& input : inputs) {
        const Bytes stream = compress(input);
        int refused = 0;
        for (size_t cut = 0; cut < stream.size(); ++cut) {
            const Bytes truncated(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            const Expanded e = expand(truncated);
            ASSERT_TRUE(e.guardIntact) << cut;
            if (e.result >= 0) {
                EXPECT_EQ(e.bytes, input) << cut;
            } else {
                ++refused;
            }
        }
        EXPECT_GT(refused, static_cast<int>(stream.size()) - 4);
        for (size_t bit = 32; bit < stream.size() * 8; ++bit) {
            Bytes flipped = stream;
            flipped[bit / 8] = static_cast<uint8_t>(flipped[bit / 8] ^ (0x80 >> (bit % 8)));
            const Expanded e = expand(flipped);
            ASSERT_TRUE(e.guardIntact) << bit;
            EXPECT_TRUE(e.result == static_cast<int64_t>(input.size()) || e.result == kMemErrBadData) << bit;
        }
    }
}

TEST(BlockCompressorDamageTest, RandomStreamsStayInBounds)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        Bytes stream = randomBytes(4 + random() % 200, static_cast<uint32_t>(round));
        const uint32_t length = random() % 5000;
        for (int i = 0; i < 4; ++i) {
            stream[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
        }
        if (round % 2 == 0 && stream.size() > 6) {
            stream[4] = 0; // a small symbol count reaches the symbols more often
        }
        const Expanded e = expand(stream);
        ASSERT_TRUE(e.guardIntact) << round;
        EXPECT_TRUE(e.result == static_cast<int64_t>(length) || e.result == kMemErrBadData) << round;
    }
}

} // namespace

} // namespace block_compressor_test
