// The committed fuzz corpora of the file, document and transfer readers, replayed through the same
// bodies the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "reader_fuzz.h"

#include <QByteArray>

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

struct Corpus {
    const char* name;
    FuzzBody body;
};

const Corpus kCorpora[] = {
    {"document", fuzzDocument},
    {"console_file", fuzzConsoleFile},
    {"bulk_dump", fuzzBulkDump},
    {"scene_file", fuzzSceneFile},
    {"library_recall", fuzzLibraryRecall},
    {"named_address_lookup", fuzzNamedAddressLookup},
    {"named_address_parser", fuzzNamedAddressParser},
};

TEST(FuzzReplayTest, ReadersOfFilesAndTransfers)
{
    for (const Corpus& corpus : kCorpora) {
        SCOPED_TRACE(corpus.name);
        EXPECT_GT(replay(corpus.name, corpus.body), 0);
    }
}

TEST(FuzzReplayTest, RegistryFile)
{
    // The registry body points the registry at its own files.
    const bool wasSet = qEnvironmentVariableIsSet("CALVAN_REGISTRY_FILE");
    const QByteArray previous = qgetenv("CALVAN_REGISTRY_FILE");
    EXPECT_GT(replay("registry_file", fuzzRegistryFile), 0);
    if (wasSet)
        qputenv("CALVAN_REGISTRY_FILE", previous);
    else
        qunsetenv("CALVAN_REGISTRY_FILE");
}

} // namespace
