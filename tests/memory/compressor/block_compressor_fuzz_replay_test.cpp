// The committed fuzz corpora of the block expander and the automix blob reader, replayed through the
// same bodies the fuzz targets run; each body aborts when the code under test breaks its contract.
#include "corpus_replay.h"
#include "block_compressor_fuzz.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockCompressorFuzzCorpusTest, BlockExpandCorpus)
{
    EXPECT_GT(replayCorpus("block_expand", fuzzBlockExpand), 0);
}

TEST(BlockCompressorFuzzCorpusTest, AutomixBlobCorpus)
{
    EXPECT_GT(replayCorpus("automix_blob", fuzzAutomixBlob), 0);
}

} // namespace
