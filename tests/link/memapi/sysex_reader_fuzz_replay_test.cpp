// The committed fuzz corpus of the system-exclusive reader, replayed through the body the fuzz
// target runs; the body aborts when the reader breaks its contract.
#include "sysex_reader_fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(SysexReaderFuzzCorpus, ReplaysClean)
{
    const std::filesystem::path folder = std::filesystem::path(CALVAN_FUZZ_CORPUS_DIR) / "sysex_reader";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        fuzzSysexReader(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
