// The committed fuzz corpora of the block expander and the automix blob reader, replayed through the
// same bodies the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "block_compressor_fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int replayCorpus(const char* target, int (*body)(const uint8_t*, size_t))
{
    const std::filesystem::path folder = std::filesystem::path(CALVAN_FUZZ_CORPUS_DIR) / target;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        body(bytes.data(), bytes.size());
        ++files;
    }
    return files;
}

TEST(BlockCompressorFuzzCorpusTest, BlockExpandCorpus)
{
    EXPECT_GT(replayCorpus("block_expand", fuzzBlockExpand), 0);
}

TEST(BlockCompressorFuzzCorpusTest, AutomixBlobCorpus)
{
    EXPECT_GT(replayCorpus("automix_blob", fuzzAutomixBlob), 0);
}

} // namespace
