// The committed fuzz corpora of the file, document and transfer readers, replayed through the same
// bodies the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "corpus_replay.h"
#include "reader_fuzz.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

using FuzzBody = int (*)(const uint8_t*, size_t);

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
    {"window_states", fuzzWindowStates},
};

TEST(FuzzReplayTest, ReadersOfFilesAndTransfers)
{
    for (const Corpus& corpus : kCorpora) {
        SCOPED_TRACE(corpus.name);
        EXPECT_GT(replayCorpus(corpus.name, corpus.body), 0);
    }
}

TEST(FuzzReplayTest, RegistryFile)
{
    // The registry body points the registry at its own files.
    const bool wasSet = qEnvironmentVariableIsSet("CALVAN_REGISTRY_FILE");
    const QByteArray previous = qgetenv("CALVAN_REGISTRY_FILE");
    EXPECT_GT(replayCorpus("registry_file", fuzzRegistryFile), 0);
    if (wasSet)
        qputenv("CALVAN_REGISTRY_FILE", previous);
    else
        qunsetenv("CALVAN_REGISTRY_FILE");
}

} // namespace
