#pragma once

// Replays a committed fuzz corpus (fuzz/corpus/<target>/) through a fuzz target's body inside a
// test: every file once, traced by its path, in the order of their names (a target's state lasts
// from one input to the next, so an input may depend on the one before it), so that an input that
// once found a fault stays a regression test of the normal suite. Answers how many files were
// replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

inline int replayCorpus(const char* target, int (*body)(const uint8_t*, size_t))
{
    const std::filesystem::path folder = std::filesystem::path(CALVAN_FUZZ_CORPUS_DIR) / target;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    int files = 0;
    for (const std::filesystem::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(path.string());
        body(bytes.data(), bytes.size());
        ++files;
    }
    return files;
}
