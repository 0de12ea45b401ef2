#pragma once

#include "memory/compressor/block_compressor.h"

#include <array>
#include <cstdint>

// Code construction of the block compressor. Internal to the encoder and decoder.
namespace BlockCompressor::Huffman {

// Scratch of one tree construction, sized for the largest alphabet. A heap entry carries its node's
// frequency beside the node (frequency << 16 | node), so that the heap compares without looking up;
// the heap is 1-based and followed by sentinels up to twice its size (the children of its last
// entry), and by room for the grandchildren of those slots, which are read but never used.
struct TreeWork {
    std::array<uint32_t, 4 * kLiteralLengthCount + 4> heap{};
    std::array<uint16_t, 2 * kLiteralLengthCount - 1> left{};
    std::array<uint16_t, 2 * kLiteralLengthCount - 1> right{};
    std::array<uint8_t, 2 * kLiteralLengthCount - 1> depth{};
    std::array<uint16_t, kLiteralLengthCount + 1> order{};   // one spare: written before it is known to be a leaf
};

// Builds the code of an alphabet of n symbols from their frequencies. freq holds 2n - 1 entries (the
// inner nodes' frequencies are written behind the symbols'). With fewer than two symbols in use the
// answer is that symbol (0 when none) with length 0 and code 0: it is coded with no bits. Otherwise
// the answer is the root (n or above), and lengths and codes hold the canonical code; unused symbols
// get length 0.
//
// The tree is built exactly as the format requires, because the console compares coded bytes: a
// 1-based min-heap of the used symbols in symbol order, sifting to the left child on equal
// frequencies and stopping on less-or-equal; the two least frequent entries joined into the next
// inner node; lengths handed out by leaf depth along the order in which symbols left the heap.
int makeTree(int n, uint16_t* freq, uint8_t* lengths, uint16_t* codes, TreeWork& work);

// Canonical codes from lengths (1-16; 0 = unused): increasing length, then increasing symbol.
void makeCanonicalCodes(int n, const uint8_t* lengths, uint16_t* codes);

} // namespace BlockCompressor::Huffman
