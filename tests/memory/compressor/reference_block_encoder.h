#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A slow, plain second encoder of the block format for comparison with the real one: the longest
// match is found by scanning the whole window (most recent position on equal length), and codes are
// built with straightforward containers. It shares no code with the library's encoder.
std::vector<uint8_t> referenceCompressBlock(std::span<const uint8_t> input);

// The code the reference builds for symbol frequencies: the length and canonical code of every
// symbol (length 0 for unused symbols, and for every symbol when fewer than two are in use).
struct ReferenceCode {
    std::vector<int> length;
    std::vector<unsigned> code;
};
ReferenceCode referenceCode(const std::vector<unsigned>& symbolFreq);
