#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Inputs of many shapes for comparing encoders: each one is fixed by its kind, size and seed.
namespace SweepInputs {

enum class Kind {
    Random,      // no repeats: every position searches and finds nothing
    Sparse,      // mostly zero, a random byte now and then: runs of every length
    Periodic,    // a short random pattern repeated, with scattered changes
    Copies,      // random literals and copies from earlier at random distances and lengths
    Text,        // few distinct bytes: many short matches and long chains
    Mixed,       // random first half, then copies of it: matches found through the chains
};

constexpr Kind kKinds[] = {Kind::Random, Kind::Sparse, Kind::Periodic, Kind::Copies, Kind::Text, Kind::Mixed};

inline std::vector<uint8_t> make(Kind kind, size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    bytes.reserve(size + 700);
    const auto byte = [&random] { return static_cast<uint8_t>(random()); };
    const auto copyBack = [&bytes, &random](size_t longest) {
        const size_t distance = 1 + random() % std::min<size_t>(bytes.size(), 1100);
        const size_t length = 3 + random() % longest;
        for (size_t k = 0; k < length; ++k) {
            bytes.push_back(bytes[bytes.size() - distance]);
        }
    };
    switch (kind) {
    case Kind::Random:
        while (bytes.size() < size) {
            bytes.push_back(byte());
        }
        break;
    case Kind::Sparse:
        while (bytes.size() < size) {
            bytes.push_back(random() % 23 == 0 ? byte() : 0);
        }
        break;
    case Kind::Periodic: {
        std::vector<uint8_t> pattern(5 + random() % 60);
        for (uint8_t& b : pattern) {
            b = byte();
        }
        while (bytes.size() < size) {
            bytes.push_back(random() % 37 == 0 ? byte() : pattern[bytes.size() % pattern.size()]);
        }
        break;
    }
    case Kind::Copies:
        while (bytes.size() < size) {
            if (bytes.size() < 4 || random() % 3 == 0) {
                bytes.push_back(byte());
            } else {
                copyBack(random() % 6 == 0 ? 400 : 12);
            }
        }
        break;
    case Kind::Text:
        while (bytes.size() < size) {
            bytes.push_back(static_cast<uint8_t>('a' + random() % 5));
        }
        break;
    case Kind::Mixed:
        while (bytes.size() < size / 2 + 4) {
            bytes.push_back(byte());
        }
        while (bytes.size() < size) {
            copyBack(random() % 4 == 0 ? 300 : 30);
        }
        break;
    }
    bytes.resize(size);
    return bytes;
}

// FNV-1a over the bytes: a short fingerprint of a stream.
inline uint64_t fingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

} // namespace SweepInputs
