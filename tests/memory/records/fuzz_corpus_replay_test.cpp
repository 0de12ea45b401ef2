// The committed fuzz corpora of the container and record readers, replayed through the same bodies
// the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "corpus_replay.h"
#include "record_container_fuzz.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzCorpusReplayTest, ContainerCorpus)
{
    EXPECT_GT(replayCorpus("vek_container", fuzzVekContainer), 0);
}

TEST(FuzzCorpusReplayTest, CollectionRecordCorpus)
{
    EXPECT_GT(replayCorpus("collection_record", fuzzCollectionRecord), 0);
}

} // namespace
