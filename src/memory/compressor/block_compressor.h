#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The block compressor in which stored scenes and automix data are kept and exchanged with the
// console: LZSS over a 1024-byte window with static Huffman codes per block of symbols. The stream is
// a 4-byte big-endian uncompressed length followed by the coded blocks; the console compares stored
// scenes byte for byte, so the encoder's choices (match finder, lazy evaluation, code construction)
// are part of the format, not an implementation detail.
//
// Each call is self-contained: the working store comes from the heap for one call, no state survives.
namespace BlockCompressor {

constexpr int kWindowBits = 10;
constexpr int kWindowSize = 1 << kWindowBits;   // a match copies from 1 to 1024 bytes back
constexpr int kMaxMatch = 255;
constexpr int kMinMatch = 3;
constexpr int kLiteralLengthCount = 509;         // NC: 256 literals, then lengths 3-255
constexpr int kPositionClassCount = 11;          // NP: position classes 0-10
constexpr int kCodeLengthCount = 19;             // NT: alphabet of the code-length code
constexpr int kLiteralLengthFieldBits = 9;       // CBIT
constexpr int kPositionFieldBits = 4;            // PBIT
constexpr int kCodeLengthFieldBits = 5;          // TBIT
constexpr int kMaxCodeLength = 16;
constexpr int kBlockBufferSize = 2048;
constexpr int kBlockBufferLimit = kBlockBufferSize - 24;
constexpr size_t kLengthFieldSize = 4;

// The number of bytes compressBlock may need for an input of length bytes: enough for any input,
// however incompressible.
size_t compressBound(size_t length);

// The uncompressed length a stream declares in its first four bytes; 0 for a stream shorter than that.
uint32_t declaredLength(std::span<const uint8_t> stream);

} // namespace BlockCompressor

// Compresses input into out: the big-endian length, then the coded stream. Answers the number of
// bytes written including the 4-byte length field, except that an empty input writes only the four
// zero bytes and answers 0. kMemErrBufferSize when out cannot hold the result (compressBound is
// always enough; out's content is then unspecified), kMemErrRange for an input of 4 GiB or more.
int64_t compressBlock(std::span<const uint8_t> input, std::span<uint8_t> out);

// Expands a stream into out and answers the length it declares; exactly that many bytes are written.
// Reading is bounded by stream (bytes beyond it are never read) and writing by the declared length.
// kMemErrBufferSize, with nothing written, when out is shorter than the declared length;
// kMemErrBadData for a damaged stream (shorter than its content, a code that over- or under-fills
// its code space, lengths or values outside their alphabets, a match reaching before the first byte
// or past the declared length). After a failure the first declared-length bytes of out are
// unspecified: callers expand into scratch before they commit.
int64_t expandBlock(std::span<const uint8_t> stream, std::span<uint8_t> out);
