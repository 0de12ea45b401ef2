// The block compressor on the data it meets: a scene record (14186 bytes are compressed per stored
// scene) and automix data (pieces of 2048 bytes, several megabytes per song).
#include "memory/automix/automix_library.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/elements/mixer_memory.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSceneBytes = 14186;

// Channel strips of 48 bytes repeated with scattered changes: long periodic matches that are broken
// often, the hardest shape for the match finder.
Bytes sceneRecord()
{
    // A fixed seed gives every run the same bytes, so ratios and times can be compared between
    // runs.
    std::mt19937 random(42);
    Bytes strip(48);
    for (uint8_t& b : strip) {
        // About one strip byte in four gets a random value and the rest stay zero, so the 48-byte
        // period is mostly zeros.
        b = random() % 4 == 0 ? static_cast<uint8_t>(random()) : 0;
    }
    Bytes bytes(kSceneBytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // About one byte in 61 is replaced by a random byte. Every other byte repeats the strip:
        // byte 100, for example, takes strip[4], since 100 % 48 is 4.
        bytes[i] = random() % 61 == 0 ? static_cast<uint8_t>(random()) : strip[i % strip.size()];
    }
    return bytes;
}

// The compressed part of a real scene: record bytes 20 on of the scene image after a factory reset.
Bytes defaultScene()
{
    CMixerMemory memory(MemoryTables::builtIn());
    memory.initialize();
    memory.factoryReset();
    const uint8_t* image = memory.sceneRegionStart();
    // This reads 14206 bytes from the start of the scene region, so that region must hold at least
    // that many.
    return Bytes(image + 20, image + 20 + kSceneBytes);
}

// The default scene with a tenth of its 16-bit values set to other values, as a mix would.
Bytes editedScene()
{
    Bytes bytes = defaultScene();
    std::mt19937 random(10);
    // The loop walks the bytes in 16-bit pairs and stops before any lone final byte. With 14186
    // bytes it visits 7093 pairs, about a tenth of which are rewritten.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (random() % 10 == 0) {
            // The high byte is kept at 0 to 3, so each edited value lies between 0 and 1023.
            bytes[i] = static_cast<uint8_t>(random() % 4);
            bytes[i + 1] = static_cast<uint8_t>(random());
        }
    }
    return bytes;
}

