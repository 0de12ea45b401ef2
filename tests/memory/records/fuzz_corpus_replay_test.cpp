// The committed fuzz corpora of the container and record readers, replayed through the same bodies
// the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "record_container_fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using FuzzBody = int (*)(const uint8_t*, size_t);

int replay(const char* target, FuzzBody body)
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

TEST(FuzzCorpusReplayTest, ContainerCorpus)
{
    EXPECT_GT(replay("vek_container", fuzzVekContainer), 0);
}

TEST(FuzzCorpusReplayTest, CollectionRecordCorpus)
{
    EXPECT_GT(replay("collection_record", fuzzCollectionRecord), 0);
}

} // namespace