Bytes randomBytes(size_t size)
{
    // Uniform random bytes give the match finder almost nothing to match.
    std::mt19937 random(7);
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// Automix data: slowly changing fader moves, time-stamped events; compressible but not trivially.
Bytes automixData(size_t size)
{
    std::mt19937 random(9);
    Bytes bytes(size);
    uint8_t fader = 0;
    for (size_t i = 0; i < size; i += 8) {
        // The fader drifts by -2 to +2 per event and wraps within the 8-bit range.
        fader = static_cast<uint8_t>(fader + static_cast<int>(random() % 5) - 2);
        const uint32_t time = static_cast<uint32_t>(i / 8);
        // Each 8-byte event holds a type byte of 1, a channel from 0 to 95, the fader, a zero, and
        // the event index as a big-endian 32-bit time.
        const uint8_t event[8] = {0x01, static_cast<uint8_t>(random() % 96), fader, 0,
                                  uint8_t(time >> 24), uint8_t(time >> 16), uint8_t(time >> 8), uint8_t(time)};
        // The bound on k trims the last event when the size is not a multiple of 8. With a size of
        // 20, events start at 0, 8 and 16, and the last one keeps only 4 bytes.
        for (size_t k = 0; k < 8 && i + k < size; ++k) {
            bytes[i + k] = event[k];
        }
    }
    return bytes;
}

void compressBench(benchmark::State& state, const Bytes& input)
{
    // The output is sized by compressBound so that compressBlock has room for any input.
    Bytes out(BlockCompressor::compressBound(input.size()));
    int64_t written = 0;
    for (auto _ : state) {
        written = compressBlock(input, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    // The ratio is compressed size over original size. It uses the last iteration's result, which
    // every iteration shares because the input never changes.
    state.counters["ratio"] = double(written) / double(input.size());
}

void expandBench(benchmark::State& state, const Bytes& input)
{
    Bytes stream(BlockCompressor::compressBound(input.size()));
    // Compression runs once, outside the timed loop. Shrinking the stream to the written length
    // hands expandBlock exactly the compressed bytes.
    stream.resize(static_cast<size_t>(compressBlock(input, stream)));
    Bytes out(input.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(expandBlock(stream, out));
    }
    // Throughput counts expanded bytes, so it lines up with the compress benchmarks.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_CompressStripScene(benchmark::State& state) { compressBench(state, sceneRecord()); }
void BM_ExpandStripScene(benchmark::State& state) { expandBench(state, sceneRecord()); }
void BM_CompressDefaultScene(benchmark::State& state) { compressBench(state, defaultScene()); }
void BM_ExpandDefaultScene(benchmark::State& state) { expandBench(state, defaultScene()); }
void BM_CompressEditedScene(benchmark::State& state) { compressBench(state, editedScene()); }
void BM_ExpandEditedScene(benchmark::State& state) { expandBench(state, editedScene()); }
void BM_CompressZeroScene(benchmark::State& state) { compressBench(state, Bytes(kSceneBytes, 0)); }
void BM_CompressRandomScene(benchmark::State& state) { compressBench(state, randomBytes(kSceneBytes)); }
void BM_ExpandRandomScene(benchmark::State& state) { expandBench(state, randomBytes(kSceneBytes)); }
BENCHMARK(BM_CompressStripScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandStripScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressDefaultScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandDefaultScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressEditedScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandEditedScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressZeroScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressRandomScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandRandomScene)->Unit(benchmark::kMicrosecond);

// A whole automix of state.range(0) data bytes, chunked and compressed as the store does, and back.
Bytes expandedAutomix(size_t dataSize)
{
    // The header starts as zeros, with the tag's 8 characters and its terminator copied at offset
    // 4.
    Bytes blob(CAutomixLibrary::kHeaderSize, 0);
    const char tag[] = "AmxFile ";
    std::copy(tag, tag + 9, blob.begin() + 4);
    // The data length is stored big-endian at offset 36, so the header must be at least 40 bytes
    // long.
    MemoryHelpers::writeBE32(blob.data() + 36, static_cast<uint32_t>(dataSize));
    const Bytes data = automixData(dataSize);
    blob.insert(blob.end(), data.begin(), data.end());
    return blob;
}

void BM_CompressAutomix(benchmark::State& state)
{
    const CAutomixLibrary library;
    const Bytes expanded = expandedAutomix(static_cast<size_t>(state.range(0)));
    Bytes out(static_cast<size_t>(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t length = 0;
    for (auto _ : state) {
        // length receives the compressed size, and the call's return value is not checked.
        library.compress(expanded.data(), static_cast<uint32_t>(expanded.size()), out.data(),
                         static_cast<uint32_t>(out.size()), length);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expanded.size()));
    // The ratio's denominator includes the header as well as the data.
    state.counters["ratio"] = double(length) / double(expanded.size());
}
// The arguments give 64 KiB and 2 MiB of event data, and the header comes on top of each.
BENCHMARK(BM_CompressAutomix)->Arg(64 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond);

void BM_ExpandAutomix(benchmark::State& state)
{
    const CAutomixLibrary library;
    const Bytes expanded = expandedAutomix(static_cast<size_t>(state.range(0)));
    Bytes packed(static_cast<size_t>(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t length = 0;
    library.compress(expanded.data(), static_cast<uint32_t>(expanded.size()), packed.data(),
                     static_cast<uint32_t>(packed.size()), length);
    Bytes out(expanded.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.expand(packed.data(), length, out.data(), static_cast<uint32_t>(out.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expanded.size()));
}
BENCHMARK(BM_ExpandAutomix)->Arg(64 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace
